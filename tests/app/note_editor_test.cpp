#include "core/l10n/app_strings.h"
#include "core/formatting/text_operations.h"
#include "features/library/presentation/note_document.h"
#include "features/library/presentation/note_editor.h"
#include "features/library/presentation/note_text_commands.h"

#include "support/await.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Fixture : LibraryFixtureBase {
    QString workspace = QDir(dir.path()).canonicalPath() + u"/workspace"_s;
    AppStrings strings{u"en"_s};
    NoteEditor editor;
    QSignalSpy messages{&editor, &NoteEditor::message};
    QSignalSpy saved{&editor, &NoteEditor::saved};

    Fixture()
    {
        QDir().mkpath(workspace);
        editor.setController(&controller);
        editor.setStrings(&strings);
    }
    void open() { ASSERT_TRUE(awaitSync(workspaceController.setRoot(workspace))); }
    QString path(const QString &relative) const { return QDir(workspace).filePath(relative); }
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().at(0).toString(); }
    QString image(const QString &relative) const
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        picture.save(file);
        return file;
    }
};

} // namespace

TEST(NoteEditor, SavingANewNoteCreatesItWithItsSeparatorAndCloses)
{
    Fixture f;
    f.open();
    f.editor.setFolder(f.workspace);
    awaitSync(f.editor.saveTask(u"Idées"_s, u"   \n"_s));
    EXPECT_EQ(f.lastMessage(), u"The note cannot be empty."_s);
    EXPECT_TRUE(f.saved.isEmpty());

    awaitSync(f.editor.changeSeparatorTask(u"---"_s));
    awaitSync(f.editor.saveTask(u"  Idées "_s, u"a\n---\nb  \n\n"_s));
    EXPECT_EQ(f.lastMessage(), u"Note saved."_s);
    ASSERT_EQ(f.saved.size(), 1);
    EXPECT_TRUE(f.saved.last().at(0).toBool());
    EXPECT_EQ(readTestFile(f.path(u"Idées.md"_s)), "a\n---\nb");
    EXPECT_EQ(awaitSync(f.controller.noteSeparator(f.path(u"Idées.md"_s))), std::optional<QString>(u"---"_s));
}

// The file was written but its separator could not be stored: the note exists, so saving again
// used to create a second copy of it.
TEST(NoteEditor, ANewNoteWhoseSeparatorFailedIsSavedOverTheSameFile)
{
    Fixture f;
    f.open();
    f.editor.setFolder(f.workspace);
    awaitSync(f.editor.changeSeparatorTask(u"---"_s));
    // The metadata's temporary file is taken by a folder: storing the separator fails.
    const QString blocked = f.path(u".clipboard/metadata.json.tmp"_s);
    ASSERT_TRUE(QDir().mkpath(blocked));
    awaitSync(f.editor.saveTask(u"Idées"_s, u"a\n---\nb"_s));
    EXPECT_TRUE(f.saved.isEmpty());
    EXPECT_NE(f.lastMessage(), u"Note saved."_s);
    EXPECT_TRUE(f.editor.isNew());

    ASSERT_TRUE(QDir(blocked).removeRecursively());
    awaitSync(f.editor.saveTask(u"Idées"_s, u"a\n---\nc"_s));
    ASSERT_EQ(f.saved.size(), 1);
    EXPECT_TRUE(f.saved.last().at(0).toBool());
    const QStringList notes = QDir(f.workspace).entryList({u"*.md"_s}, QDir::Files);
    EXPECT_EQ(notes, QStringList{u"Idées.md"_s});
    EXPECT_EQ(readTestFile(f.path(u"Idées.md"_s)), "a\n---\nc");
    EXPECT_EQ(awaitSync(f.controller.noteSeparator(f.path(u"Idées.md"_s))), std::optional<QString>(u"---"_s));
}

TEST(NoteEditor, SavingAnExistingNoteRenamesOnlyForANewTitle)
{
    Fixture f;
    writeTestFile(f.path(u"note.md"_s), "old");
    f.open();
    f.editor.setPath(f.path(u"note.md"_s));
    awaitSync(f.editor.loadTask());
    EXPECT_EQ(f.editor.loadedBody(), u"old"_s);

    // A cleared title keeps the name, and the screen returns to view mode.
    awaitSync(f.editor.saveTask(u"  "_s, u"new text"_s));
    ASSERT_EQ(f.saved.size(), 1);
    EXPECT_FALSE(f.saved.last().at(0).toBool());
    EXPECT_EQ(readTestFile(f.path(u"note.md"_s)), "new text");

    awaitSync(f.editor.saveTask(u"Renamed"_s, u"newer"_s));
    ASSERT_EQ(f.saved.size(), 2);
    EXPECT_TRUE(f.saved.last().at(0).toBool());
    EXPECT_FALSE(QFileInfo::exists(f.path(u"note.md"_s)));
    EXPECT_EQ(readTestFile(f.path(u"Renamed.md"_s)), "newer");
}

