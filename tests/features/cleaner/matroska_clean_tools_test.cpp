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

// Runs the whole pipeline on files from real muxers and judges the copy with tools that share no
// code with it. Each test builds its input in dir_ and hands the report to checkCopy().
class MatroskaCleaningWithTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg", "ffprobe", "mkvmerge", "mkvpropedit", "mkvinfo", "exiftool");
        fs::create_directories(dir_ / "out");
    }

    // The cleaned copy has the same length, reads without error and carries the same streams (those
    // that `maps` selects for ffmpeg).
    void checkCopy(const fs::path &input, const CleanReport &r, const std::vector<std::string> &gone,
                   const std::string &maps = "-map 0")
    {
        // The path is optional; stopping here keeps the next line from reading an empty one.
        ASSERT_TRUE(r.outputPath) << r.toJson();
        const fs::path copy = *r.outputPath;
        // Metadata is overwritten, not cut out. A copy of another length would mean that data
        // moved, and the positions stored in SeekHead and Cues would then point to the wrong
        // places.
        EXPECT_EQ(fs::file_size(copy), fs::file_size(input));
        int status = 0;
        const std::string info = capture("mkvinfo " + quote(copy) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << info;
        // "rror" matches both "Error" and "error". The redirect above puts mkvinfo's error output
        // into the searched text too.
        EXPECT_THAT(info, Not(HasSubstr("rror")));
        EXPECT_EQ(ffprobeErrors(copy), "");
        // Hashes the packets without decoding them, so a change in a stream shows even if the
        // picture would still look the same.
        const auto hashes = [&](const fs::path &file) {
            return capture("ffmpeg -v error -i " + quote(file) + " " + maps + " -c copy -f streamhash - 2>&1");
        };
        EXPECT_EQ(hashes(copy), hashes(input));
        // Two failing runs could print the same text and compare equal; this proves that hashes
        // were really computed.
        EXPECT_THAT(hashes(copy), HasSubstr("SHA256"));
        // -a also lists duplicate tags, so a value that occurs twice cannot hide behind its first
        // occurrence.
        const std::string exif = capture("exiftool -a -G1 -s " + quote(copy));
        for (const std::string &text : gone) {
            EXPECT_THAT(info, Not(HasSubstr(text)));
            EXPECT_THAT(exif, Not(HasSubstr(text)));
        }
    }

    TempDir dir_;
};

}  // namespace

// A kept attachment turns the status into cleanedWithCaveats. The title, track name and font come
// from mkvmerge, the tags from a second step with mkvpropedit, and the same file finally goes
// through the command-line program.
TEST_F(MatroskaCleaningWithTools, MkvWithTitleTagsAndFontKeepsTheFont)
{
    const fs::path src = dir_ / "src.mkv";
    ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=sample_rate=8000 -t 0.5 "
                    "-c:v mpeg4 -c:a pcm_s16le " + quote(src)),
              0);
    // The content is arbitrary: mkvmerge is told the media type on its command line, and the test
    // looks for the attachment's name.
    writeFileBytes(dir_ / "font.ttf", Bytes(64, 0x42));
    writeFileBytes(dir_ / "tags.xml",
                   bytesFrom("<?xml version=\"1.0\"?><Tags><Tag><Simple><Name>ARTIST</Name><String>Alice Rabe</String>"
                             "</Simple></Tag></Tags>"));
    const fs::path mkv = dir_ / "movie.mkv";
    ASSERT_EQ(shell("mkvmerge -q -o " + quote(mkv) + " --title 'Secret title' --track-name '0:My camera' "
                    "--attachment-mime-type font/ttf --attach-file " + quote(dir_ / "font.ttf") + " " + quote(src)),
              0);
    ASSERT_EQ(shell("mkvpropedit -q " + quote(mkv) + " --tags global:" + quote(dir_ / "tags.xml")), 0);
    // Without this check, the missing title in the copy would prove nothing if mkvmerge had not
    // written it.
    ASSERT_THAT(capture("mkvinfo " + quote(mkv)), HasSubstr("Secret title"));

    const CleanReport r = CleanPipeline().run(mkv, dir_ / "out");
    ASSERT_EQ(r.status, CleanStatus::cleanedWithCaveats) << r.toJson();
    EXPECT_THAT(std::vector<CleanCaveat>(r.caveats.begin(), r.caveats.end()), ElementsAre(CleanCaveat::attachmentsKept));
    // ElementsAre compares the order as well, so a finding that is added, lost or moved fails
    // here.
    std::vector<std::string> labels;
    for (const auto &f : r.findings) labels.push_back(f.label);
    EXPECT_THAT(labels,
                ElementsAre("MuxingApp", "WritingApp", "DateUTC", "Title", "SegmentUID", "Track name", "Attachment", "Tags"));
    EXPECT_THAT(r.remaining(), IsEmpty());
    // "Date:" is the label mkvinfo prints, so its absence shows that the date element itself is
    // gone, whatever its value was.
    checkCopy(mkv, r, {"Secret title", "My camera", "Alice Rabe", "libebml", "mkvmerge v", "Date:"});
    EXPECT_THAT(capture("mkvinfo " + quote(*r.outputPath)), HasSubstr("font.ttf"));

    // The command-line run gets its own output folder, so it does not meet the copy made above.
    // Caveats must not turn the exit status into a failure.
    int status = 0;
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(mkv) + " --out " + quote(dir_ / "cli") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("cleanedWithCaveats (matroska)"));
}

