/*
 * Holds the note's links, selection, separator and busy flags, and turns each screen request into
 * a text edit, a message or a library call. Text commands run synchronously and hand back a map
 * that the screen applies. Loading, saving, attaching and copying are coroutines: the plain
 * methods pass them to `_run`, and each reports its outcome through signals. Because the editor,
 * the controller and the strings can be destroyed while a coroutine waits, each coroutine copies
 * what it needs first and checks its QPointers after a wait. Links change through `_setLinks`,
 * which keeps the selection in step with them.
 */
#include "note_editor.h"

#include "core/clipboard/note_clipboard.h"
#include "core/errors.h"
#include "core/formatting/note_separator.h"
#include "core/formatting/text_operations.h"
#include "core/formatting/unicode_styler.h"
#include "core/l10n/error_text.h"
#include "core/services/detached.h"
#include "features/library/domain/library_entry.h"
#include "features/library/domain/note_file.h"
#include "features/library/presentation/note_document.h"

#include <QFileInfo>
#include <QQuickTextDocument>
#include <QVariantMap>

#include <memory>

namespace {

// An unknown name gives nullopt, which `toggleAttribute` answers with an invalid QVariant and no
// change to the text or the pending style.
std::optional<FormatAttr> attrFromName(const QString &name)
{
    static const std::pair<const char *, FormatAttr> names[] = {
        {"bold", FormatAttr::bold},     {"italic", FormatAttr::italic}, {"underline", FormatAttr::underline},
        {"strike", FormatAttr::strike}, {"code", FormatAttr::code}};
    for (const auto &[text, attr] : names)
        if (name == QLatin1String(text))
            return attr;
    return std::nullopt;
}

QVariantMap styleMap(const InlineStyle &style)
{
    return {{QStringLiteral("bold"), style.bold},
            {QStringLiteral("italic"), style.italic},
            {QStringLiteral("strike"), style.strike}};
}

} // namespace

NoteEditor::NoteEditor(QObject *parent) : QObject(parent) {}

void NoteEditor::setController(LibraryController *controller)
{
    // Setting the same controller again emits nothing, so a QML binding that writes back an equal
    // value does not run its dependents again.
    if (controller == _controller)
        return;
    _controller = controller;
    emit controllerChanged();
}

void NoteEditor::setStrings(AppStrings *strings)
{
    if (strings == _strings)
        return;
    _strings = strings;
    emit stringsChanged();
}

void NoteEditor::setPath(const QString &path)
{
    // Only the path is stored here; the note's text, links and separator stay as they are until
    // `load` runs.
    if (path == _path)
        return;
    _path = path;
    emit pathChanged();
}

QString NoteEditor::folder() const
{
    // The file's own directory wins over `_folder`: with the path "notes/trip.txt" the folder is
    // "notes", whatever `setFolder` was given.
    return _path.isEmpty() ? _folder : QFileInfo(_path).path();
}

void NoteEditor::setFolder(const QString &folder)
{
    if (folder == _folder)
        return;
    _folder = folder;
    emit pathChanged();
    // Attachment paths are resolved against `folder()`, so for a new note the same links now point
    // elsewhere.
    emit attachmentsChanged();
}

QString NoteEditor::fileTitle() const
{
    return _path.isEmpty() ? QString() : fileBaseName(_path);
}

void NoteEditor::setGlobalSeparator(const QString &separator)
{
    if (separator == _globalSeparator)
        return;
    _globalSeparator = separator;
    emit separatorChanged();
}

// A QCoro task starts running when it is created, so everything before its first wait has already
// happened by the time it arrives here. `changeSeparator` relies on this to update its property
// before returning.
void NoteEditor::_run(QCoro::Task<void> task)
{
    // Each task reports its own failures; this catches what slips through.
    runDetached(this, std::move(task), [this](const AppError &error) {
        emit message(_strings ? _strings->errorText(error.kind()) : QStringLiteral("Something went wrong."));
    });
}

// Takes a pointer to a string table getter, so that one call names both the translated text and
// the English one used while no table is set.
QString NoteEditor::_text(QString (AppStrings::*getter)() const, const char *fallback) const
{
    return _strings ? (_strings->*getter)() : QString::fromUtf8(fallback);
}

