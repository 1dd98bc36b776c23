// GIF files made by ImageMagick and tagged by exiftool, cleaned, then checked frame by frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(GifCleaningWithTools, AnimationKeepsFramesAndLoopLosesCommentsAndXmp)
{
    BLANQO_SKIP_WITHOUT_TOOLS("convert", "compare", "identify", "exiftool");
    TempDir dir;
    const fs::path gif = dir / "anim.gif";
    // Three frames with a delay of 20 hundredths of a second; loop 0 means endless repetition.
    ASSERT_EQ(shell("convert -delay 20 -loop 0 -size 24x16 xc:red plasma:fractal xc:blue -set comment 'made at home' "
                    + quote(gif)),
              0);
    ASSERT_EQ(shell("exiftool -q -overwrite_original -XMP-dc:Creator=Alice -XMP-dc:Description=Secret " + quote(gif)), 0);
    const fs::path original = dir / "original.gif";
    // The copy is taken after tagging and before cleaning, as the reference for the pixel
    // comparison.
    fs::copy_file(gif, original);
    // Both tags have to be found before cleaning, or the empty list afterwards would prove
    // nothing.
    ASSERT_THAT(identifyingTags(gif), Contains(HasSubstr("XMP-dc:Creator")));
    ASSERT_THAT(identifyingTags(gif), Contains(HasSubstr("made at home")));

    fs::create_directories(dir / "out");
    const CleanReport r = CleanPipeline().run(gif, dir / "out");
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    // A set ignores the order of the findings and counts a repeated label once.
    std::set<std::string> labels;
    for (const auto &f : r.findings) labels.insert(f.label);
    EXPECT_EQ(labels, (std::set<std::string>{"GIF comment", "XMP"}));
    ASSERT_TRUE(r.outputPath);
    EXPECT_THAT(identifyingTags(*r.outputPath), IsEmpty());
    EXPECT_EQ(frameCount(*r.outputPath), 3);
    EXPECT_THAT(pixelDifferences(original, *r.outputPath), Each("0"));
    // With -n exiftool prints the bare loop count, so endless looping shows as 0.
    EXPECT_EQ(capture("exiftool -s3 -n -AnimationIterations " + quote(*r.outputPath)), "0\n");
    // Each frame keeps its delay (graphic control extensions).
    EXPECT_EQ(capture("identify -format '%T,' " + quote(*r.outputPath)), "20,20,20,");

    // The same input goes through the command-line program into a directory of its own. Error
    // output is merged in, so a failure message shows up in the test log.
    int status = 0;
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(gif) + " --out " + quote(dir / "cli") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("verifiedClean (gif)"));
}
