// AVI files made by ffmpeg with INFO metadata, cleaned, then read back by ffprobe and exiftool
// and their streams compared with ffmpeg's stream hashes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

TEST(AviCleaningWithTools, InfoMetadataIsGoneStreamsStay)
{
    BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg", "ffprobe", "exiftool");
    TempDir dir;
    fs::create_directories(dir / "out");
    const fs::path avi = dir / "clip.avi";
    ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=sample_rate=8000 -t 0.5 "
                    "-c:v mpeg4 -c:a pcm_s16le -metadata title='Secret title' -metadata artist='Alice Rabe' "
                    "-metadata comment='shot at home' -metadata copyright=Alice " + quote(avi)),
              0);
    ASSERT_THAT(capture("exiftool -a -G1 -s " + quote(avi)), HasSubstr("Secret title"));

    const CleanReport r = CleanPipeline().run(avi, dir / "out");
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(r.findings[0].label, "LIST INFO");
    ASSERT_TRUE(r.outputPath);
    const fs::path copy = *r.outputPath;
    EXPECT_EQ(fs::file_size(copy), fs::file_size(avi) - uint64_t(r.findings[0].byteCount));
    EXPECT_EQ(ffprobeErrors(copy), "");
    EXPECT_EQ(streamHashes(copy), streamHashes(avi));
    EXPECT_EQ(decodedFrameHashes(copy), decodedFrameHashes(avi));
    const std::string exif = capture("exiftool -a -G1 -s " + quote(copy));
    for (const char *gone : {"Secret title", "Alice", "shot at home", "Lavf", "Software"}) {
        EXPECT_THAT(exif, Not(HasSubstr(gone))) << gone;
    }

    int status = 0;
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(avi) + " --out " + quote(dir / "cli") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("verifiedClean (avi)"));
}
