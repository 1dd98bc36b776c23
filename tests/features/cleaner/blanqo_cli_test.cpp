/*
 * Runs the built command line program as a child process and judges it by its exit status, its
 * printed report and the files it leaves. The fixture gives each test a fresh temporary folder
 * with one taggable, one residual, one broken and one non-media input. Tests build an argument
 * string, pass it to the runner and then list or read the output folder. Later tests go further:
 * one asks ffprobe what survived and also calls the pipeline in process, another compares a
 * parallel folder run with single-file runs. Expected statuses are 0 for success, 1 when a file
 * could not be cleaned or inspected, and 2 for wrong usage.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "features/cleaner/data/formats/exif_inspector.h"
#include "icc_builder.h"
#include "jpeg_builder.h"
#include "png_builder.h"
#include "png_media_tools.h"
#include "test_support.h"
#include "tiff_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Key;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

namespace {

// The text holds standard output and standard error together, since the runner redirects one into
// the other.
struct CliRun {
    int status;
    std::string out;
};

// The arguments go into a shell command as they are, so callers quote paths themselves.
// make_preferred gives the program path backslashes on Windows, where the command shell expects
// them.
CliRun runCli(const std::string &args)
{
    CliRun r;
    r.out = capture(quote(fs::path(BLANQO_CLI).make_preferred()) + " " + args + " 2>&1", &r.status);
    return r;
}

// Lists one level in whatever order the system gives, so callers compare without regard to order.
// A folder that does not exist throws, which fails the test.
std::vector<std::string> namesIn(const fs::path &dir)
{
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(dir)) out.push_back(pathToUtf8(e.path().filename()));
    return out;
}

// A TIFF block with one device tag and one GPS position, so a test can look for findings of two
// categories.
Bytes gpsTiff()
{
    TiffBuilder b(true);
    const int ifd0 = b.addIfd(), gps = b.addIfd();
    b.ascii(ifd0, 271, "Canon").pointer(ifd0, 34853, gps);
    // 18 degrees, 54 minutes and 4925/100 = 49.25 seconds south: 18 + 54/60 + 49.25/3600 =
    // 18.91368, reported with a minus sign because of the "S".
    b.ascii(gps, 1, "S").rationals(gps, 2, {{18, 1}, {54, 1}, {4925, 100}});
    return b.build();
}

// Supplies the input files afresh for each test and names an output folder without creating it, so
// the program has to create it.
class BlanqoCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(in_);
        // A structurally valid file whose pixel data happens to contain an IPTC signature.
        writeFileBytes(in_ / "tagged.jpg", concat({kSoi, jfif(), exifSegment(gpsTiff()), fakeImage(), kEoi}));
        // The text lies in the image data, where removing metadata segments does not reach it. The
        // copy can therefore be rejected just by the check that follows cleaning.
        writeFileBytes(in_ / "residual.jpg", concat({kSoi, fakeImage(bytesFrom("Photoshop 3.0")), kEoi}));
        // Enough to be recognised as JPEG, but the data ends after the first of the two length
        // bytes of the segment.
        writeFileBytes(in_ / "broken.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00});
        writeFileBytes(in_ / "notes.txt", bytesFrom("hello"));
    }

    // Has to stay above the two paths: members are initialised in declaration order, and both are
    // built from it.
    TempDir dir_;
    fs::path in_ = dir_ / "in";
    // The space in the name makes any missing quoting show up.
    fs::path out_ = dir_ / "out dir";
};

}  // namespace

TEST_F(BlanqoCli, UsageErrorsExitWithTwo)
{
    // Covers a missing command, an unknown one, missing operands, options without their value,
    // worker counts that are zero or not a number, and options that inspect does not take.
    for (const std::string args : {"", "frobnicate x.jpg", "clean", "clean a.jpg --out", "clean a.jpg --fast",
                                   "inspect", "inspect a.jpg b.jpg", "inspect a.jpg --out x",
                                   "inspect a.jpg --keep-chapter-titles", "clean a.jpg -j 0", "clean a.jpg -j",
                                   "clean a.jpg -j two", "inspect a.jpg --recursive", "inspect a.jpg --random-names"}) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_THAT(r.out, HasSubstr("usage: blanqo clean FILE")) << args;
    }
}

TEST_F(BlanqoCli, CleanKeepsOnlyVerifiedCopies)
{
    // The same input is given twice, so both copies want one name and the second has to move on to
    // "(1)".
    const CliRun r = runCli("clean " + quote(in_ / "tagged.jpg") + " " + quote(in_ / "tagged.jpg") + " --out " + quote(out_) + " --json");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(namesIn(out_), UnorderedElementsAre("tagged_clean.jpg", "tagged_clean (1).jpg"));
    EXPECT_THAT(r.out, HasSubstr("\"status\":\"verifiedClean\",\"format\":\"jpeg\""));
    EXPECT_THAT(r.out, HasSubstr("\"value\":\"-18.91368\xC2\xB0 S\""));
    EXPECT_EQ(r.out.front(), '[');
    // The EXIF segment is gone and the remaining parts are byte for byte those written by the
    // fixture.
    EXPECT_EQ(slurp(out_ / "tagged_clean.jpg"), concat({kSoi, jfif(), fakeImage(), kEoi}));

    // One bad file makes the exit status 1; refused, failed and residual files leave nothing.
    const CliRun mixed = runCli("clean " + quote(in_ / "residual.jpg") + " " + quote(in_ / "broken.jpg") + " "
                             + quote(in_ / "notes.txt") + " " + quote(in_ / "missing.jpg") + " " + quote(in_ / "tagged.jpg")
                             + " --out " + quote(out_));
    EXPECT_EQ(mixed.status, 1) << mixed.out;
    // The two copies of the first run are still there, so the one good file of this batch becomes
    // "(2)". Nothing else may appear.
    EXPECT_THAT(namesIn(out_), UnorderedElementsAre("tagged_clean.jpg", "tagged_clean (1).jpg", "tagged_clean (2).jpg"));
    EXPECT_THAT(mixed.out, HasSubstr("residual.jpg: residualFound (jpeg)"));
    EXPECT_THAT(mixed.out, HasSubstr("iptc(IPTC / Photoshop IRB (signature))"));
    EXPECT_THAT(mixed.out, HasSubstr("broken.jpg: failed (jpeg)\n  error: Truncated JPEG"));
    EXPECT_THAT(mixed.out, HasSubstr("notes.txt: unsupported (unknown)"));
    // The format is unknown in spite of the .jpg name, because it is found from the content and
    // there is none to read.
    EXPECT_THAT(mixed.out, HasSubstr("missing.jpg: failed (unknown)"));
    EXPECT_THAT(mixed.out, HasSubstr("tagged.jpg: verifiedClean (jpeg)"));
}

TEST_F(BlanqoCli, CleanWritesBesideTheInputByDefault)
{
    const CliRun r = runCli("clean " + quote(in_ / "tagged.jpg"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(in_ / "tagged_clean.jpg"));
    EXPECT_THAT(r.out, HasSubstr("removed:\n    device(Make)"));
    // The exact list shows that the original stays and that no working file is left beside it.
    EXPECT_THAT(namesIn(in_), UnorderedElementsAre("tagged.jpg", "tagged_clean.jpg", "residual.jpg", "broken.jpg", "notes.txt"));
}

TEST_F(BlanqoCli, InspectReportsFindings)
{
    const CliRun json = runCli("inspect " + quote(in_ / "tagged.jpg") + " --json");
    EXPECT_EQ(json.status, 0) << json.out;
    EXPECT_THAT(json.out, HasSubstr("\"format\":\"jpeg\",\"error\":null,\"findings\":[{\"category\":\"device\",\"label\":\"Make\""));
    const CliRun text = runCli("inspect " + quote(in_ / "broken.jpg"));
    EXPECT_EQ(text.status, 1);
    EXPECT_THAT(text.out, HasSubstr("error: Truncated JPEG"));
    // A file of unknown format counts as a failure for inspect too, not as an empty result.
    EXPECT_EQ(runCli("inspect " + quote(in_ / "notes.txt")).status, 1);
}

// The command line reaches the program wide on Windows: names outside the ANSI code page stay.
TEST_F(BlanqoCli, CleansFilesNamedOutsideAscii)
{
    const fs::path input = in_ / fs::path(u8"photo été 日本.jpg");
    const fs::path out = dir_.path() / fs::path(u8"sortie 日本");
    fs::copy_file(in_ / "tagged.jpg", input);
    const CliRun r = runCli("clean " + quote(input) + " --out " + quote(out) + " --json");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(namesIn(out), UnorderedElementsAre("photo été 日本_clean.jpg"));
    EXPECT_THAT(r.out, HasSubstr("photo été 日本.jpg\",\"status\":\"verifiedClean\""));
    EXPECT_THAT(r.out, HasSubstr("photo été 日本_clean.jpg\""));
    // Inspect is run as well, since it takes its path from the command line separately from clean.
    EXPECT_EQ(runCli("inspect " + quote(input)).status, 0);
}

// Chapter titles kept on request stay readable in the copy and are reported as kept, the same way in
// both containers, so the copy still counts as clean; without the option they are blanked.
TEST_F(BlanqoCli, ChapterTitlesKeptOnRequestInEveryContainer)
{
    // The clips are made and read by outside tools; where one is missing the test is skipped
    // rather than failed.
    BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg", "ffprobe", "mkvmerge");
    const fs::path clip = dir_ / "clip.mp4", meta = dir_ / "chapters.ffmeta", mkvChapters = dir_ / "chapters.txt";
    // Times are in milliseconds: two chapters of 200 ms fill the 0.4 s clip made below.
    writeFileBytes(meta, bytesFrom(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=200\ntitle=At Alice home\n"
                                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=200\nEND=400\ntitle=Birthday Bob\n"));
    // The same titles in the simple chapter format that mkvmerge reads, so both containers can be
    // checked against one expected text.
    writeFileBytes(mkvChapters, bytesFrom("CHAPTER01=00:00:00.000\nCHAPTER01NAME=At Alice home\n"
                                          "CHAPTER02=00:00:00.200\nCHAPTER02NAME=Birthday Bob\n"));
    // -map_chapters 1 takes the chapters from the second input, the metadata file. The bitstream
    // filter drops SEI units, where x264 writes its settings, so they cannot disturb the verdict.
    ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10:duration=0.4 -i " + quote(meta)
                    + " -map 0 -map_chapters 1 -c:v libx264 -pix_fmt yuv420p -bsf:v filter_units=remove_types=6 " + quote(clip)),
              0);
    const fs::path mkv = dir_ / "clip.mkv";
    ASSERT_EQ(shell("mkvmerge -q -o " + quote(mkv) + " --chapters " + quote(mkvChapters) + " " + quote(clip)), 0);
    const auto titles = [](const fs::path &file) {
        return capture("ffprobe -v error -show_entries chapter_tags=title -of csv=p=0 " + quote(file));
    };
    for (const fs::path &input : {clip, mkv}) {
        const std::string name = pathToUtf8(input.filename());
        const CliRun kept = runCli("clean " + quote(input) + " --out " + quote(out_ / "kept") + " --json --keep-chapter-titles");
        EXPECT_EQ(kept.status, 0) << name << kept.out;
        EXPECT_THAT(kept.out, HasSubstr("\"status\":\"verifiedClean\"")) << name << kept.out;
        // back() picks the right file because the folder holds a single copy at this point.
        EXPECT_EQ(titles(out_ / "kept" / namesIn(out_ / "kept").back()), "At Alice home\nBirthday Bob\n") << name;
        // Without this the copy of the next container would join this one, and back() could return
        // either.
        fs::remove_all(out_ / "kept");
        // The report lists them as kept, not as a leak.
        CleanOptions keep = CleanOptions::cleaning();
        keep.keepChapterTitles = true;
        // Run in process because the check needs the findings themselves, with their flags, and
        // not the printed text.
        const CleanReport report = CleanPipeline().run(input, dir_.path(), keep);
        // The first letter is left out of the search so that "Chapter titles" and "chapter titles"
        // both match.
        const auto keptTitles = std::find_if(report.findings.begin(), report.findings.end(), [](const MetadataFinding &f) {
            return f.label.find("hapter titles") != std::string::npos && f.label.find(", kept") != std::string::npos;
        });
        // Has to stop the test on failure, since the next check dereferences the iterator.
        ASSERT_NE(keptTitles, report.findings.end()) << name << report.toJson();
        EXPECT_FALSE(keptTitles->sensitive) << name;
        EXPECT_THAT(report.remaining(), IsEmpty()) << name;

        const CliRun blanked = runCli("clean " + quote(input) + " --out " + quote(out_ / "blanked") + " --json");
        EXPECT_EQ(blanked.status, 0) << name << blanked.out;
        EXPECT_THAT(blanked.out, Not(HasSubstr(", kept"))) << name << blanked.out;
        const std::string left = titles(out_ / "blanked" / namesIn(out_ / "blanked").back());
        // Checks that the names are gone and leaves open what stands in the titles' place.
        EXPECT_THAT(left, Not(HasSubstr("Alice"))) << name;
        EXPECT_THAT(left, Not(HasSubstr("Bob"))) << name;
        fs::remove_all(out_ / "blanked");
    }
}

namespace {

// Every file under `root`, by path relative to it, with its bytes.
std::map<std::string, Bytes> treeOf(const fs::path &root)
{
    std::map<std::string, Bytes> out;
    for (const auto &e : fs::recursive_directory_iterator(root)) {
        // Keys use forward slashes on each platform, so literal keys such as
        // "d0/deep/er/IMG_0_clean.jpg" work on Windows too.
        if (e.is_regular_file()) out[pathToUtf8(e.path().lexically_relative(root).generic_string())] = slurp(e.path());
    }
    return out;
}

}  // namespace

// A tree of 200 mixed files cleaned two at a time under --out gives the same tree, byte for byte,
// as cleaning each file on its own into the same place; files that are not media fail the run.
TEST_F(BlanqoCli, FolderTreeCleanedInParallelMatchesOneByOne)
{
    const fs::path tree = dir_ / "tree";
    std::vector<fs::path> files;
    // Spreads the numbers over nested folders: 0 gives d0/deep/er, 7 gives d1/sub and 15 gives
    // d0/sub/deep/er.
    const auto folderOf = [&](int k) {
        return tree / ("d" + std::to_string(k % 3)) / (k % 2 ? "sub" : "") / (k % 5 == 0 ? "deep/er" : "");
    };
    for (int i = 0; i < 200; ++i) {
        // The JPEG of the file two before shares the folder and the stem.
        const fs::path folder = folderOf(i % 4 == 2 ? i - 2 : i);
        fs::create_directories(folder);
        const std::string n = std::to_string(i);
        fs::path file;
        // The remainder picks the kind of file: JPEG with EXIF, PNG with a text chunk, JPEG with a
        // comment, or a plain JPEG that is replaced by a text file when i % 40 is 3.
        switch (i % 4) {
        case 0:
            file = folder / ("IMG_" + n + ".jpg");
            writeFileBytes(file, concat({kSoi, jfif(), exifSegment(gpsTiff()), fakeImage(bytesFrom(n)), kEoi}));
            break;
        case 1:
            file = folder / ("shot " + n + ".png");
            writeFileBytes(file, pngFile({pngChunk("tEXt", text("Author\0Rado " + n))}));
            break;
        case 2:
            // The two copies contend for one name.
            file = folder / ("IMG_" + std::to_string(i - 2) + ".jpeg");
            writeFileBytes(file, concat({kSoi, segment(0xFE, bytesFrom("comment " + n)), fakeImage(), kEoi}));
            break;
        default:
            file = folder / ("notes " + n + (i % 40 == 3 ? ".txt" : ".jpg"));
            writeFileBytes(file, i % 40 == 3 ? bytesFrom("plain text") : concat({kSoi, fakeImage(bytesFrom(n)), kEoi}));
        }
        files.push_back(file);
    }
    const fs::path together = dir_ / "together", apart = dir_ / "apart";
    const CliRun batch = runCli("clean " + quote(tree) + " --recursive -j 2 --out " + quote(together) + " --json");
    // The text files are unsupported, which is enough to make the status of the whole batch 1.
    EXPECT_EQ(batch.status, 1) << batch.out;
    EXPECT_THAT(batch.out, HasSubstr("notes 3.txt\",\"status\":\"unsupported\""));
    // Order decides who gets the plain name when two files compete: IMG_0.jpeg sorts before
    // IMG_0.jpg, so the latter becomes "(1)". The parallel run has to hand out names in the same
    // order or the trees differ.
    std::sort(files.begin(), files.end());
    for (const fs::path &file : files) {
        // A single file goes straight into the --out folder, so the subfolder is rebuilt here to
        // match what the recursive run does.
        const fs::path out = apart / file.parent_path().lexically_relative(tree);
        const CliRun one = runCli("clean " + quote(file) + " --out " + quote(out));
        ASSERT_EQ(one.status, file.extension() == ".txt" ? 1 : 0) << one.out;
    }
    const auto expected = treeOf(apart), got = treeOf(together);
    // Five of the 200 files are text (3, 43, 83, 123 and 163) and give no copy.
    EXPECT_EQ(expected.size(), 195u);
    EXPECT_THAT(expected, Contains(Key("d0/deep/er/IMG_0_clean.jpg")));
    EXPECT_THAT(expected, Contains(Key("d0/deep/er/IMG_0_clean (1).jpg")));
    // Compares paths and contents at once, so a swapped pair of copies fails as well as a missing
    // one.
    EXPECT_EQ(got, expected);
}

// On request the copy keeps the original's modification time, takes a random name and keeps its
// colour profile, reported as kept; by default none of these.
TEST_F(BlanqoCli, CopyRulesOnRequest)
{
    // The 14-byte header is the name with its closing zero, 12 bytes, then chunk number 1 of 1.
    // The length is explicit because of that zero.
    const Bytes iccSegment = segment(0xE2, concat({bytesFrom(std::string_view("ICC_PROFILE\0\1\1", 14)), iccProfile("Display P3")}));
    writeFileBytes(in_ / "IMG_20240601_123456.jpg", concat({kSoi, jfif(), iccSegment, exifSegment(gpsTiff()), fakeImage(), kEoi}));
    // 400 days back, far enough that the time at which a copy is written cannot be taken for it.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(in_ / "IMG_20240601_123456.jpg", stamp);

    const CliRun asked = runCli("clean " + quote(in_ / "IMG_20240601_123456.jpg") + " --out " + quote(out_ / "asked")
                                + " --keep-dates --random-names --keep-color-profile --json");
    EXPECT_EQ(asked.status, 0) << asked.out;
    const std::vector<std::string> names = namesIn(out_ / "asked");
    ASSERT_EQ(names.size(), 1u);
    // Sixteen hex digits and the extension (gtest's regular expressions on Windows have no classes).
    EXPECT_EQ(names[0].size(), 20u) << names[0];
    EXPECT_TRUE(names[0].ends_with(".jpg")) << names[0];
    // With the length of 20 and the ending checked above, this leaves exactly 16 hex digits before
    // ".jpg".
    EXPECT_EQ(names[0].substr(0, 16).find_first_not_of("0123456789abcdef"), std::string::npos) << names[0];
    // The original's date, not today's: Windows file times (FAT even counts in 2 s) and Wine's
    // conversions are not exact to the nanosecond, so the check allows two seconds.
    const auto drift = fs::last_write_time(out_ / "asked" / names[0]) - stamp;
    // The absolute value is needed because rounding may move the time either way.
    EXPECT_LT(std::chrono::abs(drift), std::chrono::seconds(2));
    // The profile segment survives unchanged while the EXIF segment between it and the image is
    // removed.
    EXPECT_EQ(slurp(out_ / "asked" / names[0]), concat({kSoi, jfif(), iccSegment, fakeImage(), kEoi}));
    EXPECT_THAT(asked.out, HasSubstr("\"kept\":[{\"category\":\"colorProfile\",\"label\":\"ICC profile\""));

    const CliRun plain = runCli("clean " + quote(in_ / "IMG_20240601_123456.jpg") + " --out " + quote(out_ / "plain"));
    EXPECT_EQ(plain.status, 0) << plain.out;
    EXPECT_THAT(namesIn(out_ / "plain"), UnorderedElementsAre("IMG_20240601_123456_clean.jpg"));
    EXPECT_GT(fs::last_write_time(out_ / "plain" / "IMG_20240601_123456_clean.jpg"), stamp);
    // Here the profile goes too, so keeping it depends on the option and not on the file.
    EXPECT_EQ(slurp(out_ / "plain" / "IMG_20240601_123456_clean.jpg"), concat({kSoi, jfif(), fakeImage(), kEoi}));
}
