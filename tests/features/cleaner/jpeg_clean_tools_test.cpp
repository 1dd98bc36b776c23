// Cleans photos made and tagged by real tools, then checks each copy with independent readers:
// exiftool must find no identifying tag and djpeg must decode the expected pixels.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

#include "features/cleaner/data/clean_pipeline.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Values with spaces carry their own shell quotes, and the trailing space lets further arguments
// be appended directly. The latitude is given as a positive number; the reference S is what makes
// it negative when read back.
const std::string kFullMetadata =
    "-Make=Canon '-Model=EOS R5' -Software=Editor -Artist=Alice -Copyright=Alice "
    "'-DateTimeOriginal=2023:01:02 03:04:05' -GPSLatitude=18.91368 -GPSLatitudeRef=S -GPSLongitude=47.53 "
    "-GPSLongitudeRef=E -GPSAltitude=1280 -XMP-dc:Creator=Alice -XMP-dc:Description=Secret "
    "-IPTC:Caption-Abstract=Secret -IPTC:By-line=Alice '-Comment=shot at home' ";

// Tags exiftool reads from the file, except its own and the file system's, as "Group:Tag=value".
std::vector<std::string> tagsSeenByExiftool(const fs::path &file)
{
    // -a keeps duplicate tags, -G1 puts the specific group in brackets, -s prints tag names
    // instead of descriptions and -n leaves values as raw numbers, so an orientation reads 6 and
    // not a phrase.
    const std::string out = capture("exiftool -a -G1 -s -n -f " + quote(file));
    std::vector<std::string> tags;
    std::istringstream lines(out);
    std::string line;
    static const std::set<std::string> kNeutral = {"ExifTool", "System", "File", "JFIF", "Composite"};
    static const std::set<std::string> kNeutralTags = {"ImageSize", "Megapixels", "FileType", "FileTypeExtension",
                                                       "MIMEType", "ImageWidth", "ImageHeight", "EncodingProcess",
                                                       "BitsPerSample", "ColorComponents", "YCbCrSubSampling"};
    while (std::getline(lines, line)) {
        const size_t close = line.find(']');
        const size_t colon = line.find(" : ");
        // A usable line looks like "[IFD0] Orientation : 6" and becomes "IFD0:Orientation=6". Only
        // the first " : " splits it, so a value may contain the separator too.
        if (line.empty() || line[0] != '[' || close == std::string::npos || colon == std::string::npos) continue;
        const std::string group = line.substr(1, close - 1);
        std::string tag = line.substr(close + 1, colon - close - 1);
        tag.erase(0, tag.find_first_not_of(' '));
        tag.erase(tag.find_last_not_of(' ') + 1);
        // The File and Composite groups mix harmless facts with real metadata, so there a tag is
        // skipped only if its name is listed as neutral. A JPEG comment or a combined GPS position
        // is therefore still reported. The other neutral groups are skipped whole.
        if (kNeutral.count(group) && (group != "File" && group != "Composite" ? true : kNeutralTags.count(tag) > 0)) continue;
        tags.push_back(group + ":" + tag + "=" + line.substr(colon + 3));
    }
    return tags;
}

std::set<MetadataCategory> categoriesOf(const std::vector<MetadataFinding> &findings)
{
    std::set<MetadataCategory> out;
    for (const auto &f : findings) out.insert(f.category);
    return out;
}

