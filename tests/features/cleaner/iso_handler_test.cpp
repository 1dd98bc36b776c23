/*
 * Exercises the ISO box parser, the media and HEIF cleaner and the metadata reader on files
 * assembled in memory. A typical case fills in a Movie, turns it into bytes with buildMovie, runs
 * clean, then checks both halves of Cleaned: the findings, and the output bytes, located with
 * findBox and chunkOffsets. Several cases scan the output again to show that a second pass finds
 * nothing sensitive. Damaged input is judged by the exact FormatError text. Expected sizes and
 * offsets follow from the layouts of the builder functions, so changing a builder changes the
 * numbers here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/iso/iso_bmff_handler.h"
#include "features/cleaner/data/formats/iso/iso_meta_reader.h"
#include "iso_builder.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::iso;
using namespace blanqo::test::iso;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

struct Cleaned {
    HandlerResult result;
    Bytes out;
};

// With `image` set the handler requires a meta box, otherwise a moov; the "HEIF without meta" and
// "Missing moov box" cases below pin this down. A FormatError passes through to the caller.
Cleaned clean(const Bytes &file, bool image = false)
{
    const IsoBmffHandler handler(image);
    MemorySource input(file);
    MemoryTarget target;
    // The order inside the braces matters: a braced list is evaluated left to right, so sanitize
    // has filled the target before its bytes are taken.
    Cleaned c{handler.sanitize(input, target), target.bytes()};
    return c;
}

HandlerResult scanBytes(const Bytes &file, bool image = false)
{
    MemorySource input(file);
    return IsoBmffHandler(image).scan(input);
}

// Gives toString() texts, not bare labels, so a failing IsEmpty check prints the full description
// of what was left behind.
std::vector<std::string> sensitiveLabels(const std::vector<MetadataFinding> &findings)
{
    std::vector<std::string> out;
    for (const auto &f : findings) {
        if (f.sensitive) out.push_back(f.toString());
    }
    return out;
}

// Only FormatError is turned into text. Any other exception escapes and fails the test, and a file
// that cleans without complaint gives "no error", which matches none of the expected messages.
std::string messageOf(const Bytes &file, bool image = false)
{
    try {
        clean(file, image);
    } catch (const FormatError &e) {
        return e.what();
    }
    return "no error";
}

// The pointer refers into the caller's vector, so the vector must outlive it. Passing a temporary
// is fine only when the result is used within the same expression, as in a comparison with
// nullptr. With duplicate labels the first one wins.
const MetadataFinding *findingNamed(const std::vector<MetadataFinding> &findings, const std::string &label)
{
    for (const auto &f : findings) {
        if (f.label == label) return &f;
    }
    return nullptr;
}

// The chunk offsets of the first stco under the file's moov.
std::vector<uint32_t> chunkOffsets(const Bytes &file)
{
    const int64_t at = findBox(file, "stco");
    std::vector<uint32_t> out;
    // A file with no stco, for instance one written with co64, gives an empty list, so callers
    // check the count before indexing.
    if (at < 0) return out;
    // The count follows the 8-byte box header and 4 bytes of version and flags, at 12; the 32-bit
    // offsets start at 16.
    const uint32_t count = u32be(file, size_t(at) + 12);
    for (uint32_t i = 0; i < count; ++i) out.push_back(u32be(file, size_t(at) + 16 + i * 4));
    return out;
}

// Does no bounds check: offset + n must lie within the file.
Bytes bytesAt(const Bytes &file, uint64_t offset, size_t n) { return Bytes(file.begin() + ptrdiff_t(offset), file.begin() + ptrdiff_t(offset + n)); }

Bytes gpsUdta()
{
    // QuickTime user data: ©xyz with a 16-bit length and language before the text.
    const std::string where = "+18.9100+047.5200/";
    // The text has 18 characters, so the inner box is 8 + 2 + 2 + 18 = 30 bytes and the whole udta
    // 38.
    return box("udta", box("\xA9xyz", cat({u16(uint32_t(where.size())), u16(0x15C7), text(where)})));
}

// An empty entry makes buildMovie supply a bare avc1 entry, enough for tests that never look into
// the codec data.
Track videoTrack(std::vector<Bytes> samples, Bytes entry = {})
{
    Track t;
    t.samples = std::move(samples);
    t.sampleEntry = std::move(entry);
    return t;
}

}  // namespace

TEST(IsoNode, ParsesHeadersAndRebuildsWithShortHeaders)
{
    // Three header forms in a row: a 32-bit size, a 64-bit size, and size 0. The last has to come
    // at the end, since it swallows whatever follows.
    const Bytes bytes = cat({box("free", text("ab")), largeBox("mdat", text("xyz")), u32(0), text("skip"), text("tail")});
    const auto nodes = IsoNode::parse(bytes);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].type, "mdat");
    EXPECT_EQ(nodes[1].bytes(), text("xyz"));
    EXPECT_EQ(nodes[2].bytes(), text("tail"));  // size 0 runs to the end
    // A 64-bit header is rewritten as an 8-byte one.
    EXPECT_EQ(nodes[1].serialize(), box("mdat", text("xyz")));
    // Fewer than 8 bytes left end the list silently.
    EXPECT_EQ(IsoNode::parse(cat({box("free", {}), text("abc")})).size(), 1u);

    IsoNode branch = IsoNode::branch(fourccCode("dref"), {nodes[0]}, Bytes{0, 0, 0, 1});
    // Header, then the 4 prefix bytes, then the 10-byte free child: 22 in total, the size
    // serialize writes in the next check.
    EXPECT_EQ(branch.size(), 8u + 4u + 10u);
    EXPECT_EQ(branch.serialize(), cat({u32(22), text("dref"), Bytes{0, 0, 0, 1}, box("free", text("ab"))}));
    EXPECT_EQ(IsoNode::find(nodes, "mdat"), &nodes[1]);
    EXPECT_EQ(IsoNode::find(nodes, "moov"), nullptr);
    // The byte 0xA9 is not ASCII and is shown as "?", which is why labels and messages in the
    // other tests read "?xyz" or "?mod".
    EXPECT_EQ(fourccText(fourccCode("\xA9xyz")), "?xyz");
}

TEST(IsoNode, DamagedBoxes)
{
    // In order: a 64-bit size cut off after 4 of its 8 bytes; a size below the 8-byte header; a
    // 64-bit size below its own 16-byte header; and a size of 20 where only 12 bytes exist.
    const struct {
        Bytes bytes;
        const char *message;
    } cases[] = {
        {cat({u32(1), text("mdat"), u32(0)}), "Truncated box"},
        {cat({u32(4), text("free")}), "Corrupt child box \"free\""},
        {cat({u32(1), text("mdat"), u64(12)}), "Corrupt child box \"mdat\""},
        {cat({u32(20), text("\xA9xyz"), zeros(4)}), "Corrupt child box \"?xyz\""},
    };
    for (const auto &c : cases) {
        try {
            IsoNode::parse(c.bytes);
            ADD_FAILURE() << c.message;
        } catch (const FormatError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Top-level damage has its own wording, while damage inside moov is reported as a corrupt child
// box. An ftyp that comes after another box counts as missing, and a second moov or meta is
// refused rather than one of the two being picked.
TEST(IsoTopLevel, DamagedFiles)
{
    const Bytes ftyp = box("ftyp", text("isom0000"));
    const Bytes moov = box("moov", mvhd(0));
    const struct {
        Bytes file;
        bool image;
        const char *message;
    } cases[] = {
        {{}, false, "Empty media file"},
        {text("1234567"), false, "Empty media file"},
        {cat({ftyp, u32(1), text("mdat"), u32(0)}), false, "Truncated box"},
        {cat({ftyp, u32(7), text("mdat")}), false, "Truncated or corrupt box \"mdat\""},
        {cat({ftyp, u32(1), text("mdat"), u64(15)}), false, "Truncated or corrupt box \"mdat\""},
        {cat({ftyp, u32(100), text("mdat")}), false, "Truncated or corrupt box \"mdat\""},
        {cat({box("mdat", {}), ftyp, box("meta", zeros(4))}), true, "Missing ftyp box"},
        {cat({ftyp, moov, moov}), false, "Two moov boxes"},
        {cat({ftyp, box("meta", zeros(4)), box("meta", zeros(4))}), true, "Two meta boxes"},
        {cat({ftyp, moov}), true, "HEIF without meta"},
        {cat({ftyp, box("mdat", {})}), false, "Missing moov box"},
        {cat({ftyp, box("moov", box("cmov", zeros(8)))}), false, "moov has no mvhd (compressed moov?)"},
        {cat({ftyp, box("moov", cat({mvhd(0), u32(9), text("trak")}))}), false, "Corrupt child box \"trak\""},
    };
    for (const auto &c : cases) EXPECT_EQ(messageOf(c.file, c.image), c.message) << c.message;
}

TEST(IsoTopLevel, ShortReadOfAPayloadIsUnexpectedEnd)
{
    // A file that shrinks between the walk and the read of moov.
    class Shrinking : public ByteSource {
    public:
        explicit Shrinking(Bytes b) : bytes_(std::move(b)) {}
        uint64_t length() const override { return bytes_.size(); }
        size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override
        {
            const size_t n = MemorySource(bytes_).readAt(offset, dst, size);
            // Box headers are at most 16 bytes here and are read whole, so the walk succeeds
            // against the full length(). The 108-byte moov payload then comes back half filled,
            // and that short read must raise the error instead of parsing a partly filled buffer.
            return size > 16 ? n / 2 : n;
        }

    private:
        Bytes bytes_;
    };
    Shrinking input(cat({box("ftyp", text("isom0000")), box("moov", mvhd(0))}));
    try {
        IsoBmffHandler(false).scan(input);
        ADD_FAILURE();
    } catch (const FormatError &e) {
        EXPECT_STREQ(e.what(), "Unexpected end of file");
    }
}

// Here moov precedes mdat, so dropping boxes in or before moov moves the samples and stco must
// follow. The first offset is 20 (ftyp) + 24 (free) + 491 (moov) + 8 (mdat header) = 543; losing
// the 38-byte udta and the free box makes it 481, and the second goes from 552 to 490.
TEST(IsoBmffHandler, FastStartShiftsChunkOffsetsByTheRemovedBytes)
{
    Movie m;
    m.tracks = {videoTrack({text("frame-one"), text("frame-two!")})};
    m.udta = gpsUdta();
    m.beforeMoov = box("free", zeros(16));
    const Bytes file = buildMovie(m);
    const Cleaned c = clean(file);

    const MetadataFinding *udta = findingNamed(c.result.findings, "udta");
    ASSERT_NE(udta, nullptr);
    EXPECT_EQ(udta->category, MetadataCategory::gps);
    EXPECT_EQ(udta->byteCount, int64_t(m.udta.size()));
    EXPECT_THAT(udta->entries, ElementsAre(MetadataEntry{"?xyz", "+18.9100+047.5200/"}));
    const MetadataFinding *free = findingNamed(c.result.findings, "free");
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->sensitive);
    EXPECT_EQ(free->byteCount, 24);

    const size_t removed = file.size() - c.out.size();
    EXPECT_EQ(removed, m.udta.size() + 24);
    const auto before = chunkOffsets(file), after = chunkOffsets(c.out);
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i], before[i] - removed);
        // Offsets alone could be consistently wrong, so the sample bytes are compared too. Nine
        // bytes cover all of "frame-one" and the start of "frame-two!".
        EXPECT_EQ(bytesAt(c.out, after[i], 9), bytesAt(file, before[i], 9));
    }
    EXPECT_THAT(sensitiveLabels(scanBytes(c.out).findings), ::testing::IsEmpty());
}

TEST(IsoBmffHandler, MoovAfterMdatKeepsOffsetsUnlessSomethingBeforeShrinks)
{
    Movie m;
    m.tracks = {videoTrack({text("frame-one"), text("frame-two!")})};
    m.moovFirst = false;
    m.udta = gpsUdta();
    const Bytes plain = buildMovie(m);
    // The udta sits in moov, behind the samples, so removing it moves no media data and the
    // offsets must stay as they were.
    EXPECT_EQ(chunkOffsets(clean(plain).out), chunkOffsets(plain));

    // In this layout beforeMoov lands ahead of mdat, so dropping the empty 8-byte box pulls the
    // samples forward: 36 and 45 become 28 and 37.
    m.beforeMoov = box("wide", {});
    const Bytes wide = buildMovie(m);
    const Cleaned c = clean(wide);
    const auto before = chunkOffsets(wide), after = chunkOffsets(c.out);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0] - 8);
    EXPECT_EQ(after[1], before[1] - 8);
    EXPECT_EQ(findingNamed(c.result.findings, "wide")->category, MetadataCategory::container);
}

TEST(IsoBmffHandler, TimesAreZeroedAndReported)
{
    Movie m;
    m.tracks = {videoTrack({text("frame")})};
    m.time = 3786912000u;  // 2024-01-01 00:00:00
    const Cleaned c = clean(buildMovie(m));
    const MetadataFinding *mvhdTimes = findingNamed(c.result.findings, "mvhd timestamps");
    ASSERT_NE(mvhdTimes, nullptr);
    EXPECT_EQ(mvhdTimes->category, MetadataCategory::dateTime);
    // Counts the creation and modification fields, 4 bytes each in version 0.
    EXPECT_EQ(mvhdTimes->byteCount, 8);
    EXPECT_THAT(mvhdTimes->entries, ElementsAre(MetadataEntry{"mvhd created", "2024-01-01 00:00:00"},
                                                MetadataEntry{"mvhd modified", "2024-01-01 00:00:00"}));
    EXPECT_NE(findingNamed(c.result.findings, "tkhd timestamps"), nullptr);
    EXPECT_NE(findingNamed(c.result.findings, "mdhd timestamps"), nullptr);
    // The creation time comes right after the 8-byte header and the 4 bytes of version and flags.
    EXPECT_EQ(u32be(c.out, size_t(findBox(c.out, "mvhd")) + 12), 0u);
    // Stricter than checking sensitive labels: zeroed times must not be reported again at all, not
    // even as harmless findings.
    EXPECT_TRUE(scanBytes(c.out).findings.empty());

    EXPECT_EQ(isoTimeText(0), "-");
    EXPECT_EQ(isoTimeText(1), "1904-01-01 00:00:01");
    // This value is the distance in seconds between the 1904 epoch of the format and the Unix
    // epoch.
    EXPECT_EQ(isoTimeText(2082844800u), "1970-01-01 00:00:00");
    // Version 1 times are 64 bits wide.
    EXPECT_EQ(isoTimeText(uint64_t(1) << 40), "36746-02-19 00:36:16");
}

TEST(IsoBmffHandler, TimedMetadataTrackIsDroppedAndItsSamplesZeroed)
{
    Movie m;
    Track gpmd;
    gpmd.handler = "gpmd";
    gpmd.samples = {text("GPS5-lat-lon-one"), text("GPS5-lat-lon-two")};
    m.tracks = {videoTrack({text("frame-one")}), gpmd};
    const Bytes file = buildMovie(m);
    const Cleaned c = clean(file);
    const MetadataFinding *track = findingNamed(c.result.findings, "timed metadata track (gpmd)");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->category, MetadataCategory::timedTrack);
    EXPECT_TRUE(track->sensitive);
    EXPECT_EQ(indexOfBytes(c.out, "GPS5"), -1);
    // The code stood both in the handler box and in the sample entry buildMovie made for the
    // track, so its absence shows that the whole trak went, not just its samples.
    EXPECT_EQ(indexOfBytes(c.out, "gpmd"), -1);
    EXPECT_NE(indexOfBytes(c.out, "frame-one"), -1);
    // The zeros stand where the samples were; the file keeps its media data size.
    const int64_t mdat = findBox(c.out, "mdat");
    // Header, the 9-byte video sample and two blanked samples of 16 bytes. Keeping the size means
    // the samples that stay do not move within mdat.
    EXPECT_EQ(u32be(c.out, size_t(mdat)), 8u + 9u + 32u);
    // Samples are laid out in track order, so the dropped ones begin after the header and
    // "frame-one", at 8 + 9 = 17.
    EXPECT_EQ(bytesAt(c.out, uint64_t(mdat) + 17, 32), zeros(32));
    EXPECT_THAT(sensitiveLabels(scanBytes(c.out).findings), ::testing::IsEmpty());
}

TEST(IsoBmffHandler, HandlerNamesAreBlanked)
{
    Movie m;
    Track t = videoTrack({text("frame")});
    t.handlerName = "Core Media Video by Someone's iPhone";
    m.tracks = {t};
    const Cleaned c = clean(buildMovie(m));
    const MetadataFinding *name = findingNamed(c.result.findings, "handler name");
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->sensitive);
    // The extra byte is the terminating zero that hdlr() appends.
    EXPECT_EQ(name->byteCount, int64_t(t.handlerName.size()) + 1);
    EXPECT_THAT(name->entries, ElementsAre(MetadataEntry{"Handler name", t.handlerName}));
    const int64_t hdlrAt = findBox(c.out, "hdlr");
    // The name is cut out, not overwritten: 8 header bytes, 24 fixed bytes and a lone terminator
    // remain.
    EXPECT_EQ(u32be(c.out, size_t(hdlrAt)), 33u);
    EXPECT_EQ(findingNamed(scanBytes(c.out).findings, "handler name"), nullptr);

    // A QuickTime counted name.
    Movie q;
    Track qt = videoTrack({text("frame")});
    // The leading byte counts the 5 letters after it. It is left out of the reported text but
    // included in the byte count: 1 + 5 + 1 for the terminator = 7.
    qt.handlerName = std::string("\x05Video", 6);
    q.tracks = {qt};
    const Cleaned cq = clean(buildMovie(q));
    const MetadataFinding *qname = findingNamed(cq.result.findings, "handler name");
    ASSERT_NE(qname, nullptr);
    EXPECT_EQ(qname->byteCount, 7);
    EXPECT_THAT(qname->entries, ElementsAre(MetadataEntry{"Handler name", "Video"}));
}

TEST(IsoBmffHandler, TrailingBytesAreDropped)
{
    Movie m;
    m.tracks = {videoTrack({text("frame")})};
    // Five bytes are too few for a box header, so they must be treated as a tail and not as a
    // truncated box.
    m.trailing = text("12345");
    const Bytes file = buildMovie(m);
    const Cleaned c = clean(file);
    const MetadataFinding *tail = findingNamed(c.result.findings, "bytes after last box");
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->category, MetadataCategory::trailingData);
    EXPECT_EQ(tail->byteCount, 5);
    // The exact difference also shows that nothing else changed size: times are zeroed in place
    // and the handler name was already empty.
    EXPECT_EQ(c.out.size(), file.size() - 5);
}

TEST(IsoBmffHandler, DroppedBoxesAreClassifiedByContent)
{
    const auto categoryOf = [](const Bytes &topLevel) {
        Movie m;
        m.tracks = {videoTrack({text("frame")})};
        m.betweenBoxes = topLevel;
        // Held in a local because findingNamed returns a pointer into it.
        const auto findings = clean(buildMovie(m)).result.findings;
        const MetadataFinding *f = findingNamed(findings, std::string(topLevel.begin() + 4, topLevel.begin() + 8));
        // None of the expectations below use orientation, so a box that was not reported makes its
        // check fail instead of dereferencing null.
        return f ? f->category : MetadataCategory::orientation;
    };
    EXPECT_EQ(categoryOf(box("udta", box("\xA9mak", text("..Canon")))), MetadataCategory::device);
    // The payload is plain text rather than a list of boxes, so the category has to come from the
    // name found in the raw bytes.
    EXPECT_EQ(categoryOf(box("meta", text("com.apple.quicktime.location.ISO6709"))), MetadataCategory::gps);
    // The literal is split because "d" and "a" are hex digits and would otherwise be taken into
    // the \xA9 escape.
    EXPECT_EQ(categoryOf(box("udta", box("\xA9""day", text("..2020")))), MetadataCategory::dateTime);
    EXPECT_EQ(categoryOf(box("uuid", text("<x:xmpmeta xmlns:x='adobe:ns:meta/'>"))), MetadataCategory::xmp);
    EXPECT_EQ(categoryOf(box("uuid", text("http://ns.adobe.com/xap/1.0/"))), MetadataCategory::xmp);
    EXPECT_EQ(categoryOf(box("junk", text("nothing here"))), MetadataCategory::container);
    // The payload is all zeros, so the type of the child box alone must be enough to mark a
    // location.
    EXPECT_EQ(categoryOf(box("udta", box("loci", zeros(12)))), MetadataCategory::gps);
}

TEST(IsoMetaReader, ReadsUserDataAndItemLists)
{
    // The first box has a text length of 3 and a language code before "EOS", and only the text is
    // listed. The second has no such layout and is summed up by its size.
    const Bytes udta = cat({box("\xA9mod", cat({u16(3), u16(0), text("EOS")})), box("AllF", Bytes{0, 1})});
    EXPECT_THAT(IsoMetaReader::read("udta", udta),
                ElementsAre(MetadataEntry{"?mod", "EOS"}, MetadataEntry{"AllF", "2 B"}));

    const auto key = [](std::string_view name) { return box("mdta", text(name)); };
    const Bytes keys = fullBox("keys", 0, cat({u32(3), key("com.apple.quicktime.make"), key("com.apple.quicktime.location.ISO6709"),
                                               key("com.apple.quicktime.rating")}));
    // The four bytes that normally hold a box type are an index into the keys box, counted from 1.
    // The size covers 8 bytes of item header, 16 of data header with type and locale, and the
    // value.
    const auto item = [](uint32_t index, uint32_t type, const Bytes &value) {
        return cat({u32(uint32_t(8 + 16 + value.size())), u32(index), box("data", cat({u32(type), u32(0), value}))});
    };
    const Bytes ilst = box("ilst", cat({item(1, 1, text("Apple")), item(2, 1, text("+48.8-002.3/")), item(3, 21, Bytes{0x01, 0x00}),
                                        item(9, 0, Bytes{0xDE, 0xAD}), item(3, 0, zeros(13))}));
    // QuickTime style: no version field before hdlr.
    const Bytes meta = cat({hdlr("mdta"), keys, ilst});
    EXPECT_THAT(IsoMetaReader::read("meta", meta),
                ElementsAre(MetadataEntry{"make", "Apple"}, MetadataEntry{"location.ISO6709", "+48.8-002.3/"},
                            MetadataEntry{"rating", "256"}, MetadataEntry{"????", "de ad"},
                            MetadataEntry{"rating", "<13 bytes>"}));
    // ISO style with a version field, and damage that yields nothing rather than an error.
    EXPECT_EQ(IsoMetaReader::read("meta", cat({zeros(4), hdlr("mdir"), box("ilst", item(fourccCode("\xA9too"), 1, text("Lavf")))})),
              std::vector<MetadataEntry>{MetadataEntry({"?too", "Lavf"})});
    // The ilst claims 99 bytes but has only its header, and unlike IsoNode::parse the reader must
    // not throw.
    EXPECT_TRUE(IsoMetaReader::read("meta", cat({zeros(4), u32(99), text("ilst")})).empty());
    // An iTunes freeform atom is listed under its name.
    const Bytes freeform = box("----", cat({fullBox("mean", 0, text("com.apple.iTunes")), fullBox("name", 0, text("RECORDED_AT")),
                                           box("data", cat({u32(1), u32(0), text("Antsirabe studio")}))}));
    EXPECT_THAT(IsoMetaReader::read("meta", cat({zeros(4), hdlr("mdir"), box("ilst", freeform)})),
                ElementsAre(MetadataEntry{"----:RECORDED_AT", "Antsirabe studio"}));
}
