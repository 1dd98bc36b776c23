// Audio files made and tagged by real tools (ffmpeg, id3v2, metaflac, vorbiscomment, opusenc,
// exiftool), with hand-made APE, bext and iXML blocks added; cleaned, then read back by exiftool
// and decoded by ffmpeg to compare the sound with the original's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio_builder.h"
#include "png_media_tools.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The texts planted in the files. They are sought in exiftool's listing, which decodes tag text,
// and in the raw bytes, where remains may lie that exiftool does not list.
const char *const kSecrets[] = {"Alice Rabe", "SecretNote", "Antananarivo"};
const std::string kTags = "-metadata artist='Alice Rabe' -metadata comment=SecretNote -metadata location=Antananarivo "
                          "-metadata date=2024-05-06 ";
// The start of a command, without an output file: kTags, codec options and the file name are
// appended, which is why both strings end in a space.
const std::string kTone = "ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 ";

// Hashes the decoded samples, so changes to tags do not count, and -map 0:a leaves a cover picture
// out. Errors land in the returned text as well, so callers must look for "MD5=" before they trust
// that two equal results mean equal sound.
std::string decodedMd5(const fs::path &file)
{
    return capture("ffmpeg -v error -i " + quote(file) + " -map 0:a -f md5 - 2>&1");
}

// Appends RIFF chunks to a WAVE file and fixes its RIFF size.
void appendChunks(const fs::path &file, const Bytes &chunks)
{
    Bytes b = slurp(file);
    b = concatBytes({b, chunks});
    // The RIFF size leaves out the eight bytes of "RIFF" and the size itself, and stands at offset
    // 4.
    const Bytes size = le32(uint32_t(b.size() - 8));
    std::copy(size.begin(), size.end(), b.begin() + 4);
    writeFileBytes(file, b);
}

// One row of the table below. Rows are filled by position, so a row that sets `made` has to spell
// out both flags before it.
struct Made {
    const char *name;
    const char *extension;
    MediaFormat format;
    // Makes the tagged file at $F in folder $D (a cover picture waits at $D/cover.jpg).
    std::string commands;
    // Adds an APE tag once the commands have run, so it ends up behind the ID3v1 tag that id3v2
    // wrote.
    bool apeAppended = false;
    // Adds only the iXML chunk; the bext chunk comes from ffmpeg's -write_bext in the row's
    // command.
    bool broadcastChunks = false;
    // A tag the tagging must have written, besides the artist.
    const char *made = "Artist";
};

}  // namespace