// The source photos live in one directory shared by the suite, while each test gets a fresh
// fixture and with it its own output directory.
class JpegCleaningWithTools : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without the tools every test reports them missing; nothing to prepare.
        if (!haveTool("convert") || !haveTool("cjpeg")) return;
        dir_ = std::make_unique<TempDir>();
        const fs::path thumb = makeJpeg(dir_->path(), "thumb", 16, 12);
        // The argument is quoted because the shell would take the bare "<" as a redirection.
        // exiftool reads the thumbnail bytes from the named file when a photo is tagged, so that
        // file has to outlive the setup.
        tagArgs_ = kFullMetadata + quote("-ThumbnailImage<=" + thumb.string()) + " ";
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // This has to run before a test touches dir_, which stays null when convert or cjpeg is
    // missing.
    void SetUp() override { BLANQO_REQUIRE_TOOLS("convert", "cjpeg", "djpeg", "jpegtran", "exiftool"); }

    // A 4:2:0 photo with every kind of metadata and the given orientation (0: none).
    static fs::path taggedPhoto(const std::string &name, int width, int height, const std::string &cjpeg, int orientation)
    {
        const fs::path jpg = makeJpeg(dir_->path(), name, width, height, cjpeg);
        const fs::path original = dir_->path() / (name + "-untagged.jpg");
        // The copy is taken before tagging, so it holds the same coded pixels without the
        // metadata. copy_file refuses an existing target, which means a photo name can be used
        // only once in the suite.
        fs::copy_file(jpg, original);
        const std::string orientationArg = orientation ? "-Orientation#=" + std::to_string(orientation) + " " : "";
        // The "#" makes exiftool take the orientation as a number, and -overwrite_original stops
        // it from leaving a backup beside the photo. EXPECT is used because ASSERT cannot return
        // from a function with a result.
        EXPECT_EQ(shell("exiftool -q -overwrite_original " + tagArgs_ + orientationArg + quote(jpg)), 0);
        return jpg;
    }

    static fs::path untagged(const fs::path &photo)
    {
        return photo.parent_path() / (photo.stem().string() + "-untagged.jpg");
    }

    CleanReport clean(const fs::path &photo) { return CleanPipeline().run(photo, out_.path()); }

    TempDir out_;
    static std::unique_ptr<TempDir> dir_;
    static std::string tagArgs_;
};

std::unique_ptr<TempDir> JpegCleaningWithTools::dir_;
std::string JpegCleaningWithTools::tagArgs_;

}  // namespace

TEST_F(JpegCleaningWithTools, FullyTaggedPhotoIsVerifiedClean)
{
    const fs::path photo = taggedPhoto("tagged", 64, 48, "-sample 2x2", 0);
    // Proves that tagging worked; otherwise an untagged photo would pass the checks below without
    // testing anything.
    ASSERT_THAT(tagsSeenByExiftool(photo), ::testing::Contains(::testing::HasSubstr("GPS:GPSLatitude")));

    const CleanReport r = clean(photo);
    ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
    EXPECT_THAT(r.remaining(), IsEmpty());
    // Several findings can share a category, so they are reduced to a set and only the kinds are
    // compared.
    EXPECT_EQ(categoriesOf(r.removed()),
              (std::set<MetadataCategory>{MetadataCategory::gps, MetadataCategory::device, MetadataCategory::dateTime,
                                          MetadataCategory::exif, MetadataCategory::xmp, MetadataCategory::iptc,
                                          MetadataCategory::comment, MetadataCategory::thumbnail}));
    ASSERT_TRUE(r.outputPath);
    EXPECT_THAT(tagsSeenByExiftool(*r.outputPath), IsEmpty());
    EXPECT_EQ(decodePixels(*r.outputPath), decodePixels(photo));
    // The untagged twin never went through exiftool, so this also rules out that tagging changed
    // the pixels of both other files.
    EXPECT_EQ(decodePixels(*r.outputPath), decodePixels(untagged(photo)));

    // Inspection reads the tagged source, not the copy, and so must still find the position.
    const InspectionResult inspected = CleanPipeline().inspect(photo);
    EXPECT_FALSE(inspected.error);
    EXPECT_EQ(inspected.format, MediaFormat::jpeg);
    bool sawLatitude = false;
    for (const auto &f : inspected.findings) {
        // The positive 18.91368 with reference S comes back signed. The two escaped bytes are the
        // degree sign in UTF-8.
        for (const auto &e : f.entries) sawLatitude |= e.toString() == "GPS Latitude=-18.91368\xC2\xB0 S";
    }
    EXPECT_TRUE(sawLatitude);
}