TEST(NoteEditor, LinksInTheBodyBecomeAttachmentsAndAreWrittenAfterIt)
{
    Fixture f;
    const QString picture = f.image(u".attachments/photo one.png"_s);
    writeTestFile(f.path(u"n.md"_s), "Hello [site](https://example.org) there\n\n![photo one](.attachments/photo%20one.png)\n");
    f.open();
    f.editor.setPath(f.path(u"n.md"_s));
    awaitSync(f.editor.loadTask());
    // The link is cut out of its line; what is left is only trimmed.
    EXPECT_EQ(f.editor.loadedBody(), u"Hello  there"_s);
    ASSERT_EQ(f.editor.links().size(), 2);
    const QVariantMap second = f.editor.attachments().at(1).toMap();
    EXPECT_EQ(second.value(u"path"_s).toString(), picture);
    EXPECT_FALSE(second.value(u"video"_s).toBool());

    // Only attachments and no text is still a note.
    awaitSync(f.editor.saveTask(QString(), QString()));
    EXPECT_EQ(f.lastMessage(), u"Note saved."_s);
    EXPECT_EQ(readTestFile(f.path(u"n.md"_s)),
              "[site](https://example.org)\n![photo one](.attachments/photo%20one.png)");
}

TEST(NoteEditor, AttachingAndDeletingOnANewNoteTouchOnlyTheAttachmentsFolder)
{
    Fixture f;
    QTemporaryDir outside;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString source = outside.filePath(u"holiday.jpg"_s);
    picture.save(source);
    const QString video = outside.filePath(u"clip.mp4"_s);
    writeTestFile(video, "not really a video");
    f.open();
    f.editor.setFolder(f.workspace);

    awaitSync(f.editor.attachTask({source, video, outside.filePath(u"missing.png"_s)}));
    EXPECT_EQ(f.lastMessage(), u"2 media file(s) attached."_s);
    ASSERT_EQ(f.editor.links().size(), 2);
    EXPECT_TRUE(f.editor.links().at(0).startsWith(u"![holiday]("_s));
    EXPECT_TRUE(f.editor.links().at(1).startsWith(u"[clip]("_s));
    const QString attached = f.editor.attachments().at(0).toMap().value(u"path"_s).toString();
    EXPECT_TRUE(QFileInfo::exists(attached));
    EXPECT_TRUE(attached.contains(u"/.attachments/"_s));

    // Selecting one makes it the only active attachment.
    f.editor.toggleAttachmentSelected(attached);
    EXPECT_EQ(f.editor.activeAttachments(), QStringList{attached});
    f.editor.clearAttachmentSelection();
    EXPECT_EQ(f.editor.activeAttachments().size(), 2);

    awaitSync(f.editor.deleteAttachmentTask(attached, u"text"_s));
    EXPECT_EQ(f.lastMessage(), u"Attachment deleted."_s);
    EXPECT_EQ(f.editor.links().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(attached));
    EXPECT_TRUE(QFileInfo::exists(source));
    // The note was never saved: no note file appeared.
    const QStringList notes = QDir(f.workspace).entryList({u"*.md"_s}, QDir::Files);
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u", "_s).toStdString();
}

TEST(NoteEditor, TypingContinuesListsAndStylesWithThePendingStyle)
{
    Fixture f;
    f.editor.setLastText(u"  3. Milk"_s);
    const QVariantMap continued = f.editor.textChanged(u"  3. Milk\n"_s, false).toMap();
    EXPECT_EQ(continued.value(u"text"_s).toString(), u"  3. Milk\n  4. "_s);
    EXPECT_EQ(continued.value(u"start"_s).toInt(), continued.value(u"text"_s).toString().size());

    // The pending style applies to what is typed next, not during a composition.
    EXPECT_FALSE(f.editor.toggleAttribute(u"x"_s, 1, 1, u"bold"_s).isValid());
    EXPECT_TRUE(f.editor.pendingBold());
    f.editor.setLastText(u"x"_s);
    EXPECT_FALSE(f.editor.textChanged(u"xa"_s, true).isValid());
    const QVariantMap styled = f.editor.textChanged(u"xa"_s, false).toMap();
    EXPECT_EQ(styled.value(u"text"_s).toString(), u"x"_s + QString::fromUcs4(U"\U0001D41A"));
    // Applying the edit does not restyle it again.
    EXPECT_FALSE(f.editor.textChanged(styled.value(u"text"_s).toString(), false).isValid());

    const QVariantMap active = f.editor.activeStyle(u"ab"_s, 1, 1);
    EXPECT_TRUE(active.value(u"bold"_s).toBool());
    EXPECT_FALSE(f.editor.clearFormatting(u"ab"_s, 1, 1).isValid());
    EXPECT_FALSE(f.editor.pendingBold());
}