QVariant NoteEditor::_edit(const TextEdit &edit)
{
    return QVariantMap{{QStringLiteral("text"), edit.text},
                       {QStringLiteral("start"), edit.selectionStart},
                       {QStringLiteral("end"), edit.selectionEnd}};
}

QString NoteEditor::effectiveSeparator() const
{
    // An empty global separator means none is set, so it becomes nullopt and does not reach
    // `effective` as a real, empty separator.
    const std::optional<QString> global =
        _globalSeparator.isEmpty() ? std::nullopt : std::optional<QString>(_globalSeparator);
    return NoteSeparator::effective(_noteSeparator, global);
}

QStringList NoteEditor::_attachedPaths() const
{
    QStringList paths;
    // One path for each link, in the same order and with duplicates kept: `attachments` pairs the
    // two lists by index.
    for (const auto &link : _links)
        paths.append(NoteFile::attachmentPath(link, folder()));
    return paths;
}

QVariantList NoteEditor::attachments() const
{
    QVariantList result;
    const QStringList paths = _attachedPaths();
    for (qsizetype i = 0; i < _links.size(); ++i) {
        const QString &path = paths[i];
        // Selection goes by path, not by link, so two links to the same file show as selected
        // together.
        result.append(QVariantMap{{QStringLiteral("link"), _links[i]},
                                  {QStringLiteral("path"), path},
                                  {QStringLiteral("name"), QFileInfo(path).fileName()},
                                  {QStringLiteral("video"), kindForFile(path) == EntryKind::video},
                                  {QStringLiteral("selected"), _selected.contains(path)}});
    }
    return result;
}

QStringList NoteEditor::activeAttachments() const
{
    const QStringList all = _attachedPaths();
    // With links to a, b and a again, no selection returns all three, while selecting a returns it
    // once, so a selected file is not copied twice.
    if (_selected.isEmpty())
        return all;
    QStringList active;
    for (const auto &path : all)
        if (_selected.contains(path) && !active.contains(path))
            active.append(path);
    return active;
}

QStringList NoteEditor::segments(const QString &content) const
{
    return NoteSeparator::segments(content, effectiveSeparator());
}

QString NoteEditor::rendered(const QString &content) const
{
    return NoteSeparator::render(content, effectiveSeparator());
}

bool NoteEditor::isEmptyNote(const QString &content) const
{
    return rendered(content).trimmed().isEmpty() && _links.isEmpty();
}

void NoteEditor::_setLinks(QStringList links)
{
    _links = std::move(links);
    const QStringList paths = _attachedPaths();
    // Drops selected paths that no link leads to any more. If one stayed, `selectedCount` would
    // still count it, and `activeAttachments` could return an empty list where it should fall back
    // to all attachments.
    for (auto it = _selected.begin(); it != _selected.end();)
        it = paths.contains(*it) ? std::next(it) : _selected.erase(it);
    emit attachmentsChanged();
}

void NoteEditor::toggleAttachmentSelected(const QString &path)
{
    // `remove` returns false when the path was not selected, which is the case where it has to be
    // added.
    if (!_selected.remove(path))
        _selected.insert(path);
    emit attachmentsChanged();
}

void NoteEditor::clearAttachmentSelection()
{
    if (_selected.isEmpty())
        return;
    _selected.clear();
    emit attachmentsChanged();
}

// --- typing and the toolbar: NoteTextCommands does the work -------------------------------

QVariant NoteEditor::_outcome(const std::optional<TextEdit> &edit, const InlineStyle &pendingBefore)
{
    // The comparison needs the style as it was before the command ran. An edit and a style change
    // are independent: a command may produce either, both or neither.
    if (_commands.pending() != pendingBefore)
        emit pendingStyleChanged();
    return edit ? _edit(*edit) : QVariant();
}

QVariant NoteEditor::textChanged(const QString &text, bool composing, int caret)
{
    // Read in its own statement because the command may change the pending style, and C++ does not
    // fix the order in which the arguments of `_outcome` are evaluated.
    const InlineStyle before = _commands.pending();
    return _outcome(_commands.textChanged(text, composing, caret), before);
}

QVariant NoteEditor::toggleAttribute(const QString &text, int start, int end, const QString &attrName)
{
    const auto attr = attrFromName(attrName);
    if (!attr)
        return {};
    const InlineStyle before = _commands.pending();
    return _outcome(_commands.toggleAttribute(text, start, end, *attr), before);
}

