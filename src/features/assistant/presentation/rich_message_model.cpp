/*
 * Turns a message's text into list rows: one per code block and one HTML row per paragraph of
 * prose. Property changes lead to a rebuild, which parses the whole text, regenerates the links
 * and path chips, and reports only the rows that differ from those shown. Paths in the text are
 * then looked up on disk in a worker thread, and the answers trigger one more rebuild that redraws
 * their chips. Chip links carry an index into the list made by the latest rebuild, so links and
 * chips are cleared and refilled together.
 */
#include "rich_message_model.h"

#include "chat_attachments.h"

#include "core/services/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Alpha is written as a fraction with three decimals, so a tint of 12% ends in "0.120".
QString cssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QString iconColor(const QColor &color) { return color.name(QColor::HexRgb).mid(1); }

QString iconFor(const QString &path, bool isDir)
{
    const QString kind = ChatAttachments::kindOf(path, isDir);
    return kind == u"other" ? QStringLiteral("file") : kind;
}

// A rule counts as blank, so it ends a paragraph and adds to the gap like an empty line. Headings
// and bullets are not blank even without text.
bool isBlank(const rich::Line &line)
{
    if (line.kind == rich::Line::Kind::rule)
        return true;
    if (line.kind != rich::Line::Kind::plain)
        return false;
    for (const auto &piece : line.inlines) {
        if (piece.kind != rich::Inline::Kind::text || !piece.text.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

RichMessageModel::RichMessageModel(QObject *parent) : QAbstractListModel(parent)
{
    _refresh.setSingleShot(true);
    connect(&_refresh, &QTimer::timeout, this, &RichMessageModel::_rebuild);
}

int RichMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QHash<int, QByteArray> RichMessageModel::roleNames() const
{
    return {{KindRole, "kind"},   {HtmlRole, "html"}, {CodeRole, "code"}, {LanguageRole, "language"},
            {CaretRole, "caret"}, {GapRole, "gap"},   {LastRole, "last"}};
}

QVariant RichMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case KindRole: return row.code ? QStringLiteral("code") : QStringLiteral("prose");
    case HtmlRole: return row.html;
    case CodeRole: return row.codeText;
    case LanguageRole: return row.language;
    case CaretRole: return row.caret;
    case GapRole: return row.gap;
    // Worked out from the position and not stored in the row, so comparing rows cannot notice a
    // change; _rebuild reports this role separately.
    case LastRole: return index.row() == _rows.size() - 1;
    default: return {};
    }
}

QVariantList RichMessageModel::links() const
{
    QVariantList out;
    for (const auto &[href, label] : _links)
        out.append(QVariantMap{{QStringLiteral("href"), href}, {QStringLiteral("label"), label}});
    return out;
}

void RichMessageModel::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    emit textChanged();
    _schedule();
}

void RichMessageModel::setStreaming(bool streaming)
{
    if (streaming == _streaming)
        return;
    _streaming = streaming;
    emit streamingChanged();
    // Parsing depends on the flag, so this skips the throttle; it also shows any text still
    // waiting for the timer.
    _rebuild();
}

void RichMessageModel::setRoot(const QString &root)
{
    if (root == _root)
        return;
    _root = root;
    // Lookups were made against the old root, so they are all forgotten and the rebuild asks
    // again.
    _probes.clear();
    emit rootChanged();
    _rebuild();
}

void RichMessageModel::setFontPixelSize(int size)
{
    if (size == _fontPixelSize)
        return;
    _fontPixelSize = size;
    emit styleChanged();
    _rebuild();
}

void RichMessageModel::setAccentColor(const QColor &color)
{
    if (color == _accent)
        return;
    _accent = color;
    emit styleChanged();
    _rebuild();
}

void RichMessageModel::setMutedColor(const QColor &color)
{
    if (color == _muted)
        return;
    _muted = color;
    emit styleChanged();
    _rebuild();
}

void RichMessageModel::setCodeBackground(const QColor &color)
{
    if (color == _codeBackground)
        return;
    _codeBackground = color;
    emit styleChanged();
    _rebuild();
}

// A streaming answer grows a few characters at a time: cutting it once per refresh is enough
// for the eye and keeps long answers from being re-cut at every token.
void RichMessageModel::_schedule()
{
    if (!_streaming || !_sinceBuild.isValid() || _sinceBuild.elapsed() >= _refreshMs) {
        _refresh.stop();
        _rebuild();
        return;
    }
    // A running timer is left alone; restarting it at each token would postpone the refresh for as
    // long as text keeps coming. It waits only for the remainder: with a 100 ms interval and 30 ms
    // elapsed, 70 ms.
    if (!_refresh.isActive())
        _refresh.start(int(_refreshMs - _sinceBuild.elapsed()));
}

