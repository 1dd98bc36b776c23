#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/formats/avi_handler.h"
#include "riff_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_view_literals;

namespace {

Bytes list(std::string_view type, std::initializer_list<Bytes> children)
{
    Bytes data = text(type);
    for (const Bytes &c : children) data.insert(data.end(), c.begin(), c.end());
    return riffChunk("LIST", data);
}

Bytes avi(std::initializer_list<Bytes> chunks)
{
    Bytes body = text("AVI ");
    for (const Bytes &c : chunks) body.insert(body.end(), c.begin(), c.end());
    return concatBytes({text("RIFF"), le32(uint32_t(body.size())), body});
}

// The header list holds its own IDIT, which becomes JUNK of the same size.
const Bytes kHeader = list("hdrl", {riffChunk("avih", Bytes(56, 1)), riffChunk("IDIT", text("inside"))});
const Bytes kHeaderCleaned = list("hdrl", {riffChunk("avih", Bytes(56, 1)), riffChunk("JUNK", Bytes(6, 0))});
const Bytes kMovie = list("movi", {riffChunk("00dc", Bytes(5, 7)), riffChunk("01wb", Bytes(4, 8))});
const Bytes kIndex = riffChunk("idx1", Bytes(16, 2));

const AviHandler kAvi;

}  // namespace

TEST(AviHandler, InfoListAndDateAreRemoved)
{
    const Bytes info = list("INFO", {riffChunk("ISFT", text("Lavf59.27.100\0"sv)), riffChunk("INAM", text("Secret")),
                                     riffChunk("IXYZ", text("odd")), riffChunk("ICRD", text("2023-01-02"))});
    const Bytes idit = riffChunk("IDIT", text("Mon Jan 02 03:04:05 2023\n\0"sv));
    const Bytes file = concatBytes({avi({kHeader, info, idit, riffChunk("JUNK", Bytes(3, 0)), kMovie, kIndex}), text("tail")});
    const Cleaned c = cleanWith(kAvi, file);
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("dateTime(IDIT) 14 [IDIT=inside]",
                            "container(LIST INFO) " + std::to_string(info.size()) +
                                " [Software=Lavf59.27.100] [Title=Secret] [IXYZ=odd] [Creation date=2023-01-02]",
                            "dateTime(IDIT) 34 [IDIT=Mon Jan 02 03:04:05 2023]"));
    const Bytes expected = avi({kHeaderCleaned, riffChunk("JUNK", Bytes(3, 0)), kMovie, kIndex});
    EXPECT_EQ(c.out, expected);
    EXPECT_EQ(u32le(c.out, 4), u32le(file, 4) - info.size() - idit.size());
    EXPECT_THAT(cleanWith(kAvi, c.out).result.findings, IsEmpty());
}

TEST(AviHandler, InfoEntriesAreBounded)
{
    Bytes data = text("INFO");
    for (int i = 0; i < 45; ++i) {
        const Bytes s = riffChunk("ICMT", text("c"));
        data.insert(data.end(), s.begin(), s.end());
    }
    // A sub-chunk that runs past its list ends the reading.
    const Bytes broken = riffChunk("LIST", concatBytes({text("INFO"), riffChunk("INAM", text("ok")), text("IART"), le32(99)}));
    EXPECT_EQ(cleanWith(kAvi, avi({riffChunk("LIST", data)})).result.findings.at(0).entries.size(), 40u);
    EXPECT_THAT(cleanWith(kAvi, avi({broken})).result.findings.at(0).entries, ElementsAre(MetadataEntry{"Title", "ok"}));
    // A list too short for its type is copied.
    const Bytes tiny = avi({riffChunk("LIST", text("IN"))});
    EXPECT_EQ(cleanWith(kAvi, tiny).out, tiny);
}

