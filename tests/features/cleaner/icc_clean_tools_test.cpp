// Colour profiles embedded by exiftool, and carried into a HEIF image by heif-enc: every format's
// copy is checked with exiftool, and every profile shows in the report, dropped or kept.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/clean_pipeline.h"
#include "icc_builder.h"
#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;

namespace {

std::string profileDescription(const fs::path &file) { return capture("exiftool -s3 -ProfileDescription " + quote(file)); }

}  // namespace

TEST(IccProfilesWithTools, EveryProfileIsReported)
{
    BLANQO_SKIP_WITHOUT_TOOLS("convert", "exiftool", "cwebp", "heif-enc");
    TempDir dir;
    const fs::path icc = dir / "display.icc", png = dir / "source.png";
    writeFileBytes(icc, iccProfile("Test RGB"));
    ASSERT_EQ(shell("convert -seed 4 -size 40x30 plasma:fractal -depth 8 " + quote(png)), 0);
    const auto embed = [&](const fs::path &file) {
        return shell("exiftool -q -q -overwrite_original " + quote("-ICC_Profile<=" + icc.string()) + " " + quote(file));
    };
    const struct {
        const char *name;
        std::string make;  // from the plain PNG
        bool kept;
        const char *finding;
    } cases[] = {
        {"photo.jpg", "convert {in} {out}", false, "colorProfile(ICC profile)"},
        {"photo.png", "cp {in} {out}", false, "colorProfile(ICC profile)"},
        {"photo.tif", "convert {in} {out}", false, "colorProfile(ICC profile)"},
        {"photo.webp", "cwebp -quiet {in} -o {out}", false, "colorProfile(ICC profile)"},
        // heif-enc carries the profile of its input into a colr property, which the copy keeps.
        {"photo.heic", "heif-enc -q 60 {tagged} -o {out} >/dev/null", true, "colorProfile(ICC profile (kept))"},
    };
    const fs::path tagged = dir / "tagged.jpg";
    ASSERT_EQ(shell("convert " + quote(png) + " " + quote(tagged)), 0);
    ASSERT_EQ(embed(tagged), 0);
    fs::create_directories(dir / "out");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        std::string command = c.make;
        for (const auto &[key, value] : {std::pair<std::string, fs::path>{"{in}", png}, {"{out}", file}, {"{tagged}", tagged}}) {
            if (const size_t at = command.find(key); at != std::string::npos) command.replace(at, key.size(), quote(value));
        }
        ASSERT_EQ(shell(command), 0);
        if (!c.kept) {
            ASSERT_EQ(embed(file), 0);
        }
        ASSERT_EQ(profileDescription(file), "Test RGB\n");

        const CleanReport r = CleanPipeline().run(file, dir / "out");
        ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
        // One non-sensitive finding, whatever the other blocks of the file.
        std::vector<MetadataFinding> profiles;
        for (const auto &f : r.findings) {
            if (f.toString() == c.finding) profiles.push_back(f);
        }
        ASSERT_EQ(profiles.size(), 1u) << r.toJson();
        EXPECT_FALSE(profiles[0].sensitive);
        EXPECT_GT(profiles[0].byteCount, 0);
        ASSERT_TRUE(r.outputPath);
        EXPECT_EQ(profileDescription(*r.outputPath), c.kept ? "Test RGB\n" : "");
    }
}