// Has side effects: links and paths are appended to _links and _chips, so each piece must be
// converted once per rebuild, in reading order. The message's text is escaped and filled in by the
// last arg() call, so a "%1" inside it is not taken for a placeholder.
QString RichMessageModel::_inlineHtml(const rich::Inline &piece)
{
    using Kind = rich::Inline::Kind;
    switch (piece.kind) {
    case Kind::text: return piece.text.toHtmlEscaped();
    case Kind::bold: return QStringLiteral("<b>") + piece.text.toHtmlEscaped() + QStringLiteral("</b>");
    case Kind::code:
        return QStringLiteral("<span style=\"font-family:monospace; font-size:%1px; background-color:%2\">%3</span>")
            .arg(qRound(_fontPixelSize * 0.9))
            .arg(cssColor(_codeBackground), piece.text.toHtmlEscaped());
    case Kind::link:
        _links.append({piece.text, piece.text});
        return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a>")
            .arg(piece.text.toHtmlEscaped(), _accent.name(), piece.text.toHtmlEscaped());
    case Kind::path: {
        // The chip's number is its place in _chips, which chip() uses to find the path again. A
        // path written twice gets two chips but shares one probe.
        const qsizetype index = _chips.size();
        _chips << piece.text;
        const Probe probe = _probes.value(piece.text);
        const QString written = QString(piece.text).replace(u'\\', u'/');
        // One trailing slash is cut first, so "docs/img/" is named after "docs/img". A lone "/"
        // leaves nothing, hence the fallback below.
        QString name = lastPathComponent(written.endsWith(u'/') ? written.chopped(1) : written);
        if (name.isEmpty())
            name = QStringLiteral("/");
        _links.append({QStringLiteral("chip:%1").arg(index), name});
        // Three looks: a path not yet checked has the accent colour and an icon guessed from its
        // spelling, one that was found takes its icon from the real path, and a missing one is
        // muted with a broken link.
        const bool present = probe.known && probe.exists;
        const QColor color = present || !probe.known ? _accent : _muted;
        const QString icon = probe.known && !probe.exists ? QStringLiteral("link_off")
                                                          : iconFor(probe.known ? probe.path : written, probe.isDir);
        QColor tint = color;
        tint.setAlphaF(0.12f);
        const int iconSize = qRound(_fontPixelSize * 1.05);
        return QStringLiteral("<a href=\"chip:%1\" style=\"color:%2; text-decoration:none\"><span style=\"background-color:%3\">"
                              "&nbsp;<img src=\"image://icon/%4/%5\" width=\"%6\" height=\"%6\">&nbsp;%7&nbsp;</span></a>")
            .arg(index)
            .arg(color.name(), cssColor(tint), icon, iconColor(color))
            .arg(iconSize)
            .arg(name.toHtmlEscaped());
    }
    }
    return {};
}

QString RichMessageModel::_lineHtml(const rich::Line &line)
{
    using Kind = rich::Line::Kind;
    if (line.kind == Kind::rule)
        return {};
    QString body;
    for (const auto &piece : line.inlines)
        body += _inlineHtml(piece);
    switch (line.kind) {
    case Kind::heading:
        // Levels 1 and 2 are bold and 2 px larger, so 14 becomes 16; deeper headings are only
        // bold.
        if (line.level <= 2)
            return QStringLiteral("<span style=\"font-size:%1px\"><b>%2</b></span>").arg(_fontPixelSize + 2).arg(body);
        return QStringLiteral("<b>") + body + QStringLiteral("</b>");
    case Kind::bullet: return line.indent.toHtmlEscaped() + QStringLiteral("  •  ") + body;
    default: return body;
    }
}

