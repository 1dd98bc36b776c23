#include "core/l10n/app_strings.h"
#include "features/library/presentation/note_editor.h"

#include "support/await.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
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