QVariant NoteEditor::toggleList(const QString &text, int start, int end, bool numbered)
{
    // A list toggle always yields an edit and leaves the pending style out of it, so it skips
    // `_outcome`.
    return _edit(_commands.toggleList(text, start, end, numbered));
}

QVariant NoteEditor::clearFormatting(const QString &text, int start, int end)
{
    const InlineStyle before = _commands.pending();
    return _outcome(_commands.clearFormatting(text, start, end), before);
}

QVariantMap NoteEditor::activeStyle(const QString &text, int start, int end) const
{
    return styleMap(_commands.activeStyle(text, start, end));
}

QVariantMap NoteEditor::styleOf(const QString &text) const
{
    return styleMap(UnicodeStyler::detectStyle(text));
}

QFont NoteEditor::noteFont() const
{
    return NoteDocument::font();
}

void NoteEditor::replaceText(QQuickTextDocument *document, const QString &text, bool joinPrevious)
{
    if (document && document->textDocument())
        NoteDocument::replaceText(*document->textDocument(), text, joinPrevious);
}

int NoteEditor::typeStyled(QQuickTextDocument *document, int start, int end, const QString &typed)
{
    // No document means nothing was typed; -1 cannot be mistaken for a caret, which is zero or
    // more.
    if (!document || !document->textDocument())
        return -1;
    // Letters that arrive already styled are folded to plain ones first, so the pending style is
    // applied to plain letters and not on top of another style.
    const QString styled = UnicodeStyler::transform(UnicodeStyler::plainify(typed), _commands.pending());
    return NoteDocument::type(*document->textDocument(), start, end, styled);
}

void NoteEditor::spaceLines(QQuickTextDocument *document) const
{
    // A factor of 1.4 becomes a proportional height of 140 percent. Calling this again on a
    // document already spaced that way changes nothing and keeps its undo history.
    if (document && document->textDocument())
        NoteDocument::setLineHeight(*document->textDocument(), 1.4);
}

// --- loading and saving -----------------------------------------------------------------

void NoteEditor::load()
{
    _run(loadTask());
}

QCoro::Task<void> NoteEditor::loadTask()
{
    const QPointer<NoteEditor> self(this);
    const QPointer<LibraryController> controller = _controller;
    const QString path = _path;
    // With no file or no library the task ends without `loaded`, and the busy flag is never
    // raised.
    if (path.isEmpty() || !controller)
        co_return;
    _loading = true;
    emit busyChanged();
    QString text;
    std::optional<QString> separator;
    try {
        text = co_await controller->readNote(path);
    } catch (...) {
        // An unreadable note shows empty.
        logError("Reading a note", currentError());
    }
    // The separator is read even when the note's text could not be, but not once the editor or the
    // controller has gone during the first wait.
    if (self && controller) {
        try {
            separator = co_await controller->noteSeparator(path);
        } catch (...) {
            logError("Reading a note's separator", currentError());
        }
    }
    // From here on members are touched, so the editor must still exist.
    if (!self)
        co_return;
    const NoteFileParts parts = NoteFile::split(text);
    // Cleared before `_setLinks` emits `attachmentsChanged`, so its listeners see the new links
    // with nothing selected.
    _selected.clear();
    _setLinks(parts.links);
    _noteSeparator = separator;
    emit separatorChanged();
    _loadedBody = parts.body;
    // Set before `loaded`, so that when the screen puts the body into the field, it is compared
    // with itself and not taken for typing.
    _commands.setLastText(parts.body);
    // Lowered before `loaded` is emitted, so a handler of that signal already finds the editor
    // idle.
    _loading = false;
    emit busyChanged();
    emit loaded();
}

void NoteEditor::save(const QString &title, const QString &content)
{
    _run(saveTask(title, content));
}

