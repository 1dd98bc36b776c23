#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/formats/exif_inspector.h"
#include "jpeg_builder.h"
#include "png_media_tools.h"
#include "test_support.h"
#include "tiff_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

namespace {

struct CliRun {
    int status;
    std::string out;
};

CliRun runCli(const std::string &args)
{
    CliRun r;
    r.out = capture(quote(fs::path(BLANQO_CLI).make_preferred()) + " " + args + " 2>&1", &r.status);
    return r;
}

std::vector<std::string> namesIn(const fs::path &dir)
{
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(dir)) out.push_back(pathToUtf8(e.path().filename()));
    return out;
}

Bytes gpsTiff()
{
    TiffBuilder b(true);
    const int ifd0 = b.addIfd(), gps = b.addIfd();
    b.ascii(ifd0, 271, "Canon").pointer(ifd0, 34853, gps);
    b.ascii(gps, 1, "S").rationals(gps, 2, {{18, 1}, {54, 1}, {4925, 100}});
    return b.build();
}

class BlanqoCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(in_);
        // A structurally valid file whose pixel data happens to contain an IPTC signature.
        writeFileBytes(in_ / "tagged.jpg", concat({kSoi, jfif(), exifSegment(gpsTiff()), fakeImage(), kEoi}));
        writeFileBytes(in_ / "residual.jpg", concat({kSoi, fakeImage(bytesFrom("Photoshop 3.0")), kEoi}));
        writeFileBytes(in_ / "broken.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00});
        writeFileBytes(in_ / "notes.txt", bytesFrom("hello"));
    }

    TempDir dir_;
    fs::path in_ = dir_ / "in";
    fs::path out_ = dir_ / "out dir";
};

}  // namespace

TEST_F(BlanqoCli, UsageErrorsExitWithTwo)
{
    for (const std::string args : {"", "frobnicate x.jpg", "clean", "clean a.jpg --out", "clean a.jpg --fast",
                                   "inspect", "inspect a.jpg b.jpg", "inspect a.jpg --out x",
                                   "inspect a.jpg --keep-chapter-titles"}) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_THAT(r.out, HasSubstr("usage: blanqo clean FILE")) << args;
    }
}

TEST_F(BlanqoCli, CleanKeepsOnlyVerifiedCopies)
{
    const CliRun r = runCli("clean " + quote(in_ / "tagged.jpg") + " " + quote(in_ / "tagged.jpg") + " --out " + quote(out_) + " --json");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(namesIn(out_), UnorderedElementsAre("tagged_clean.jpg", "tagged_clean (1).jpg"));
    EXPECT_THAT(r.out, HasSubstr("\"status\":\"verifiedClean\",\"format\":\"jpeg\""));
    EXPECT_THAT(r.out, HasSubstr("\"value\":\"-18.91368\xC2\xB0 S\""));
    EXPECT_EQ(r.out.front(), '[');
    EXPECT_EQ(slurp(out_ / "tagged_clean.jpg"), concat({kSoi, jfif(), fakeImage(), kEoi}));

    // One bad file makes the exit status 1; refused, failed and residual files leave nothing.
    const CliRun mixed = runCli("clean " + quote(in_ / "residual.jpg") + " " + quote(in_ / "broken.jpg") + " "
                             + quote(in_ / "notes.txt") + " " + quote(in_ / "missing.jpg") + " " + quote(in_ / "tagged.jpg")
                             + " --out " + quote(out_));
    EXPECT_EQ(mixed.status, 1) << mixed.out;
    EXPECT_THAT(namesIn(out_), UnorderedElementsAre("tagged_clean.jpg", "tagged_clean (1).jpg", "tagged_clean (2).jpg"));
    EXPECT_THAT(mixed.out, HasSubstr("residual.jpg: residualFound (jpeg)"));
    EXPECT_THAT(mixed.out, HasSubstr("iptc(IPTC / Photoshop IRB (signature))"));
    EXPECT_THAT(mixed.out, HasSubstr("broken.jpg: failed (jpeg)\n  error: Truncated JPEG"));
    EXPECT_THAT(mixed.out, HasSubstr("notes.txt: unsupported (unknown)"));
    EXPECT_THAT(mixed.out, HasSubstr("missing.jpg: failed (unknown)"));
    EXPECT_THAT(mixed.out, HasSubstr("tagged.jpg: verifiedClean (jpeg)"));
}

TEST_F(BlanqoCli, CleanWritesBesideTheInputByDefault)
{
    const CliRun r = runCli("clean " + quote(in_ / "tagged.jpg"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(in_ / "tagged_clean.jpg"));
    EXPECT_THAT(r.out, HasSubstr("removed:\n    device(Make)"));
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
    EXPECT_EQ(runCli("inspect " + quote(input)).status, 0);
}

// Chapter titles kept on request stay readable in the copy and are reported as kept, the same way in
// both containers, so the copy still counts as clean; without the option they are blanked.
TEST_F(BlanqoCli, ChapterTitlesKeptOnRequestInEveryContainer)
{
    BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg", "ffprobe", "mkvmerge");
    const fs::path clip = dir_ / "clip.mp4", meta = dir_ / "chapters.ffmeta", mkvChapters = dir_ / "chapters.txt";
    writeFileBytes(meta, bytesFrom(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=200\ntitle=At Alice home\n"
                                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=200\nEND=400\ntitle=Birthday Bob\n"));
    writeFileBytes(mkvChapters, bytesFrom("CHAPTER01=00:00:00.000\nCHAPTER01NAME=At Alice home\n"
                                          "CHAPTER02=00:00:00.200\nCHAPTER02NAME=Birthday Bob\n"));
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
        EXPECT_EQ(titles(out_ / "kept" / namesIn(out_ / "kept").back()), "At Alice home\nBirthday Bob\n") << name;
        fs::remove_all(out_ / "kept");
        // The report lists them as kept, not as a leak.
        CleanOptions keep = CleanOptions::cleaning();
        keep.keepChapterTitles = true;
        const CleanReport report = CleanPipeline().run(input, dir_.path(), keep);
        const auto keptTitles = std::find_if(report.findings.begin(), report.findings.end(), [](const MetadataFinding &f) {
            return f.label.find("hapter titles") != std::string::npos && f.label.find(", kept") != std::string::npos;
        });
        ASSERT_NE(keptTitles, report.findings.end()) << name << report.toJson();
        EXPECT_FALSE(keptTitles->sensitive) << name;
        EXPECT_THAT(report.remaining(), IsEmpty()) << name;

        const CliRun blanked = runCli("clean " + quote(input) + " --out " + quote(out_ / "blanked") + " --json");
        EXPECT_EQ(blanked.status, 0) << name << blanked.out;
        EXPECT_THAT(blanked.out, Not(HasSubstr(", kept"))) << name << blanked.out;
        const std::string left = titles(out_ / "blanked" / namesIn(out_ / "blanked").back());
        EXPECT_THAT(left, Not(HasSubstr("Alice"))) << name;
        EXPECT_THAT(left, Not(HasSubstr("Bob"))) << name;
        fs::remove_all(out_ / "blanked");
    }
}
