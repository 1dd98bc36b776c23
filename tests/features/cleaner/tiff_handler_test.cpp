/*
 * Runs TiffHandler on small files built in memory and checks its findings, its output bytes and
 * the errors it raises. The cleaning tests build pages with TiffBuilder and compare input with
 * output byte by byte, since cleaning must keep size and positions. The others feed damaged,
 * looping or RAW files and expect an exact message. The helpers read directories straight from the
 * bytes, so the checks do not lean on the handler's own parsing. The size limit test uses POSIX
 * file mapping and is left out on Windows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/cleaner/data/formats/tiff_handler.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif
#include "png_builder.h"
#include "test_support.h"
#include "tiff_builder.h"

using namespace blanqo;
using namespace blanqo::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_view_literals;

namespace {

const TiffHandler kTiff;
// The 12 bytes of a 2x2 RGB strip. None is zero, so blanking even one of them would show.
const Bytes kPixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};

// A 2x2 RGB page with its strip appended after the builder's data.
void addPage(TiffBuilder &b, int ifd, uint32_t stripOffset)
{
    // Three 8-bit samples take 6 bytes, more than an entry holds, so each page also has a
    // structural value stored outside its directory that cleaning must leave alone.
    b.shorts(ifd, 256, {2}).shorts(ifd, 257, {2}).shorts(ifd, 258, {8, 8, 8}).shorts(ifd, 259, {1}).shorts(ifd, 262, {2});
    b.longs(ifd, 273, {stripOffset}).shorts(ifd, 277, {3}).shorts(ifd, 278, {2}).longs(ifd, 279, {12});
}

struct Scan {
    Bytes file;
    size_t stripOffset;
};

// Two pages; the first with device, date, document name, EXIF and GPS tags, the second with a
// date and an artist. Built twice so that the strip offset can point past the builder's data.
Scan scannerTiff(bool little)
{
    uint32_t strip = 0;
    Bytes file;
    // The first pass uses strip offset 0 just to learn the size. The offset is a 4-byte value held
    // in its entry, so the second pass has the same size and its strip begins exactly where the
    // pixels are appended.
    for (int pass = 0; pass < 2; ++pass) {
        TiffBuilder b(little);
        const int ifd0 = b.addIfd(), exif = b.addIfd(), gps = b.addIfd(), page2 = b.addIfd();
        addPage(b, ifd0, strip);
        b.ascii(ifd0, 269, "Invoice").ascii(ifd0, 271, "Canon").ascii(ifd0, 272, "Scanner 9000F");
        b.rationals(ifd0, 282, {{300, 1}}).ascii(ifd0, 305, "ScanApp").ascii(ifd0, 306, "2023:01:02 03:04:05");
        b.pointer(ifd0, 34665, exif).pointer(ifd0, 34853, gps);
        b.ascii(exif, 36867, "2023:01:02 03:04:05");
        // 18 degrees, 54 minutes and 4925/100 = 49.25 seconds make 18.9 + 0.01368 = 18.91368,
        // negative because the reference is S.
        b.ascii(gps, 1, "S").rationals(gps, 2, {{18, 1}, {54, 1}, {4925, 100}});
        addPage(b, page2, strip);
        b.ascii(page2, 306, "2024:05:06 07:08:09").ascii(page2, 315, "Alice");
        // Only page 2 is in the page chain; the EXIF and GPS directories are reached through their
        // pointer tags.
        b.ifd(ifd0).next = page2;
        file = b.build();
        strip = uint32_t(file.size());
    }
    file.insert(file.end(), kPixels.begin(), kPixels.end());
    return {file, strip};
}

// Lists the tags in stored order, which also shows whether the kept entries stay in sequence. The
// offset must be that of a directory inside the file, as nothing is checked here.
std::vector<uint16_t> tagsOfIfd(const Bytes &file, size_t offset)
{
    const bool little = file[0] == 'I';
    const auto u16 = [&](size_t p) { return little ? uint16_t(file[p] | file[p + 1] << 8) : u16be(file, p); };
    std::vector<uint16_t> tags;
    for (size_t i = 0, n = u16(offset); i < n; ++i) tags.push_back(u16(offset + 2 + 12 * i));
    return tags;
}

size_t firstIfd(const Bytes &file) { return file[0] == 'I' ? u32le(file, 4) : u32be(file, 4); }

}  // namespace

TEST(TiffHandler, ScannerPagesKeepOnlyStructureInPlace)
{
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "II" : "MM");
        const Scan scan = scannerTiff(little);
        const Cleaned c = cleanWith(kTiff, scan.file);
        // The document name is expected twice: under its number 0x10d (269) with size 0, and by
        // name with size 12. The 12 does not depend on the value, being the same for the 8-byte
        // name, the 20-byte date and the 6-byte artist.
        EXPECT_THAT(describeFindings(c.result.findings),
                    ElementsAre("exif(Tag 0x10d) 0 [Tag 0x10d=Invoice]",
                                "device(Make, Model, Software) 0 [Make=Canon] [Model=Scanner 9000F] [Software=ScanApp]",
                                "dateTime(DateTime, DateTimeOriginal) 0 [DateTime=2023:01:02 03:04:05] "
                                "[DateTimeOriginal=2023:01:02 03:04:05]",
                                "gps(GPS Latitude) 0 [GPS Latitude=-18.91368\xC2\xB0 S]",
                                "comment(DocumentName) 12 [DocumentName=Invoice]",
                                "dateTime(DateTime) 12 [DateTime=2024:05:06 07:08:09]",
                                "comment(Artist) 12 [Artist=Alice]"));
        ASSERT_EQ(c.out.size(), scan.file.size());
        const size_t ifd0 = firstIfd(c.out);
        // The link to page 2 is read from the input, where it follows 17 entries: 9 from addPage,
        // 6 descriptive ones and 2 pointers. In the output only 10 entries remain, so the link no
        // longer sits at that position. With ifd0 at 8, it is at 8 + 2 + 204 = 214.
        const size_t page2 = little ? u32le(scan.file, ifd0 + 2 + 12 * 17) : u32be(scan.file, ifd0 + 2 + 12 * 17);
        EXPECT_THAT(tagsOfIfd(c.out, page2), ElementsAre(256, 257, 258, 259, 262, 273, 277, 278, 279));
        // Tag 282, the resolution, stays because it describes the image and not its origin.
        EXPECT_THAT(tagsOfIfd(c.out, ifd0), ElementsAre(256, 257, 258, 259, 262, 273, 277, 278, 279, 282));
        // Only the IFDs and the removed values changed, and each changed byte became zero.
        size_t changed = 0;
        for (size_t i = 0; i < c.out.size(); ++i) {
            if (c.out[i] == scan.file[i]) continue;
            ++changed;
            // Inside the two page directories kept entries may move up over removed ones, so new
            // bytes there need not be zero. Page 2 has 9 + 2 = 11 entries. The EXIF and GPS
            // directories are not exempt: a byte changed there must be zero.
            const bool inIfd = (i >= ifd0 && i < ifd0 + 2 + 12 * 17 + 4) || (i >= page2 && i < page2 + 2 + 12 * 11 + 4);
            EXPECT_TRUE(c.out[i] == 0 || inIfd) << i;
        }
        // Guards the loop above, which would also pass if nothing had been changed.
        EXPECT_GT(changed, 100u);
        for (const char *gone : {"Canon", "Scanner 9000F", "ScanApp", "2023:01:02", "2024:05:06", "Invoice"}) {
            EXPECT_EQ(indexOfBytes(c.out, std::string_view(gone)), -1) << gone;
        }
        EXPECT_EQ(Bytes(c.out.end() - 12, c.out.end()), kPixels);
        // Cleaning must be complete in one go: a second run over the output finds nothing more.
        EXPECT_THAT(cleanWith(kTiff, c.out).result.findings, IsEmpty());
    }
}

TEST(TiffHandler, ColourProfileIsZeroedUnlessKept)
{
    TiffBuilder b(true);
    const int ifd0 = b.addIfd();
    // Strip offset 8 is a dummy that points at the directory itself; this file has no pixels, as
    // only the tags matter here.
    addPage(b, ifd0, 8);
    b.raw(ifd0, 34675, 7, 20, Bytes(20, 0xAB));
    const Bytes file = b.build();
    const Cleaned cleaned = cleanWith(kTiff, file);
    EXPECT_THAT(describeFindings(cleaned.result.findings), ElementsAre("colorProfile(ICC profile) 20 info"));
    EXPECT_EQ(indexOfBytes(cleaned.out, Bytes(20, 0xAB)), -1);
    // The inspection options keep the profile, so the file must come back unchanged and without a
    // finding.
    const Cleaned kept = cleanWith(kTiff, file, CleanOptions::inspection());
    EXPECT_THAT(kept.result.findings, IsEmpty());
    EXPECT_EQ(kept.out, file);
}

TEST(TiffHandler, RefusedAndDamagedFiles)
{
    // Builds two linked little-endian pages and adds one tag to either of them. With tag 256,
    // which each page already has, the result serves as an ordinary file to damage.
    const auto withTag = [](int ifdIndex, uint16_t tag, uint32_t value = 8) {
        TiffBuilder b(true);
        const int ifd0 = b.addIfd(), ifd1 = b.addIfd();
        addPage(b, ifd0, 8);
        addPage(b, ifd1, 8);
        b.longs(ifdIndex == 0 ? ifd0 : ifd1, tag, {value});
        b.ifd(ifd0).next = ifd1;
        return b.build();
    };
    Bytes cr2 = withTag(0, 256);
    // Offset 8 is also where the first directory's entry count lies. "CR" read as a count would
    // mean 21059 entries and an offset error, so the expected message shows that the marker is
    // looked at first.
    cr2[8] = 'C';
    cr2[9] = 'R';
    TiffBuilder loop(false);
    {
        const int a = loop.addIfd(), b = loop.addIfd();
        addPage(loop, a, 8);
        addPage(loop, b, 8);
        loop.ifd(a).next = b;
        loop.ifd(b).next = a;
    }
    TiffBuilder viaExif(true);
    {
        // The EXIF pointer of page 1 names page 2, which the chain then meets again.
        const int a = viaExif.addIfd(), b = viaExif.addIfd();
        addPage(viaExif, a, 8);
        addPage(viaExif, b, 8);
        viaExif.pointer(a, 34665, b);
        viaExif.ifd(a).next = b;
    }
    Bytes farIfd = withTag(0, 256);
    // Moves the first directory from 8 to 240, onto the value 12 of the last entry of page 2. Read
    // as a count, it calls for 12 entries of 144 bytes, far more than the 260-byte file has left.
    farIfd[4] = 0xF0;
    // Cut to 40 bytes below, the file ends inside the third of its 10 entries, which starts at 34.
    const Bytes tiny = withTag(0, 256);
    // The bad pointer is on page 2, so the error shows that EXIF directories of later pages are
    // followed too.
    const Bytes exifOutside = withTag(1, 34665, 0x00FFFFFF);
    const struct {
        const char *name;
        Bytes file;
        const char *error;
    } cases[] = {
        {"BigTIFF", text("II+\0\x08\0\0\0\0\0\0\0\x10\0\0\0"sv), "unsupported: BigTIFF is not supported"},
        {"CR2", cr2, "unsupported: Canon RAW (CR2) is not supported"},
        {"DNG", withTag(0, 50706), "unsupported: RAW / DNG files are not supported (export to JPEG or TIFF)"},
        {"SubIFDs on page 2", withTag(1, 330), "unsupported: RAW / DNG files are not supported (export to JPEG or TIFF)"},
        {"DNG private data", withTag(0, 50740), "unsupported: RAW / DNG files are not supported (export to JPEG or TIFF)"},
        {"short", text("II*\0\x08"sv), "Not a TIFF"},
        {"byte order", text("IM*\0\x08\0\0\0\0\0"sv), "Not a TIFF"},
        {"magic", text("MM\0\x2C\0\0\0\x08\0\0"sv), "Not a TIFF"},
        {"IFD past the end", farIfd, "TIFF offset"},
        {"entries cut", Bytes(tiny.begin(), tiny.begin() + 40), "TIFF offset"},
        {"EXIF IFD outside", exifOutside, "TIFF offset"},
        {"IFD loop", loop.build(), "TIFF IFD loop"},
        {"EXIF IFD that is a page", viaExif.build(), "TIFF IFD loop"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(kTiff, c.file), c.error);
    }
}

#ifndef _WIN32
TEST(TiffHandler, FilesOverHalfAGigabyteAreRefusedBeforeReading)
{
    // A sparse file mapped without being read: the size alone decides.
    TempDir dir;
    const fs::path path = dir / "huge.tif";
    // Tests both sides of the limit: a file of exactly the maximum size is accepted and one byte
    // more is refused.
    for (const off_t size : {off_t(TiffHandler::kMaxTiffBytes), off_t(TiffHandler::kMaxTiffBytes + 1)}) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // The first directory offset is 0, so the accepted file has no directory to walk and the
        // handler can finish without going through half a gigabyte.
        ASSERT_EQ(::pwrite(fd, "II*\0\0\0\0\0", 8, 0), 8);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        void *map = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        // The mapping outlives the descriptor, which is why the file can be closed before this
        // check.
        ASSERT_NE(map, MAP_FAILED);
        const ByteView bytes(static_cast<const uint8_t *>(map), size_t(size));
        std::string error = "no error";
        try {
            // Only UnsupportedContent is caught, so a refusal with another exception type fails
            // the test instead of passing as a size error.
            kTiff.process(bytes, CleanOptions::cleaning(), nullptr);
        } catch (const UnsupportedContent &e) {
            error = e.what();
        }
        ::munmap(map, size_t(size));
        EXPECT_EQ(error, size > off_t(TiffHandler::kMaxTiffBytes) ? "TIFF too large to clean in memory" : "no error");
    }
}
#endif