QCoro::Task<void> NoteEditor::saveTask(QString title, QString content)
{
    // The blank check runs on the composed text, links included, so the body alone does not decide
    // it.
    const QString text = NoteFile::compose(content, _links);
    if (text.trimmed().isEmpty()) {
        emit message(_text(&AppStrings::emptyNoteError, "The note cannot be empty."));
        co_return;
    }
    const QPointer<NoteEditor> self(this);
    const QPointer<LibraryController> controller = _controller;
    // A new note whose file an earlier save created is saved over that file from then on.
    const bool isNewNote = _path.isEmpty();
    const QString path = isNewNote ? _createdPath : _path;
    const QString noteFolder = folder();
    // Taken now because the waits below let other code run: a separator changed meanwhile does not
    // alter what this save stores.
    const std::optional<QString> separator = _noteSeparator;
    const QPointer<AppStrings> strings = _strings;
    const QString done = _text(&AppStrings::noteSaved, "Note saved.");
    const QString trimmedTitle = title.trimmed();
    _saving = true;
    emit busyChanged();
    bool close = false;
    try {
        // Thrown inside the try so that a missing library takes the same way out as a failed save,
        // which lowers `_saving` and shows a message.
        if (!controller)
            throw AppError(QStringLiteral("no library"));
        if (path.isEmpty()) {
            const QString created = co_await controller->createNote(noteFolder, text, trimmedTitle);
            // Recorded before the separator is stored: if that step fails, the next save finds
            // this path and writes over the file instead of creating a second one.
            if (self)
                self->_createdPath = created;
            if (separator && controller)
                co_await controller->setNoteSeparator(created, separator, noteFolder);
            close = true;
        } else {
            co_await controller->saveNote(path, text);
            // Reached for a new note when an earlier save created the file but did not finish; the
            // separator is stored again because that may be the step that failed.
            if (isNewNote && separator && controller)
                co_await controller->setNoteSeparator(path, separator, noteFolder);
            // Renaming comes last because the steps above address the note by its old path. An
            // empty title keeps the file's name, and so does an unchanged one: "Trip" on
            // "notes/Trip.txt" renames nothing.
            if (!trimmedTitle.isEmpty() && trimmedTitle != fileBaseName(path) && controller) {
                co_await controller->rename(path, trimmedTitle, noteFolder);
                close = true;
            }
            close = close || isNewNote;
        }
    } catch (...) {
        const QString failure = handledErrorText(strings.data(), "Saving a note");
        if (self) {
            self->_saving = false;
            emit self->busyChanged();
            emit self->message(failure);
        }
        co_return;
    }
    if (!self)
        co_return;
    _saving = false;
    emit busyChanged();
    emit message(done);
    // Emitted last, after the flag and the message, since the screen may close in response. A
    // failed save never gets here, so the screen stays open with its text.
    emit saved(close);
}

// --- attachments ------------------------------------------------------------------------

void NoteEditor::attach(const QStringList &paths)
{
    if (!paths.isEmpty())
        _run(attachTask(paths));
}

QCoro::Task<void> NoteEditor::attachTask(QStringList paths)
{
    const QPointer<NoteEditor> self(this);
    const QPointer<LibraryController> controller = _controller;
    const QString noteFolder = folder();
    QStringList added;
    // Files are attached one after another, so the links keep the order of the given paths. If the
    // controller goes midway, the loop stops and the links made so far are still added.
    for (const auto &source : std::as_const(paths)) {
        if (!controller)
            break;
        try {
            const QString relative = co_await controller->attachImage(noteFolder, source);
            const QString name = fileBaseName(source);
            added.append(kindForFile(source) == EntryKind::video ? NoteFile::videoLink(name, relative)
                                                                : NoteFile::imageLink(name, relative));
        } catch (...) {
            // Skipped; the others are still attached.
            logError("Attaching a file", currentError());
        }
    }
    if (!self)
        co_return;
    // `_links` is read after the waits, so links added or removed meanwhile are respected. The
    // note's file is not written here; the new links reach it with the next save.
    _setLinks(_links + added);
    // Counts the files that were attached, not those asked for: three paths with one failure
    // report 2.
    emit message(_strings ? _strings->photosAttached(int(added.size()))
                          : QStringLiteral("%1 media file(s) attached.").arg(added.size()));
}

void NoteEditor::deleteAttachment(const QString &path, const QString &content)
{
    _run(deleteAttachmentTask(path, content));
}

