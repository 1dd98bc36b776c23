#pragma once

#include "core/l10n/app_strings.h"
#include "features/library/application/library_controller.h"
#include "features/library/presentation/note_text_commands.h"

#include <QCoroTask>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

#include <qqmlintegration.h>

// The state of the note screen that is not the two text fields: the document's lifecycle
// (loading, saving, the attachment links and their selection, the note's own separator, copying)
// here, and the text-editing commands through NoteTextCommands. The fields stay in QML; every
// operation that changes their text returns the edit ({text, start, end}) for the screen to
// apply, or nothing; the screen applies it to the field's document in place (replaceText,
// typeStyled), so that the document's undo stack records it. Failures reach the screen as the string table's text for their
// kind; their messages go to the log.
class NoteEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    // The note's file, or empty for a new note in `folder`.
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY pathChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY pathChanged)
    // The file's name without extension.
    Q_PROPERTY(QString fileTitle READ fileTitle NOTIFY pathChanged)
    // The settings' separator; empty when none is set.
    Q_PROPERTY(QString globalSeparator READ globalSeparator WRITE setGlobalSeparator NOTIFY separatorChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY busyChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY busyChanged)
    // The body read from the file, set once loading ends.
    Q_PROPERTY(QString loadedBody READ loadedBody NOTIFY loaded)
    Q_PROPERTY(QStringList links READ links NOTIFY attachmentsChanged)
    // [{link, path, name, video, selected}] in link order.
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY attachmentsChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY attachmentsChanged)
    Q_PROPERTY(bool hasNoteSeparator READ hasNoteSeparator NOTIFY separatorChanged)
    Q_PROPERTY(QString noteSeparator READ noteSeparatorText NOTIFY separatorChanged)
    Q_PROPERTY(QString effectiveSeparator READ effectiveSeparator NOTIFY separatorChanged)
    Q_PROPERTY(bool pendingBold READ pendingBold NOTIFY pendingStyleChanged)
    Q_PROPERTY(bool pendingItalic READ pendingItalic NOTIFY pendingStyleChanged)
    Q_PROPERTY(bool pendingStrike READ pendingStrike NOTIFY pendingStyleChanged)
    Q_PROPERTY(QFont noteFont READ noteFont CONSTANT)