void RichMessageModel::_rebuild()
{
    // This build covers whatever the timer was waiting to show.
    _refresh.stop();
    _sinceBuild.start();
    _chips.clear();
    _links.clear();
    _shownLength = _text.size();
    QList<Row> rows;
    const QList<rich::Block> blocks = rich::parse(_text, _streaming);
    for (const rich::Block &block : blocks) {
        if (block.isCode) {
            rows << Row{true, {}, block.code, block.language, block.caret, 0};
            continue;
        }
        // Paragraphs apart, so a growing answer only re-lays its last one.
        int gap = 0;
        QStringList lines;
        // Returns early without touching the gap, so blank lines in a row add up: "a", "", "", "b"
        // gives "a" with gap 0 and "b" with gap 2. Blank lines at the end of a block are dropped
        // with the counter.
        const auto flush = [&] {
            if (lines.isEmpty())
                return;
            rows << Row{false, QStringLiteral("<div style=\"white-space:pre-wrap\">") + lines.join(u"<br>") + QStringLiteral("</div>"), {}, {},
                        false, gap};
            lines.clear();
            gap = 0;
        };
        for (const rich::Line &line : block.lines) {
            if (isBlank(line)) {
                flush();
                ++gap;
                continue;
            }
            lines << _lineHtml(line);
        }
        flush();
    }

    // Report only what changed: rows are positional, so compare place by place.
    const qsizetype common = std::min(rows.size(), _rows.size());
    const qsizetype oldCount = _rows.size();
    for (qsizetype i = 0; i < common; ++i) {
        if (!(rows.at(i) == _rows.at(i))) {
            _rows[i] = rows.at(i);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    if (rows.size() > common) {
        // The shared rows are already up to date, so only the tail is announced: going from 3 rows
        // to 5 inserts 3 to 4. The begin call must come before _rows changes size.
        beginInsertRows({}, int(common), int(rows.size() - 1));
        _rows = rows;
        endInsertRows();
    } else if (oldCount > common) {
        beginRemoveRows({}, int(common), int(oldCount - 1));
        _rows = rows;
        endRemoveRows();
    }
    // "last" moves with the count.
    if (oldCount != rows.size() && !_rows.isEmpty()) {
        // The former last row still exists only if the list grew: from 3 to 5, row 2 loses the
        // role and row 4 gains it. After shrinking from 5 to 3, only row 2 is reported.
        if (oldCount > 0 && oldCount - 1 < _rows.size())
            emit dataChanged(index(int(oldCount - 1)), index(int(oldCount - 1)), {LastRole});
        emit dataChanged(index(int(_rows.size() - 1)), index(int(_rows.size() - 1)), {LastRole});
    }
    _probeNew();
}

// Lists the places a written path may mean, in the order they are tried. With root "/proj",
// "src/a.cpp" gives "/proj/src/a.cpp", while on Unix "/src/a.cpp" gives itself and then
// "/proj/src/a.cpp". A drive path such as "C:/x" stands alone on any platform. A relative path
// without a root gives an empty list.
QStringList RichMessageModel::candidates(const QString &root, const QString &written)
{
    const QString text = written.trimmed().replace(u'\\', u'/');
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    if (text.isEmpty())
        return {root};
    QStringList out;
    if (QDir::isAbsolutePath(text) || drive.match(text).hasMatch())
        out << QDir::cleanPath(text);
    if (!root.isEmpty() && (out.isEmpty() || text.startsWith(u'/')))
        out << QDir::cleanPath(root + u'/' + (text.startsWith(u'/') ? text.mid(1) : text));
    return out;
}

void RichMessageModel::_probeNew()
{
    QStringList fresh;
    for (const QString &written : std::as_const(_chips)) {
        if (!_probes.contains(written) && !fresh.contains(written))
            fresh << written;
    }
    if (fresh.isEmpty())
        return;
    // Placeholders mark these paths as asked for, so rebuilds during the lookup do not start it
    // again. They also end the cycle: the rebuild after the answers finds nothing new.
    for (const QString &written : fresh)
        _probes.insert(written, Probe{});
    const QString root = _root;
    QPointer<RichMessageModel> self(this);
    // Disk access may be slow, so it leaves the calling thread. The worker gets copies of the root
    // and paths and never touches the model.
    QtConcurrent::run([root, fresh] {
        QHash<QString, Probe> found;
        for (const QString &written : fresh) {
            Probe probe{true, false, false, {}};
            for (const QString &path : candidates(root, written)) {
                const QFileInfo info(path);
                if (info.exists()) {
                    probe = Probe{true, true, info.isDir(), path};
                    break;
                }
                // When nothing exists, the first candidate is kept so that chip() still has a path
                // to give.
                if (probe.path.isEmpty())
                    probe.path = path;
            }
            found.insert(written, probe);
        }
        return found;
    }).then(this, [self, root](const QHash<QString, Probe> &found) {
        // The continuation runs in the model's thread. Answers for a root that has since been
        // replaced are dropped, as they would overwrite the new root's entries.
        if (!self || self->_root != root)
            return;
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            self->_probes.insert(it.key(), it.value());
        self->_rebuild();
    });
}

QVariantMap RichMessageModel::chip(const QString &link) const
{
    if (!link.startsWith(u"chip:"))
        return {};
    bool ok = false;
    const qsizetype index = link.mid(5).toLongLong(&ok);
    // A failed conversion yields 0, so without checking ok "chip:x" would open the first chip.
    if (!ok || index < 0 || index >= _chips.size())
        return {};
    const QString written = _chips.at(index);
    const Probe probe = _probes.value(written);
    // Until the lookup answers, the first candidate stands in; it is empty when there is none.
    const QString path = probe.known ? probe.path : candidates(_root, written).value(0);
    return {{QStringLiteral("written"), written},
            {QStringLiteral("path"), path},
            {QStringLiteral("known"), probe.known},
            {QStringLiteral("exists"), probe.exists},
            {QStringLiteral("isDir"), probe.isDir},
            {QStringLiteral("kind"), ChatAttachments::kindOf(path, probe.isDir)}};
}