TEST(AviHandler, RiffEndCutsTheCopy)
{
    // A RIFF size shorter than the file: what follows is neither reported nor written; an odd
    // last chunk whose pad byte lies past the RIFF end is copied without it.
    Bytes file = avi({kHeaderCleaned, riffChunk("JUNK", Bytes(3, 0))});
    file[4] = uint8_t(file[4] - 1);
    file.push_back(0x55);
    const Cleaned c = cleanWith(kAvi, file);
    EXPECT_THAT(c.result.findings, IsEmpty());
    EXPECT_EQ(c.out.size(), file.size() - 2);
    EXPECT_EQ(u32le(c.out, 4) + 8, c.out.size());
}

TEST(AviHandler, DamagedFilesFailWithTheirMessage)
{
    Bytes cut = avi({kHeader, kMovie});
    cut.resize(cut.size() - 3);
    const struct {
        const char *name;
        Bytes file;
        const char *error;
    } cases[] = {
        {"short", text("RIFF\4\0\0\0AVI"sv), "Not an AVI"},
        {"webp", text("RIFF\4\0\0\0WEBP"sv), "Not an AVI"},
        {"chunk past the end", cut, "Truncated AVI"},
        {"size near 4 GiB", concatBytes({text("RIFF\xFF\xFF\xFF\xFF" "AVI JUNK\xF0\xFF\xFF\xFF"sv), Bytes(4, 0)}), "Truncated AVI"},
        // The rest of a recording past 1 GB would be lost from the copy.
        {"OpenDML extension", concatBytes({avi({kHeader, kMovie}), riffChunk("RIFF", concatBytes({text("AVIX"), kMovie}))}),
         "unsupported: AVI files longer than 1 GB (OpenDML) cannot be cleaned yet"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(kAvi, c.file), c.error);
    }
}

// ffmpeg writes an OpenDML super index in each stream list: absolute positions of the "ix##"
// chunks inside "movi". With INFO removed before "movi", they must still point at those chunks.
TEST(AviHandler, SuperIndexFollowsTheRemovedChunks)
{
    const auto superIndex = [](uint64_t first, uint64_t second) {
        Bytes data = {4, 0, 0, 0};  // four longs per entry, index of indexes
        for (const Bytes &b : {le32(2), text("00dc"), Bytes(12, 0)}) data.insert(data.end(), b.begin(), b.end());
        for (const uint64_t offset : {first, second}) {
            for (int i = 0; i < 8; ++i) data.push_back(uint8_t(offset >> (8 * i)));
            for (const Bytes &b : {le32(24), le32(1)}) data.insert(data.end(), b.begin(), b.end());
        }
        return riffChunk("indx", data);
    };
    const Bytes info = list("INFO", {riffChunk("ISFT", text("Lavf59.27.100\0"sv))});
    const Bytes movie = list("movi", {riffChunk("00dc", Bytes(5, 7)), riffChunk("ix00", Bytes(16, 3)),
                                      riffChunk("00dc", Bytes(6, 7)), riffChunk("ix00", Bytes(16, 4))});
    const auto build = [&](uint64_t first, uint64_t second) {
        const Bytes header = list("hdrl", {riffChunk("avih", Bytes(56, 1)),
                                           list("strl", {riffChunk("strh", Bytes(56, 0)), superIndex(first, second)})});
        return avi({header, info, movie, kIndex});
    };
    const Bytes probe = build(0, 0);
    const uint64_t first = uint64_t(indexOfBytes(probe, "ix00"sv));
    const uint64_t second = uint64_t(indexOfBytes(probe, "ix00"sv, first + 1));
    const Bytes file = build(first, second);

    const Cleaned c = cleanWith(kAvi, file);
    const int64_t indx = indexOfBytes(c.out, "indx"sv);
    ASSERT_GT(indx, 0);
    const auto offsetAt = [&](size_t entry) {
        const size_t at = size_t(indx) + 8 + 24 + entry * 16;
        return uint64_t(u32le(c.out, at)) | (uint64_t(u32le(c.out, at + 4)) << 32);
    };
    EXPECT_EQ(offsetAt(0), first - info.size());
    EXPECT_EQ(offsetAt(1), second - info.size());
    EXPECT_TRUE(startsWithAscii(c.out, int64_t(offsetAt(0)), "ix00"));
    EXPECT_TRUE(startsWithAscii(c.out, int64_t(offsetAt(1)), "ix00"));
    // Nothing else in the header moves.
    EXPECT_EQ(c.out.size(), file.size() - info.size());
}