public:
    explicit NoteEditor(QObject *parent = nullptr);

    LibraryController *controller() const { return _controller; }
    void setController(LibraryController *controller);
    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);
    QString path() const { return _path; }
    void setPath(const QString &path);
    QString folder() const;
    void setFolder(const QString &folder);
    bool isNew() const { return _path.isEmpty(); }
    QString fileTitle() const;
    QString globalSeparator() const { return _globalSeparator; }
    void setGlobalSeparator(const QString &separator);
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    QString loadedBody() const { return _loadedBody; }
    QStringList links() const { return _links; }
    QVariantList attachments() const;
    int selectedCount() const { return int(_selected.size()); }
    bool hasNoteSeparator() const { return _noteSeparator.has_value(); }
    QString noteSeparatorText() const { return _noteSeparator.value_or(QString()); }
    QString effectiveSeparator() const;
    bool pendingBold() const { return _commands.pending().bold; }
    bool pendingItalic() const { return _commands.pending().italic; }
    bool pendingStrike() const { return _commands.pending().strike; }
    InlineStyle pendingStyle() const { return _commands.pending(); }
    QFont noteFont() const;

    // The attached paths that copying, sharing and previewing use: the selected ones, else all.
    Q_INVOKABLE QStringList activeAttachments() const;
    Q_INVOKABLE QStringList segments(const QString &content) const;
    Q_INVOKABLE QString rendered(const QString &content) const;
    // True when the rendered text is blank and nothing is attached.
    Q_INVOKABLE bool isEmptyNote(const QString &content) const;

    // Typing: the content field's new text. Returns the edit that continues a list or styles the
    // typed run, or nothing. `composing` is true during an input-method composition; `caret` is
    // the cursor position after the change (-1 when unknown).
    Q_INVOKABLE QVariant textChanged(const QString &text, bool composing, int caret = -1);
    // The text the next change is compared with (after the screen set the field itself).
    Q_INVOKABLE void setLastText(const QString &text) { _commands.setLastText(text); }
    // attr: "bold", "italic", "underline", "strike" or "code". A caret flips the pending style.
    Q_INVOKABLE QVariant toggleAttribute(const QString &text, int start, int end, const QString &attr);
    Q_INVOKABLE QVariant toggleList(const QString &text, int start, int end, bool numbered);
    Q_INVOKABLE QVariant clearFormatting(const QString &text, int start, int end);
    // {bold, italic, strike} to highlight: the pending style for a caret, else the selection's.
    Q_INVOKABLE QVariantMap activeStyle(const QString &text, int start, int end) const;
    // {bold, italic, strike} that a piece of text shows.
    Q_INVOKABLE QVariantMap styleOf(const QString &text) const;

    // The field's document given `text` by the smallest replacement; `joinPrevious` makes it one
    // undo step with the user's last change (the line feed that continued a list).
    Q_INVOKABLE void replaceText(QQuickTextDocument *document, const QString &text, bool joinPrevious);
    // A typed key's text styled with the pending style and put in place of [start, end) as
    // typing would. Returns the caret after it.
    Q_INVOKABLE int typeStyled(QQuickTextDocument *document, int start, int end, const QString &typed);
    // The note's line height on a document just filled (its undo history is dropped).
    Q_INVOKABLE void spaceLines(QQuickTextDocument *document) const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void save(const QString &title, const QString &content);
    Q_INVOKABLE void attach(const QStringList &paths);
    Q_INVOKABLE void deleteAttachment(const QString &path, const QString &content);
    // A blank or null value removes the note's own separator.
    Q_INVOKABLE void changeSeparator(const QVariant &separator);
    Q_INVOKABLE void toggleAttachmentSelected(const QString &path);
    Q_INVOKABLE void clearAttachmentSelection();

    Q_INVOKABLE void copyText(const QString &text);
    Q_INVOKABLE void copyNote(const QString &content, bool withMedia);
    // The rendered note with its styled letters folded back to plain ones, no media.
    Q_INVOKABLE void copyNotePlain(const QString &content);
    Q_INVOKABLE void copyAttachment(const QString &path);

    // The Task forms of the invokables, for the tests.
    QCoro::Task<void> loadTask();
    QCoro::Task<void> saveTask(QString title, QString content);
    QCoro::Task<void> attachTask(QStringList paths);
    QCoro::Task<void> deleteAttachmentTask(QString path, QString content);
    QCoro::Task<void> changeSeparatorTask(std::optional<QString> separator);
    QCoro::Task<void> copyTask(QString text, QStringList media);

signals:
    void controllerChanged();
    void stringsChanged();
    void pathChanged();
    void busyChanged();
    void loaded();
    void attachmentsChanged();
    void separatorChanged();
    void pendingStyleChanged();
    void message(const QString &text);
    // After a save; `close` when the screen must go (a new note, or a renamed one).
    void saved(bool close);

private:
    void _run(QCoro::Task<void> task);
    // Applies a command's outcome: the edit for the screen (or nothing), and the toolbar's
    // pending-style highlight when it changed.
    QVariant _outcome(const std::optional<TextEdit> &edit, const InlineStyle &pendingBefore);
    QString _text(QString (AppStrings::*getter)() const, const char *fallback) const;
    static QVariant _edit(const TextEdit &edit);
    void _setLinks(QStringList links);
    QStringList _attachedPaths() const;

    QPointer<LibraryController> _controller;
    QPointer<AppStrings> _strings;
    QString _path;
    // The file a save of a new note created, even if storing its separator then failed.
    QString _createdPath;
    QString _folder;
    QString _globalSeparator;
    bool _loading = false;
    bool _saving = false;
    QString _loadedBody;
    QStringList _links;
    QSet<QString> _selected;
    std::optional<QString> _noteSeparator;
    NoteTextCommands _commands;
};
