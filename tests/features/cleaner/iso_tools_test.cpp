// Cleans small videos and images made by ffmpeg, exiftool and heif-enc, then checks each copy with
// independent readers: exiftool must find no identifying tag, ffmpeg must read the same streams
// (decoded frames where SEI units became filler), and heif-convert must decode the same pixels.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "features/cleaner/data/clean_pipeline.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::Contains;
using ::testing::IsEmpty;

namespace {

// GTEST_SKIP returns from the function it is written in, so this has to be a macro expanded in the
// test body; from a helper, the test would carry on. Place it before any tool is run. The first
// tool not found ends the test as skipped, not failed.
#define SKIP_WITHOUT(...)                                                              \
    for (const char *tool_ : {__VA_ARGS__}) {                                          \
        if (!haveTool(tool_)) GTEST_SKIP() << tool_ << " is not installed (scripts/bootstrap)"; \
    }

// Both sources would run on without end, so -t 0.4 after the last input limits the output: at 10
// frames a second that is 4 frames. The trailing space matters, because the caller's options are
// appended directly.
const std::string kInput = "-f lavfi -i testsrc=size=64x64:rate=10 -f lavfi -i sine=frequency=440:sample_rate=8000 -t 0.4 ";
const std::string kMetadata =
    "-metadata location=+18.9100+047.5200/ -metadata make=Canon -metadata model=EOS-R5 "
    "-metadata creation_time=2021-02-03T04:05:06Z ";

// The command is put together as inputs, options, metadata, path, so the options and tags apply to
// the output file. A failure is recorded with ADD_FAILURE because the ASSERT macros cannot be used
// in a function that returns a value; the path is returned even then, and the caller's next
// assertion has to stop the test.
fs::path ffmpegMake(const TempDir &dir, const std::string &name, const std::string &options)
{
    const fs::path out = dir / name;
    if (shell("ffmpeg -hide_banner -loglevel error -y " + kInput + options + " " + kMetadata + quote(out)) != 0) {
        ADD_FAILURE() << "ffmpeg failed for " << name;
    }
    return out;
}

// Identifying tags that exiftool still reads; times that are zero do not count.
std::vector<std::string> identifyingTags(const fs::path &file)
{
    // With -G1 each line begins with its group in brackets, and -s prints tag names instead of
    // descriptions. The group stays part of the text matched below, so "[XMP-dc] Creator" is
    // caught by XMP as well as by Creator. -a keeps duplicate tags and -ee also reads metadata
    // embedded in the media streams.
    const std::string out = capture("exiftool -a -G1 -s -ee " + quote(file) + " 2>&1");
    static const std::regex kSensitive(
        "GPS|Location|Make|Model|Software|Encoder|Creator|XMP|Artist|Author|Serial|Handler(Description|Name)");
    static const std::regex kDate("Date|Time");
    std::vector<std::string> tags;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // These groups describe the file on disk and the exiftool run, not the content. Without
        // this line the file's own modification date would count as a dated tag in every copy.
        if (line.rfind("[System]", 0) == 0 || line.rfind("[ExifTool]", 0) == 0 || line.rfind("[File]", 0) == 0) continue;
        // Splits at the first " : ", three characters long, so later colons stay in the value:
        // "[QuickTime] CreateDate : 2021:02:03 04:05:06" gives the value "2021:02:03 04:05:06".
        // Lines without the separator carry no tag and are passed over.
        const size_t colon = line.find(" : ");
        if (colon == std::string::npos) continue;
        const std::string tag = line.substr(0, colon), value = line.substr(colon + 3);
        const bool sensitive = std::regex_search(tag, kSensitive) && tag.find("HandlerType") == std::string::npos
                               && tag.find("HandlerVendorID") == std::string::npos;
        // "Time" also matches tags such as MediaTimeScale, which hold no date, hence the
        // exclusions.
        const bool dated = std::regex_search(tag, kDate) && value.find("0000:00:00") == std::string::npos
                           && tag.find("Duration") == std::string::npos && tag.find("TimeScale") == std::string::npos
                           && tag.find("Time Scale") == std::string::npos;
        // A date tag counts only if its value has a year from 1000 to 2999 followed by a colon.
        // "2021:02:03" counts, while a tag such as CurrentTime with the value "0 s" does not. A
        // sensitive tag counts whatever its value.
        if (sensitive || (dated && std::regex_search(value, std::regex("[12][0-9]{3}:")))) tags.push_back(line);
    }
    return tags;
}