TEST(AudioCleaningWithTools, EveryFormatLosesItsTagsAndKeepsItsSound)
{
    BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg", "exiftool", "id3v2", "metaflac", "vorbiscomment", "opusenc");
    const std::vector<Made> cases = {
        {"mp3 with ID3v2, ID3v1 and APE", ".mp3", MediaFormat::mp3,
         kTone + kTags + "-c:a libmp3lame \"$F\" && id3v2 -a 'Alice Rabe' -c SecretNote -y 2023 \"$F\"", true},
        {"flac with comments, picture and padding", ".flac", MediaFormat::flac,
         kTone + kTags + "\"$F\" && metaflac --set-tag=PERFORMER='Alice Rabe' --import-picture-from=\"$D/cover.jpg\" "
                         "--add-padding=512 \"$F\"",
         false, false, "Picture"},
        {"ogg vorbis with comments", ".ogg", MediaFormat::ogg,
         kTone + kTags + "-c:a libvorbis \"$F\" && vorbiscomment -a -t 'CONTACT=Alice Rabe' -t LOCATION=Antananarivo \"$F\""},
        {"opus with tags and picture", ".opus", MediaFormat::ogg,
         kTone + "\"$D/tone.wav\" && opusenc --quiet --artist 'Alice Rabe' --comment LOCATION=Antananarivo "
                 "--comment DESCRIPTION=SecretNote --picture \"$D/cover.jpg\" \"$D/tone.wav\" \"$F\" 2>/dev/null",
         false, false, "Picture"},
        {"wav with INFO, bext and iXML", ".wav", MediaFormat::wav,
         kTone + kTags + "-write_bext 1 -metadata originator='Alice Rabe' -metadata origination_date=2024-05-06 \"$F\"", false,
         true, "Originator"},
        {"m4a with iTunes tags, cover and position", ".m4a", MediaFormat::isoVideo,
         kTone + kTags + "-c:a aac \"$F\" && exiftool -q -overwrite_original \"-ItemList:CoverArt<=$D/cover.jpg\" "
                         "-ItemList:Comment=SecretNote -UserData:GPSCoordinates='-18.8792, 47.5079' \"$F\"",
         false, false, "CoverArt"},
    };
    for (const Made &m : cases) {
        SCOPED_TRACE(m.name);
        TempDir dir;
        fs::create_directories(dir / "out");
        const fs::path file = dir / (std::string("tagged") + m.extension);
        // Made before the row's commands run, since several of them embed it.
        ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i color=c=red:size=16x16 -frames:v 1 " + quote(dir / "cover.jpg")), 0);
        // D and F are set as environment variables for an inner shell, and the whole script is
        // quoted as one argument. The inner shell expands "$F" itself, so the rows need no
        // knowledge of the real paths.
        ASSERT_EQ(shell("D=" + quote(dir.path()) + " F=" + quote(file) + " sh -c " + quote(fs::path(m.commands))), 0);
        if (m.apeAppended) writeFileBytes(file, concatBytes({slurp(file), apeTag({{"Artist", "Alice Rabe"}, {"Comment", "SecretNote"}}, true)}));
        if (m.broadcastChunks) {
            appendChunks(file, riffChunk("iXML", text("<BWFXML><NOTE>SecretNote</NOTE><LOCATION>Antananarivo</LOCATION></BWFXML>")));
        }
        // -a keeps repeated tags, -G1 adds the group each was found in and -s prints tag names,
        // which the checks below search for.
        const std::string before = capture("exiftool -a -G1 -s " + quote(file));
        // Proves that the tagging worked; if it had not, finding nothing in the copy would mean
        // nothing.
        ASSERT_THAT(before, HasSubstr("Alice Rabe"));
        ASSERT_THAT(before, HasSubstr(m.made));

        const CleanReport r = CleanPipeline().run(file, dir / "out");
        ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
        EXPECT_EQ(r.format, m.format);
        ASSERT_TRUE(r.outputPath);
        const fs::path copy = *r.outputPath;
        EXPECT_EQ(copy.extension(), m.extension);
        EXPECT_EQ(decodedMd5(copy), decodedMd5(file));
        // Two failed decodes could also give equal texts, so one of them must really hold a hash.
        EXPECT_THAT(decodedMd5(copy), HasSubstr("MD5="));
        const std::string after = capture("exiftool -a -G1 -s " + quote(copy));
        const Bytes bytes = slurp(copy);
        for (const char *secret : kSecrets) {
            EXPECT_THAT(after, Not(HasSubstr(secret))) << secret;
            EXPECT_EQ(indexOfBytes(bytes, std::string_view(secret)), -1) << secret;
        }
        // Tag names are checked besides the values, because some tags hold none of the planted
        // texts: the ID3v1 year is 2023, and a picture is only bytes.
        for (const char *tag : {"Picture", "CoverArt", "GPS", "Originator", "DateTimeOriginal", "Year"}) {
            EXPECT_THAT(after, Not(HasSubstr(tag))) << tag;
        }
        EXPECT_THAT(after, Not(HasSubstr("2024-05-06")));
        // exiftool usually prints dates with colons, whatever separator the tag was written with.
        EXPECT_THAT(after, Not(HasSubstr("2024:05:06")));
    }
}

// What the inspector lists comes from the same reading: the command line shows each tag.
TEST(AudioCleaningWithTools, InspectListsTheTags)
{
    BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg");
    TempDir dir;
    const fs::path file = dir / "tagged.flac";
    ASSERT_EQ(shell(kTone + kTags + quote(file)), 0);
    int status = 0;
    // Error output is captured too, so that a failing run explains itself in the message of the
    // status check.
    const std::string out = capture(std::string(BLANQO_CLI) + " inspect " + quote(file) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("(flac)"));
    EXPECT_THAT(out, HasSubstr("artist=Alice Rabe"));
    // The location comment is reported as a position although it holds a place name and no
    // coordinates; its text is listed as well.
    EXPECT_THAT(out, HasSubstr("gps(FLAC Vorbis comment)"));
    EXPECT_THAT(out, HasSubstr("location=Antananarivo"));
}

