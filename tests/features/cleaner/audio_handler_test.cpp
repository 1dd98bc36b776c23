// The audio handlers over hand-built files: what is removed and what stays byte for byte, the
// rebuilt Ogg headers and pages, the RIFF sizes, and damaged or hostile input refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio_builder.h"
#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/format_detector.h"
#include "features/cleaner/data/formats/audio/flac_handler.h"
#include "features/cleaner/data/formats/audio/mp3_handler.h"
#include "features/cleaner/data/formats/audio/ogg_handler.h"
#include "features/cleaner/data/formats/audio/wav_handler.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Builds MP3, FLAC, Ogg and WAV input in memory from raw tag, chunk and page bytes, cleans it
// through the audio handlers and compares the copy with bytes assembled by the same builders. A
// typical test goes through clean(), which returns the findings and the copy together as an
// AudioCopy; labels() and entries() then flatten the findings into strings whose order can be
// matched. Refused input calls sanitize() directly, because there the exception is the result. The
// last tests go one level up, to the pipeline and the format detector, and use real files in a
// temporary folder.
struct AudioCopy {
    HandlerResult result;
    Bytes copy;
};

// Cleans in memory and checks what every audio cleaning must hold: analysing alone finds the same,
// and the copy holds nothing sensitive.
AudioCopy clean(const audio::AudioHandler &handler, const Bytes &input)
{
    // The one source is read twice, by sanitize and then by scan, so a handler must not depend on
    // where an earlier pass left off.
    MemorySource source(input);
    MemoryTarget target;
    // Braced initialisers are evaluated left to right, so target.bytes() is taken after sanitize
    // has filled the target. With ordinary function arguments that order would not be guaranteed.
    AudioCopy out{handler.sanitize(source, target), target.bytes()};
    // Findings are compared whole, entries included, so a scan shown to the user cannot promise
    // something different from what cleaning reports.
    EXPECT_EQ(handler.scan(source).findings, out.result.findings);
    MemorySource again(out.copy);
    // The second scan may still find something, such as a kept cue sheet or encoder name, which is
    // why it checks the sensitive flag and not for an empty list.
    for (const auto &f : handler.scan(again).findings) EXPECT_FALSE(f.sensitive) << f.toJson();
    return out;
}

// Gives "category:label" per finding and folds only neighbouring repeats. Two ID3v2.4 comment
// findings in a row become one string, but the same pair met again after another label is listed
// again, so the order of findings stays visible.
std::vector<std::string> labels(const HandlerResult &r)
{
    std::vector<std::string> out;
    for (const auto &f : r.findings) {
        const std::string label = std::string(metadataCategoryName(f.category)) + ":" + f.label;
        if (out.empty() || out.back() != label) out.push_back(label);
    }
    return out;
}

// Joins the entries of the findings in reporting order and drops which finding they came from;
// tests that care about the grouping check labels() as well.
std::vector<std::string> entries(const HandlerResult &r)
{
    std::vector<std::string> out;
    for (const auto &f : r.findings) {
        for (const auto &e : f.entries) out.push_back(e.toString());
    }
    return out;
}

// The handlers are const and shared by the tests below, so they have to be usable again after a
// file was refused.
const Mp3Handler mp3;
const FlacHandler flac;
const OggHandler ogg;
const WavHandler wav;

}  // namespace