TEST_F(JpegCleaningWithTools, OrientedPhotosAreTurnedLosslessly)
{
    // With 2x2 sampling a coded unit covers 16x16 pixels and 64x48 is exactly 4 by 3 of them; in
    // grayscale the unit is 8x8. No partial unit sits at an edge, so these turns can be exact. The
    // jpegtran argument is the turn that makes the given orientation upright.
    const struct {
        const char *name;
        const char *cjpeg;
        int orientation;
        const char *jpegtran;
    } cases[] = {
        {"rot6", "-sample 2x2", 6, "-rotate 90"},
        {"rot8restart", "-sample 2x2 -restart 1", 8, "-rotate 270"},
        {"rot3gray", "-grayscale", 3, "-rotate 180"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path photo = taggedPhoto(c.name, 64, 48, c.cjpeg, c.orientation);
        const CleanReport r = clean(photo);
        ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
        ASSERT_TRUE(r.outputPath);
        EXPECT_THAT(tagsSeenByExiftool(*r.outputPath), IsEmpty());
        const std::string size = capture("exiftool -s3 -ImageSize " + quote(*r.outputPath));
        // A quarter turn swaps the sides and a half turn keeps them. The captured text still ends
        // with its newline.
        EXPECT_EQ(size, c.orientation == 3 ? "64x48\n" : "48x64\n");
        const fs::path reference = out_ / (std::string(c.name) + "-ref.jpg");
        // -perfect makes jpegtran fail instead of leaving untransformed edge blocks, so the
        // reference is known to be an exact turn.
        ASSERT_EQ(shell("jpegtran -perfect " + std::string(c.jpegtran) + " -outfile " + quote(reference) + " "
                        + quote(untagged(photo))),
                  0);
        EXPECT_EQ(decodePixels(*r.outputPath), decodePixels(reference));
    }
}

TEST_F(JpegCleaningWithTools, UnturnablePhotosKeepOnlyTheOrientationFlag)
{
    // The progressive photo has sides that would fit and is held back by its coding alone. The
    // ragged one is baseline, but 44 rows are two units of 16 and 12 left over.
    const struct {
        const char *name;
        int width, height;
        const char *cjpeg;
    } cases[] = {
        {"progressive", 64, 48, "-sample 2x2 -progressive"},
        {"ragged", 64, 44, "-sample 2x2"},  // turned, the height would leave padding blocks on the left
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path photo = taggedPhoto(c.name, c.width, c.height, c.cjpeg, 6);
        const CleanReport r = clean(photo);
        ASSERT_EQ(r.status, CleanStatus::cleanedWithCaveats) << r.toJson();
        EXPECT_THAT(std::vector<CleanCaveat>(r.caveats.begin(), r.caveats.end()),
                    ElementsAre(CleanCaveat::orientationFlagKept));
        ASSERT_TRUE(r.outputPath);
        // The byte order is listed because it belongs to the File group without being a neutral
        // tag. It comes from the small EXIF block that carries the flag.
        EXPECT_THAT(tagsSeenByExiftool(*r.outputPath), ElementsAre("File:ExifByteOrder=MM", "IFD0:Orientation=6"));
        EXPECT_EQ(decodePixels(*r.outputPath), decodePixels(untagged(photo)));
        // The flag sits right after the JFIF header.
        const Bytes copy = slurp(*r.outputPath);
        // SOI takes 2 bytes and a JFIF segment without thumbnail 18, so the next marker starts at
        // offset 20.
        EXPECT_EQ(copy[20], 0xFF);
        EXPECT_EQ(copy[21], 0xE1);
        // 34 is 2 for the length field, 6 for the EXIF prefix and 26 for a TIFF block with one
        // entry: 8 header, 2 count, 12 entry and 4 for the next offset.
        EXPECT_EQ(u16be(copy, 22), 34);
    }
}

TEST_F(JpegCleaningWithTools, DamagedPhotosFailWithTheirMessage)
{
    const fs::path photo = taggedPhoto("damaged", 32, 32, "", 0);
    const Bytes bytes = slurp(photo);
    // The copies get their own directory, so that the damaged input in out_ does not count when it
    // is checked for being empty.
    fs::create_directories(out_ / "copies");
    const struct {
        const char *name;
        Bytes file;
        // In the last case the length 0x0010 promises 14 payload bytes and only 2 follow. The
        // three-byte file is refused as too short although it begins like a JPEG.
        const char *error;
    } cases[] = {
        {"cut in a segment", Bytes(bytes.begin(), bytes.begin() + 30), "Truncated JPEG segment"},
        {"only a marker start", {0xFF, 0xD8, 0xFF}, "Not a JPEG"},
        {"garbage after SOI", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 0x00}, "Truncated JPEG segment"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bad = out_ / "bad.jpg";
        writeFileBytes(bad, c.file);
        const CleanReport r = CleanPipeline().run(bad, out_ / "copies");
        EXPECT_EQ(r.status, CleanStatus::failed);
        EXPECT_EQ(r.error, c.error);
        // A failed run must leave nothing behind, not even a partial copy.
        EXPECT_TRUE(fs::is_empty(out_ / "copies"));
        const InspectionResult inspected = CleanPipeline().inspect(bad);
        EXPECT_EQ(inspected.error, c.error);
        // The format is still reported as JPEG, even for the file whose message says it is not
        // one.
        EXPECT_EQ(inspected.format, MediaFormat::jpeg);
    }
}
