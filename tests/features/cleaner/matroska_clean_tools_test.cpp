// MKV files made by mkvmerge and mkvpropedit and WebM files made by ffmpeg, with titles, track
// names, dates, tags and attachments; cleaned, then read back by mkvinfo, ffprobe and exiftool,
// and their streams compared with ffmpeg's stream hashes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class MatroskaCleaningWithTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg", "ffprobe", "mkvmerge", "mkvpropedit", "mkvinfo", "exiftool");
        fs::create_directories(dir_ / "out");
    }

    // The cleaned copy has the same length, reads without error and carries the same streams.
    void checkCopy(const fs::path &input, const CleanReport &r, const std::vector<std::string> &gone)
    {
        ASSERT_TRUE(r.outputPath) << r.toJson();
        const fs::path copy = *r.outputPath;
        EXPECT_EQ(fs::file_size(copy), fs::file_size(input));
        int status = 0;
        const std::string info = capture("mkvinfo " + quote(copy) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << info;
        EXPECT_THAT(info, Not(HasSubstr("rror")));
        EXPECT_EQ(ffprobeErrors(copy), "");
        EXPECT_EQ(streamHashes(copy), streamHashes(input));
        const std::string exif = capture("exiftool -a -G1 -s " + quote(copy));
        for (const std::string &text : gone) {
            EXPECT_THAT(info, Not(HasSubstr(text)));
            EXPECT_THAT(exif, Not(HasSubstr(text)));
        }
    }

    TempDir dir_;
};

}  // namespace

TEST_F(MatroskaCleaningWithTools, MkvWithTitleTagsAndFontKeepsTheFont)
{
    const fs::path src = dir_ / "src.mkv";
    ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=sample_rate=8000 -t 0.5 "
                    "-c:v mpeg4 -c:a pcm_s16le " + quote(src)),
              0);
    writeFileBytes(dir_ / "font.ttf", Bytes(64, 0x42));
    writeFileBytes(dir_ / "tags.xml",
                   bytesFrom("<?xml version=\"1.0\"?><Tags><Tag><Simple><Name>ARTIST</Name><String>Alice Rabe</String>"
                             "</Simple></Tag></Tags>"));
    const fs::path mkv = dir_ / "movie.mkv";
    ASSERT_EQ(shell("mkvmerge -q -o " + quote(mkv) + " --title 'Secret title' --track-name '0:My camera' "
                    "--attachment-mime-type font/ttf --attach-file " + quote(dir_ / "font.ttf") + " " + quote(src)),
              0);
    ASSERT_EQ(shell("mkvpropedit -q " + quote(mkv) + " --tags global:" + quote(dir_ / "tags.xml")), 0);
    ASSERT_THAT(capture("mkvinfo " + quote(mkv)), HasSubstr("Secret title"));

    const CleanReport r = CleanPipeline().run(mkv, dir_ / "out");
    ASSERT_EQ(r.status, CleanStatus::cleanedWithCaveats) << r.toJson();
    EXPECT_THAT(std::vector<CleanCaveat>(r.caveats.begin(), r.caveats.end()), ElementsAre(CleanCaveat::attachmentsKept));
    std::vector<std::string> labels;
    for (const auto &f : r.findings) labels.push_back(f.label);
    EXPECT_THAT(labels, ElementsAre("MuxingApp", "WritingApp", "DateUTC", "Title", "Track name", "Tags"));
    EXPECT_THAT(r.remaining(), IsEmpty());
    checkCopy(mkv, r, {"Secret title", "My camera", "Alice Rabe", "libebml", "mkvmerge v", "Date:"});
    EXPECT_THAT(capture("mkvinfo " + quote(*r.outputPath)), HasSubstr("font.ttf"));

    int status = 0;
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(mkv) + " --out " + quote(dir_ / "cli") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("cleanedWithCaveats (matroska)"));
}

TEST_F(MatroskaCleaningWithTools, WebmFromFfmpegSeekableAndLive)
{
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "live" : "seekable");
        const fs::path webm = dir_ / (live ? "live.webm" : "clip.webm");
        const std::string output = live ? "-f webm -live 1 pipe:1 > " + quote(webm) : quote(webm);
        ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=sample_rate=8000 -t 0.5 "
                        "-c:v libvpx -b:v 100k -c:a libopus -metadata title='Beach day' -metadata:s:v:0 title='Phone cam' "
                        + output),
                  0);
        const CleanReport r = CleanPipeline().run(webm, dir_ / "out");
        ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
        checkCopy(webm, r, {"Beach day", "Phone cam", "Lavf"});
    }
}