// Tags of every kind at both ends and between frames: the copy is exactly the frames.
TEST(Mp3Handler, EveryTagKindIsLeftOutAndTheFramesStayByteForByte)
{
    // One frame is 417 bytes here, which is why 3 * 417 below is the exact boundary after the
    // third of the six frames.
    const Bytes frames = mpegFrames(6);
    // ID3v2.3 with an extended header and unsynchronisation: the picture's 0xFF bytes get stuffed.
    const Bytes v23Body = concatBytes({be32(6), Bytes(6, 0), id3Frame(3, "TPE1", concatBytes({Bytes{0}, text("Alice Rabe")})),
                                       id3Frame(3, "APIC", concatBytes({Bytes{0}, text("image/jpeg"), Bytes{0, 3, 0, 0xFF, 0xD8, 0xFF, 0xE0}}))});
    // 0xC0 sets the unsynchronisation bit (0x80) and the extended header bit (0x40). The reader
    // must undo the stuffing first and then skip the 10 bytes of extended header (a size of 6 plus
    // its 4-byte size field) to reach TPE1.
    const Bytes v23 = id3Tag(3, 0xC0, unsynchronise(v23Body));
    // Encoding 3 is UTF-8, then come the language and an empty description closed by its zero
    // byte. Only the text after that zero is expected in the entry.
    const Bytes midTag = id3Tag(4, 0, id3Frame(4, "COMM", concatBytes({Bytes{3}, text("eng"), Bytes{0}, text("between frames")})));
    // Flag 0x10 announces a footer, so this tag is longer than its header and body. The
    // description "location" is what turns a free text frame into a gps finding.
    const Bytes appended = id3Tag(4, 0x10, id3Frame(4, "TXXX", concatBytes({Bytes{3}, text("location"), Bytes{0}, text("-18.91,47.52")})), true);
    const Bytes ape = apeTag({{"Artist", "Ape Artist"}, {"Year", "2021"}}, true);
    const Bytes lyricsBody = text("LYRICSBEGININD0000210");
    // Lyrics3 v2 ends with a six-digit size, which counts from LYRICSBEGIN up to the size itself,
    // and then its signature. The body is 21 bytes, so "0000" + "21" gives 000021; a body of
    // another digit count would need another prefix.
    const Bytes lyrics = concatBytes({lyricsBody, text("0000" + std::to_string(lyricsBody.size()) + "LYRICS200")});
    const Bytes input = concatBytes({v23, Bytes(frames.begin(), frames.begin() + 3 * 417), midTag,
                                     Bytes(frames.begin() + 3 * 417, frames.end()), appended, ape, lyrics,
                                     id3v1("Old title", "Old artist", "1999")});
    const AudioCopy c = clean(mp3, input);
    EXPECT_EQ(c.copy, frames);
    // The expected order is file order up to the appended ID3v2.4 tag, then backwards from the end
    // of the file: ID3v1, Lyrics3, APE. The Lyrics3 tag has a label here but adds no entry to the
    // list below.
    EXPECT_THAT(labels(c.result), ElementsAre("comment:ID3v2.3 tag", "thumbnail:ID3v2.3 tag", "comment:ID3v2.4 tag",
                                              "gps:ID3v2.4 tag", "comment:ID3v1 tag", "dateTime:ID3v1 tag",
                                              "comment:Lyrics3 tag", "comment:APEv2 tag", "dateTime:APEv2 tag"));
    // The picture counts as 4 B, its size after unsynchronisation is undone, and not the stuffed
    // size stored in the file.
    EXPECT_THAT(entries(c.result), ElementsAre("TPE1=Alice Rabe", "APIC=image/jpeg, 4 B", "COMM=between frames",
                                               "TXXX:location=-18.91,47.52", "Title=Old title", "Artist=Old artist",
                                               "Year=1999", "Artist=Ape Artist", "Year=2021"));
    // The first finding carries the size of the whole tag as stored, header and stuffed bytes
    // included, although a second finding comes from the same tag.
    EXPECT_EQ(c.result.findings.front().byteCount, int64_t(v23.size()));
}

// Audio bytes may spell a tag's signature where a tag at the end would start: frames are
// walked first, so only what follows the last frame can be a tag.
TEST(Mp3Handler, TagSignaturesInsideTheFramesAreAudio)
{
    // The distances are where a reader coming from the end would look: an ID3v1 tag is 128 bytes,
    // an APE footer 32, and the Lyrics3 signature is the last 9 bytes.
    for (const auto &[name, signature, fromEnd] : {std::tuple{"ID3v1", "TAG", 128}, std::tuple{"APE", "APETAGEXxxxx", 32},
                                                   std::tuple{"Lyrics3", "LYRICS200", 9}}) {
        Bytes frames = mpegFrames(4);
        const Bytes sig = text(signature);
        // The signature overwrites payload and inserts nothing, so the file is still exactly four
        // whole frames and the last one reaches the end.
        std::copy(sig.begin(), sig.end(), frames.end() - fromEnd);
        const AudioCopy c = clean(mp3, frames);
        EXPECT_EQ(c.copy, frames) << name;
        EXPECT_TRUE(c.result.findings.empty()) << name;
    }
}

// A recording stopped mid-frame: the partial frame is sound, kept as it is.
TEST(Mp3Handler, ALastFrameCutShortIsKept)
{
    const Bytes frames = mpegFrames(3);
    // Leaves 317 of the last frame's 417 bytes. This is accepted because the file ends there; the
    // same kind of cut followed by a tag is refused as a truncated frame in the damaged input
    // test.
    const Bytes cut(frames.begin(), frames.end() - 100);
    const AudioCopy c = clean(mp3, concatBytes({id3Tag(4, 0, id3Frame(4, "TIT2", concatBytes({Bytes{3}, text("Take")}))), cut}));
    EXPECT_EQ(c.copy, cut);
    EXPECT_THAT(entries(c.result), ElementsAre("TIT2=Take"));
}

TEST(Mp3Handler, AnEncoderHeaderFrameIsKeptAndNotedAsHarmless)
{
    Bytes frames = mpegFrames(3);
    // The explicit length of 17 (8 bytes up to \x0f, 9 for the encoder name) is needed because the
    // literal holds zero bytes, at which a view made from the bare literal would stop.
    const Bytes xing = text(std::string_view("Info\0\0\0\x0fLAME3.100", 17));
    // Offset 36 is the 4-byte frame header plus 32 bytes of side information, where an MPEG-1
    // Layer III stereo frame carries its encoder header.
    std::copy(xing.begin(), xing.end(), frames.begin() + 36);
    const AudioCopy c = clean(mp3, frames);
    EXPECT_EQ(c.copy, frames);
    // The frame is part of the sound stream, so it is reported without being sensitive and clean()
    // accepts seeing it again in the copy.
    ASSERT_EQ(c.result.findings.size(), 1u);
    EXPECT_FALSE(c.result.findings[0].sensitive);
    EXPECT_THAT(entries(c.result), ElementsAre("Encoder=LAME3.100"));
}

