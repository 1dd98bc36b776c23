#pragma once

#include "core/formatting/unicode_styler.h"

#include <QString>

#include <optional>

// The editor's formatting operations on a text and its selection. Positions are UTF-16 indexes;
// a caret is a selection with start == end. Each operation returns the whole new text and the
// selection (or caret) to put back, so that the screen applies it in one change.
struct TextEdit {
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
    bool operator==(const TextEdit &) const = default;
};

// The span [start, start + removed) of a text replaced by `inserted`.
struct TextReplacement {
    int start = 0;
    int removed = 0;
    QString inserted;
    bool operator==(const TextReplacement &) const = default;
};

struct Insertion {
    int start = 0;
    int length = 0;
    bool operator==(const Insertion &) const = default;
};

namespace TextOperations {

// The run typed between two versions of the text: it ends at the caret when the caret is known
// (>= 0) and that reading holds, else it starts at their common prefix; either way it must be
// exactly what the new text adds. Deletions, replacements and pastes over a selection give none.
std::optional<Insertion> findInsertion(const QString &previous, const QString &current, int caret = -1);

// The shortest replacement that turns `before` into `after`, so that an editor can apply an edit
// in place (and record it for undo) instead of setting the whole text. It never cuts a
// surrogate pair.
TextReplacement replacement(const QString &before, const QString &after);

// After a line feed inserted at `lineFeed`: continues a bullet or numbered item with the next
// marker, or ends the list on an empty item. None when the line before is not a list item.
std::optional<TextEdit> continueList(const QString &text, int lineFeed);

// The inserted run made plain and styled with `pending`; the caret goes after it.
TextEdit styleInsertion(const QString &text, const Insertion &insertion, const InlineStyle &pending);

// A non-empty selection restyled as a whole with `attr` flipped in its detected style; the
// replaced text is selected.
TextEdit toggleAttribute(const QString &text, int start, int end, FormatAttr attr);

// Bullet or numbered list on the lines of the selection (the whole text's end when start < 0).
TextEdit toggleList(const QString &text, int start, int end, bool numbered);

// The selection made plain and stripped of its lines' list markers; the result is selected.
TextEdit clearFormatting(const QString &text, int start, int end);

} // namespace TextOperations