// The result goes to standard output, which has no file extension to choose a format from, so the
// options must name one with -f. Error messages are merged into the text, so a decoding error in
// only one of two compared files makes the comparison fail.
std::string ffmpegOut(const fs::path &file, const std::string &options, int *status = nullptr)
{
    return capture("ffmpeg -hide_banner -loglevel error -i " + quote(file) + " " + options + " - 2>&1", status);
}

// Decoded frames of every video and audio stream, without the header lines.
std::string decodedFrames(const fs::path &file)
{
    // Without -c copy the streams are decoded, and framemd5 prints one line per frame with its
    // timestamps, size and hash, so a shift in timing shows up as well as a changed picture. The
    // question mark makes audio optional; without it ffmpeg would reject a file that has only
    // video.
    std::string out = ffmpegOut(file, "-map 0:v -map 0:a? -f framemd5");
    out = std::regex_replace(out, std::regex("#[^\n]*\n"), "");
    return out;
}

// Hashes the coded packets of each mapped stream without decoding them. This is stricter than
// decodedFrames about the stored bytes: a unit replaced by filler changes the hash although the
// pictures stay equal.
std::string streamHash(const fs::path &file, const std::string &map)
{
    return ffmpegOut(file, map + " -c copy -f streamhash");
}

// A clip with the chapters of an ffmetadata file and the subtitles of an .srt, as ffmpeg writes them;
// the encoder's SEI is taken out while encoding so that the copy's video packets compare whole.
fs::path ffmpegWithText(const TempDir &dir, const std::string &name, const std::string &srt, const std::string &options = "")
{
    const fs::path chapters = dir / "chapters.txt", subtitles = dir / (name + ".srt"), out = dir / name;
    writeFileBytes(chapters, bytesFrom(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=200\ntitle=Arrival at Anna's house\n"
                                       "[CHAPTER]\nTIMEBASE=1/1000\nSTART=200\nEND=400\ntitle=Ceremony in Ivato\n"));
    writeFileBytes(subtitles, bytesFrom(srt));
    // Inputs are numbered in order: 0 is the picture, 1 the sound, 2 the chapter file and 3 the
    // subtitles, which is why the chapters come from 2 and the third mapped stream is 3. An input
    // added in between would shift these numbers. In H.264, type 6 is the SEI unit that the
    // bitstream filter drops.
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=64x64:rate=10:duration=0.4 "
        "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.4 -i " + quote(chapters) + " -i " + quote(subtitles)
        + " -map 0 -map 1 -map 3 -map_chapters 2 -c:v libx264 -pix_fmt yuv420p -bsf:v filter_units=remove_types=6 "
          "-c:a aac -c:s mov_text " + options + " " + quote(out);
    if (shell(command) != 0) ADD_FAILURE() << "ffmpeg failed for " << name;
    return out;
}

// Numbers the cues from 1. The first runs from 0 to 200 ms and every later one from 200 to 400 ms,
// matching the two chapters and the 0.4 s clip, so pass at most two lines if the cues are not to
// overlap.
std::string srtOf(const std::vector<std::string> &lines)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += std::to_string(i + 1) + "\n00:00:00," + (i ? "200" : "000") + " --> 00:00:00," + (i ? "400" : "200") + "\n"
               + lines[i] + "\n\n";
    }
    return out;
}

// The copy path stays empty when the report names no output, so check the status before reading
// the copy.
struct Outcome {
    CleanReport report;
    fs::path copy;
};

// Each input gets an output directory named after it, such as "out-plain.mp4", which keeps the
// copies of different cases in one test apart.
Outcome cleanFile(const TempDir &dir, const fs::path &input)
{
    const fs::path out = dir / ("out-" + input.filename().string());
    fs::create_directories(out);
    Outcome o{CleanPipeline().run(input, out), {}};
    if (o.report.outputPath) o.copy = *o.report.outputPath;
    return o;
}

// Turns findings into the "category(label)" text that the tests match, such as "device(encoder
// user-data SEI x1)".
std::vector<std::string> labelsOf(const std::vector<MetadataFinding> &findings)
{
    std::vector<std::string> out;
    for (const auto &f : findings) out.push_back(f.toString());
    return out;
}

}  // namespace