TEST(FlacHandler, KeepsStreamInfoSeekTableAndCueSheetAndDropsTheRest)
{
    // 18 bytes are one seek point. Its offset counts from the first audio frame, so dropping
    // metadata before the frames leaves the table valid and it can be copied unchanged.
    const Bytes seek = flacBlock(3, Bytes(18, 0x22));
    // The 128-byte catalogue number and 268 further bytes make a cue sheet with no tracks. It
    // carries the last-block flag and is also the last block kept, so the expected copy can reuse
    // it as it is.
    const Bytes lastCue = flacBlock(5, concatBytes({padded("0123456789012", 128), Bytes(268, 0)}), true);
    const Bytes comments = flacBlock(4, vorbisComments("reference libFLAC", {"ARTIST=Alice Rabe", "DATE=2024-03-01"}));
    const Bytes picture = flacBlock(6, concatBytes({be32(3), be32(9), text("image/png"), be32(5), text("Cover"), be32(1), be32(1),
                                                    be32(24), be32(0), be32(4), Bytes(4, 0x89)}));
    // The first four bytes are the application id. Only "riff" is expected among the entries; the
    // data after it is dropped without being quoted.
    const Bytes app = flacBlock(2, text("riffsecret data"));
    const Bytes tag = id3Tag(3, 0, id3Frame(3, "TIT2", concatBytes({Bytes{0}, text("Front tag")})));
    const Bytes input = concatBytes({tag, text("fLaC"), flacStreamInfo(), comments, seek, flacBlock(1, Bytes(100, 0)),
                                     picture, app, lastCue, flacFrames()});
    const AudioCopy c = clean(flac, input);
    // The copy starts at fLaC, so the ID3v2 tag in front is gone as well. The padding block is
    // dropped too but appears in neither list below.
    EXPECT_EQ(c.copy, concatBytes({text("fLaC"), flacStreamInfo(), seek, lastCue, flacFrames()}));
    EXPECT_THAT(labels(c.result), ElementsAre("comment:ID3v2.3 tag", "comment:FLAC Vorbis comment", "dateTime:FLAC Vorbis comment",
                                              "thumbnail:FLAC picture", "container:FLAC application block",
                                              "container:FLAC cue sheet (kept)"));
    EXPECT_THAT(entries(c.result), ElementsAre("TIT2=Front tag", "ARTIST=Alice Rabe", "DATE=2024-03-01", "Picture=image/png, 1x1",
                                               "Description=Cover", "Application=riff", "Media catalog number=0123456789012"));
    // The cue sheet is listed last because it is last in the file, and it is harmless although its
    // catalogue number is shown.
    EXPECT_FALSE(c.result.findings.back().sensitive);
}

TEST(WavHandler, KeepsTheSoundChunksAndFixesTheRiffSize)
{
    const Bytes data = riffChunk("data", Bytes(101, 0x80));  // odd: padded
    // The fixed fields are description 256, originator 32, reference 32, date 10 and time 8, then
    // 264 zero bytes up to offset 602, where the free-length coding history starts. A wrong filler
    // length would shift that text.
    const Bytes bext = riffChunk("bext", concatBytes({padded("Interview", 256), padded("Zoom H5", 32), padded("", 32),
                                                     text("2024-05-0612:30:00"), Bytes(264, 0), text("A=PCM")}));
    const Bytes info = riffChunk("LIST", concatBytes({text("INFO"), riffChunk("IART", text("Alice Rabe")), riffChunk("ICRD", text("2024"))}));
    const Bytes input = wave(concatBytes({pcmFormat(), bext, info, riffChunk("iXML", text("<BWFXML><NOTE>take 3</NOTE></BWFXML>")),
                                          riffChunk("id3 ", id3Tag(3, 0, id3Frame(3, "TPE1", concatBytes({Bytes{0}, text("Tagged")})))),
                                          riffChunk("_PMX", text("<x:xmpmeta/>")), riffChunk("cue ", Bytes(4, 0)), data,
                                          riffChunk("JUNK", Bytes(8, 0)), riffChunk("cart", text("0101Station"))}));
    const AudioCopy c = clean(wav, input);
    // wave() computes the RIFF size for the kept chunks alone, so equality also proves that the
    // size was rewritten. The odd data chunk keeps its pad byte, and the JUNK chunk vanishes
    // without a finding.
    EXPECT_EQ(c.copy, wave(concatBytes({pcmFormat(), riffChunk("cue ", Bytes(4, 0)), data})));
    // One bext chunk gives three findings, since its fields fall into the comment, device and
    // dateTime categories.
    EXPECT_THAT(labels(c.result),
                ElementsAre("comment:Broadcast extension (bext)", "device:Broadcast extension (bext)",
                            "dateTime:Broadcast extension (bext)", "comment:RIFF INFO list", "dateTime:RIFF INFO list",
                            "comment:iXML chunk", "comment:ID3v2.3 tag", "xmp:XMP (_PMX)", "comment:cart chunk"));
    // A superset match leaves the remaining entries open. The coding history shows that a value
    // may itself contain an equals sign.
    EXPECT_THAT(entries(c.result), ::testing::IsSupersetOf({"Originator=Zoom H5", "OriginationDate=2024-05-06", "Artist=Alice Rabe",
                                                            "TPE1=Tagged", "CodingHistory=A=PCM"}));
}

