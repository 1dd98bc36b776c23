#include "note_document.h"

#include "core/formatting/text_operations.h"

#include <QFont>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace NoteDocument {

void replaceText(QTextDocument &document, const QString &text, bool joinPrevious)
{
    const TextReplacement change = TextOperations::replacement(document.toPlainText(), text);
    if (change.removed == 0 && change.inserted.isEmpty())
        return;
    QTextCursor cursor(&document);
    // Undo puts the caret back where the change began.
    cursor.setPosition(change.start);
    if (joinPrevious)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    cursor.setPosition(change.start + change.removed, QTextCursor::KeepAnchor);
    if (change.inserted.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(change.inserted);
    cursor.endEditBlock();
}

int type(QTextDocument &document, int start, int end, const QString &text)
{
    const int last = document.characterCount() - 1;
    QTextCursor cursor(&document);
    cursor.setPosition(std::clamp(std::min(start, end), 0, last));
    cursor.setPosition(std::clamp(std::max(start, end), 0, last), QTextCursor::KeepAnchor);
    cursor.insertText(text);
    return cursor.position();
}

void setLineHeight(QTextDocument &document, double factor)
{
    const qreal height = factor * 100;
    // A format change is a change of the document's content: done only when needed, so that a
    // field that calls this when its text changes does not call it again without end.
    bool spaced = true;
    for (QTextBlock block = document.begin(); spaced && block.isValid(); block = block.next())
        spaced = block.blockFormat().lineHeightType() == QTextBlockFormat::ProportionalHeight
                 && qFuzzyCompare(block.blockFormat().lineHeight(), height);
    if (spaced)
        return;
    QTextBlockFormat format;
    format.setLineHeight(height, QTextBlockFormat::ProportionalHeight);
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    document.setUndoRedoEnabled(undo);
}

QFont font()
{
    QFont font;
    // Where Arial is missing, the first family present draws the plain text: a sans one comes
    // before the serif fonts that only lend their mathematical letters.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Cambria Math"), QStringLiteral("Segoe UI"),
                      QStringLiteral("Segoe UI Symbol"), QStringLiteral("Segoe UI Emoji"), QStringLiteral("Noto Sans"),
                      QStringLiteral("Noto Color Emoji"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Math"),
                      QStringLiteral("STIX Two Math"), QStringLiteral("DejaVu Serif")});
    font.setPixelSize(16);
    return font;
}

} // namespace NoteDocument