namespace {

// Moves the rest of the file back without correcting any size stored in it. `at` must not lie past
// the end.
void insertBytes(const fs::path &file, size_t at, const Bytes &bytes)
{
    Bytes b = slurp(file);
    b.insert(b.begin() + ptrdiff_t(at), bytes.begin(), bytes.end());
    writeFileBytes(file, b);
}

// The file must begin with an ID3v2 header. Its size field, bytes 6 to 9, carries seven bits in
// each byte and leaves out the ten header bytes: 00 00 02 2C is 300, so the tag ends at 310.
size_t id3v2End(const fs::path &file)
{
    const Bytes b = slurp(file);
    return 10 + (size_t(b[6]) << 21 | size_t(b[7]) << 14 | size_t(b[8]) << 7 | b[9]);
}

// One row of the table below: how to make a file, an optional change to it, and the report
// expected from cleaning it. The defaults describe a file that is cleaned.
struct Quirk {
    const char *name;
    const char *extension;
    // Makes the file at $F in folder $D from $D/tone.wav; $D/cover.png waits there too.
    std::string commands;
    // Edits the made file the way a tool or download would; the sound must then still decode as
    // the made file's did.
    void (*edit)(const fs::path &) = nullptr;
    CleanStatus status = CleanStatus::verifiedClean;
    MediaFormat format = MediaFormat::unknown;
    // The whole message expected for a refused file, not a part of it. Null expects the report to
    // have no message or an empty one.
    const char *error = nullptr;
};

}  // namespace