QCoro::Task<void> NoteEditor::deleteAttachmentTask(QString path, QString content)
{
    const QPointer<NoteEditor> self(this);
    const QPointer<LibraryController> controller = _controller;
    const QString noteFolder = folder();
    QStringList kept;
    // Every link that leads to this path is dropped, duplicates included, since they share the one
    // file about to be removed.
    for (const auto &link : std::as_const(_links))
        if (NoteFile::attachmentPath(link, noteFolder) != path)
            kept.append(link);
    _selected.remove(path);
    // Done before the first wait, so the attachment leaves the screen at once.
    _setLinks(kept);
    const QPointer<AppStrings> strings = _strings;
    const QString notePath = _path;
    if (controller) {
        try {
            co_await controller->removeAttachment(noteFolder, path);
        } catch (...) {
            // The link is gone all the same; a file left behind is only wasted space.
            logError("Deleting an attachment", currentError());
        }
    }
    // A new note has no file to update; its shortened link list is written by its first save.
    if (!notePath.isEmpty()) {
        try {
            if (!controller)
                throw AppError(QStringLiteral("no library"));
            // Unlike attaching, deleting writes the note straight away, so that the file does not
            // keep a link to a removed attachment. The whole given content is written, including
            // text typed since the last save.
            co_await controller->saveNote(notePath, NoteFile::compose(content, kept));
        } catch (...) {
            const QString failure = handledErrorText(strings.data(), "Saving a note");
            if (self)
                emit self->message(failure);
            co_return;
        }
    }
    if (self)
        emit self->message(_text(&AppStrings::attachmentDeleted, "Attachment deleted."));
}

// --- separator --------------------------------------------------------------------------

void NoteEditor::changeSeparator(const QVariant &separator)
{
    std::optional<QString> value;
    // QML's undefined arrives as an invalid variant and its null as a null one; both become
    // nullopt. A blank string passes through and is left to `normalize`.
    if (separator.isValid() && !separator.isNull())
        value = separator.toString();
    _run(changeSeparatorTask(value));
}

QCoro::Task<void> NoteEditor::changeSeparatorTask(std::optional<QString> separator)
{
    _noteSeparator = NoteSeparator::normalize(separator);
    emit separatorChanged();
    // Without a file there is nowhere to store the separator yet; `saveTask` stores it once the
    // note is created.
    if (_path.isEmpty())
        co_return;
    const QPointer<NoteEditor> self(this);
    const QPointer<LibraryController> controller = _controller;
    const QPointer<AppStrings> strings = _strings;
    try {
        if (!controller)
            throw AppError(QStringLiteral("no library"));
        co_await controller->setNoteSeparator(_path, _noteSeparator, folder());
    } catch (...) {
        const QString failure = handledErrorText(strings.data(), "Changing a note's separator");
        if (self)
            emit self->message(failure);
    }
}

// --- copying ----------------------------------------------------------------------------

void NoteEditor::copyText(const QString &text)
{
    _run(copyTask(text, {}));
}

void NoteEditor::copyNote(const QString &content, bool withMedia)
{
    _run(copyTask(rendered(content), withMedia ? activeAttachments() : QStringList()));
}

void NoteEditor::copyNotePlain(const QString &content)
{
    // Rendering comes first, so the text is folded to plain letters with its separators already in
    // place.
    _run(copyTask(UnicodeStyler::plainText(rendered(content)), {}));
}

void NoteEditor::copyAttachment(const QString &path)
{
    _run(copyTask(QString(), {path}));
}

QCoro::Task<void> NoteEditor::copyTask(QString text, QStringList media)
{
    const QPointer<NoteEditor> self(this);
    const QPointer<AppStrings> strings = _strings;
    QString outcome;
    try {
        // The number of files placed picks the message: 0 gives the plain text one, 2 gives "Text
        // and 2 file(s) copied".
        const int placed = co_await copyNoteToClipboard(text, media);
        outcome = placed == 0 ? (strings ? strings->copiedToClipboard() : QStringLiteral("Copied to clipboard"))
                              : (strings ? strings->copiedWithFiles(placed)
                                         : QStringLiteral("Text and %1 file(s) copied").arg(placed));
    } catch (...) {
        // Whatever failed, the clipboard's own text says it.
        logError("Copying to the clipboard", currentError());
        outcome = strings ? strings->copyFailed() : QStringLiteral("Failed to copy to clipboard.");
    }
    // The copy runs to its end even if the editor goes meanwhile; only the message is dropped.
    if (self)
        emit self->message(outcome);
}
