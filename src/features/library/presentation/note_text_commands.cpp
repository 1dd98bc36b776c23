/*
 * Compares each new text of a field with the last one known, finds what was typed, and continues a
 * list or styles the run. Commands on a selection return an edit, while toggling or clearing at a
 * caret only changes the pending style for later typing. Each returned edit goes through _applied,
 * so the field change it causes is not taken for typing.
 */
#include "note_text_commands.h"

#include <algorithm>
#include <cstdlib>

TextEdit NoteTextCommands::_applied(TextEdit edit)
{
    _lastText = edit.text;
    return edit;
}

std::optional<TextEdit> NoteTextCommands::textChanged(const QString &text, bool composing, int caret)
{
    // _lastText stays as it was during a composition, so the finished text is later compared with
    // the text from before it.
    if (composing || text == _lastText)
        return std::nullopt;
    const QString previous = _lastText;
    _lastText = text;
    const auto insertion = TextOperations::findInsertion(previous, text, caret);
    if (!insertion)
        return std::nullopt;
    if (insertion->length == 1 && text.at(insertion->start) == QLatin1Char('\n')) {
        if (auto continued = TextOperations::continueList(text, insertion->start))
            return _applied(std::move(*continued));
    }
    if (!_pending.any())
        return std::nullopt;
    TextEdit styled = TextOperations::styleInsertion(text, *insertion, _pending);
    if (styled.text == text)
        return std::nullopt;
    return _applied(std::move(styled));
}

std::optional<TextEdit> NoteTextCommands::toggleAttribute(const QString &text, int start, int end, FormatAttr attr)
{
    if (start == end) {
        _pending = _pending.toggled(attr);
        return std::nullopt;
    }
    // A selection may arrive backwards: 8 and 3 are passed on as 3 and 8.
    return _applied(TextOperations::toggleAttribute(text, std::min(start, end), std::max(start, end), attr));
}

TextEdit NoteTextCommands::toggleList(const QString &text, int start, int end, bool numbered)
{
    return _applied(TextOperations::toggleList(text, std::min(start, end), std::max(start, end), numbered));
}

std::optional<TextEdit> NoteTextCommands::clearFormatting(const QString &text, int start, int end)
{
    if (start == end) {
        _pending = InlineStyle{};
        return std::nullopt;
    }
    return _applied(TextOperations::clearFormatting(text, std::min(start, end), std::max(start, end)));
}

InlineStyle NoteTextCommands::activeStyle(const QString &text, int start, int end) const
{
    return start == end ? _pending : UnicodeStyler::detectStyle(text.mid(std::min(start, end), std::abs(end - start)));
}