// Files as real encoders, taggers, recorders and downloads leave them: cleaned with their sound
// intact, or refused with a message when they cannot be cleaned safely.
TEST(AudioCleaningWithTools, RealWorldQuirksAreCleanedOrRefusedCleanly)
{
    BLANQO_SKIP_WITHOUT_TOOLS("ffmpeg", "exiftool", "id3v2", "mid3v2", "flac", "opusenc");
    // The edits are lambdas without captures, as the plain function pointer in the row demands, so
    // each works from the path alone. The last two rows hold the same kind of audio: without a tag
    // the format stays unknown, while an ID3v2 tag in front has it reported as mp3 and refused
    // with a message.
    const std::vector<Quirk> cases = {
        {"mp3 tagged by id3v2, zeros after the tag's declared size", ".mp3",
         "ffmpeg -v error -i \"$D/tone.wav\" -c:a libmp3lame -id3v2_version 0 \"$F\" && id3v2 -a 'Alice Rabe' -c SecretNote \"$F\"",
         [](const fs::path &f) { insertBytes(f, id3v2End(f), Bytes(700, 0)); }, CleanStatus::verifiedClean, MediaFormat::mp3},
        {"mp3 tagged by mutagen with a cover, cut download with a page appended", ".mp3",
         "ffmpeg -v error -i \"$D/tone.wav\" -c:a libmp3lame -q:a 4 -id3v2_version 0 \"$F\" && "
         "mid3v2 -a 'Alice Rabe' -c SecretNote -p \"$D/cover.png\" \"$F\" >/dev/null",
         [](const fs::path &f) { writeFileBytes(f, concatBytes({slurp(f), text("<html>Alice Rabe: 404</html>")})); },
         CleanStatus::verifiedClean, MediaFormat::mp3},
        {"mp3 MPEG-2 mono 8 kHz with ID3v2.3 from ffmpeg", ".mp3",
         "ffmpeg -v error -i \"$D/tone.wav\" -ar 8000 -ac 1 -c:a libmp3lame -id3v2_version 3 -metadata artist='Alice Rabe' \"$F\"",
         nullptr, CleanStatus::verifiedClean, MediaFormat::mp3},
        {"wav written to a pipe by ffmpeg", ".wav",
         "ffmpeg -v error -i \"$D/tone.wav\" -metadata artist='Alice Rabe' -f wav pipe:1 > \"$F\"", nullptr,
         CleanStatus::verifiedClean, MediaFormat::wav},
        {"wav 24-bit with a RIFF size a few bytes past the end and INFO after the data", ".wav",
         "ffmpeg -v error -i \"$D/tone.wav\" -c:a pcm_s24le -metadata artist='Alice Rabe' \"$F\"",
         [](const fs::path &f) {
             // appendChunks writes a correct RIFF size, so the wrong one has to be set after it.
             appendChunks(f, riffChunk("LIST", concatBytes({text("INFO"), riffChunk("ICMT", text("SecretNote"))})));
             Bytes b = slurp(f);
             // The true size plus 6, so the header claims six bytes that the file does not have.
             const Bytes size = le32(uint32_t(b.size() - 8 + 6));
             std::copy(size.begin(), size.end(), b.begin() + 4);
             writeFileBytes(f, b);
         },
         CleanStatus::verifiedClean, MediaFormat::wav},
        {"rf64 from ffmpeg", ".wav", "ffmpeg -v error -i \"$D/tone.wav\" -rf64 always -metadata artist='Alice Rabe' \"$F\"",
         nullptr, CleanStatus::verifiedClean, MediaFormat::wav},
        {"flac tagged by id3v2, ID3v1 appended after the frames", ".flac",
         "flac -s -f \"$D/tone.wav\" -o \"$F\" && id3v2 -a 'Alice Rabe' -c SecretNote \"$F\"", nullptr, CleanStatus::verifiedClean,
         MediaFormat::flac},
        {"opus with a cover spanning several pages", ".opus",
         "opusenc --quiet --artist 'Alice Rabe' --picture \"$D/cover.png\" \"$D/tone.wav\" \"$F\" 2>/dev/null", nullptr,
         CleanStatus::verifiedClean, MediaFormat::ogg},
        {"flac in ogg", ".oga", "ffmpeg -v error -i \"$D/tone.wav\" -c:a flac -metadata artist='Alice Rabe' \"$F\"", nullptr,
         CleanStatus::unsupported, MediaFormat::ogg, "Only Ogg Vorbis and Opus audio can be cleaned"},
        {"adts aac named .mp3", ".mp3", "ffmpeg -v error -i \"$D/tone.wav\" -c:a aac -f adts \"$F\"", nullptr,
         CleanStatus::unsupported, MediaFormat::unknown},
        {"adts aac tagged by id3v2 and named .mp3", ".mp3",
         "ffmpeg -v error -i \"$D/tone.wav\" -c:a aac -f adts \"$F\" && id3v2 -a 'Alice Rabe' \"$F\"", nullptr,
         CleanStatus::unsupported, MediaFormat::mp3, "AAC audio in ADTS frames is not supported"},
    };
    for (const Quirk &q : cases) {
        SCOPED_TRACE(q.name);
        TempDir dir;
        fs::create_directories(dir / "out");
        const fs::path file = dir / (std::string("quirk") + q.extension);
        // Each row's command reads this tone, so it has to exist first.
        ASSERT_EQ(shell(kTone + quote(dir / "tone.wav")), 0);
        // A detailed picture, since a flat one would compress to almost nothing. An Ogg page
        // carries at most 255 * 255 = 65025 bytes, and the cover must exceed that for the row
        // about several pages to test anything.
        ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i mandelbrot=s=640x480 -frames:v 1 " + quote(dir / "cover.png")), 0);
        ASSERT_EQ(shell("D=" + quote(dir.path()) + " F=" + quote(file) + " sh -c " + quote(fs::path(q.commands))), 0);
        // Taken before the edit, so the copy is measured against the sound of the file as it was
        // made, not against what ffmpeg makes of the added bytes.
        const std::string sound = decodedMd5(file);
        if (q.edit) q.edit(file);

        const CleanReport r = CleanPipeline().run(file, dir / "out");
        EXPECT_EQ(r.status, q.status) << r.toJson();
        EXPECT_EQ(r.format, q.format);
        // A refused file must give its message and no copy, and there is no sound to compare.
        if (q.status != CleanStatus::verifiedClean) {
            EXPECT_EQ(r.error.value_or(""), q.error ? q.error : "");
            EXPECT_FALSE(r.outputPath);
            continue;
        }
        // Moves on to the next row, where an ASSERT would end the test and leave the remaining
        // rows untried.
        if (!r.outputPath) {
            ADD_FAILURE() << "no copy";
            continue;
        }
        EXPECT_THAT(sound, HasSubstr("MD5="));
        EXPECT_EQ(decodedMd5(*r.outputPath), sound);
        const std::string after = capture("exiftool -a -G1 -s " + quote(*r.outputPath));
        const Bytes bytes = slurp(*r.outputPath);
        for (const char *secret : kSecrets) {
            EXPECT_THAT(after, Not(HasSubstr(secret))) << secret;
            EXPECT_EQ(indexOfBytes(bytes, std::string_view(secret)), -1) << secret;
        }
        // "Warning" is how exiftool reports damage in a file's structure, so the copy must also be
        // well formed, not just free of tags. "ID3v1" is matched as a group name, which -G1
        // prints.
        for (const char *tag : {"ID3v1", "Picture", "Artist", "Warning"}) EXPECT_THAT(after, Not(HasSubstr(tag))) << tag;
    }
}
