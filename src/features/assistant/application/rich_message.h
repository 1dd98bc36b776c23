#pragma once

#include <QList>
#include <QString>

// The Markdown subset the assistant's answers are shown with: fenced code blocks, headings,
// bullets, rules, bold, inline code, links and double-bracketed library paths.
namespace rich {

struct Inline {
    enum class Kind { text, bold, code, link, path };
    Kind kind = Kind::text;
    QString text;
    bool operator==(const Inline &) const = default;
};

struct Line {
    enum class Kind { plain, heading, bullet, rule };
    Kind kind = Kind::plain;
    // Heading level 1 to 6.
    int level = 0;
    // The bullet's leading whitespace.
    QString indent;
    QList<Inline> inlines;
    bool operator==(const Line &) const = default;
};

struct Block {
    bool isCode = false;
    // Prose: its lines. Code: the language and the code.
    QList<Line> lines;
    QString language;
    QString code;
    // A code block still being written at the end of a streaming answer.
    bool caret = false;
    bool operator==(const Block &) const = default;
};

QList<Block> parse(const QString &text, bool streaming);
QList<Inline> parseInlines(const QString &line);

} // namespace rich