// Players index into the header list, so what it holds about the camera and the moment of capture
// becomes JUNK of the same size: no position in the file moves.
TEST(AviHandler, HeaderDatesAndVendorDataBecomeJunk)
{
    const Bytes vendor = concatBytes({text("AVIF"), Bytes(4, 0), text("FUJIFILM\0FinePix\0\x01\x02SN ABC12345"sv)});
    const Bytes strd = riffChunk("strd", vendor);
    const Bytes strn = riffChunk("strn", text("Phone cam\0"sv));
    const Bytes idit = riffChunk("IDIT", text("Mon Jan 02 03:04:05 2023\n\0"sv));
    const Bytes info = list("INFO", {riffChunk("INAM", text("Secret"))});
    const Bytes video = list("strl", {riffChunk("strh", Bytes(56, 0)), riffChunk("strf", Bytes(40, 0)), strd, strn});
    // The audio stream's chunks carry no such data; they, and the stream headers, stay as they are.
    const Bytes audio = list("strl", {riffChunk("strh", Bytes(56, 3)), riffChunk("strf", Bytes(16, 4)),
                                      riffChunk("JUNK", Bytes(12, 0))});
    const Bytes header = list("hdrl", {riffChunk("avih", Bytes(56, 1)), video, audio, idit, info});
    const Bytes file = avi({header, kMovie, kIndex});

    const Cleaned c = cleanWith(kAvi, file);
    EXPECT_THAT(describeFindings(c.result.findings),
                ElementsAre("device(strd) " + std::to_string(strd.size()) + " [strd=AVIF FUJIFILM FinePix SN ABC12345]",
                            "comment(strn) " + std::to_string(strn.size()) + " [Stream name=Phone cam]",
                            "dateTime(IDIT) " + std::to_string(idit.size()) + " [IDIT=Mon Jan 02 03:04:05 2023]",
                            "container(LIST INFO) " + std::to_string(info.size()) + " [Title=Secret]"));
    const auto junk = [](const Bytes &chunk) { return riffChunk("JUNK", Bytes(chunk.size() - 8 - (chunk.size() % 2), 0)); };
    const Bytes expected = avi({list("hdrl", {riffChunk("avih", Bytes(56, 1)),
                                              list("strl", {riffChunk("strh", Bytes(56, 0)), riffChunk("strf", Bytes(40, 0)),
                                                            junk(strd), junk(strn)}),
                                              audio, junk(idit), riffChunk("JUNK", Bytes(info.size() - 8, 0))}),
                                kMovie, kIndex});
    ASSERT_EQ(expected.size(), file.size());
    EXPECT_EQ(c.out, expected);
    const Cleaned again = cleanWith(kAvi, c.out);
    EXPECT_THAT(again.result.findings, IsEmpty());
    EXPECT_EQ(again.out, c.out);
}

TEST(AviHandler, HeaderWalkStopsAtABrokenChunk)
{
    // A chunk claiming more than its list holds ends the walk; what lies before it is still cleaned.
    const Bytes broken = concatBytes({text("strd"), le32(999), text("FUJI")});
    const Bytes header = list("hdrl", {riffChunk("IDIT", text("date")), broken});
    const Cleaned c = cleanWith(kAvi, avi({header, kMovie}));
    EXPECT_THAT(describeFindings(c.result.findings), ElementsAre("dateTime(IDIT) 12 [IDIT=date]"));
    EXPECT_EQ(c.out, avi({list("hdrl", {riffChunk("JUNK", Bytes(4, 0)), broken}), kMovie}));
}
