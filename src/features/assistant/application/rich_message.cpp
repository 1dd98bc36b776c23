/*
 * Splits a message into prose and fenced code, then prose into lines and lines into inline pieces.
 * parse() first records the pieces by their offsets in the text and only then builds the blocks,
 * because trimming and the caret depend on which piece is last. It can run again on a growing text
 * while a reply streams in: an unclosed fence counts as code up to the end.
 */
#include "features/assistant/application/rich_message.h"

#include <QRegularExpression>

namespace rich {
namespace {

const QRegularExpression &fencePattern()
{
    // \z, not $: PCRE's $ also matches before a final line feed, which would end an open block early.
    static const QRegularExpression re(QStringLiteral("```([^\\n`]*)\\n?([\\s\\S]*?)(?:```|\\z)"));
    return re;
}

QString trimLineFeeds(QString text, bool leading, bool trailing)
{
    if (leading) {
        qsizetype start = 0;
        while (start < text.size() && text.at(start) == u'\n')
            ++start;
        text.remove(0, start);
    }
    if (trailing) {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == u'\n')
            --end;
        text.truncate(end);
    }
    return text;
}

Line parseLine(const QString &raw)
{
    static const QRegularExpression heading(QStringLiteral("^\\s{0,3}(#{1,6})\\s+"));
    static const QRegularExpression bullet(QStringLiteral("^(\\s*)[-*•]\\s+"));
    static const QRegularExpression rule(QStringLiteral("^\\s*(-{3,}|\\*{3,})\\s*$"));
    Line line;
    if (rule.match(raw).hasMatch()) {
        line.kind = Line::Kind::rule;
        return line;
    }
    // The marks need white space after them: "## Title" is a level 2 heading holding "Title",
    // while "#tag" stays text.
    if (const auto m = heading.match(raw); m.hasMatch()) {
        line.kind = Line::Kind::heading;
        line.level = int(m.capturedLength(1));
        line.inlines = parseInlines(raw.mid(m.capturedEnd(0)));
        return line;
    }
    if (const auto m = bullet.match(raw); m.hasMatch()) {
        line.kind = Line::Kind::bullet;
        line.indent = m.captured(1);
        line.inlines = parseInlines(raw.mid(m.capturedEnd(0)));
        return line;
    }
    line.inlines = parseInlines(raw);
    return line;
}

Block prose(const QString &text)
{
    Block block;
    const QStringList lines = text.split(u'\n');
    block.lines.reserve(lines.size());
    // An empty line gives a Line without inlines, so the gaps between paragraphs survive.
    for (const QString &raw : lines)
        block.lines << parseLine(raw);
    return block;
}

} // namespace

QList<Inline> parseInlines(const QString &line)
{
    // Path, bold, code and link are groups 1 to 4. An opening mark without its closing half
    // matches none of them and stays plain text, as can happen while a reply is still arriving.
    static const QRegularExpression token(
        QStringLiteral("\\[\\[([^\\]\\n]+)\\]\\]|\\*\\*([^*\\n]+)\\*\\*|`([^`\\n]+)`|(https?://[^\\s<>\\]\\)]+)"));
    QList<Inline> out;
    qsizetype at = 0;
    auto it = token.globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        // The text between two matches: "a **b** c" gives text "a ", bold "b" and text " c".
        if (m.capturedStart(0) > at)
            out << Inline{Inline::Kind::text, line.mid(at, m.capturedStart(0) - at)};
        // A group that took no part in the match starts at -1, which tells the alternatives apart.
        if (m.capturedStart(1) >= 0)
            out << Inline{Inline::Kind::path, m.captured(1)};
        else if (m.capturedStart(2) >= 0)
            out << Inline{Inline::Kind::bold, m.captured(2)};
        else if (m.capturedStart(3) >= 0)
            out << Inline{Inline::Kind::code, m.captured(3)};
        else
            out << Inline{Inline::Kind::link, m.captured(4)};
        at = m.capturedEnd(0);
    }
    if (at < line.size())
        out << Inline{Inline::Kind::text, line.mid(at)};
    return out;
}

QList<Block> parse(const QString &text, bool streaming)
{
    // Prose pieces and code blocks in order; prose is trimmed once its neighbours are known.
    struct Piece {
        bool isCode;
        qsizetype start;
        qsizetype end;
        QString language;
        QString code;
        bool closed = false;
    };
    QList<Piece> pieces;
    qsizetype at = 0;
    auto it = fencePattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedLength(0) == 0)
            break;
        if (m.capturedStart(0) > at)
            pieces << Piece{false, at, m.capturedStart(0), {}, {}, false};
        QString code = m.captured(2);
        // Drops just the one line feed before the closing fence; further empty lines belong to the
        // code.
        if (code.endsWith(u'\n'))
            code.chop(1);
        // Only a closing fence can follow group 2, so a match that ends later is closed. With an
        // opening fence marked js, a line x and a closing fence, the code ends at offset 8 and the
        // match at 11.
        const bool closed = m.capturedEnd(0) > m.capturedEnd(2);
        pieces << Piece{true, m.capturedStart(0), m.capturedEnd(0), m.captured(1).trimmed(), code, closed};
        at = m.capturedEnd(0);
    }
    if (at < text.size())
        pieces << Piece{false, at, text.size(), {}, {}, false};

    QList<Block> blocks;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces.at(i);
        const bool last = i == pieces.size() - 1;
        if (piece.isCode) {
            Block block;
            block.isCode = true;
            block.language = piece.language;
            block.code = piece.code;
            block.caret = streaming && last && !piece.closed && piece.end == text.size();
            blocks << block;
            continue;
        }
        // While streaming, the last piece keeps its trailing line feeds, as more text may follow:
        // "a" plus a line feed gives two lines then, and one line once finished.
        const QString body = trimLineFeeds(text.mid(piece.start, piece.end - piece.start), true,
                                           !(streaming && last));
        if (!body.isEmpty())
            blocks << prose(body);
    }
    return blocks;
}

} // namespace rich