// The cases vary where the index and the encoder text lie. With +faststart the moov box comes
// before the media data; in the fragmented file a keyframe every 2 frames splits the 4 frames into
// fragments, with sample tables outside the initial moov.
TEST(IsoCleaningWithTools, FfmpegMoviesAreCleanedAndPlayTheSame)
{
    SKIP_WITHOUT("ffmpeg", "ffprobe", "exiftool");
    TempDir dir;
    const struct {
        const char *name;
        std::string options;
        bool seiInSamples;  // libx264 writes its settings into the first frame
    } cases[] = {
        {"faststart.mp4", "-c:v libx264 -pix_fmt yuv420p -c:a aac -movflags +faststart", true},
        {"plain.mp4", "-c:v libx264 -pix_fmt yuv420p -c:a aac", true},
        {"movie.mov", "-c:v libx264 -pix_fmt yuv420p -c:a aac", true},
        {"fragmented.mp4", "-c:v libx264 -pix_fmt yuv420p -c:a aac -g 2 -movflags frag_keyframe+empty_moov", true},
        {"hevc.mp4", "-c:v libx265 -x265-params log-level=none -pix_fmt yuv420p -tag:v hvc1 -c:a aac", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = ffmpegMake(dir, c.name, c.options);
        // The input has to show tags first; otherwise an empty list for the copy would prove
        // nothing.
        ASSERT_THAT(identifyingTags(input), ::testing::Not(IsEmpty()));
        const Outcome o = cleanFile(dir, input);
        ASSERT_EQ(o.report.status, CleanStatus::verifiedClean) << o.report.error.value_or("");
        EXPECT_EQ(o.report.format, MediaFormat::isoVideo);
        EXPECT_THAT(labelsOf(o.report.findings), Contains("device(encoder user-data SEI x1)"));
        EXPECT_THAT(identifyingTags(o.copy), IsEmpty());
        int status = 0;
        // With no -show option ffprobe prints nothing but errors, so empty output together with
        // exit status 0 means that it opened the copy without complaint.
        EXPECT_EQ(capture("ffprobe -v error " + quote(o.copy) + " 2>&1", &status), "");
        EXPECT_EQ(status, 0);
        // Video is compared after decoding because filler changes the packets. Audio has nothing
        // to replace, so its packets must match exactly.
        EXPECT_EQ(decodedFrames(o.copy), decodedFrames(input));
        EXPECT_EQ(streamHash(o.copy, "-map 0:a"), streamHash(input, "-map 0:a"));
        // The encoder's settings text is gone from the file; where it sat only in the decoder
        // configuration record, the coded samples are untouched.
        EXPECT_EQ(indexOfBytes(slurp(o.copy), c.seiInSamples ? "x264" : "x265"), -1);
        if (!c.seiInSamples) {
            EXPECT_EQ(streamHash(o.copy, "-map 0:v"), streamHash(input, "-map 0:v"));
        }
    }
}

// Puts tags in three places of a QuickTime file, the Keys list, XMP and user data, on top of those
// ffmpeg writes, and expects all of them to be gone.
TEST(IsoCleaningWithTools, QuickTimeTagsWrittenByExiftool)
{
    SKIP_WITHOUT("ffmpeg", "exiftool");
    TempDir dir;
    const fs::path input = ffmpegMake(dir, "tagged.mov", "-c:v mpeg4 -c:a aac");
    // The single quotes are for the shell, since several values contain spaces.
    // -overwrite_original stops exiftool from leaving a backup beside the input.
    ASSERT_EQ(shell("exiftool -q -overwrite_original -Keys:Make=Apple '-Keys:Model=iPhone 15' "
                    "'-Keys:GPSCoordinates=18.91 S, 47.52 E' '-Keys:CreationDate=2024:05:06 07:08:09+03:00' "
                    "-XMP-dc:Creator=Alice '-UserData:Artist=Alice' " + quote(input)),
              0);
    ASSERT_THAT(identifyingTags(input), ::testing::Not(IsEmpty()));
    const Outcome o = cleanFile(dir, input);
    // MPEG-4 Visual cannot be looked into for encoder text.
    ASSERT_EQ(o.report.status, CleanStatus::cleanedWithCaveats) << o.report.error.value_or("");
    EXPECT_TRUE(o.report.caveats.contains(CleanCaveat::unsupportedCodecStream));
    const auto categories = labelsOf(o.report.findings);
    EXPECT_THAT(categories, Contains(::testing::StartsWith("gps(")));
    EXPECT_THAT(identifyingTags(o.copy), IsEmpty());
    EXPECT_EQ(decodedFrames(o.copy), decodedFrames(input));
    // The video packets can be compared whole here, unlike in the H.264 cases, because a stream
    // with this caveat is left as it was.
    EXPECT_EQ(streamHash(o.copy, "-map 0:v -map 0:a"), streamHash(input, "-map 0:v -map 0:a"));
}

TEST(IsoCleaningWithTools, HeifImagesFromHeifEnc)
{
    SKIP_WITHOUT("heif-enc", "heif-convert", "convert", "exiftool");
    TempDir dir;
    const fs::path jpg = dir / "photo.jpg";
    // The fixed seed makes the random plasma image the same on every run.
    ASSERT_EQ(shell("convert -seed 5 -size 64x64 plasma:fractal " + quote(jpg)), 0);
    // The tags are written to the JPEG, and heif-enc carries its Exif and XMP over as separate
    // items, which the two label checks below rely on.
    ASSERT_EQ(shell("exiftool -q -overwrite_original -Make=Apple '-Model=iPhone 15' '-DateTimeOriginal=2024:05:06 07:08:09' "
                    "-GPSLatitude=18.9 -GPSLatitudeRef=S -GPSLongitude=47.5 -GPSLongitudeRef=E -XMP-dc:Creator=Alice "
                    + quote(jpg)),
              0);
    for (const char *name : {"photo.heic", "photo.avif"}) {
        SCOPED_TRACE(name);
        const fs::path input = dir / name;
        ASSERT_EQ(shell("heif-enc -q 60 " + quote(jpg) + " -o " + quote(input) + " >/dev/null"), 0);
        ASSERT_THAT(identifyingTags(input), ::testing::Not(IsEmpty()));
        const Outcome o = cleanFile(dir, input);
        ASSERT_EQ(o.report.status, CleanStatus::verifiedClean) << o.report.error.value_or("");
        EXPECT_EQ(o.report.format, MediaFormat::heif);
        const auto labels = labelsOf(o.report.findings);
        EXPECT_THAT(labels, Contains(::testing::StartsWith("exif(Exif item: ")));
        EXPECT_THAT(labels, Contains("xmp(XMP item)"));
        EXPECT_THAT(identifyingTags(o.copy), IsEmpty());
        // Both rounds write to the same two names, so the comparison has to come before the next
        // round overwrites them.
        const fs::path a = dir / "a.png", b = dir / "b.png";
        ASSERT_EQ(shell("heif-convert " + quote(input) + " " + quote(a) + " >/dev/null"), 0);
        ASSERT_EQ(shell("heif-convert " + quote(o.copy) + " " + quote(b) + " >/dev/null"), 0);
        // Compares raw RGBA pixels instead of the PNG files, which could differ in their own
        // metadata although the picture is the same.
        EXPECT_EQ(capture("convert " + quote(a) + " rgba:-"), capture("convert " + quote(b) + " rgba:-"));
    }
}

// Runs the built program rather than calling the pipeline, covering the arguments, exit status,
// JSON report and output name.
TEST(IsoCleaningWithTools, CommandLineCleansAMovie)
{
    SKIP_WITHOUT("ffmpeg");
    TempDir dir;
    const fs::path input = ffmpegMake(dir, "clip.mp4", "-c:v libx264 -pix_fmt yuv420p -an");
    int status = 0;
    // The output directory is the one that holds the input; the copy does not collide with it
    // because its name gains "_clean".
    const std::string out = capture(std::string(BLANQO_CLI) + " clean " + quote(input) + " --out " + quote(dir.path()) + " --json", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, ::testing::HasSubstr("\"verifiedClean\""));
    EXPECT_TRUE(fs::exists(dir / "clip_clean.mp4"));
}

// Chapter titles are overwritten with spaces instead of being removed, so the chapters and their
// times survive. Ordinary subtitles are kept, and that alone lowers the status to
// cleanedWithCaveats.
TEST(IsoCleaningWithTools, ChapterTitlesAreBlankedAndSubtitlesKept)
{
    SKIP_WITHOUT("ffmpeg", "ffprobe", "exiftool");
    TempDir dir;
    for (const char *name : {"chapters.mp4", "chapters.mov"}) {
        SCOPED_TRACE(name);
        const fs::path input = ffmpegWithText(dir, name, srtOf({"Hello there", "See you soon"}));
        const std::string chapters = capture("ffprobe -v error -show_chapters -of compact " + quote(input));
        ASSERT_THAT(chapters, ::testing::HasSubstr("title=Arrival at Anna's house"));
        const Outcome o = cleanFile(dir, input);
        ASSERT_EQ(o.report.status, CleanStatus::cleanedWithCaveats) << o.report.toJson();
        // Demands exactly this one caveat; a further one, such as for an unsupported codec, would
        // fail the test.
        EXPECT_THAT(std::vector<CleanCaveat>(o.report.caveats.begin(), o.report.caveats.end()),
                    ::testing::ElementsAre(CleanCaveat::subtitlesKept));
        const auto labels = labelsOf(o.report.findings);
        EXPECT_THAT(labels, Contains("comment(chapter titles x2)"));
        // The four dots stand for the four-character code of the subtitle format, left open so
        // that one pattern serves both containers.
        EXPECT_THAT(labels, Contains(::testing::MatchesRegex("comment\\(subtitle track \\(....\\), kept\\)")));
        for (const auto &f : o.report.findings) {
            // A kept track is still listed for information, but must not be flagged as sensitive.
            if (f.label.starts_with("subtitle track")) {
                EXPECT_FALSE(f.sensitive);
            }
        }

        // Same chapter times, titles of spaces, and the titles nowhere in the file.
        const std::string blanked = std::regex_replace(chapters, std::regex("title=[^|\n]*"), "title=");
        // Both listings are reduced to a bare "title=", from the real title in the input and from
        // the run of spaces in the copy. All other fields, including start and end, must then be
        // equal.
        EXPECT_EQ(std::regex_replace(capture("ffprobe -v error -show_chapters -of compact " + quote(o.copy)),
                                     std::regex("title= *"), "title="),
                  blanked);
        const Bytes copy = slurp(o.copy);
        EXPECT_EQ(indexOfBytes(copy, "Anna"), -1);
        EXPECT_EQ(indexOfBytes(copy, "Ivato"), -1);
        EXPECT_THAT(capture("exiftool -a -s -ChapterList " + quote(o.copy)), ::testing::Not(::testing::HasSubstr("Anna")));
        EXPECT_THAT(identifyingTags(o.copy), IsEmpty());
        // The subtitles stay as they were; the media packets are the same bytes.
        EXPECT_EQ(ffmpegOut(o.copy, "-map 0:s -f srt"), ffmpegOut(input, "-map 0:s -f srt"));
        // Guards the comparison above, which would also hold if both extractions gave the same
        // empty text.
        EXPECT_THAT(ffmpegOut(o.copy, "-map 0:s -f srt"), ::testing::HasSubstr("See you soon"));
        EXPECT_EQ(streamHash(o.copy, "-map 0:v -map 0:a"), streamHash(input, "-map 0:v -map 0:a"));
    }
}

// Subtitles holding coordinates are treated differently from plain ones: the whole track goes and
// its text must not remain in the media data. The fragmented case checks this where samples are
// listed per fragment.
TEST(IsoCleaningWithTools, DroneSubtitlesWithPositionsAreRemoved)
{
    SKIP_WITHOUT("ffmpeg", "ffprobe", "exiftool");
    TempDir dir;
    const std::string srt = srtOf({"F/2.8, SS 320, ISO 100, EV 0, GPS(-18.9137,47.5361,1280), BAROMETER:1280.4",
                                   "F/2.8, SS 320, ISO 100, EV 0, GPS(-18.9138,47.5362,1281), BAROMETER:1281.0"});
    const struct {
        const char *name;
        const char *options;
    } cases[] = {{"drone.mp4", ""}, {"drone-fragmented.mp4", "-g 2 -movflags frag_keyframe+empty_moov"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = ffmpegWithText(dir, c.name, srt, c.options);
        // Shows that the text is stored as plain bytes in the input, which gives the byte searches
        // on the copy their meaning.
        ASSERT_GE(indexOfBytes(slurp(input), "47.5361"), 0);
        const Outcome o = cleanFile(dir, input);
        // The chapters are blanked too; no subtitle track is left to raise a caveat.
        ASSERT_EQ(o.report.status, CleanStatus::verifiedClean) << o.report.toJson();
        EXPECT_THAT(labelsOf(o.report.findings), Contains("gps(subtitle track with coordinates (tx3g))"));
        // Lists the index of each subtitle stream, so empty output means that none is left.
        EXPECT_EQ(capture("ffprobe -v error -select_streams s -show_entries stream=index -of csv " + quote(o.copy)), "");
        const Bytes copy = slurp(o.copy);
        // The shortened number matches both cues, 47.5361 and 47.5362, so one search covers the
        // two positions.
        EXPECT_EQ(indexOfBytes(copy, "47.536"), -1);
        EXPECT_EQ(indexOfBytes(copy, "GPS("), -1);
        EXPECT_THAT(identifyingTags(o.copy), IsEmpty());
        EXPECT_EQ(streamHash(o.copy, "-map 0:v -map 0:a"), streamHash(input, "-map 0:v -map 0:a"));
    }
}