TEST(NoteEditor, TheGlobalSeparatorSplitsWhenTheNoteHasNone)
{
    Fixture f;
    f.editor.setGlobalSeparator(u"---"_s);
    EXPECT_EQ(f.editor.segments(u"a\n---\nb"_s), QStringList({u"a"_s, u"b"_s}));
    awaitSync(f.editor.changeSeparatorTask(u"##"_s));
    EXPECT_EQ(f.editor.segments(u"a\n---\nb ## c"_s), QStringList({u"a\n---\nb"_s, u"c"_s}));
    EXPECT_EQ(f.editor.rendered(u"a ##  ## c"_s), u"a##c"_s);
    awaitSync(f.editor.changeSeparatorTask(std::nullopt));
    EXPECT_FALSE(f.editor.hasNoteSeparator());
}

// The field's document as the editor changes it: typing goes through a cursor as the text field's
// own keys do, and every undo must give back the exact text and caret of a step the user saw.
TEST(NoteDocument, StyledTypingAndListsUndoAsTheUserTypedThem)
{
    const auto bold = [](const QString &text) { return UnicodeStyler::transform(text, InlineStyle{true}); };
    QTextDocument document;
    document.setPlainText(u"Note"_s);
    QTextCursor typing(&document);
    typing.movePosition(QTextCursor::End);
    typing.insertText(u" "_s);

    // A styled run after plain typing undoes with it in one step, like plain typing.
    int caret = NoteDocument::type(document, 5, 5, bold(u"A"_s));
    caret = NoteDocument::type(document, caret, caret, bold(u"b"_s));
    EXPECT_EQ(document.toPlainText(), u"Note "_s + bold(u"Ab"_s));
    EXPECT_EQ(caret, 9);
    QTextCursor restored(&document);
    document.undo(&restored);
    EXPECT_EQ(document.toPlainText(), u"Note"_s);
    EXPECT_EQ(restored.position(), 4);
    document.redo(&restored);
    EXPECT_EQ(document.toPlainText(), u"Note "_s + bold(u"Ab"_s));
    EXPECT_EQ(restored.position(), 9);

    // Typed over a selection: one step that gives the selected text back.
    NoteDocument::type(document, 0, 4, bold(u"N"_s));
    EXPECT_EQ(document.toPlainText(), bold(u"N"_s) + u" "_s + bold(u"Ab"_s));
    document.undo(&restored);
    EXPECT_EQ(document.toPlainText(), u"Note "_s + bold(u"Ab"_s));

    // Enter on a list item: the line feed and the marker the commands add go back together.
    document.setPlainText(u"  1. Milk"_s);
    NoteTextCommands commands;
    commands.setLastText(document.toPlainText());
    typing = QTextCursor(&document);
    typing.movePosition(QTextCursor::End);
    typing.insertBlock();
    const auto continued = commands.textChanged(document.toPlainText(), false, typing.position());
    ASSERT_TRUE(continued.has_value());
    NoteDocument::replaceText(document, continued->text, true);
    EXPECT_EQ(document.toPlainText(), u"  1. Milk\n  2. "_s);
    document.undo(&restored);
    EXPECT_EQ(document.toPlainText(), u"  1. Milk"_s);
    EXPECT_EQ(restored.position(), 9);
    document.redo(&restored);
    EXPECT_EQ(document.toPlainText(), u"  1. Milk\n  2. "_s);

    // A toolbar edit replaces only its span and is a step of its own.
    const QString before = document.toPlainText();
    const TextEdit styled = TextOperations::toggleAttribute(before, 5, 9, FormatAttr::bold);
    NoteDocument::replaceText(document, styled.text, false);
    EXPECT_EQ(document.toPlainText(), u"  1. "_s + bold(u"Milk"_s) + u"\n  2. "_s);
    EXPECT_EQ(document.blockCount(), 2);
    document.undo(&restored);
    EXPECT_EQ(document.toPlainText(), before);
    // After the text it gave back, as undoing any replacement does.
    EXPECT_EQ(restored.position(), 9);
}

TEST(NoteDocument, LineHeightReachesEveryBlockOnce)
{
    QTextDocument document;
    document.setPlainText(u"a\nb\nc"_s);
    QSignalSpy changes(&document, &QTextDocument::contentsChanged);
    NoteDocument::setLineHeight(document, 1.4);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 140.0);
    }
    // Already spaced: no change, so a field that calls it on each change does not loop.
    const qsizetype afterFirst = changes.size();
    NoteDocument::setLineHeight(document, 1.4);
    EXPECT_EQ(changes.size(), afterFirst);
    EXPECT_FALSE(document.isUndoAvailable());
    // A new line typed at the end takes the spacing of its line.
    QTextCursor typing(&document);
    typing.movePosition(QTextCursor::End);
    typing.insertBlock();
    EXPECT_DOUBLE_EQ(document.lastBlock().blockFormat().lineHeight(), 140.0);
}
