#pragma once

#include <QString>
#include <QStringList>

// A note file: its body, then, when it has attachments, a blank line and one Markdown link per
// line. Everything that is not a link is body text.
struct NoteFileParts {
    QString body;
    QStringList links;   // whole link texts, in file order
    bool operator==(const NoteFileParts &) const = default;
};

namespace NoteFile {

NoteFileParts split(const QString &fileText);
QString compose(const QString &body, const QStringList &links);

// The path the link's target names: trimmed, percent-decoded, joined to the note's folder when
// relative, normalised. Empty when the text holds no link.
QString attachmentPath(const QString &link, const QString &noteFolder);

// Whether `path` lies in the note folder's ".attachments" folder or below it: a file the note
// owns, deleted for good when its link is removed.
bool isManagedAttachment(const QString &path, const QString &noteFolder);

// "![name](target)" for images, "[name](target)" for videos; `relativeTarget` uses "/" and is
// percent-encoded here; square brackets are dropped from the name.
QString imageLink(const QString &name, const QString &relativeTarget);
QString videoLink(const QString &name, const QString &relativeTarget);

} // namespace NoteFile
