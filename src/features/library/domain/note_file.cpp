/*
 * Separates a note's text into body and Markdown links, joins the two again, and converts between
 * link targets and file paths. split and compose are counterparts: compose puts the links after
 * the body and split takes them out wherever they stand. imageLink and videoLink encode a target
 * that attachmentPath later decodes, so the encoding and the shared link pattern must stay in
 * step.
 */
#include "features/library/domain/note_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cctype>

namespace NoteFile {
namespace {

// Plain links count as attachments too: video links have no "!".
const QRegularExpression &linkRe()
{
    // The target runs up to the first ")", so a literal one in a path would cut it short; link()
    // writes it as %29.
    static const QRegularExpression re(QStringLiteral("!?\\[[^\\]]*\\]\\(([^)]+)\\)"));
    return re;
}

QString withoutTrailingSpace(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

QString link(const QString &prefix, QString name, const QString &relativeTarget)
{
    // A "]" left in the name would end the label early, and the pattern would no longer find the
    // link.
    name.remove(u'[').remove(u']');
    // Unreserved characters and "/" stay; spaces, parentheses and non-ASCII text are encoded.
    const QByteArray target = QUrl::toPercentEncoding(relativeTarget, QByteArrayLiteral("/"));
    return prefix + name + QStringLiteral("](") + QString::fromLatin1(target) + u')';
}

// Only well-formed "%XX" sequences are decoded: a hand-written "50%.png" keeps its "%".
QString percentDecoded(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Near the end mid() yields fewer than two bytes, and the size check then keeps the "%".
        // Decoding goes by bytes: "%C3%A9" becomes two bytes that fromUtf8 reads as one "é".
        const QByteArray hex = utf8.mid(i + 1, 2);
        if (utf8[i] == '%' && hex.size() == 2 && std::isxdigit(uchar(hex[0])) && std::isxdigit(uchar(hex[1]))) {
            bytes.append(char(hex.toInt(nullptr, 16)));
            i += 2;
        } else {
            bytes.append(utf8[i]);
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace

NoteFileParts split(const QString &fileText)
{
    NoteFileParts parts;
    QStringList body;
    for (const QString &line : fileText.split(u'\n')) {
        QString rest;
        qsizetype consumed = 0;
        auto it = linkRe().globalMatch(line);
        if (!it.hasNext()) {
            // Lines without a link keep their indentation and blank lines; only lines that held a
            // link are trimmed.
            body << line;
            continue;
        }
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            parts.links << m.captured(0);
            rest += QStringView(line).mid(consumed, m.capturedStart(0) - consumed);
            consumed = m.capturedEnd(0);
        }
        rest += QStringView(line).mid(consumed);
        rest = rest.trimmed();
        // A line made of links alone leaves no blank line behind, while "see [a](b) now" leaves
        // "see  now" in the body.
        if (!rest.isEmpty())
            body << rest;
    }
    // Also drops the blank line that compose puts before the links, so repeated saves do not add
    // more.
    parts.body = withoutTrailingSpace(body.join(u'\n'));
    return parts;
}

QString compose(const QString &body, const QStringList &links)
{
    const QString text = withoutTrailingSpace(body);
    if (links.isEmpty())
        return text;
    if (text.isEmpty())
        return links.join(u'\n');
    return text + QStringLiteral("\n\n") + links.join(u'\n');
}

QString attachmentPath(const QString &link, const QString &noteFolder)
{
    const QRegularExpressionMatch m = linkRe().match(link);
    if (!m.hasMatch())
        return {};
    // Trimmed before decoding, so a space written as %20 at either end of the name survives.
    const QString path = percentDecoded(m.captured(1).trimmed());
    if (path.isEmpty())
        return {};
    if (QDir::isRelativePath(path))
        return QDir::cleanPath(QDir(noteFolder).filePath(path));
    return QDir::cleanPath(path);
}

bool isManagedAttachment(const QString &path, const QString &noteFolder)
{
    const QString managed = QDir::cleanPath(noteFolder + QStringLiteral("/.attachments"));
    // Both sides are cleaned first, so "/n/.attachments/../x.png" counts as lying in "/n". This
    // side is made absolute, so noteFolder has to be absolute to match.
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    // The added "/" keeps a sibling such as ".attachments-old" from matching.
    return folder == managed || folder.startsWith(managed + QLatin1Char('/'));
}

QString imageLink(const QString &name, const QString &relativeTarget)
{
    return link(QStringLiteral("!["), name, relativeTarget);
}

QString videoLink(const QString &name, const QString &relativeTarget)
{
    return link(QStringLiteral("["), name, relativeTarget);
}

} // namespace NoteFile