TEST(WavHandler, Rf64KeepsItsLayoutAndGetsItsRiffSizeInDs64)
{
    // In RF64 a 32-bit size of 0xFFFFFFFF means that the real one, here 16, is in ds64. Taken
    // literally, the chunk would run far past the end of the file.
    const Bytes data = concatBytes({text("data"), le32(0xFFFFFFFF), Bytes(16, 0x80)});
    // Layout of the 28 bytes: RIFF size, data size and sample count as low and high halves, then
    // an empty table count. The high halves stay zero, so this builder serves sizes below 4 GiB
    // only.
    const auto ds64 = [](uint64_t riff) {
        return riffChunk("ds64", concatBytes({le32(uint32_t(riff)), le32(0), le32(16), le32(0), le32(16), le32(0), le32(0)}));
    };
    const Bytes info = riffChunk("LIST", concatBytes({text("INFO"), riffChunk("IART", text("Alice Rabe"))}));
    const Bytes body = concatBytes({pcmFormat(), info, data});
    const auto file = [&](const Bytes &chunks) {
        // Built only to be measured. ds64 has the same length whatever value it holds, so a zero
        // in it gives the right total, which like any RIFF size leaves out the first 8 bytes of
        // the file.
        const Bytes rest = concatBytes({text("WAVE"), ds64(0), chunks});
        return concatBytes({text("RF64"), le32(0xFFFFFFFF), text("WAVE"), ds64(rest.size()), chunks});
    };
    const AudioCopy c = clean(wav, file(body));
    // Dropping the 30-byte INFO list must lower the RIFF size in ds64 by 30, while the 32-bit
    // field stays 0xFFFFFFFF and the data size stays 16.
    EXPECT_EQ(c.copy, file(concatBytes({pcmFormat(), data})));
    EXPECT_THAT(entries(c.result), ElementsAre("Artist=Alice Rabe"));
}

namespace {

const Bytes kVorbisId = concatBytes({text("\x01vorbis"), Bytes(23, 1)});
// 607 bytes, so it takes three lacing values: 255, 255 and 97. A value below 255 is what ends a
// packet.
const Bytes kSetup = concatBytes({text("\x05vorbis"), Bytes(600, 0x33)});

// A Vorbis stream: identification page, comment and setup packets over two pages, three audio pages.
Bytes vorbisStream(uint32_t serial, const Bytes &comment)
{
    const Bytes headers = concatBytes({comment, kSetup});
    // The two lacings are joined so that the header packets can be cut at any segment, regardless
    // of where one packet ends.
    const auto lacing = joinLacing({lacingOf(comment.size()), lacingOf(kSetup.size())});
    // The headers break across pages after the first segment, as a muxer may do.
    const size_t firstPart = lacing[0];
    // Page flag 2 opens the stream. If the comment's first segment is 255 the packet goes on, so
    // page 1 has granule position -1, as no packet ends there, and page 2 has flag 1 for a
    // continued packet. A comment shorter than 255 bytes ends on page 1, which then has granule
    // position 0 and no continuation.
    Bytes out = concatBytes({oggPage(2, 0, serial, 0, lacingOf(kVorbisId.size()), kVorbisId),
                             oggPage(0, lacing[0] == 255 ? ~uint64_t(0) : 0, serial, 1, std::vector<uint8_t>(lacing.begin(), lacing.begin() + 1),
                                     Bytes(headers.begin(), headers.begin() + firstPart)),
                             oggPage(lacing[0] == 255 ? 1 : 0, 0, serial, 2, std::vector<uint8_t>(lacing.begin() + 1, lacing.end()),
                                     Bytes(headers.begin() + firstPart, headers.end()))});
    for (uint32_t i = 0; i < 3; ++i) {
        // Lacing {200, 100} puts two packets in the 300-byte body. The fill byte differs per page,
        // so swapped or repeated pages would show, and flag 4 closes the stream on the third one.
        out = concatBytes({out, oggPage(i == 2 ? 4 : 0, 1024 * (i + 1), serial, 3 + i, {200, 100}, Bytes(300, uint8_t(0x40 + i)))});
    }
    return out;
}

Bytes vorbisComment(const std::vector<std::string> &fields)
{
    // The trailing 1 is the framing bit that closes a Vorbis comment packet. OpusTags has no such
    // byte, so its builder below leaves it out.
    return concatBytes({text("\x03vorbis"), vorbisComments("Xiph.Org libVorbis I 20200704", fields), Bytes{1}});
}

}  // namespace

