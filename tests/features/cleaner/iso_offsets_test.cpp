/*
 * Checks that cleaning an ISO media file leaves its sample offsets pointing at the right bytes,
 * and that tables too damaged to follow end in a FormatError. The tests assemble files box by box,
 * run them through SampleTable or IsoBmffHandler::sanitize, and compare ranges, messages or output
 * bytes. Several fixtures are built twice or patched after assembly, because an offset is known
 * only once the boxes before it have a size. The last test replaces the in-memory source and
 * target with sparse ones that store just the written pieces.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/iso/iso_bmff_handler.h"
#include "iso_builder.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::iso;
using namespace blanqo::test::iso;
using ::testing::ElementsAre;

namespace {

// A file of any length made of zeros except for a few written pieces: lets a 5 GB file with a
// 64-bit mdat be cleaned without 5 GB ever being stored or copied.
class SparseBytes {
public:
    // Appends a piece without merging or sorting. Where pieces overlap, read() copies them in this
    // order, so the latest write wins; writeAt() on the target relies on that to patch bytes
    // already written.
    void put(uint64_t offset, Bytes bytes)
    {
        length_ = std::max<uint64_t>(length_, offset + bytes.size());
        pieces_.push_back({offset, std::move(bytes)});
    }
    void grow(uint64_t length) { length_ = std::max(length_, length); }
    uint64_t length() const { return length_; }
    // Returns 0 at or past the end and a short count near it. Gaps between pieces get their zeros
    // from the memset.
    size_t read(uint64_t offset, uint8_t *dst, size_t size) const
    {
        if (offset >= length_) return 0;
        const size_t n = size_t(std::min<uint64_t>(size, length_ - offset));
        std::memset(dst, 0, n);
        for (const auto &[at, bytes] : pieces_) {
            // Intersects the piece with the window in file coordinates. A 10-byte piece at 100,
            // read with offset 105 and n 20, gives from 105 and to 110: five bytes, taken from
            // index 5 of the piece and put at dst[0].
            const uint64_t from = std::max(at, offset), to = std::min(at + bytes.size(), offset + n);
            if (from < to) std::memcpy(dst + (from - offset), bytes.data() + (from - at), size_t(to - from));
        }
        return n;
    }
    // The pieces that fall inside [offset, offset + size), moved by `shift`.
    void copyInto(SparseBytes &target, uint64_t offset, uint64_t size, uint64_t to) const
    {
        // Pieces go over in insertion order, so overlaps resolve in the target as they do here.
        // The cost depends on the pieces and not on `size`, which keeps a 5 GiB range cheap.
        for (const auto &[at, bytes] : pieces_) {
            const uint64_t from = std::max(at, offset), end = std::min(at + bytes.size(), offset + size);
            if (from < end) {
                target.put(to + (from - offset), Bytes(bytes.begin() + ptrdiff_t(from - at), bytes.begin() + ptrdiff_t(end - at)));
            }
        }
        // Zeros have no piece, so a range that ends in them would leave the target too short
        // without this.
        target.grow(to + size);
    }

private:
    uint64_t length_ = 0;
    std::vector<std::pair<uint64_t, Bytes>> pieces_;
};

class SparseSource : public ByteSource {
public:
    SparseBytes bytes;
    uint64_t length() const override { return bytes.length(); }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override { return bytes.read(offset, dst, size); }
};

class SparseTarget : public ByteTarget {
public:
    SparseBytes bytes;
    uint64_t length() const override { return bytes.length(); }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override { return bytes.read(offset, dst, size); }
    void append(ByteView b) override { bytes.put(bytes.length(), Bytes(b.begin(), b.end())); }
    void appendFrom(const ByteSource &source, uint64_t offset, uint64_t size) override
    {
        // The cast reaches the pieces, which the ByteSource interface does not expose. It throws
        // std::bad_cast for another kind of source, so appendFrom() works only with a
        // SparseSource.
        const auto &sparse = dynamic_cast<const SparseSource &>(source);
        sparse.bytes.copyInto(bytes, offset, size, bytes.length());
    }
    void writeAt(uint64_t offset, ByteView b) override { bytes.put(offset, Bytes(b.begin(), b.end())); }
    Bytes read(uint64_t offset, size_t n) const
    {
        Bytes out(n);
        bytes.read(offset, out.data(), n);
        return out;
    }
};

// Builds a sample table with a single run of one sample per chunk, so sizes[i] belongs to the i-th
// chunk offset. `offsets` is a whole stco or co64 box, which lets callers pass a damaged one.
Bytes stblFor(const Bytes &entry, const std::vector<uint32_t> &sizes, const Bytes &offsets)
{
    Bytes sizeTable;
    for (const uint32_t s : sizes) sizeTable = cat({sizeTable, u32(s)});
    return box("stbl", cat({fullBox("stsd", 0, cat({u32(1), entry})), fullBox("stsc", 0, cat({u32(1), u32(1), u32(1), u32(1)})),
                            fullBox("stsz", 0, cat({u32(0), u32(uint32_t(sizes.size())), sizeTable})), offsets}));
}

Bytes moovWith(const Bytes &hdlrBox, const Bytes &stbl, const Bytes &more = {})
{
    const Bytes mdia = box("mdia", cat({mdhd(0), hdlrBox, box("minf", cat({fullBox("vmhd", 0, zeros(8)), stbl}))}));
    return box("moov", cat({mvhd(0), box("trak", cat({tkhd(1, 0), mdia})), more}));
}

// Only FormatError becomes text; an exception of an unrelated type escapes and fails the calling
// test.
std::string messageOf(const Bytes &file)
{
    try {
        MemorySource input(file);
        MemoryTarget target;
        IsoBmffHandler(false).sanitize(input, target);
    } catch (const FormatError &e) {
        return e.what();
    }
    return "no error";
}

// Overwrites four bytes in place, so the layout never changes. There is no bounds check: `at` must
// be a found position with four bytes available.
void patch32(Bytes &file, int64_t at, uint32_t value)
{
    const Bytes v = u32(value);
    std::copy(v.begin(), v.end(), file.begin() + at);
}

const Bytes kSlice = {0x65, 0x88, 0x84, 0x00, 0x33};

}  // namespace

TEST(SampleTable, SamplesFollowChunksAndSampleToChunkRuns)
{
    // Three chunks: two samples in chunk 1, then one sample per chunk from chunk 2 on.
    const std::vector<IsoNode> stbl = IsoNode::parse(cat({
        fullBox("stsz", 0, cat({u32(0), u32(4), u32(10), u32(0), u32(5), u32(7)})),
        fullBox("stsc", 0, cat({u32(2), u32(1), u32(2), u32(1), u32(2), u32(1), u32(1)})),
        fullBox("stco", 0, cat({u32(3), u32(100), u32(110), u32(300)})),
    }));
    // Chunk 1 at 100 holds sizes 10 and 0, so the second sample sits at 110 with no bytes. Chunk 2
    // also starts at 110, and its run carries on to chunk 3, which has no entry of its own.
    EXPECT_THAT(SampleTable::samples(stbl),
                ElementsAre(ByteRange{100, 10}, ByteRange{110, 0}, ByteRange{110, 5}, ByteRange{300, 7}));
    // Touching ranges join: 100 to 110 and 110 to 115 become 15 bytes, and the empty sample adds
    // no range.
    EXPECT_THAT(SampleTable::merged(stbl), ElementsAre(ByteRange{100, 15}, ByteRange{300, 7}));

    // A constant size and 64-bit chunk offsets, preferred over stco.
    const std::vector<IsoNode> big = IsoNode::parse(cat({
        fullBox("stsz", 0, cat({u32(4), u32(3)})),
        fullBox("stsc", 0, cat({u32(1), u32(1), u32(3), u32(1)})),
        fullBox("stco", 0, cat({u32(1), u32(1)})),
        fullBox("co64", 0, cat({u32(1), u64(0x100000000ull)})),
    }));
    EXPECT_THAT(SampleTable::samples(big), ElementsAre(ByteRange{0x100000000ull, 4}, ByteRange{0x100000004ull, 4},
                                                       ByteRange{0x100000008ull, 4}));
}

TEST(SampleTable, DamagedTables)
{
    const Bytes stsz = fullBox("stsz", 0, cat({u32(4), u32(1)}));
    const Bytes stsc = fullBox("stsc", 0, cat({u32(1), u32(1), u32(1), u32(1)}));
    const Bytes stco = fullBox("stco", 0, cat({u32(1), u32(8)}));
    // Several counts disagree with the bytes present: stsz claims 3 sizes and holds 1, stsc claims
    // 2 runs in 12 bytes, which is one, and the co64 entry has 4 of its 8 bytes. The count of
    // 20,000,001 comes with a constant size, so no list is missing and the number itself has to be
    // refused.
    const struct {
        Bytes tables;
        const char *message;
    } cases[] = {
        {cat({stsz, stsc, stco, fullBox("stz2", 0, zeros(8))}), "Compact sample sizes (stz2) unsupported"},
        {cat({stsz, stsc}), "Incomplete sample table"},
        {cat({stsc, stco}), "Incomplete sample table"},
        {cat({fullBox("stsz", 0, u32(4)), stsc, stco}), "Corrupt sample table"},
        {cat({stsz, fullBox("stsc", 0, {}), stco}), "Corrupt sample table"},
        {cat({stsz, stsc, fullBox("stco", 0, {})}), "Corrupt sample table"},
        {cat({fullBox("stsz", 0, cat({u32(0), u32(3), u32(1)})), stsc, stco}), "Corrupt stsz"},
        {cat({fullBox("stsz", 0, cat({u32(1), u32(20000001)})), stsc, stco}), "Implausible sample count"},
        {cat({stsz, fullBox("stsc", 0, cat({u32(2), zeros(12)})), stco}), "Corrupt stsc"},
        {cat({stsz, stsc, fullBox("stco", 0, cat({u32(2), u32(8)}))}), "Corrupt chunk offsets"},
        {cat({stsz, stsc, fullBox("co64", 0, cat({u32(1), u32(8)}))}), "Corrupt chunk offsets"},
    };
    for (const auto &c : cases) {
        try {
            SampleTable::samples(IsoNode::parse(c.tables));
            ADD_FAILURE() << c.message;
        } catch (const FormatError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(IsoOffsets, DamagedOffsetsAndEntries)
{
    const Bytes ftyp = box("ftyp", text("isom0000"));
    const Bytes entry = visualEntry("avc1", avcC({}, {}));
    const auto file = [&](const Bytes &hdlrBox, const Bytes &stbl, const Bytes &afterMoov) {
        return cat({ftyp, moovWith(hdlrBox, stbl), afterMoov});
    };
    const Bytes mdat = box("mdat", cat({zeros(8), kSlice}));
    const Bytes sound = hdlr("soun");

    // A chunk offset that points into a dropped free box.
    const Bytes withFree = file(hdlr("vide"), stblFor(entry, {4}, fullBox("stco", 0, cat({u32(1), u32(0)}))), cat({box("free", zeros(8)), mdat}));
    Bytes intoFree = withFree;
    // Byte 16 of an stco box is its first entry, after 8 bytes of header, 4 of version and flags
    // and 4 of count. It is patched after assembly because the place of the free box depends on
    // the moov before it; +10 is two bytes into the payload.
    patch32(intoFree, findBox(intoFree, "stco") + 16, uint32_t(findBox(intoFree, "free") + 10));
    EXPECT_EQ(messageOf(intoFree), "Offset points outside kept data");
    // ... and one into the moov, which is rebuilt.
    Bytes intoMoov = withFree;
    patch32(intoMoov, findBox(intoMoov, "stco") + 16, uint32_t(findBox(intoMoov, "moov") + 8));
    EXPECT_EQ(messageOf(intoMoov), "Offset points outside kept data");

    // Four bytes cannot hold both version/flags and a count; the co64 below claims 2 entries and
    // holds 1. Neither track has a sample, so the error must come from the offset box itself.
    EXPECT_EQ(messageOf(file(sound, stblFor(entry, {}, box("stco", zeros(4))), mdat)), "Corrupt chunk offset box");
    EXPECT_EQ(messageOf(file(sound, stblFor(entry, {}, fullBox("co64", 0, cat({u32(2), u64(1)}))), mdat)),
              "Corrupt chunk offset table");

    // A sample entry whose size leaves its stsd.
    const Bytes badEntry = cat({u32(200), text("avc1"), zeros(92)});
    EXPECT_EQ(messageOf(file(hdlr("vide"), stblFor(badEntry, {}, fullBox("stco", 0, u32(0))), mdat)), "Corrupt stsd entry");
    // A size of 4 is smaller than the 8-byte box header that carries it.
    const Bytes tinyEntry = cat({u32(4), text("avc1"), zeros(92)});
    EXPECT_EQ(messageOf(file(hdlr("vide"), stblFor(tinyEntry, {}, fullBox("stco", 0, u32(0))), mdat)), "Corrupt stsd entry");
    // Only video tracks have their sample descriptions read.
    EXPECT_EQ(messageOf(file(sound, stblFor(badEntry, {}, fullBox("stco", 0, u32(0))), mdat)), "no error");
}

TEST(IsoOffsets, BlankedRangeMayNotCrossABoxBoundary)
{
    Movie m;
    Track gpmd;
    gpmd.handler = "gpmd";
    gpmd.samples = {text("GPS5-data")};
    m.tracks = {gpmd};
    m.trailing = cat({box("free", zeros(8)), box("mdat", text("more-data"))});
    Bytes file = buildMovie(m);
    EXPECT_EQ(messageOf(file), "no error");
    // The one sample now runs from the first mdat, over the free box, into the second mdat.
    const int64_t stsz = findBox(file, "stsz");
    // Byte 20 of stsz is the first listed size, after header, version and flags, constant size and
    // count. The new size is the 9 bytes of the sample, the 16 of the free box, and 12 that take
    // in the second mdat's header and 4 of its data bytes.
    patch32(file, stsz + 20, 9 + 16 + 12);
    EXPECT_EQ(messageOf(file), "Blanked range spans several boxes");
    // Ending inside the free box it cannot be mapped at all.
    patch32(file, stsz + 20, 9 + 12);
    // 9 + 12 stops 12 bytes into the 16-byte free box, which has no place in the output.
    EXPECT_EQ(messageOf(file), "Offset points outside kept data");
    // Only media data is ever zeroed: a metadata sample said to lie in ftyp is refused, where
    // zeroing it would break the copy's own structure.
    patch32(file, stsz + 20, 9);
    // The patches pile up on one file, so the size had to go back to 9 first. The range is now 8
    // to 17, starting right after the ftyp header.
    patch32(file, findBox(file, "stco") + 16, 8);
    EXPECT_EQ(messageOf(file), "Offset points outside kept data");
    // Nor may it cover an mdat's own header.
    patch32(file, findBox(file, "stco") + 16, uint32_t(findBox(file, "mdat")));
    EXPECT_EQ(messageOf(file), "Offset points outside kept data");
}

TEST(IsoOffsets, FragmentsFollowTheLayoutAndTheirSamplesAreCleaned)
{
    const Bytes ftyp = box("ftyp", text("iso60000"));
    const Bytes empty = stblFor(visualEntry("avc1", avcC({}, {})), {}, fullBox("stco", 0, u32(0)));
    const Bytes gpmdStbl = stblFor(box("gpmd", cat({zeros(6), u16(1)})), {}, fullBox("stco", 0, u32(0)));
    const auto trak = [](uint32_t id, const char *handler, const Bytes &stbl) {
        const Bytes mdia = box("mdia", cat({mdhd(0), hdlr(handler), box("minf", cat({fullBox("nmhd", 0, {}), stbl}))}));
        return box("trak", cat({tkhd(id, 0), mdia}));
    };
    // The second trex gives track 2 a default sample size of 7, the length of `gps`. The first
    // leaves 0, since track 1 states the size in its run.
    const Bytes trex = cat({fullBox("trex", 0, cat({u32(1), u32(1), u32(0), u32(0), u32(0)})),
                            fullBox("trex", 0, cat({u32(2), u32(1), u32(0), u32(7), u32(0)}))});
    const Bytes udta = box("udta", box("\xA9xyz", cat({u16(4), u16(0), text("+1+2")})));
    const Bytes moov = box("moov", cat({mvhd(0), trak(1, "vide", empty), trak(2, "gpmd", gpmdStbl), box("mvex", trex), udta}));

    const Bytes video = sample({userDataSei(false, "x264 - core 164"), kSlice});
    const Bytes gps = text("GPS5lat");  // its size comes from trex
    // Each track fragment names the moof as its absolute base; the runs' data offsets are relative.
    const auto moofWith = [&](uint64_t moofStart, uint32_t videoAt, uint32_t gpsAt) {
        // In tfhd, flag 0x1 announces the 64-bit base offset. In trun, 0x1 announces the data
        // offset and 0x200 a size per sample; the second trun omits 0x200 and so falls back to the
        // trex size.
        const Bytes traf1 = box("traf", cat({box("tfhd", cat({u32(1), u32(1), u64(moofStart)})),
                                             box("trun", cat({u32(0x201), u32(1), u32(videoAt), u32(uint32_t(video.size()))}))}));
        const Bytes traf2 = box("traf", cat({box("tfhd", cat({u32(1), u32(2), u64(moofStart)})),
                                             box("trun", cat({u32(0x1), u32(1), u32(gpsAt)}))}));
        return box("moof", cat({fullBox("mfhd", 0, u32(1)), traf1, traf2}));
    };
    const uint64_t moofStart = ftyp.size() + moov.size();
    // The fields have fixed widths, so a moof filled with zeros already has the final size. The
    // data offsets count from the start of the moof: past it, past the 8-byte mdat header and, for
    // the second run, past the video sample.
    const size_t moofSize = moofWith(0, 0, 0).size();
    const uint32_t videoAt = uint32_t(moofSize + 8), gpsAt = uint32_t(moofSize + 8 + video.size());
    const Bytes file = cat({ftyp, moov, moofWith(moofStart, videoAt, gpsAt), box("mdat", cat({video, gps}))});

    MemorySource input(file);
    MemoryTarget target;
    const HandlerResult result = IsoBmffHandler(false).sanitize(input, target);
    const Bytes &out = target.bytes();
    const uint64_t newMoof = uint64_t(findBox(out, "moof"));
    // The user data and the whole metadata track left the moov.
    ASSERT_EQ(newMoof, ftyp.size() + box("moov", cat({mvhd(0), trak(1, "vide", empty), box("mvex", trex)})).size());
    // Both absolute bases moved with the moof; the relative offsets did not have to.
    int bases = 0;
    for (int64_t at = indexOfBytes(out, "tfhd"); at >= 0; at = indexOfBytes(out, "tfhd", size_t(at) + 4), ++bases) {
        // indexOfBytes finds the type field, 4 bytes into the box, so the base offset is at +12,
        // after type, version and flags, and track ID. A findBox position would need +16.
        EXPECT_EQ(uint64_t(u32be(out, size_t(at) + 12)) << 32 | u32be(out, size_t(at) + 16), newMoof);
    }
    EXPECT_EQ(bases, 2);
    const uint64_t data = newMoof + videoAt;
    EXPECT_EQ(out[data + 4], 0x0C);  // the SEI became filler
    // The mdat ends the file, so what follows the video sample is the GPS sample alone, zeroed at
    // its old length and not cut out.
    EXPECT_EQ(Bytes(out.begin() + ptrdiff_t(data + video.size()), out.end()), zeros(gps.size()));
    std::vector<std::string> labels;
    for (const auto &f : result.findings) labels.push_back(f.label);
    EXPECT_THAT(labels, ::testing::IsSupersetOf({"timed metadata track (gpmd)", "encoder user-data SEI x1", "udta"}));

    // Without a readable fragment, the metadata samples could not be found: the run fails.
    Bytes broken = file;
    const int64_t trun = indexOfBytes(broken, "trun", size_t(indexOfBytes(broken, "trun") + 4));
    // 12 bytes cover the header plus version and flags, so the sample count and the data offset
    // fall outside the box.
    patch32(broken, trun - 4, 12);  // the second run is cut short
    try {
        MemorySource in2(broken);
        MemoryTarget out2;
        IsoBmffHandler(false).sanitize(in2, out2);
        ADD_FAILURE();
    } catch (const FormatError &) {
    }
}

TEST(IsoOffsets, FiveGigabyteFileWithA64BitMdat)
{
    const uint64_t dataSize = 5ull << 30;
    const uint64_t farSample = 0x120000000ull;  // 4.5 GiB in, beyond 32 bits
    const Bytes sei = userDataSei(false, "x264 - core 164");
    const Bytes first = sample({kSlice}), far = sample({sei, kSlice});
    const Bytes ftyp = box("ftyp", text("isom0000"));
    const Bytes udta = box("udta", box("\xA9xyz", cat({u16(4), u16(0), text("+1+2")})));
    // The moov comes first; the mdat header is 16 bytes, with the 64-bit size.
    const auto moov = [&](uint64_t dataStart) {
        // Both entries are absolute. farSample counts from the start of the mdat box while
        // dataStart lies behind its 16-byte header, hence the - 16. Entries are 8 bytes wide
        // whatever their value, so moov(0) already has the final size.
        const Bytes co64 = fullBox("co64", 0, cat({u32(2), u64(dataStart), u64(dataStart + farSample - 16)}));
        return moovWith(hdlr("vide", "VideoHandler"), stblFor(visualEntry("avc1", avcC({}, {})), {uint32_t(first.size()), uint32_t(far.size())}, co64), udta);
    };
    const uint64_t mdatStart = ftyp.size() + moov(0).size();
    SparseSource input;
    input.bytes.put(0, cat({ftyp, moov(mdatStart + 16)}));
    // A 32-bit size of 1 means that the real size follows the type as 64 bits, header included.
    input.bytes.put(mdatStart, cat({u32(1), text("mdat"), u64(dataSize + 16)}));
    input.bytes.put(mdatStart + 16, first);
    input.bytes.put(mdatStart + farSample, far);
    // Extends the file past its last piece; without this the mdat would claim data beyond the end.
    input.bytes.grow(mdatStart + 16 + dataSize);
    ASSERT_GT(input.length(), 0x100000000ull);

    SparseTarget out;
    const HandlerResult result = IsoBmffHandler(false).sanitize(input, out);
    const uint64_t removed = input.length() - out.length();
    EXPECT_EQ(removed, udta.size() + 12);  // the user data and the handler name
    const uint64_t newMdat = mdatStart - removed;
    // The header moves, but its size must not change: media data is blanked, not shortened.
    EXPECT_EQ(out.read(newMdat, 16), cat({u32(1), text("mdat"), u64(dataSize + 16)}));
    // The 64-bit offsets moved with the layout and still find both samples.
    const Bytes head = out.read(0, size_t(newMdat));
    const int64_t co64 = findBox(head, "co64");
    ASSERT_GT(co64, 0);
    const uint64_t a = uint64_t(u32be(head, size_t(co64) + 16)) << 32 | u32be(head, size_t(co64) + 20);
    const uint64_t b = uint64_t(u32be(head, size_t(co64) + 24)) << 32 | u32be(head, size_t(co64) + 28);
    EXPECT_EQ(a, newMdat + 16);
    EXPECT_EQ(out.read(a, first.size()), first);
    EXPECT_EQ(b, newMdat + farSample);
    // The SEI of the far sample became filler.
    const Bytes scrubbed = out.read(b, far.size());
    EXPECT_EQ(scrubbed[4], 0x0C);
    EXPECT_EQ(Bytes(scrubbed.end() - ptrdiff_t(kSlice.size()), scrubbed.end()), kSlice);
    std::vector<std::string> labels;
    for (const auto &f : result.findings) labels.push_back(f.label);
    EXPECT_THAT(labels, ::testing::Contains("encoder user-data SEI x1"));
    EXPECT_THAT(labels, ::testing::Contains("udta"));

    // A 32-bit chunk offset pushed past 4 GiB by a moov that grows by one byte (a 24-byte hdlr
    // becomes 25 bytes) cannot be written.
    const Bytes hdlr24 = box("hdlr", cat({zeros(8), text("vide"), zeros(12)}));
    const auto moov32 = [&](uint32_t offset) {
        return moovWith(hdlr24, stblFor(visualEntry("avc1", avcC({}, {})), {4}, fullBox("stco", 0, cat({u32(1), u32(offset)}))));
    };
    const uint64_t start32 = ftyp.size() + moov32(0).size();
    SparseSource edge;
    // 0xFFFFFFFF is the largest value an stco entry can hold, and the mdat reaches past it, so the
    // offset is good in the input. This moov has no user data to drop, so the added byte is the
    // whole shift and gives 0x100000000, which needs 33 bits.
    edge.bytes.put(0, cat({ftyp, moov32(0xFFFFFFFFu)}));
    edge.bytes.put(start32, cat({u32(1), text("mdat"), u64(dataSize + 16)}));
    edge.bytes.grow(start32 + 16 + dataSize);
    SparseTarget edgeOut;
    try {
        IsoBmffHandler(false).sanitize(edge, edgeOut);
        ADD_FAILURE();
    } catch (const FormatError &e) {
        EXPECT_STREQ(e.what(), "Chunk offset exceeds 32 bits");
    }
}
