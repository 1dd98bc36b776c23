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

const char *const kSecrets[] = {"Alice Rabe", "SecretNote", "Antananarivo"};
const std::string kTags = "-metadata artist='Alice Rabe' -metadata comment=SecretNote -metadata location=Antananarivo "
                          "-metadata date=2024-05-06 ";
const std::string kTone = "ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 ";

std::string decodedMd5(const fs::path &file)
{
    return capture("ffmpeg -v error -i " + quote(file) + " -map 0:a -f md5 - 2>&1");
}

// Appends RIFF chunks to a WAVE file and fixes its RIFF size.
void appendChunks(const fs::path &file, const Bytes &chunks)
{
    Bytes b = slurp(file);
    b = concatBytes({b, chunks});
    const Bytes size = le32(uint32_t(b.size() - 8));
    std::copy(size.begin(), size.end(), b.begin() + 4);
    writeFileBytes(file, b);
}

struct Made {
    const char *name;
    const char *extension;
    MediaFormat format;
    // Makes the tagged file at $F in folder $D (a cover picture waits at $D/cover.jpg).
    std::string commands;
    bool apeAppended = false;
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
        ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i color=c=red:size=16x16 -frames:v 1 " + quote(dir / "cover.jpg")), 0);
        ASSERT_EQ(shell("D=" + quote(dir.path()) + " F=" + quote(file) + " sh -c " + quote(fs::path(m.commands))), 0);
        if (m.apeAppended) writeFileBytes(file, concatBytes({slurp(file), apeTag({{"Artist", "Alice Rabe"}, {"Comment", "SecretNote"}}, true)}));
        if (m.broadcastChunks) {
            appendChunks(file, riffChunk("iXML", text("<BWFXML><NOTE>SecretNote</NOTE><LOCATION>Antananarivo</LOCATION></BWFXML>")));
        }
        const std::string before = capture("exiftool -a -G1 -s " + quote(file));
        ASSERT_THAT(before, HasSubstr("Alice Rabe"));
        ASSERT_THAT(before, HasSubstr(m.made));

        const CleanReport r = CleanPipeline().run(file, dir / "out");
        ASSERT_EQ(r.status, CleanStatus::verifiedClean) << r.toJson();
        EXPECT_EQ(r.format, m.format);
        ASSERT_TRUE(r.outputPath);
        const fs::path copy = *r.outputPath;
        EXPECT_EQ(copy.extension(), m.extension);
        EXPECT_EQ(decodedMd5(copy), decodedMd5(file));
        EXPECT_THAT(decodedMd5(copy), HasSubstr("MD5="));
        const std::string after = capture("exiftool -a -G1 -s " + quote(copy));
        const Bytes bytes = slurp(copy);
        for (const char *secret : kSecrets) {
            EXPECT_THAT(after, Not(HasSubstr(secret))) << secret;
            EXPECT_EQ(indexOfBytes(bytes, std::string_view(secret)), -1) << secret;
        }
        for (const char *tag : {"Picture", "CoverArt", "GPS", "Originator", "DateTimeOriginal", "Year"}) {
            EXPECT_THAT(after, Not(HasSubstr(tag))) << tag;
        }
        EXPECT_THAT(after, Not(HasSubstr("2024-05-06")));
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
    const std::string out = capture(std::string(BLANQO_CLI) + " inspect " + quote(file) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("(flac)"));
    EXPECT_THAT(out, HasSubstr("artist=Alice Rabe"));
    EXPECT_THAT(out, HasSubstr("gps(FLAC Vorbis comment)"));
    EXPECT_THAT(out, HasSubstr("location=Antananarivo"));
}
