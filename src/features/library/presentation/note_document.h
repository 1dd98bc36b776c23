#pragma once

#include <QString>

class QFont;
class QTextDocument;

// Changes to the note field's document made in place rather than by setting its whole text, so
// that the document's own undo stack records them next to the user's typing and only the blocks
// they touch are laid out again.
namespace NoteDocument {

// Turns the document's text into `text` by replacing the smallest span, as one undo step.
// `joinPrevious` makes it part of the user's last step: the line feed that continued a list
// and the marker it added go back together.
void replaceText(QTextDocument &document, const QString &text, bool joinPrevious);

// `text` put in place of [start, end) as a typed key would be, so that a run typed without
// moving the caret undoes in one step. Returns the caret after it.
int type(QTextDocument &document, int start, int end, const QString &text);

// Every block's line height as a multiple of the font's. Only for a document just filled: its
// undo history is dropped.
void setLineHeight(QTextDocument &document, double factor);

// The note's font: the mathematical letters of the styled text and emoji are found in the
// fallbacks (the first ones on Windows, the later ones elsewhere) instead of showing as boxes.
QFont font();

} // namespace NoteDocument