// Two chained streams: each gets a vendor-only comment, its setup header unchanged, pages numbered
// again from 0 and audio pages whose bodies and granule positions are the input's.
TEST(OggHandler, ChainedVorbisStreamsGetVendorOnlyCommentsAndRenumberedPages)
{
    // 900 characters make the comment packet span several segments and thus cross the page break,
    // and they also exceed the 160 characters after which an entry is expected to be clipped.
    const std::string bigNote = "NOTE=" + std::string(900, 'n');
    const Bytes input = concatBytes({vorbisStream(7, vorbisComment({"ARTIST=Alice Rabe", "LOCATION=Antsirabe", bigNote})),
                                     vorbisStream(9, vorbisComment({"DATE=2024"}))});
    const AudioCopy c = clean(ogg, input);
    const Bytes cleanComment = vorbisComment({});
    for (uint32_t serial : {7u, 9u}) {
        const Bytes headers = concatBytes({cleanComment, kSetup});
        Bytes expected = concatBytes({oggPage(2, 0, serial, 0, lacingOf(kVorbisId.size()), kVorbisId),
                                      oggPage(0, 0, serial, 1, joinLacing({lacingOf(cleanComment.size()), lacingOf(kSetup.size())}), headers)});
        for (uint32_t i = 0; i < 3; ++i) {
            // Comment and setup now share one page, so the input's three header pages become two
            // and the audio pages move from numbers 3, 4, 5 to 2, 3, 4. A page's number is covered
            // by its checksum, so the match requires recomputed checksums as well.
            expected = concatBytes({expected, oggPage(i == 2 ? 4 : 0, 1024 * (i + 1), serial, 2 + i, {200, 100}, Bytes(300, uint8_t(0x40 + i)))});
        }
        // Searches for the complete stream as one run of bytes, so a page placed between its pages
        // would fail the check too.
        const int64_t at = indexOfBytes(c.copy, expected);
        EXPECT_GE(at, 0) << "stream " << serial;
    }
    // LOCATION comes after NOTE although the input has it before: fields are reported by group and
    // not in stored order. The vendor is listed for both streams because it stays in the copy.
    EXPECT_THAT(entries(c.result), ElementsAre("ARTIST=Alice Rabe", "NOTE=" + std::string(160, 'n') + "…", "LOCATION=Antsirabe",
                                               "Vendor=Xiph.Org libVorbis I 20200704", "DATE=2024",
                                               "Vendor=Xiph.Org libVorbis I 20200704"));
}

TEST(OggHandler, OpusTagsKeepOnlyTheVendor)
{
    // After version and channel count come the pre-skip 0x0138 = 312 and the rate 0x0000BB80 =
    // 48000, both little-endian, then gain 0 and mapping family 0: 19 bytes with the signature.
    const Bytes head = concatBytes({text("OpusHead"), Bytes{1, 1, 0x38, 1, 0x80, 0xBB, 0, 0, 0, 0, 0}});
    const auto tags = [](const std::vector<std::string> &fields) { return concatBytes({text("OpusTags"), vorbisComments("libopus 1.3.1", fields)}); };
    const auto stream = [&](const Bytes &t) {
        return concatBytes({oggPage(2, 0, 5, 0, lacingOf(head.size()), head), oggPage(0, 0, 5, 1, lacingOf(t.size()), t),
                            oggPage(4, 960, 5, 2, {50}, Bytes(50, 0x7C))});
    };
    const AudioCopy c = clean(ogg, stream(tags({"artist=Alice Rabe", "encoder=opusenc"})));
    // The tags fit one page before and after cleaning, so no page is renumbered and the whole file
    // can be compared.
    EXPECT_EQ(c.copy, stream(tags({})));
    // The encoder field is removed and counts as a device finding; the vendor string is a separate
    // finding, marked as kept.
    EXPECT_THAT(labels(c.result), ElementsAre("comment:Opus tags", "device:Opus tags", "device:Opus encoder (kept)"));
}

namespace {

struct Hostile {
    const char *name;
    const audio::AudioHandler *handler;
    Bytes bytes;
    std::string message;
    // Selects the exception expected: UnsupportedContent for sound input the handlers do not
    // cover, FormatError for damage.
    bool unsupported = false;
};

// Takes the bytes by value, so the caller's good file is left intact. pos must lie inside them, as
// the index is not checked.
Bytes withByte(Bytes b, size_t pos, uint8_t value)
{
    b[pos] = value;
    return b;
}

Bytes manyPaddingBlocks()
{
    Bytes out = concatBytes({text("fLaC"), flacStreamInfo()});
    // Each block is an empty padding block of 4 bytes without the last-block flag. Every one is
    // valid by itself, so only a limit on the number of blocks can stop the walk.
    for (int i = 0; i < 70000; ++i) out.insert(out.end(), {1, 0, 0, 0});
    return out;
}

}  // namespace

