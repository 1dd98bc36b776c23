#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/formats/matroska_handler.h"
#include "matroska_builder.h"
#include "png_builder.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr uint32_t kSegment = 0x18538067, kInfo = 0x1549A966, kTracks = 0x1654AE6B, kTrackEntry = 0xAE,
                   kTags = 0x1254C367, kCluster = 0x1F43B675, kCrc = 0xBF, kAttachments = 0x1941A469,
                   kSeekHead = 0x114D9B74, kCues = 0x1C53BB6B;

const Bytes kCrcElement = ebml(kCrc, {1, 2, 3, 4});
const Bytes kCluster1 = ebml(kCluster, joined({ebml(0xE7, {0}), ebml(0xA3, {0x81, 0, 0, 0x80, 9, 9, 9})}));

Bytes dateUtc(int64_t ns)
{
    Bytes d(8);
    for (int i = 0; i < 8; ++i) d[size_t(i)] = uint8_t(uint64_t(ns) >> (56 - 8 * i));
    return ebml(0x4461, d);
}

Bytes mkv(std::initializer_list<Bytes> children)
{
    Bytes body;
    for (const Bytes &c : children) body.insert(body.end(), c.begin(), c.end());
    return joined({ebmlHeader(), ebml(kSegment, body)});
}

std::string planError(const Bytes &file)
{
    try {
        MatroskaHandler::planBytes(file);
    } catch (const FormatError &e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(MatroskaHandler, MetadataBecomesVoidOfTheSameSize)
{
    const Bytes title = ebmlText(0x7BA9, "Secret title");
    const Bytes info = ebml(kInfo, joined({kCrcElement, ebml(0x2AD7B1, {0x0F, 0x42, 0x40}), title,
                                           ebmlText(0x4D80, "libebml"), ebmlText(0x5741, "mkvmerge"),
                                           dateUtc(694321445000000000), ebmlText(0x7384, "holiday.mkv")}));
    const Bytes trackName = ebmlText(0x536E, "My cam");
    const Bytes tracks = ebml(kTracks, joined({kCrcElement, ebml(kTrackEntry, joined({ebml(0xD7, {1}), trackName})),
                                               ebml(kTrackEntry, joined({ebml(0xD7, {2})}))}));
    const Bytes tags = ebml(kTags, ebml(0x7373, ebml(0x67C8, ebmlText(0x45A3, "ARTIST"))));
    const Bytes file = mkv({ebml(kSeekHead, {}), info, tracks, tags, kCluster1, ebml(kCues, {})});

    const MatroskaPlan plan = MatroskaHandler::planBytes(file);
    EXPECT_THAT(describeFindings(plan.result.findings),
                ElementsAre("comment(Title) 15 [Title=Secret title]", "device(MuxingApp) 10 [MuxingApp=libebml]",
                            "device(WritingApp) 11 [WritingApp=mkvmerge]",
                            "dateTime(DateUTC) 11 [DateUTC=2023-01-02 03:04:05]",
                            "comment(SegmentFilename) 14 [SegmentFilename=holiday.mkv]",
                            "comment(Track name) 9 [Track name=My cam]", "container(Tags) " + std::to_string(tags.size())));
    EXPECT_TRUE(plan.result.caveats.empty());
    // Six values, the Info and Tracks CRC-32s and the Tags, in file order.
    ASSERT_EQ(plan.targets.size(), 9u);
    EXPECT_EQ(plan.targets[0].offset, size_t(indexOfBytes(file, info)) + 4 + 1);
    EXPECT_EQ(plan.targets[0].length, kCrcElement.size());

    TempDir dir;
    writeFileBytes(dir / "in.mkv", file);
    const HandlerResult r = MatroskaHandler().sanitize(dir / "in.mkv", dir / "out.mkv", CleanOptions::cleaning());
    EXPECT_EQ(r.findings, plan.result.findings);
    const Bytes out = slurp(dir / "out.mkv");
    ASSERT_EQ(out.size(), file.size());
    Bytes expected = file;
    for (const VoidTarget &t : plan.targets) {
        Bytes v = MatroskaHandler::voidElement(t.length);
        v.resize(size_t(t.length), 0);
        std::copy(v.begin(), v.end(), expected.begin() + ptrdiff_t(t.offset));
    }
    EXPECT_EQ(out, expected);
    for (const char *gone : {"Secret", "libebml", "mkvmerge", "holiday", "My cam", "ARTIST"}) {
        EXPECT_EQ(indexOfBytes(out, std::string_view(gone)), -1) << gone;
    }
    EXPECT_THAT(MatroskaHandler().scan(dir / "out.mkv", CleanOptions::cleaning()).findings, IsEmpty());
    EXPECT_EQ(MatroskaHandler().scan(dir / "in.mkv", CleanOptions::inspection()).findings, plan.result.findings);
}

TEST(MatroskaHandler, LargeFileIsCopiedWholeWithVoidsBetweenThePieces)
{
    // Metadata at the start, in the middle and at the end of a file of several copy pieces.
    const Bytes block = ebml(0xA3, Bytes(MatroskaHandler::kCopyPiece + 12345, 0x5A));
    const Bytes file = mkv({ebml(kInfo, ebmlText(0x7BA9, "first")), ebml(kCluster, block),
                            ebml(kTags, ebmlText(0x45A3, "middle")), ebml(kCluster, joined({block, block})),
                            ebml(kTags, ebmlText(0x45A3, "last"))});
    const MatroskaPlan plan = MatroskaHandler::planBytes(file);
    ASSERT_EQ(plan.targets.size(), 3u);
    Bytes expected = file;
    for (const VoidTarget &t : plan.targets) {
        Bytes v = MatroskaHandler::voidElement(t.length);
        v.resize(size_t(t.length), 0);
        std::copy(v.begin(), v.end(), expected.begin() + ptrdiff_t(t.offset));
    }
    TempDir dir;
    writeFileBytes(dir / "in.mkv", file);
    MatroskaHandler().sanitize(dir / "in.mkv", dir / "out.mkv", CleanOptions::cleaning());
    EXPECT_TRUE(slurp(dir / "out.mkv") == expected);
}

TEST(MatroskaHandler, VoidElementsFillTheirLength)
{
    EXPECT_EQ(MatroskaHandler::voidElement(2), (Bytes{0xEC, 0x80}));
    EXPECT_EQ(MatroskaHandler::voidElement(128), (Bytes{0xEC, 0xFE}));
    // 126 data bytes would be the reserved all-ones value in one byte, so two size bytes are used.
    EXPECT_EQ(MatroskaHandler::voidElement(129), (Bytes{0xEC, 0x40, 0x7E}));
    EXPECT_EQ(MatroskaHandler::voidElement(3), (Bytes{0xEC, 0x81}));
    EXPECT_EQ(MatroskaHandler::voidElement(1 + 8 + 100000000).size(), 1u + 4u);
    for (const uint64_t tooSmall : {0, 1}) {
        EXPECT_THROW(
            try { MatroskaHandler::voidElement(tooSmall); } catch (const FormatError &e) {
                EXPECT_STREQ(e.what(), "Element too small to void");
                throw;
            },
            FormatError);
    }
}

TEST(MatroskaHandler, DatesAndOtherValues)
{
    const struct {
        Bytes element;
        const char *shown;
    } cases[] = {
        {dateUtc(0), "2001-01-01 00:00:00"},
        {dateUtc(-1), "2000-12-31 23:59:59"},
        {dateUtc(-978307200LL * 1000000000LL), "1970-01-01 00:00:00"},
        {ebml(0x4461, {1, 2, 3}), "\x01\x02\x03"},
        {ebmlText(0x7BA9, std::string(500, 't')), ""},
    };
    for (const auto &c : cases) {
        const MatroskaPlan plan = MatroskaHandler::planBytes(mkv({ebml(kInfo, c.element)}));
        ASSERT_EQ(plan.result.findings.size(), 1u);
        const std::string value = plan.result.findings[0].entries.at(0).value;
        if (std::string(c.shown).empty()) {
            EXPECT_EQ(value, std::string(160, 't') + "\xE2\x80\xA6");
        } else {
            EXPECT_EQ(value, clipText(c.shown));
        }
    }
}

TEST(MatroskaHandler, LiveRecordingsWithUnknownSizes)
{
    const Bytes title = ebmlText(0x7BA9, "Live");
    // Unknown-size Segment and Clusters; each Cluster ends at the next Segment-level element.
    const Bytes cluster = ebmlUnknown(kCluster, joined({ebml(0xE7, {0}), ebml(0xA3, {0x81, 0, 0, 0x80, 7})}));
    const Bytes file = joined({ebmlHeader(), ebmlUnknown(kSegment, joined({ebml(kInfo, title), cluster, cluster,
                                                                            ebml(kTags, {}), cluster}))});
    const MatroskaPlan plan = MatroskaHandler::planBytes(file);
    EXPECT_THAT(describeFindings(plan.result.findings), ElementsAre("comment(Title) 7 [Title=Live]", "container(Tags) 5"));

    const Bytes attachments = ebml(kAttachments, ebml(0x61A7, ebmlText(0x466E, "font.ttf")));
    const CaveatSet caveats = MatroskaHandler::planBytes(mkv({attachments})).result.caveats;
    EXPECT_THAT(std::vector<CleanCaveat>(caveats.begin(), caveats.end()), ElementsAre(CleanCaveat::attachmentsKept));
}

TEST(MatroskaHandler, DamagedFilesFailWithTheirMessage)
{
    Bytes truncated = mkv({kCluster1});
    truncated.pop_back();
    Bytes overrun = mkv({ebml(kInfo, {}), kCluster1});
    overrun[overrun.size() - kCluster1.size() + 4] = 0x80 | 0x7E;  // the Cluster's size
    const Bytes brokenEntry = ebml(kTrackEntry, {0x53, 0x6E, 0x85, 'a'});
    const struct {
        const char *name;
        Bytes file;
        const char *error;
    } cases[] = {
        {"one byte", {0x1A}, "Not a Matroska/WebM file"},
        {"not EBML", joined({ebml(0x4286, {1}), ebml(kSegment, {})}), "Not a Matroska/WebM file"},
        {"unknown-size header", joined({ebmlUnknown(0x1A45DFA3, {}), ebml(kSegment, {})}), "Not a Matroska/WebM file"},
        {"header alone", ebmlHeader(), "Missing Segment"},
        {"cluster instead", joined({ebmlHeader(), kCluster1}), "Missing Segment"},
        {"segment past the end", truncated, "Truncated Segment"},
        {"child past the segment", overrun, "Element overruns Segment"},
        {"unknown-size tags", mkv({ebmlUnknown(kTags, {})}), "Unknown-size element"},
        {"unknown size in a live cluster", mkv({ebmlUnknown(kCluster, ebmlUnknown(0xA0, {}))}), "Nested unknown size"},
        {"unknown-size tracks", mkv({ebmlUnknown(kTracks, {})}), "Unknown-size Tracks"},
        {"tracks child too long", mkv({ebml(kTracks, {0xAE, 0x85, 1})}), "Corrupt Tracks element"},
        {"tracks child bad id", mkv({ebml(kTracks, {0x00, 0x80})}), "Corrupt Tracks element"},
        {"unknown-size info", mkv({ebmlUnknown(kInfo, {})}), "Unknown-size master"},
        {"unknown-size track entry", mkv({ebml(kTracks, ebmlUnknown(kTrackEntry, {}))}), "Corrupt Tracks element"},
        {"info child too long", mkv({ebml(kInfo, {0x7B, 0xA9, 0x85, 'a'})}), "Corrupt master element"},
        {"track entry child too long", mkv({ebml(kTracks, brokenEntry)}), "Corrupt master element"},
        {"five-byte id", mkv({Bytes{0x08, 0x80}}), "Corrupt EBML element id"},
        {"zero size byte", mkv({Bytes{0xEC, 0x00}}), "Corrupt EBML element size"},
        {"size cut", mkv({Bytes{0x1F, 0x43, 0xB6, 0x75, 0x01}}), "Corrupt EBML element size"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planError(c.file), c.error);
    }
}

TEST(MatroskaHandler, PipelineReportsAttachmentsAsCaveat)
{
    TempDir dir;
    fs::create_directories(dir / "out");
    writeFileBytes(dir / "a.mkv", mkv({ebml(kInfo, ebmlText(0x7BA9, "T")), ebml(kAttachments, {}), kCluster1}));
    const CleanReport r = CleanPipeline().run(dir / "a.mkv", dir / "out");
    EXPECT_EQ(r.status, CleanStatus::cleanedWithCaveats) << r.toJson();
    EXPECT_EQ(r.format, MediaFormat::matroska);
    EXPECT_TRUE(r.residual.empty());
    ASSERT_TRUE(r.outputPath);
    EXPECT_EQ(fs::path(*r.outputPath).extension(), ".mkv");
}
