#include "core/picker/file_browser.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the parent folders too, so one call can build a nested tree. The ASSERT leaves this
// helper, not the calling test, which goes on after a failed open.
void touch(const QString &path, qint64 size = 0)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

// Waits up to 50 times 100 ms, about five seconds, while the event loop runs. The signal can
// announce other changes than the end of a load, so isLoading is tested again after each wake-up.
// When no load is running it returns at once.
void waitLoaded(FileBrowserModel &model)
{
    QSignalSpy spy(&model, &FileBrowserModel::stateChanged);
    for (int i = 0; i < 50 && model.isLoading(); ++i)
        spy.wait(100);
    ASSERT_FALSE(model.isLoading());
}

QStringList names(const FileBrowserModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.data(model.index(i), FileBrowserModel::NameRole).toString();
    return out;
}

} // namespace

TEST(FileBrowser, SizeLabels)
{
    // The unit is chosen from the byte count before rounding: 1048575 is just under 1 MB, so it
    // stays in KB and rounds to "1024 KB". KB are whole numbers (1536 / 1024 = 1.5 gives 2), MB
    // and GB keep one decimal, and an unknown size gives an empty label.
    const std::pair<std::optional<qint64>, const char *> cases[] = {
        {0, "0 B"}, {1023, "1023 B"}, {1024, "1 KB"}, {1536, "2 KB"}, {1048575, "1024 KB"},
        {1048576, "1.0 MB"}, {1572864, "1.5 MB"}, {1073741823, "1024.0 MB"},
        {1073741824, "1.0 GB"}, {5368709120, "5.0 GB"}, {std::nullopt, ""},
    };
    for (const auto &[bytes, expected] : cases)
        EXPECT_EQ(formatFileSize(bytes), QString::fromLatin1(expected)) << bytes.value_or(-1);
}

TEST(FileBrowser, ShortcutsOnlyForExistingFolders)
{
    // The predicate replaces the disk, so the result does not depend on the machine's own folders.
    const QSet<QString> existing{"/home/u", "/home/u/Documents", "/"};
    const auto shortcuts = browserShortcuts("/home/u", [&](const QString &p) { return existing.contains(p); });
    QStringList keys;
    for (const auto &s : shortcuts)
        keys << s.key;
#ifndef _WIN32
    EXPECT_EQ(keys, (QStringList{"home", "documents", "/"}));
#endif
    EXPECT_EQ(shortcuts[1].path, QStringLiteral("/home/u/Documents"));
    // Even the home shortcut is dropped when its folder does not exist.
    EXPECT_TRUE(browserShortcuts("/missing", [](const QString &) { return false; }).empty());
}

TEST(FileBrowser, ListingOrderHiddenAndLinks)
{
    QTemporaryDir dir;
    touch(dir.filePath("b.txt"));
    touch(dir.filePath("A.jpg"));
    touch(dir.filePath(".hidden"));
    QDir(dir.path()).mkpath("zeta");
    QDir(dir.path()).mkpath("Alpha");
    QDir(dir.path()).mkpath(".git");
    QFile::link(dir.filePath("zeta"), dir.filePath("link-to-zeta"));

    // With true, files are listed after the folders, ignoring case; the dot names are left out in
    // both groups.
    const auto all = listBrowserFolder(dir.path(), true);
    ASSERT_TRUE(all);
    QStringList got;
    for (const auto &row : *all)
        got << row.name + (row.isDir ? "/" : "");
    // The link is listed as an entry of its own, not entered as a folder.
    EXPECT_EQ(got, (QStringList{"Alpha/", "zeta/", "A.jpg", "b.txt", "link-to-zeta"}));

    // With false only folders remain. A count of 2 also shows that the link to zeta is not taken
    // for a folder.
    const auto dirsOnly = listBrowserFolder(dir.path(), false);
    ASSERT_TRUE(dirsOnly);
    EXPECT_EQ(dirsOnly->size(), 2u);
    // A missing folder gives no value, which callers can tell from an empty folder.
    EXPECT_FALSE(listBrowserFolder(dir.filePath("missing"), true).has_value());
}

TEST(FileBrowser, MediaModesListFoldersAndFilesOfTheirKinds)
{
    QTemporaryDir dir;
    for (const char *name : {"a.JPG", "b.png", "c.mp4", "d.pdf", "e.md", "f.json", "g", "h.jpg.txt", "i.FLAC", "j.opus"})
        touch(dir.filePath(QString::fromLatin1(name)));
    QDir(dir.path()).mkpath("Album");

    const struct {
        const char *mode;
        QStringList expected;
        bool multiple;
    } cases[] = {
        {"imageFiles", {"Album", "a.JPG", "b.png"}, true},
        {"mediaFiles", {"Album", "a.JPG", "b.png", "c.mp4", "d.pdf", "i.FLAC", "j.opus"}, true},
        {"files", {"Album", "a.JPG", "b.png", "c.mp4", "d.pdf", "e.md", "f.json", "g", "h.jpg.txt", "i.FLAC", "j.opus"}, true},
        {"directory", {"Album"}, false},
        {"unknown", {"Album"}, false},
    };
    FileBrowserModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.start(dir.path());
    waitLoaded(model);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // Switching the mode lists the folder shown again with the new filter.
        model.setMode(QString::fromLatin1(c.mode));
        EXPECT_EQ(model.mode(), c.mode == std::string_view("unknown") ? QStringLiteral("directory")
                                                                      : QString::fromLatin1(c.mode));
        waitLoaded(model);
        EXPECT_EQ(names(model), c.expected);
        EXPECT_EQ(model.multipleSelection(), c.multiple);
    }
}