// What encoders, recorders, taggers and cut downloads leave in real files is cleaned: the copy is
// the sound alone, well formed, and what was left out is reported when it was not padding.
TEST(AudioHandlers, RealWorldQuirksAreCleanedToTheSoundAlone)
{
    const Bytes frames = mpegFrames(3);
    const Bytes tag = id3Tag(3, 0, id3Frame(3, "TPE1", concatBytes({Bytes{0}, text("Alice Rabe")})));
    const Bytes pcm = Bytes(100, 0x80);
    const Bytes odd = Bytes(101, 0x80);
    // The expected copy for most WAV cases: whatever was wrong with sizes or tags, the result has
    // a format chunk, 100 bytes of data and correct sizes.
    const Bytes clean100 = wave(concatBytes({pcmFormat(), riffChunk("data", pcm)}));
    // Written by hand because riffChunk would add the pad byte. 4 + 4 + 4 + 5 = 17 is odd, and the
    // cases use the list both with and without its padding.
    const Bytes oddInfo = concatBytes({text("LIST"), le32(17), text("INFOIART"), le32(5), text("Alice")});
    const Bytes info = riffChunk("LIST", concatBytes({text("INFO"), riffChunk("IART", text("Alice Rabe"))}));
    // Overwrites bytes 4 to 7, the RIFF size, in its own copy and leaves the chunks alone.
    const auto riffSize = [](Bytes b, uint32_t size) {
        const Bytes s = le32(size);
        std::copy(s.begin(), s.end(), b.begin() + 4);
        return b;
    };
    // The stream info carries the last-block flag, so the frames follow at once and the file has
    // nothing to remove. It serves as both input and expected copy.
    const Bytes flacFile = concatBytes({text("fLaC"), flacBlock(0, Bytes(34, 0x11), true), flacFrames()});
    // In the cut recording the sizes still promise the full length: 4 for WAVE, 24 for the format
    // chunk, 8 + 4000 for data make 4036, while 100 bytes of sound exist and the copy must say
    // 100. In the last FLAC case TAG plus 125 bytes is exactly the 128 bytes of an ID3v1 tag, yet
    // it is audio and must stay.
    const struct {
        const char *name;
        const audio::AudioHandler *handler;
        Bytes input;
        Bytes copy;
        const char *reported;  // a finding's label, or null when nothing is reported
    } cases[] = {
        {"mp3 zeros after the tag's declared size", &mp3, concatBytes({tag, Bytes(700, 0), frames}), frames, "ID3v2.3 tag"},
        {"mp3 zeros between frames", &mp3, concatBytes({frames, Bytes(50, 0), frames}), concatBytes({frames, frames}), nullptr},
        {"mp3 bytes between frames", &mp3, concatBytes({frames, text("garbage!"), frames}), concatBytes({frames, frames}),
         "Bytes outside the MPEG audio frames"},
        {"mp3 bytes between frames and an ID3v1 tag", &mp3, concatBytes({frames, text("garbage!"), id3v1("t", "Alice Rabe", "2000")}),
         frames, "ID3v1 tag"},
        {"mp3 cut download with a page appended", &mp3, concatBytes({frames, text("<html>Alice Rabe</html>")}), frames,
         "Bytes outside the MPEG audio frames"},
        {"mp3 zero padding at the end", &mp3, concatBytes({frames, Bytes(300, 0)}), frames, nullptr},
        {"wav riff and data sizes left at 0xFFFFFFFF by a pipe", &wav,
         riffSize(wave(concatBytes({pcmFormat(), info, text("data"), le32(0xFFFFFFFF), pcm})), 0xFFFFFFFF), clean100, "RIFF INFO list"},
        {"wav data size 0 from a recorder", &wav, wave(concatBytes({pcmFormat(), text("data"), le32(0), pcm})), clean100, nullptr},
        {"wav riff size a few bytes past the end", &wav, riffSize(clean100, uint32_t(clean100.size() - 8 + 6)), clean100, nullptr},
        {"wav riff size a few bytes short", &wav, riffSize(clean100, uint32_t(clean100.size() - 8 - 6)), clean100, nullptr},
        {"wav odd chunk with its pad byte", &wav, wave(concatBytes({pcmFormat(), oddInfo, Bytes{0}, riffChunk("data", pcm)})),
         clean100, "RIFF INFO list"},
        {"wav odd chunk without its pad byte", &wav, wave(concatBytes({pcmFormat(), oddInfo, riffChunk("data", pcm)})), clean100,
         "RIFF INFO list"},
        {"wav odd data without its pad byte at the end", &wav, wave(concatBytes({pcmFormat(), text("data"), le32(101), odd})),
         wave(concatBytes({pcmFormat(), riffChunk("data", odd)})), nullptr},
        {"wav cut recording", &wav, riffSize(wave(concatBytes({pcmFormat(), text("data"), le32(4000), pcm})), 4036), clean100, nullptr},
        {"wav tag cut at the end", &wav,
         riffSize(concatBytes({clean100, Bytes(info.begin(), info.end() - 4)}), uint32_t(clean100.size() - 8 + info.size())), clean100,
         "RIFF INFO list"},
        {"wav tag after the riff", &wav, concatBytes({clean100, riffChunk("id3 ", tag)}), clean100, "Data after the RIFF chunk"},
        {"flac with an ID3v1 tag appended", &flac, concatBytes({flacFile, id3v1("t", "Alice Rabe", "2000")}), flacFile, "ID3v1 tag"},
        {"flac with two ID3v1 tags appended", &flac,
         concatBytes({flacFile, id3v1("t", "Alice Rabe", "2000"), id3v1("t", "Alice Rabe", "2001")}), flacFile, "ID3v1 tag"},
        {"flac frame bytes that spell TAG near the end", &flac, concatBytes({flacFile, text("TAG"), Bytes(125, 0x03)}),
         concatBytes({flacFile, text("TAG"), Bytes(125, 0x03)}), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AudioCopy out = clean(*c.handler, c.input);
        EXPECT_EQ(out.copy, c.copy);
        // Looks for the name in the raw copy, so a tag left in a place the handler does not scan
        // would still be caught.
        EXPECT_EQ(indexOfBytes(out.copy, std::string_view("Alice")), -1);
        bool found = false;
        // The label has to match on a sensitive finding; the same label on a harmless one does not
        // count.
        for (const auto &f : out.result.findings) found = found || (c.reported && f.label == c.reported && f.sensitive);
        EXPECT_EQ(found, c.reported != nullptr) << ::testing::PrintToString(labels(out.result));
        // A case without a label may still have findings, but none of them sensitive.
        if (!c.reported) {
            for (const auto &f : out.result.findings) EXPECT_FALSE(f.sensitive) << f.toJson();
        }
    }
}

TEST(AudioHandlers, DamagedOrHostileInputIsRefusedWithAShortMessage)
{
    const Bytes frames = mpegFrames(2);
    // Used for the two-streams case and for its size: goodOgg starts with an identification page
    // of the same length, so cutting there leaves a stream whose headers never arrive.
    const Bytes page = oggPage(2, 0, 1, 0, lacingOf(kVorbisId.size()), kVorbisId);
    const Bytes goodOgg = vorbisStream(3, vorbisComment({}));
    const Bytes wavData = riffChunk("data", Bytes(4, 0));
    // Each entry breaks one thing. Byte 40 of goodOgg lies in the first page's body, after 27
    // header bytes and one lacing value, so only the checksum can reveal the change. The gap of
    // 2^20 + 10 bytes is meant to exceed the search for the next frame, and 0x04 as third frame
    // byte sets the bitrate index to 0, which means free format.
    const std::vector<Hostile> cases = {
        {"mp3 frame cut short before a tag", &mp3, concatBytes({Bytes(frames.begin(), frames.end() - 300), id3v1("t", "a", "2000")}),
         "Truncated MPEG audio frame"},
        {"mp3 tag larger than the file", &mp3, concatBytes({text("ID3"), Bytes{3, 0, 0}, syncsafe(1 << 27), frames}),
         "ID3v2 tag runs past the end of the file"},
        {"mp3 APE size past the start", &mp3, concatBytes({frames, text("APETAGEX"), le32(2000), le32(1 << 30), le32(1), le32(0), Bytes(8, 0)}),
         "APE tag runs past the start of the file"},
        {"mp3 bytes between frames past the search reach", &mp3, concatBytes({frames, Bytes((1 << 20) + 10, 0x55), frames}),
         "Damaged MPEG audio stream"},
        {"mp3 tag before adts aac", &mp3, concatBytes({id3Tag(3, 0, Bytes(20, 0)), Bytes{0xFF, 0xF1, 0x50, 0x80, 0x2E, 0x7F, 0xFC}, Bytes(370, 0x21)}),
         "AAC audio in ADTS frames is not supported", true},
        {"mp3 tags only", &mp3, id3Tag(3, 0, Bytes(20, 0)), "No MPEG audio frame found"},
        {"mp3 free format", &mp3, withByte(frames, 2, 0x04), "Free-format MPEG audio is not supported", true},
        {"flac block past the end", &flac, concatBytes({text("fLaC"), Bytes{0x80, 0xFF, 0xFF, 0xFF}, Bytes(34, 0)}),
         "FLAC metadata block runs past the end of the file"},
        {"flac without stream info", &flac, concatBytes({text("fLaC"), flacBlock(4, Bytes(8, 0), true), flacFrames()}), "FLAC stream info missing"},
        {"flac audio that is not frames", &flac, concatBytes({text("fLaC"), flacBlock(0, Bytes(34, 0), true), Bytes(40, 0)}),
         "No FLAC audio frame after the metadata"},
        {"flac endless block chain", &flac, manyPaddingBlocks(), "Too many FLAC metadata blocks"},
        {"wav cut inside its format chunk", &wav, wave(concatBytes({text("fmt "), le32(16), Bytes(6, 1)})),
         "WAV chunk runs past the end of the file"},
        {"wav without data", &wav, wave(pcmFormat()), "WAV file without fmt or data chunk"},
        {"ogg checksum wrong", &ogg, withByte(goodOgg, 40, 0x99), "Ogg page checksum mismatch"},
        {"ogg page cut short", &ogg, Bytes(goodOgg.begin(), goodOgg.end() - 7), "Truncated Ogg page"},
        {"ogg headers never end", &ogg, Bytes(goodOgg.begin(), goodOgg.begin() + ptrdiff_t(page.size())), "Truncated Ogg headers"},
        {"ogg other codec", &ogg, oggPage(2, 0, 1, 0, {7}, text("\x80theora")), "Only Ogg Vorbis and Opus audio can be cleaned", true},
        {"ogg two streams at once", &ogg, concatBytes({page, oggPage(2, 0, 2, 0, lacingOf(kVorbisId.size()), kVorbisId)}),
         "Multiplexed Ogg streams are not supported", true},
    };
    for (const Hostile &h : cases) {
        MemorySource source(h.bytes);
        MemoryTarget target;
        try {
            h.handler->sanitize(source, target);
            // Reached only when sanitize returns normally. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << h.name << ": accepted";
        } catch (const UnsupportedContent &e) {
            // The type of exception is checked along with its exact message, so a file reported as
            // damaged when it is merely unsupported fails here, and the other way round below.
            EXPECT_TRUE(h.unsupported) << h.name << ": " << e.what();
            EXPECT_EQ(e.message(), h.message) << h.name;
        } catch (const FormatError &e) {
            EXPECT_FALSE(h.unsupported) << h.name << ": " << e.what();
            EXPECT_EQ(e.message(), h.message) << h.name;
        }
    }
}

// The pipeline leaves nothing behind when a handler refuses a file halfway through the copy.
TEST(AudioHandlers, ARefusedFileLeavesNoCopy)
{
    TempDir dir;
    // The output folder exists before the run, so the final check covers whatever the pipeline put
    // there, under any name.
    fs::create_directories(dir / "out");
    const fs::path bad = dir / "cut.ogg";
    const Bytes stream = vorbisStream(3, vorbisComment({"ARTIST=x"}));
    // Only the last page is cut by 7 bytes. The headers and the earlier audio pages are sound, so
    // the damage shows up late in the walk.
    writeFileBytes(bad, Bytes(stream.begin(), stream.end() - 7));
    // run() turns the handler's exception into a report: failed status, the format that was
    // detected and the handler's message word for word.
    const CleanReport r = CleanPipeline().run(bad, dir / "out");
    EXPECT_EQ(r.status, CleanStatus::failed);
    EXPECT_EQ(r.format, MediaFormat::ogg);
    EXPECT_EQ(r.error, "Truncated Ogg page");
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST(AudioDetection, RecognisesEachContainerFromItsFirstBytes)
{
    // The near misses differ by a few bits. 0xFF 0xF1 has the sync bits, but its layer bits are
    // 00, which marks ADTS; 0xEB carries the reserved version 01. RIFF alone is not enough either,
    // the type at byte 8 has to be WAVE.
    const struct {
        const char *name;
        Bytes head;
        MediaFormat format;
    } cases[] = {
        {"id3", text("ID3\x04\0\0\0\0\0\0"), MediaFormat::mp3},
        {"mpeg frame", mpegFrames(1), MediaFormat::mp3},
        {"adts aac", Bytes{0xFF, 0xF1, 0x50, 0x80, 0, 0}, MediaFormat::unknown},
        {"reserved mpeg version", Bytes{0xFF, 0xEB, 0x90, 0x64}, MediaFormat::unknown},
        {"flac", text("fLaC\0\0\0\x22"), MediaFormat::flac},
        {"ogg", text("OggS\0\x02"), MediaFormat::ogg},
        {"wav", wave({}), MediaFormat::wav},
        {"rf64", text("RF64\xff\xff\xff\xffWAVE"), MediaFormat::wav},
        {"riff of another kind", text("RIFF\4\0\0\0AIFF"), MediaFormat::unknown},
    };
    for (const auto &c : cases) EXPECT_EQ(FormatDetector::detectBytes(c.head), c.format) << c.name;

    TempDir dir;
    const fs::path tagged = dir / "tagged.flac";
    // The bytes begin with ID3, which alone would mean MP3, so detection has to look behind the
    // tag. With its footer the tag takes 10 + 30 + 10 = 50 bytes; a skip that forgot the footer
    // would land 10 bytes before fLaC.
    writeFileBytes(tagged, concatBytes({id3Tag(4, 0x10, Bytes(30, 0), true), text("fLaC"), flacStreamInfo()}));
    EXPECT_EQ(FormatDetector::detect(tagged), MediaFormat::flac);
    const fs::path mp3File = dir / "tagged.mp3";
    // The counterpart without a footer: 40 bytes of tag and then an MPEG frame, so skipping the
    // tag must still end in MP3.
    writeFileBytes(mp3File, concatBytes({id3Tag(4, 0, Bytes(30, 0)), mpegFrames(1)}));
    EXPECT_EQ(FormatDetector::detect(mp3File), MediaFormat::mp3);
}
