/*
 * Feeds small hand-built files to the Matroska handler and compares the results byte for byte. A
 * plan made from bytes in memory shows the findings, the ranges to void and the rewrites, while a
 * sanitize run writes a real copy. The expected copy is made from the input by overwriting just
 * the parts that should change, so a stray change elsewhere fails too. Copies are then scanned
 * again to see that nothing sensitive is still reported. Damaged input must fail with its exact
 * message, and a few tests run the whole pipeline for the final status.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/formats/jpeg_handler.h"
#include "features/cleaner/data/formats/matroska_handler.h"
#include "jpeg_builder.h"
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

// The four bytes are not computed from any parent. The tests expect a CRC-32 to be voided when its
// parent changes, not to be checked.
const Bytes kCrcElement = ebml(kCrc, {1, 2, 3, 4});
// A timestamp of 0 and a SimpleBlock: track 1 (0x81), a two-byte relative time, the keyframe flag
// 0x80 and three bytes of payload. The whole Cluster is 17 bytes, 5 of them header.
const Bytes kCluster1 = ebml(kCluster, joined({ebml(0xE7, {0}), ebml(0xA3, {0x81, 0, 0, 0x80, 9, 9, 9})}));

// DateUTC counts signed nanoseconds from the start of 2001, big-endian. The cast to unsigned makes
// the shifts well defined for earlier dates: -1 becomes eight FF bytes.
Bytes dateUtc(int64_t ns)
{
    Bytes d(8);
    for (int i = 0; i < 8; ++i) d[size_t(i)] = uint8_t(uint64_t(ns) >> (56 - 8 * i));
    return ebml(0x4461, d);
}

// Gives the Segment a known size; tests for live files build theirs with ebmlUnknown() instead.
Bytes mkv(std::initializer_list<Bytes> children)
{
    Bytes body;
    for (const Bytes &c : children) body.insert(body.end(), c.begin(), c.end());
    return joined({ebmlHeader(), ebml(kSegment, body)});
}

// The innermost atom counts as well: a depth of 1 is a single empty atom, and 40 wraps it 39
// times.
Bytes deepAtoms(int depth)
{
    Bytes atom = ebml(0xB6, {});
    for (int i = 1; i < depth; ++i) atom = ebml(0xB6, atom);
    return atom;
}

// Returns a text instead of failing when nothing is thrown, so the comparison in the table test
// shows it next to the expected message. Exceptions of other types pass through to the test
// framework.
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

// Covers the common metadata in one file, together with parts that must survive: the timestamp
// scale, the track numbers, a track without a name, the Cluster and empty SeekHead and Cues
// elements.
TEST(MatroskaHandler, MetadataBecomesVoidOfTheSameSize)
{
    const Bytes title = ebmlText(0x7BA9, "Secret title");
    // The date is 694321445 seconds after the start of 2001: 8036 days lead to 2 January 2023, and
    // the remaining 11045 seconds are 03:04:05.
    const Bytes info = ebml(kInfo, joined({kCrcElement, ebml(0x2AD7B1, {0x0F, 0x42, 0x40}), title,
                                           ebmlText(0x4D80, "libebml"), ebmlText(0x5741, "mkvmerge"),
                                           dateUtc(694321445000000000), ebmlText(0x7384, "holiday.mkv")}));
    const Bytes trackName = ebmlText(0x536E, "My cam");
    const Bytes tracks = ebml(kTracks, joined({kCrcElement, ebml(kTrackEntry, joined({ebml(0xD7, {1}), trackName})),
                                               ebml(kTrackEntry, joined({ebml(0xD7, {2})}))}));
    const Bytes tags = ebml(kTags, ebml(0x7373, ebml(0x67C8, ebmlText(0x45A3, "ARTIST"))));
    const Bytes file = mkv({ebml(kSeekHead, {}), info, tracks, tags, kCluster1, ebml(kCues, {})});

    const MatroskaPlan plan = MatroskaHandler::planBytes(file);
    // The number in each line is the size of the whole element, header included: the Title takes 2
    // id bytes, 1 size byte and 12 characters, so 15.
    EXPECT_THAT(describeFindings(plan.result.findings),
                ElementsAre("comment(Title) 15 [Title=Secret title]", "device(MuxingApp) 10 [MuxingApp=libebml]",
                            "device(WritingApp) 11 [WritingApp=mkvmerge]",
                            "dateTime(DateUTC) 11 [DateUTC=2023-01-02 03:04:05]",
                            "comment(SegmentFilename) 14 [SegmentFilename=holiday.mkv]",
                            "comment(Track name) 9 [Track name=My cam]", "container(Tags) " + std::to_string(tags.size())));
    EXPECT_TRUE(plan.result.caveats.empty());
    // Six values, the Info and Tracks CRC-32s and the Tags, in file order.
    ASSERT_EQ(plan.targets.size(), 9u);
    // The first target is the CRC-32 at the start of Info, behind a 4-byte id and a 1-byte size.
    // It has to go because the checksum no longer matches once other children are voided.
    EXPECT_EQ(plan.targets[0].offset, size_t(indexOfBytes(file, info)) + 4 + 1);
    EXPECT_EQ(plan.targets[0].length, kCrcElement.size());

    TempDir dir;
    writeFileBytes(dir / "in.mkv", file);
    const HandlerResult r = MatroskaHandler().sanitize(dir / "in.mkv", dir / "out.mkv", CleanOptions::cleaning());
    EXPECT_EQ(r.findings, plan.result.findings);
    const Bytes out = slurp(dir / "out.mkv");
    ASSERT_EQ(out.size(), file.size());
    // voidElement() returns just the header, so the rest of the range is filled with zeros here.
    // Comparing whole files then shows that no byte outside the targets has changed.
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
    // Void elements must not be reported as metadata, or a cleaned file could never pass its
    // second scan.
    EXPECT_THAT(MatroskaHandler().scan(dir / "out.mkv", CleanOptions::cleaning()).findings, IsEmpty());
    // The inspection scan must list the same findings as the cleaning plan, so a user is shown
    // what cleaning would act on.
    EXPECT_EQ(MatroskaHandler().scan(dir / "in.mkv", CleanOptions::inspection()).findings, plan.result.findings);
}

// A block is longer than one copy piece, so copying has to continue over piece borders between the
// voids. The odd extra length shifts the later elements away from round piece offsets.
TEST(MatroskaHandler, LargeFileIsCopiedWholeWithVoidsBetweenThePieces)
{
    // Metadata at the start, in the middle and at the end of a file of several copy pieces.
    const Bytes block = ebml(0xA3, Bytes(MatroskaHandler::kCopyPiece + 12345, 0x5A));
    const Bytes file = mkv({ebml(kInfo, ebmlText(0x7BA9, "first")), ebml(kCluster, block),
                            ebml(kTags, ebmlText(0x45A3, "middle")), ebml(kCluster, joined({block, block})),
                            ebml(kTags, ebmlText(0x45A3, "last"))});
    const MatroskaPlan plan = MatroskaHandler::planBytes(file);
    // The Title and the two Tags elements; Info has no CRC-32 here that would add a fourth.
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
    // Two bytes are the minimum: the id EC and a size field that says zero.
    EXPECT_EQ(MatroskaHandler::voidElement(2), (Bytes{0xEC, 0x80}));
    // 2 header bytes and 126 data bytes, the most that a one-byte size can state.
    EXPECT_EQ(MatroskaHandler::voidElement(128), (Bytes{0xEC, 0xFE}));
    // 126 data bytes would be the reserved all-ones value in one byte, so two size bytes are used.
    EXPECT_EQ(MatroskaHandler::voidElement(129), (Bytes{0xEC, 0x40, 0x7E}));
    EXPECT_EQ(MatroskaHandler::voidElement(3), (Bytes{0xEC, 0x81}));
    // The result is the header alone, so voiding a huge element needs no equally huge buffer.
    // Three size bytes reach about 2 million, so this length takes four.
    EXPECT_EQ(MatroskaHandler::voidElement(1 + 8 + 100000000).size(), 1u + 4u);
    for (const uint64_t tooSmall : {0, 1}) {
        // EXPECT_THROW checks the exception's type but not its text. The inner catch compares the
        // message and throws again, so both are tested.
        EXPECT_THROW(
            try { MatroskaHandler::voidElement(tooSmall); } catch (const FormatError &e) {
                EXPECT_STREQ(e.what(), "Element too small to void");
                throw;
            },
            FormatError);
    }
}

// One nanosecond before 2001 must round down to 23:59:59; cutting off the fraction would give
// 2001-01-01 00:00:00. The third date is the Unix epoch, 978307200 seconds earlier. A DateUTC of
// three bytes is no valid date, so its bytes are shown as text.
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
            // A title of 500 characters is cut to 160 and ends with the three UTF-8 bytes of an
            // ellipsis.
            EXPECT_EQ(value, std::string(160, 't') + "\xE2\x80\xA6");
        } else {
            // Going through clipText() keeps this test from fixing how control characters are
            // displayed.
            EXPECT_EQ(value, clipText(c.shown));
        }
    }
}

// An unknown size gives no end to jump to, so the handler has to recognise where a Cluster stops.
// The Tags element between two Clusters would be missed if the Cluster before it swallowed it.
TEST(MatroskaHandler, LiveRecordingsWithUnknownSizes)
{
    const Bytes title = ebmlText(0x7BA9, "Live");
    // Unknown-size Segment and Clusters; each Cluster ends at the next Segment-level element.
    const Bytes cluster = ebmlUnknown(kCluster, joined({ebml(0xE7, {0}), ebml(0xA3, {0x81, 0, 0, 0x80, 7})}));
    const Bytes file = joined({ebmlHeader(), ebmlUnknown(kSegment, joined({ebml(kInfo, title), cluster, cluster,
                                                                            ebml(kTags, {}), cluster}))});
    const MatroskaPlan plan = MatroskaHandler::planBytes(file);
    EXPECT_THAT(describeFindings(plan.result.findings), ElementsAre("comment(Title) 7 [Title=Live]", "container(Tags) 5"));

    // A file name alone is enough for the caveat; this AttachedFile has neither a media type nor
    // data.
    const Bytes attachments = ebml(kAttachments, ebml(0x61A7, ebmlText(0x466E, "font.ttf")));
    const CaveatSet caveats = MatroskaHandler::planBytes(mkv({attachments})).result.caveats;
    EXPECT_THAT(std::vector<CleanCaveat>(caveats.begin(), caveats.end()), ElementsAre(CleanCaveat::attachmentsKept));
}

TEST(MatroskaHandler, DamagedFilesFailWithTheirMessage)
{
    // The Segment still states its full size, so it now ends one byte past the file.
    Bytes truncated = mkv({kCluster1});
    truncated.pop_back();
    Bytes overrun = mkv({ebml(kInfo, {}), kCluster1});
    // The Cluster is the last element, so its position is counted from the end, plus 4 for its id.
    // The new value states 126 bytes where 12 follow.
    overrun[overrun.size() - kCluster1.size() + 4] = 0x80 | 0x7E;  // the Cluster's size
    // The track name states 5 bytes (0x85) but has one. The TrackEntry around it is intact, so the
    // error must come from reading its children.
    const Bytes brokenEntry = ebml(kTrackEntry, {0x53, 0x6E, 0x85, 'a'});
    // Each file is wrong in one place, and its message tells which level noticed. Unknown sizes
    // are accepted for the Segment and its Clusters, not for the other elements tried here. A
    // first id byte of 0x08 announces five bytes, one more than Matroska ids have. A size byte of
    // 0x00 has no length marker, and 0x01 announces eight bytes where the file ends after one. The
    // deeply nested chapters check that the depth is limited, since each level costs a file just a
    // few bytes.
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
        {"attached file too long", mkv({ebml(kAttachments, {0x61, 0xA7, 0x85, 1})}), "Corrupt Attachments element"},
        {"attachment child too long", mkv({ebml(kAttachments, ebml(0x61A7, {0x46, 0x6E, 0x85, 'a'}))}),
         "Corrupt Attachments element"},
        {"chapter child too long", mkv({ebml(0x1043A770, ebml(0x45B9, {0xB6, 0x85, 1}))}), "Corrupt Chapters element"},
        {"chapters nested too deep", mkv({ebml(0x1043A770, ebml(0x45B9, deepAtoms(40)))}), "Corrupt Chapters element"},
    };
    for (const auto &c : cases) {
        // The rows share one comparison, so a failure needs the row's name to be traced.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planError(c.file), c.error);
    }
}

// An empty Attachments element already gives the caveat. It does not count as residual metadata,
// so the copy is still delivered.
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
    // The copy keeps the input's extension.
    EXPECT_EQ(fs::path(*r.outputPath).extension(), ".mkv");
}

namespace {

constexpr uint32_t kChapters = 0x1043A770, kEditionEntry = 0x45B9, kEditionDisplay = 0x4520, kEditionString = 0x4521,
                   kChapterAtom = 0xB6, kChapterDisplay = 0x80, kChapString = 0x85, kChapterTimeStart = 0x91,
                   kChapterUid = 0x73C4, kSegmentUid = 0x73A4, kAttachedFile = 0x61A7, kFileName = 0x466E,
                   kFileMediaType = 0x4660, kFileDescription = 0x467E, kFileData = 0x465C, kFileUid = 0x46AE;

// Keeps the copy's bytes next to the report, so tests do not depend on the temporary folder after
// the run.
struct Sanitized {
    HandlerResult result;
    Bytes out;
};

// The copy is read into memory before dir goes out of scope. Each call is a fresh run, which the
// UID test uses to compare two results for the same input.
Sanitized sanitized(const Bytes &file, CleanOptions options = CleanOptions::cleaning())
{
    TempDir dir;
    writeFileBytes(dir / "in.mkv", file);
    Sanitized s;
    s.result = MatroskaHandler().sanitize(dir / "in.mkv", dir / "out.mkv", options);
    s.out = slurp(dir / "out.mkv");
    return s;
}

// Reads through a real file, as a user's scan does, unlike planBytes().
HandlerResult scanned(const Bytes &file)
{
    TempDir dir;
    writeFileBytes(dir / "f.mkv", file);
    return MatroskaHandler().scan(dir / "f.mkv", CleanOptions::cleaning());
}

// Some findings are mere notes, such as a SegmentUID or a kept attachment. After cleaning they may
// remain, so tests ask for sensitive ones instead of an empty list.
bool anySensitive(const std::vector<MetadataFinding> &findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const MetadataFinding &f) { return f.sensitive; });
}

// `file` with the bytes from `at` replaced.
Bytes overwritten(Bytes file, size_t at, const Bytes &bytes)
{
    // The file's length does not change, so the range from `at` must lie inside it.
    std::copy(bytes.begin(), bytes.end(), file.begin() + ptrdiff_t(at));
    return file;
}

// What the handler should leave in place of the element: a Void header and zeros up to the same
// length. The element must have at least two bytes.
Bytes voided(const Bytes &element)
{
    Bytes v = MatroskaHandler::voidElement(element.size());
    v.resize(element.size(), 0);
    return v;
}

// Finds the first occurrence, so a part must be unique in the file to be located correctly. A
// missing part is recorded as a failure and gives 0, which keeps the caller's offsets from
// becoming negative.
size_t at(const Bytes &file, const Bytes &part)
{
    const int64_t i = indexOfBytes(file, part);
    EXPECT_GE(i, 0);
    return size_t(std::max<int64_t>(i, 0));
}

// FileUID comes after the data, so a test notices if cleaning the data moves what follows it. The
// description is left out when it is empty.
Bytes attachedFile(std::string_view name, std::string_view type, const Bytes &data, std::string_view description = {})
{
    Bytes body = joined({ebmlText(kFileName, name), ebmlText(kFileMediaType, type)});
    if (!description.empty()) body = joined({body, ebmlText(kFileDescription, description)});
    return ebml(kAttachedFile, joined({body, ebml(kFileData, data), ebml(kFileUid, {1, 2, 3})}));
}

}  // namespace

// Titles are filled with zeros rather than voided. EBML strings may be padded with zeros, so a
// reader sees an empty title while the element, its size and the chapter around it stay valid.
TEST(MatroskaHandler, ChapterAndEditionNamesAreBlankedInPlace)
{
    const Bytes edition = ebmlText(kEditionString, "Family cut");
    const Bytes first = ebmlText(kChapString, "At Alice home");
    const Bytes nested = ebmlText(kChapString, "Cake");
    // An atom inside an atom checks that the search for titles goes down into nested chapters.
    const Bytes atom = ebml(kChapterAtom, joined({ebml(kChapterUid, {1}), ebml(kChapterTimeStart, {0}),
                                                  ebml(kChapterDisplay, joined({first, ebmlText(0x437C, "eng")})),
                                                  ebml(kChapterAtom, joined({ebml(kChapterUid, {2}), ebml(kChapterTimeStart, {0x10}),
                                                                             ebml(kChapterDisplay, nested)}))}));
    // Already empty (zero padding) and a ChapString out of place: neither is a title to report.
    const Bytes blank = ebml(kChapterAtom, joined({ebml(kChapterUid, {3}), ebml(kChapterTimeStart, {0x20}),
                                                   ebml(kChapterDisplay, ebml(kChapString, Bytes(4, 0))),
                                                   ebmlText(kChapString, "stray")}));
    // Blanking a title changes the data under this checksum, so it has to be voided along with the
    // change.
    const Bytes chapterCrc = ebml(kCrc, {9, 9, 9, 9});
    const Bytes chapters =
        ebml(kChapters, joined({chapterCrc, ebml(kEditionEntry, joined({ebml(kEditionDisplay, edition), atom, blank}))}));
    // Tags aimed at a chapter and an attachment go with every other Tags element.
    const Bytes tags = ebml(kTags, ebml(0x7373, joined({ebml(0x63C0, joined({ebml(0x63C4, {1}), ebml(0x63C6, {5})})),
                                                        ebml(0x67C8, ebmlText(0x45A3, "Chapter by Bob"))})));
    const Bytes file = mkv({ebml(kInfo, ebml(0x2AD7B1, {0x0F, 0x42, 0x40})), chapters, tags, kCluster1});

    const Sanitized s = sanitized(file);
    // The titles share one finding, in file order. Its byte count adds the whole elements: 13 for
    // the edition, 15 and 6 for the chapters, 34 in all. The blank and the stray string are not
    // counted.
    EXPECT_THAT(describeFindings(s.result.findings),
                ElementsAre("comment(Chapter titles) " + std::to_string(edition.size() + first.size() + nested.size())
                                + " [Count=3] [Edition title=Family cut] [Chapter title=At Alice home] [Chapter title=Cake]",
                            "container(Tags) " + std::to_string(tags.size())));
    Bytes expected = file;
    for (const Bytes *title : {&edition, &first, &nested}) {
        // The header must stay: EditionString has a two-byte id and ChapString a one-byte id, each
        // followed by one size byte. The comparison is between addresses, not contents.
        const size_t header = title == &edition ? 3 : 2;
        expected = overwritten(expected, at(file, *title) + header, Bytes(title->size() - header, 0));
    }
    expected = overwritten(expected, at(file, chapterCrc), voided(chapterCrc));
    expected = overwritten(expected, at(file, tags), voided(tags));
    EXPECT_EQ(s.out, expected);
    // Zero-filled titles must not be reported again, or the copy would look as if it still held
    // names.
    EXPECT_THAT(scanned(s.out).findings, IsEmpty());

    // Kept on request: the copy still holds them and the report says so, as a choice rather than a
    // leak; a plain scan of that copy still flags them.
    const Sanitized kept = sanitized(file, {false, false, true, true});
    ASSERT_EQ(kept.result.findings.size(), s.result.findings.size());
    EXPECT_EQ(kept.result.findings[0].label, "Chapter titles, kept");
    EXPECT_FALSE(kept.result.findings[0].sensitive);
    EXPECT_EQ(kept.result.findings[0].entries, s.result.findings[0].entries);
    // With the titles kept, nothing inside Chapters changes, so its CRC-32 is still valid and
    // stays. The Tags are voided as before.
    EXPECT_EQ(kept.out, overwritten(file, at(file, tags), voided(tags)));
    EXPECT_THAT(describeFindings(scanned(kept.out).findings), ElementsAre(describeFindings(s.result.findings)[0]));
}

// The limit applies to the report alone: of 45 titles, 40 are listed after the count, but all 45
// must be rewritten or the last five would stay in the copy.
TEST(MatroskaHandler, ChapterTitlesListedUpToTheLimit)
{
    Bytes atoms;
    for (int i = 0; i < 45; ++i) {
        atoms = joined({atoms, ebml(kChapterAtom, ebml(kChapterDisplay, ebmlText(kChapString, "t" + std::to_string(i))))});
    }
    const MatroskaPlan plan = MatroskaHandler::planBytes(mkv({ebml(kChapters, ebml(kEditionEntry, atoms))}));
    ASSERT_EQ(plan.result.findings.size(), 1u);
    EXPECT_EQ(plan.result.findings[0].entries.front(), (MetadataEntry{"Count", "45"}));
    EXPECT_EQ(plan.result.findings[0].entries.size(), 1u + 40u);
    EXPECT_EQ(plan.rewrites.size(), 45u);
}

// A SegmentUID can tie copies of a file together, so it is replaced. Other files may refer to it
// when segments are linked, and a new value would break that link; it is then kept and noted.
TEST(MatroskaHandler, SegmentUidIsRenewedUnlessSegmentsAreLinked)
{
    const Bytes uid = ebml(kSegmentUid, Bytes(16, 0xAB));
    const std::string uidHex = [] {
        std::string h;
        for (int i = 0; i < 16; ++i) h += "ab";
        return h;
    }();
    // The second child of the atom names another segment by its UID, as ordered chapters do.
    const Bytes chapterLink = ebml(kChapters, ebml(kEditionEntry, ebml(kChapterAtom, joined({ebml(kChapterUid, {1}),
                                                                                          ebml(0x6E67, Bytes(16, 7))}))));
    const struct {
        const char *name;
        Bytes extraInfo;
        Bytes chapters;
        bool renewed;
    } cases[] = {
        {"alone", {}, {}, true},
        {"previous segment", ebml(0x3CB923, Bytes(16, 1)), {}, false},
        {"next segment", ebml(0x3EB923, Bytes(16, 2)), {}, false},
        {"ordered chapters", {}, chapterLink, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes info = ebml(kInfo, joined({kCrcElement, uid, c.extraInfo}));
        const Bytes file = c.chapters.empty() ? mkv({info, kCluster1}) : mkv({info, c.chapters, kCluster1});
        const Sanitized s = sanitized(file);
        ASSERT_FALSE(s.result.findings.empty());
        // The finding is there in both outcomes; its sensitive flag tells whether the value was
        // replaced.
        const MetadataFinding &f = s.result.findings[0];
        EXPECT_EQ(f.label, "SegmentUID");
        EXPECT_EQ(f.byteCount, int64_t(uid.size()));
        EXPECT_EQ(f.entries.at(0), (MetadataEntry{"SegmentUID", uidHex}));
        EXPECT_EQ(f.sensitive, c.renewed);
        ASSERT_EQ(s.out.size(), file.size());
        // Skips the two-byte id and the one-byte size to reach the 16 bytes of the UID.
        const size_t value = at(file, uid) + 3;
        const Bytes copied(s.out.begin() + ptrdiff_t(value), s.out.begin() + ptrdiff_t(value + 16));
        // The scan of any file only notes the UID it holds: it cannot tell a renewed one.
        const std::vector<MetadataFinding> again = scanned(s.out).findings;
        EXPECT_FALSE(anySensitive(again));
        if (c.renewed) {
            // The new value must be neither the old one nor blank. Two runs on the same input must
            // also differ, since a value derived from the input would still connect the copies.
            EXPECT_NE(copied, Bytes(16, 0xAB));
            EXPECT_NE(copied, Bytes(16, 0));
            const Bytes other = sanitized(file).out;
            EXPECT_NE(copied, Bytes(other.begin() + ptrdiff_t(value), other.begin() + ptrdiff_t(value + 16)));
            EXPECT_EQ(Bytes(s.out.begin() + ptrdiff_t(at(file, kCrcElement)),
                            s.out.begin() + ptrdiff_t(at(file, kCrcElement) + kCrcElement.size())),
                      voided(kCrcElement));
            // Putting the old UID back must give the input with its CRC-32 voided, which proves
            // that nothing else was touched.
            EXPECT_EQ(overwritten(s.out, value, Bytes(16, 0xAB)),
                      overwritten(file, at(file, kCrcElement), voided(kCrcElement)));
            ASSERT_EQ(again.size(), 1u);
            EXPECT_NE(again[0].entries.at(0).value, uidHex);
        } else {
            // A linked UID needs no change in the file, so even the CRC-32 stays and the copy is
            // identical to the input.
            EXPECT_EQ(f.entries.at(1).key, "Kept");
            EXPECT_EQ(s.out, file);
        }
    }
}

// An attached photo is cleaned by its own handler; the shorter file is followed by a Void inside
// the AttachedFile, or by a size field one byte wider when a single byte is freed.
TEST(MatroskaHandler, AttachedImagesAreCleanedInPlace)
{
    // The base picture carries nothing to remove, so the bytes appended in the last two cases are
    // the only difference.
    const Bytes photo = concat({kSoi, jfif(), fakeImage(), kEoi});
    const Bytes comment = segment(0xFE, bytesFrom("Alice's phone"));
    // The cases differ in how many bytes cleaning frees. A removed comment leaves room for a Void
    // of the comment's size, and two bytes fit the smallest Void. One byte is too short for that,
    // so the FileData size field grows by one byte instead.
    const struct {
        const char *name;
        Bytes jpeg;
        std::vector<std::string> labels;
        bool widened;  // the FileData size field
        size_t voidLength;
    } cases[] = {
        {"comment", concat({kSoi, jfif(), comment, fakeImage(), kEoi}), {"Attachment JPEG comment"}, false, comment.size()},
        {"one trailing byte", concat({photo, {0x42}}), {"Attachment data after end of image"}, true, 0},
        {"two trailing bytes", concat({photo, {0x42, 0x43}}), {"Attachment data after end of image"}, false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes font = attachedFile("font.ttf", "font/ttf", Bytes(64, 0x42));
        const Bytes picture = attachedFile("cover.jpg", "image/jpeg", c.jpeg, "Alice at home");
        // The same bytes as the description inside the picture's element, used later to find and
        // void it.
        const Bytes description = ebmlText(kFileDescription, "Alice at home");
        const Bytes attachments = ebml(kAttachments, joined({kCrcElement, font, picture}));
        const Bytes file = mkv({ebml(kInfo, ebml(0x2AD7B1, {1})), attachments, kCluster1});

        const Sanitized s = sanitized(file);
        // The suffix brings the sensitive flag into the comparison: the two attachments are mere
        // notes, while the description and the photo's own metadata are not.
        std::vector<std::string> labels;
        for (const MetadataFinding &f : s.result.findings) labels.push_back(f.label + (f.sensitive ? "" : " (info)"));
        std::vector<std::string> expectedLabels = {"Attachment (info)", "Attachment (info)", "Attachment description"};
        expectedLabels.insert(expectedLabels.end(), c.labels.begin(), c.labels.end());
        EXPECT_EQ(labels, expectedLabels);
        EXPECT_THAT(s.result.findings[1].entries,
                    ElementsAre(MetadataEntry{"FileName", "cover.jpg"}, MetadataEntry{"FileMediaType", "image/jpeg"}));
        EXPECT_EQ(s.result.findings[2].entries.at(1), (MetadataEntry{"FileDescription", "Alice at home"}));
        // A finding from inside the photo starts with the attachment's file name, so a user can
        // tell which attachment it belongs to.
        EXPECT_EQ(s.result.findings[3].entries.at(0), (MetadataEntry{"FileName", "cover.jpg"}));
        EXPECT_THAT(std::vector<CleanCaveat>(s.result.caveats.begin(), s.result.caveats.end()),
                    ElementsAre(CleanCaveat::attachmentsKept));

        static const JpegHandler kJpeg;
        // The expected picture is what the JPEG handler makes of it alone. This test is about
        // placing that result in the file, not about how a JPEG is cleaned.
        const Bytes cleaned = cleanWith(kJpeg, c.jpeg).out;
        ASSERT_LT(cleaned.size(), c.jpeg.size());
        // Builds the FileData header by hand, because ebml() would choose the shortest size field.
        // The cleaned length is written in the original width, plus one byte when widened.
        const int width = int(ebmlSize(c.jpeg.size()).size()) + (c.widened ? 1 : 0);
        Bytes data = ebmlId(kFileData);
        for (int i = width - 1; i >= 0; --i) data.push_back(uint8_t(cleaned.size() >> (8 * i)));
        // The marker goes into the first size byte, behind the two id bytes. In a field of two
        // bytes it is 0x40, so a length of 100 reads 40 64.
        data[2] |= uint8_t(0x80 >> (width - 1));
        data = joined({data, cleaned});
        if (c.voidLength) data = joined({data, voided(Bytes(c.voidLength))});
        const Bytes original = ebml(kFileData, c.jpeg);
        // The replacement has to fill the old element exactly; otherwise the FileUID behind it
        // would be overwritten or old bytes would be left over.
        ASSERT_EQ(data.size(), original.size());
        Bytes expected = overwritten(file, at(file, original), data);
        expected = overwritten(expected, at(file, description), voided(description));
        expected = overwritten(expected, at(file, kCrcElement), voided(kCrcElement));
        EXPECT_EQ(s.out, expected);

        const HandlerResult again = scanned(s.out);
        EXPECT_FALSE(anySensitive(again.findings)) << ::testing::PrintToString(again.findings);
        // A second run must find nothing to rewrite, so cleaning a cleaned file leaves the picture
        // as it is.
        EXPECT_EQ(MatroskaHandler::planBytes(s.out).rewrites.size(), 0u);
    }
}

// What cannot be cleaned stays, and the report names it: the copy is then not clean.
TEST(MatroskaHandler, AttachmentsThatCannotBeCleanedAreNamed)
{
    // The photo's comment segment states 80 bytes but 5 follow its length field, so it cannot be
    // parsed. The video starts with a complete 16-byte ftyp box and is still reported as not
    // cleaned. A font is kept without such a finding.
    const struct {
        const char *name;
        Bytes data;
        const char *type;
        bool named;
    } cases[] = {
        {"damaged photo", concat({kSoi, Bytes{0xFF, 0xFE, 0x00, 0x50}, bytesFrom("Alice")}), "image/jpeg", true},
        {"video", concat({Bytes{0, 0, 0, 16}, bytesFrom("ftypisom"), Bytes(4, 0)}), "video/mp4", true},
        {"font", concat({Bytes{0, 1, 0, 0}, bytesFrom(" font tables")}), "font/ttf", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = mkv({ebml(kAttachments, attachedFile("x", c.type, c.data)), kCluster1});
        const Sanitized s = sanitized(file);
        // The file holds no other metadata, so the copy must equal the input: a failed attempt may
        // not leave a half-cleaned attachment.
        EXPECT_EQ(s.out, file);
        const auto named = std::find_if(s.result.findings.begin(), s.result.findings.end(),
                                        [](const MetadataFinding &f) { return f.label == "Attachment not cleaned"; });
        // Compares both ways: the finding must be there for the photo and the video and absent for
        // the font, whose checks end with the next line.
        ASSERT_EQ(named != s.result.findings.end(), c.named);
        if (!c.named) continue;
        EXPECT_TRUE(named->sensitive);
        EXPECT_EQ(named->entries.at(0), (MetadataEntry{"FileName", "x"}));
        EXPECT_EQ(named->entries.at(1), (MetadataEntry{"FileMediaType", c.type}));
        // The third entry must say something, but its wording is not fixed here.
        EXPECT_FALSE(named->entries.at(2).value.empty());

        TempDir dir;
        fs::create_directories(dir / "out");
        writeFileBytes(dir / "a.mkv", file);
        const CleanReport r = CleanPipeline().run(dir / "a.mkv", dir / "out");
        // The attachment is still in the copy, so the pipeline must not call it clean. The caveat
        // for kept attachments is too weak for this case.
        EXPECT_EQ(r.status, CleanStatus::residualFound) << r.toJson();
    }
}