TEST(FileBrowser, HistoryBackAndSelection)
{
    QTemporaryDir dir;
    touch(dir.filePath("one/two/file.png"), 1536);
    touch(dir.filePath("one/notes.md"));
    FileBrowserModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setMode("files");
    EXPECT_TRUE(model.multipleSelection());

    model.start(dir.path());
    waitLoaded(model);
    // The starting folder is not a history step, so the two openFolder calls below allow exactly
    // two steps back.
    EXPECT_EQ(model.historyDepth(), 0);
    model.openFolder(dir.filePath("one"));
    waitLoaded(model);
    model.openFolder(dir.filePath("one/two"));
    waitLoaded(model);
    EXPECT_EQ(names(model), QStringList{"file.png"});
    EXPECT_EQ(model.data(model.index(0), FileBrowserModel::SizeLabelRole).toString(), "2 KB");
    EXPECT_TRUE(model.data(model.index(0), FileBrowserModel::ThumbnailRole).toBool());

    model.toggle(dir.filePath("one/two/file.png"));
    // The folder toggled here is the one being shown, not one of its rows: a selection is kept by
    // path and needs no visible row.
    model.toggle(dir.filePath("one/two"));
    EXPECT_EQ(model.selectedCount(), 2);
    // Leaving multiple selection empties the selection instead of keeping one of the two items.
    model.setMultipleSelection(false);
    EXPECT_EQ(model.selectedCount(), 0);

    EXPECT_TRUE(model.goBack());
    waitLoaded(model);
    EXPECT_EQ(model.currentFolder(), QDir::cleanPath(dir.filePath("one")));
    EXPECT_TRUE(model.goBack());
    waitLoaded(model);
    EXPECT_EQ(model.currentFolder(), QDir::cleanPath(dir.path()));
    EXPECT_FALSE(model.goBack());
}

TEST(FileBrowser, MissingInitialFolderStartsInProfileAndUnreadableShowsError)
{
    FileBrowserModel model;
    // A missing folder is treated differently by the two calls: start falls back to the profile
    // folder, while openFolder reports a failure and shows no rows.
    model.start(QStringLiteral("/no/such/folder/anywhere"));
    waitLoaded(model);
    EXPECT_EQ(model.currentFolder(), QDir::cleanPath(userProfileDir()));

    QTemporaryDir dir;
    model.openFolder(dir.filePath("vanished"));
    waitLoaded(model);
    EXPECT_TRUE(model.hasFailed());
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(FileBrowser, CreateFolder)
{
    QTemporaryDir dir;
    FileBrowserModel model;
    model.start(dir.path());
    waitLoaded(model);
    // An empty string means success and any other value is an error key. The name is trimmed
    // before use, so the same name without the outer spaces then "exists".
    EXPECT_EQ(model.createFolder("  Vidéos 😀  "), QString());
    EXPECT_TRUE(QFileInfo(dir.filePath("Vidéos 😀")).isDir());
    EXPECT_EQ(model.createFolder("Vidéos 😀"), QStringLiteral("exists"));
    EXPECT_EQ(model.createFolder("   "), QStringLiteral("blank"));
    waitLoaded(model);
    // The test does not reopen the folder, so the model itself has to bring the new row in.
    EXPECT_EQ(names(model), QStringList{"Vidéos 😀"});
}

// The chips compare their folder with the folder shown: the profile folder as the environment
// spells it must still light the Home chip once it is open.
TEST(FileBrowser, ShortcutOfTheShownFolderMatchesWhateverItsSpelling)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Documents")));
    // A null result means the variable was unset, which differs from set but empty; the two are
    // restored differently below.
    const QByteArray saved = qgetenv("USERPROFILE");
    qputenv("USERPROFILE", QFile::encodeName(dir.path() + QStringLiteral("/./Documents/../")));
    // The altered variable is in place only while the constructor runs, so the model has to take
    // the profile folder at that point.
    FileBrowserModel model;
    if (saved.isNull())
        qunsetenv("USERPROFILE");
    else
        qputenv("USERPROFILE", saved);

    const QVariantList chips = model.shortcuts();
    ASSERT_GE(chips.size(), 2);
    for (const QVariant &chip : chips) {
        const QString path = chip.toMap().value(QStringLiteral("path")).toString();
        SCOPED_TRACE(path.toStdString());
        model.openFolder(path);
        waitLoaded(model);
        // The comparison is exact text, so shortcuts and currentFolder must use the same cleaned
        // spelling.
        EXPECT_EQ(model.currentFolder(), path);
    }
    EXPECT_EQ(chips[0].toMap().value(QStringLiteral("path")).toString(), QDir::cleanPath(dir.path()));
    model.openFolder(dir.path() + QStringLiteral("/Documents/"));
    waitLoaded(model);
    EXPECT_EQ(model.currentFolder(), chips[1].toMap().value(QStringLiteral("path")).toString());
}
