/*
 * Runs the platform file operations on real files and checks the path comparisons beside them. The
 * operations return 0 on success or the system's own error code, so expected codes differ between
 * Windows and POSIX and are picked through kWindows. Tests that touch the disk use a fixture with
 * its own temporary folder; the comparison tests work on path text alone.
 */
#include "core/platform/file_platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace tolvane::platform;

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
constexpr int kTaken = 80;   // ERROR_FILE_EXISTS
constexpr int kNoFolder = 3; // ERROR_PATH_NOT_FOUND
#else
constexpr bool kWindows = false;
constexpr int kTaken = 17;   // EEXIST
constexpr int kNoFolder = 2; // ENOENT
#endif

class FilePlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random suffix keeps test runs at the same time out of each other's folders.
        dir_ = fs::temp_directory_path() / ("file-platform-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // With an error code, a failed cleanup doesn't throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before a test renames it. Binary mode keeps line endings as given.
    void write(const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; }
    std::string read(const fs::path &p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

} // namespace

TEST_F(FilePlatform, CreateExclusiveClaimsOnlyFreeNames)
{
    const fs::path name = dir_ / fs::path(u8"photo été 日本.jpg");
    EXPECT_EQ(createExclusive(name), 0);
    EXPECT_TRUE(fs::is_regular_file(name));
    EXPECT_EQ(fs::file_size(name), 0u);

    const int taken = createExclusive(name);
    EXPECT_EQ(taken, kTaken);
    EXPECT_TRUE(isTakenNameError(taken));

    // A missing folder must not look like a taken name, because trying another name there wouldn't
    // help.
    const int missing = createExclusive(dir_ / "no folder" / "a.txt");
    EXPECT_EQ(missing, kNoFolder);
    EXPECT_FALSE(isTakenNameError(missing));
}

TEST(FilePlatformCodes, TakenNameCodesAreThePlatformsOwn)
{
    struct Row {
        int code;
        bool posix, windows;
    };
    // 17 is EEXIST on POSIX but ERROR_NOT_SAME_DEVICE on Windows; 32/33 are sharing and lock
    // violations there, EPIPE and EDOM here.
    const Row rows[] = {{0, false, false},  {2, false, false},  {3, false, false}, {5, false, false},
                        {17, true, false},  {32, false, true},  {33, false, true}, {80, false, true},
                        {183, false, true}, {13, false, false}};
    for (const Row &r : rows)
        EXPECT_EQ(isTakenNameError(r.code), kWindows ? r.windows : r.posix) << r.code;
}

TEST_F(FilePlatform, ReplaceFileReplacesAnExistingTarget)
{
    const fs::path from = dir_ / fs::path(u8"état.tmp"), to = dir_ / fs::path(u8"état.json");
    write(to, "old");
    write(from, "new");
    EXPECT_EQ(replaceFile(from, to), 0);
    EXPECT_EQ(read(to), "new");
    EXPECT_FALSE(fs::exists(from));

    // No target yet, then a source that is gone.
    write(from, "first");
    const fs::path fresh = dir_ / "fresh.json";
    EXPECT_EQ(replaceFile(from, fresh), 0);
    EXPECT_EQ(read(fresh), "first");
    // The call before moved the source away, so this one has to fail and leave the target's
    // content alone.
    EXPECT_NE(replaceFile(from, fresh), 0);
    EXPECT_EQ(read(fresh), "first");
}

TEST_F(FilePlatform, MovePathKeepsAnExistingTargetOnWindowsOnly)
{
    const fs::path from = dir_ / "a.md", to = dir_ / "b.md";
    write(from, "a");
    write(to, "b");
    const int code = movePath(from, to);
    // On Windows a move refuses an existing target; elsewhere it replaces it without an error.
    if (kWindows) {
        EXPECT_EQ(code, 183); // ERROR_ALREADY_EXISTS
        EXPECT_EQ(read(to), "b");
    } else {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(read(to), "a");
    }
    const fs::path folder = dir_ / "folder", moved = dir_ / "moved";
    fs::create_directories(folder / "child");
    EXPECT_EQ(movePath(folder, moved), 0);
    EXPECT_TRUE(fs::is_directory(moved / "child"));
}

TEST(FilePlatformCompare, CaseMattersOnlyOffWindows)
{
    struct Row {
        const char8_t *a, *b;
        bool equalPosix, equalWindows, insidePosix, insideWindows;
    };
    // The inside columns ask whether b lies in a, so swapping the two changes the answer. /x/yz
    // begins with the text of /x/y but isn't inside it, and the root already ends in a slash yet
    // still contains /x. Ignoring case on Windows covers accented letters too.
    const Row rows[] = {
        {u8"/x/y", u8"/x/y", true, true, true, true},
        {u8"/x/y/", u8"/x/y", true, true, true, true},
        {u8"/x/./z/../y", u8"/x/y", true, true, true, true},
        {u8"/x/Notes", u8"/x/notes", false, true, false, true},
        {u8"/x/ÉTÉ", u8"/x/été/a.md", false, false, false, true},
        {u8"/x/y", u8"/x/y/z", false, false, true, true},
        {u8"/x/y", u8"/x/yz", false, false, false, false},
        {u8"/x/y/z", u8"/x/y", false, false, false, false},
        {u8"/", u8"/x", false, false, true, true},
    };
    for (const Row &r : rows) {
        const fs::path a(r.a), b(r.b);
        SCOPED_TRACE(reinterpret_cast<const char *>(r.a) + std::string(" | ") + reinterpret_cast<const char *>(r.b));
        EXPECT_EQ(pathsEqual(a, b), kWindows ? r.equalWindows : r.equalPosix);
        EXPECT_EQ(pathIsSameOrInside(a, b), kWindows ? r.insideWindows : r.insidePosix);
    }
}

// Deeper than the classic 260-character limit: every call goes through the extended-length form.
TEST_F(FilePlatform, LongPathsAreCreatedReplacedListedAndDeleted)
{
    // Five levels of 61 characters plus separators exceed 300 characters, so the limit is passed
    // whatever the temporary folder's length.
    const std::string segment(60, 'd');
    std::vector<fs::path> folders;
    fs::path deep = dir_;
    for (int i = 0; i < 5; ++i) {
        deep /= segment + std::to_string(i);
        ASSERT_EQ(makeFolder(deep), 0) << deep.string().size();
        folders.push_back(deep);
    }
    const fs::path file = deep / fs::path(u8"réunion.md");
    const fs::path temporary = deep / fs::path(u8"réunion.tmp");
    ASSERT_GT(file.native().size(), 260u);

    EXPECT_EQ(createExclusive(file), 0);
    EXPECT_TRUE(isTakenNameError(createExclusive(file)));
    EXPECT_EQ(createExclusive(temporary), 0);
    EXPECT_EQ(replaceFile(temporary, file), 0);

    std::vector<fs::path> names;
    ASSERT_EQ(listFolder(deep, names), 0);
    // The replace consumed the temporary file, which leaves one entry. Entries are bare names
    // without the folder.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], fs::path(u8"réunion.md"));

    EXPECT_EQ(removeFile(file), 0);
    EXPECT_NE(removeFile(file), 0);
    // The vector still holds the old name, so an empty result shows that listing discards earlier
    // contents.
    ASSERT_EQ(listFolder(deep, names), 0);
    EXPECT_TRUE(names.empty());
    // Going from the deepest folder up means that each one is empty when its turn comes.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        EXPECT_EQ(removeFolder(*it), 0) << it->string().size();
    ASSERT_EQ(listFolder(dir_, names), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_NE(listFolder(folders.front(), names), 0);
}

TEST(FilePlatformCompare, SystemPathPrefixesOnlyLongAbsolutePathsOnWindows)
{
    const std::string longName(300, 'x');
    struct Row {
        std::string path, windows;
    };
    // Windows doesn't resolve "." or forward slashes in the extended form, so both are cleaned
    // before the prefix is added. Network shares get the UNC variant, a path that already has the
    // prefix isn't given a second one, and a relative path can't carry it, however long.
    const Row rows[] = {
        {"C:/short/a.md", "C:\\short\\a.md"},
        {"C:/w/./" + longName, "\\\\?\\C:\\w\\" + longName},
        {"//server/share/" + longName, "\\\\?\\UNC\\server\\share\\" + longName},
        {"\\\\?\\C:\\" + longName, "\\\\?\\C:\\" + longName},
        {"relative/" + longName, "relative\\" + longName},
    };
    for (const Row &r : rows) {
        const fs::path spelled = systemPath(fs::path(r.path));
        // Off Windows the path comes back exactly as it was given.
        EXPECT_EQ(spelled.string(), kWindows ? r.windows : r.path) << r.path.substr(0, 20);
    }
}