// ffmpeg goes back to fill in sizes and cues in a seekable file but cannot do so in a live stream,
// so the two runs cover known and unknown element sizes.
TEST_F(MatroskaCleaningWithTools, WebmFromFfmpegSeekableAndLive)
{
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "live" : "seekable");
        const fs::path webm = dir_ / (live ? "live.webm" : "clip.webm");
        // The pipe protocol does not seek, even though the shell redirects the output to a file.
        // It also has no file name to tell the format from, hence -f webm.
        const std::string output = live ? "-f webm -live 1 pipe:1 > " + quote(webm) : quote(webm);
        ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=sample_rate=8000 -t 0.5 "
                        "-c:v libvpx -b:v 100k -c:a libopus -metadata title='Beach day' -metadata:s:v:0 title='Phone cam' "
                        + output),
                  0);
        const CleanReport r = CleanPipeline().run(webm, dir_ / "out");
        // With no attachment there is no caveat, so the status must be the stricter verifiedClean.
        ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
        // "Lavf" starts the name that ffmpeg's muxing library writes into the file as the
        // application.
        checkCopy(webm, r, {"Beach day", "Phone cam", "Lavf"});
    }
}

// An MKV with chapters and a photo attached with its camera, GPS and owner: the copy keeps the
// photo, cleaned, where it was, and the chapters at their times without their names.
TEST_F(MatroskaCleaningWithTools, AttachedPhotoAndChaptersAreCleanedInPlace)
{
    // These tools are needed by this test alone, so the others still run where they are missing.
    BLANQO_SKIP_WITHOUT_TOOLS("mkvextract", "convert", "cjpeg", "djpeg");
    const fs::path src = dir_ / "src.mkv";
    ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=sample_rate=8000 -t 1 "
                    "-c:v mpeg4 -c:a pcm_s16le " + quote(src)),
              0);
    // The plain picture stays untouched as the reference for the tags of the extracted attachment;
    // the metadata goes into a second copy of it.
    const fs::path plain = makeJpeg(dir_.path(), "plain", 48, 32);
    const fs::path photo = dir_ / "photo.jpg";
    fs::copy_file(plain, photo);
    ASSERT_EQ(shell("exiftool -q -overwrite_original -Make=Canon -Model='EOS 5D' -SerialNumber=SN12345 -Artist='Alice Rabe' "
                    "-DateTimeOriginal='2023:01:02 03:04:05' -GPSLatitude=48.1 -GPSLatitudeRef=N -GPSLongitude=11.5 "
                    "-GPSLongitudeRef=E " + quote(photo)),
              0);
    // The second chapter starts halfway through the one-second clip, which gives the times 0 to
    // 0.5 and 0.5 to 1 checked below.
    writeFileBytes(dir_ / "chapters.txt", bytesFrom("CHAPTER01=00:00:00.000\nCHAPTER01NAME=At Alice home\n"
                                                    "CHAPTER02=00:00:00.500\nCHAPTER02NAME=Birthday Bob\n"));
    const fs::path mkv = dir_ / "movie.mkv";
    ASSERT_EQ(shell("mkvmerge -q -o " + quote(mkv) + " --chapters " + quote(dir_ / "chapters.txt")
                    + " --attachment-description 'Alice at the lake' --attachment-mime-type image/jpeg --attach-file "
                    + quote(photo) + " " + quote(src)),
              0);

    const CleanReport r = CleanPipeline().run(mkv, dir_ / "out");
    ASSERT_EQ(r.status, CleanStatus::cleanedWithCaveats) << r.toJson();
    EXPECT_THAT(r.remaining(), IsEmpty());
    const std::vector<MetadataFinding> removed = r.removed();
    std::vector<std::string> labels;
    for (const auto &f : removed) labels.push_back(f.label);
    // Contains is used because the list also holds what the photo's own metadata adds.
    for (const char *label : {"SegmentUID", "Attachment description", "Chapter titles"}) {
        EXPECT_THAT(labels, ::testing::Contains(label));
    }
    // The photo's own metadata is listed under the attachment.
    EXPECT_TRUE(std::any_of(removed.begin(), removed.end(), [](const MetadataFinding &f) {
        // rfind with position 0 is a prefix test. The space after the word leaves out the plain
        // "Attachment" finding.
        return f.label.rfind("Attachment ", 0) == 0 && f.category == MetadataCategory::gps;
    })) << r.toJson();
    const auto titles = std::find_if(r.findings.begin(), r.findings.end(),
                                     [](const MetadataFinding &f) { return f.label == "Chapter titles"; });
    ASSERT_NE(titles, r.findings.end());
    EXPECT_THAT(titles->entries, ElementsAre(MetadataEntry{"Count", "2"}, MetadataEntry{"Chapter title", "At Alice home"},
                                             MetadataEntry{"Chapter title", "Birthday Bob"}));
    // A capital V selects video streams without attached pictures. The photo is meant to change,
    // so mapping all streams would make the hashes differ.
    checkCopy(mkv, r, {"At Alice home", "Birthday Bob", "Alice at the lake", "Canon", "SN12345", "Alice Rabe"},
              "-map 0:V -map 0:a");
    const fs::path copy = *r.outputPath;
    // The attached picture is a stream of its own for ffmpeg, and the one that changed.
    EXPECT_NE(streamHashes(copy), streamHashes(mkv));
    // Searching the raw bytes also finds leftovers that no tool prints, such as old text inside a
    // Void element.
    for (const char *gone : {"Alice", "Birthday", "Canon", "SN12345", "EOS 5D"}) {
        EXPECT_EQ(indexOfBytes(slurp(copy), std::string_view(gone)), -1) << gone;
    }

    int status = 0;
    const std::string identified = capture("mkvmerge --identify " + quote(copy) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << identified;
    EXPECT_THAT(identified, HasSubstr("Attachment ID 1: type 'image/jpeg'"));
    EXPECT_THAT(identified, HasSubstr("Chapters: 2 entries"));
    // The 52 characters cover the key, its punctuation and the 32 hex digits of a 16-byte UID. A
    // file without a UID gives "none", whose length differs, so the size check below would catch a
    // UID that was dropped.
    const auto segmentUid = [](const fs::path &file) {
        const std::string json = capture("mkvmerge -J " + quote(file));
        const size_t key = json.find("\"segment_uid\"");
        return key == std::string::npos ? std::string("none") : json.substr(key, 52);
    };
    EXPECT_NE(segmentUid(copy), segmentUid(mkv));
    EXPECT_EQ(segmentUid(copy).size(), segmentUid(mkv).size());
    // The chapters keep their times; their titles read as empty.
    const auto chapters = [](const fs::path &file) {
        return capture("ffprobe -v error -show_entries chapter=start_time,end_time:chapter_tags=title -of csv " + quote(file));
    };
    // The input's output is checked first, so the empty last column of the copy is known to come
    // from the cleaning.
    EXPECT_EQ(chapters(mkv), "chapter,0.000000,0.500000,At Alice home\nchapter,0.500000,1.000000,Birthday Bob\n");
    EXPECT_EQ(chapters(copy), "chapter,0.000000,0.500000,\nchapter,0.500000,1.000000,\n");

    // The attachment comes out as the same picture without its metadata.
    const fs::path extracted = dir_ / "extracted.jpg";
    ASSERT_EQ(shell("mkvextract -q " + quote(copy) + " attachments 1:" + quote(extracted)), 0);
    // The tags are compared with the picture that never had metadata, the pixels with the one that
    // was attached.
    EXPECT_EQ(identifyingTags(extracted), identifyingTags(plain));
    EXPECT_EQ(decodePixels(extracted), decodePixels(photo));
    EXPECT_THAT(capture("exiftool -a -G1 -s " + quote(extracted)), Not(HasSubstr("GPS")));
}
