#pragma once

#include "core/formatting/text_operations.h"
#include "core/formatting/unicode_styler.h"

#include <QString>

#include <optional>

// The note field's editing commands: while typing, a list continued after a line feed and the
// typed run styled with the pending style; from the toolbar, styles and lists toggled on the
// selection. Keeps the pending style (what a caret toggles) and the last text seen, so that an
// edit it made itself is not taken for typing. Each command gives the edit to apply, or nothing.
class NoteTextCommands {
public:
    const InlineStyle &pending() const { return _pending; }
    // The text the next change is compared with (after the screen set the field itself).
    void setLastText(const QString &text) { _lastText = text; }

    // `composing` is true during an input-method composition; `caret` is the cursor position
    // after the change (-1 when unknown).
    std::optional<TextEdit> textChanged(const QString &text, bool composing, int caret);
    // A caret flips the pending style and changes no text.
    std::optional<TextEdit> toggleAttribute(const QString &text, int start, int end, FormatAttr attr);
    TextEdit toggleList(const QString &text, int start, int end, bool numbered);
    // A caret clears the pending style and changes no text.
    std::optional<TextEdit> clearFormatting(const QString &text, int start, int end);
    // The pending style for a caret, else the selection's.
    InlineStyle activeStyle(const QString &text, int start, int end) const;

private:
    TextEdit _applied(TextEdit edit);

    InlineStyle _pending;
    QString _lastText;
};
