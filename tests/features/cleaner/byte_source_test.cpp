/*
 * Checks how bytes are read, bounded and patched, along with the overflow-safe sum and the date
 * text used beside them. The buffers hold counting values, so a byte read back tells which offset
 * it came from. One test puts a file and a memory buffer through the same calls, others nest
 * ranges inside a source, and another copies from a source into a target and patches it. Exact
 * reads that pass an end must throw FormatError, while the tolerant ones return fewer bytes or
 * none.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/checked_math.h"
#include "features/cleaner/data/date_text.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/format_error.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::test;

namespace {

// Byte i holds i modulo 256, so offset 290 of a longer buffer reads as 34.
Bytes counting(size_t n)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i);
    return out;
}

}  // namespace

TEST(ByteSource, FileAndMemoryReadTheSameBytesAndStopAtTheEnd)
{
    const Bytes bytes = counting(300);
    TempDir dir;
    writeFileBytes(dir / "f.bin", bytes);
    const FileSource file(dir / "f.bin");
    const MemorySource memory(bytes);
    // The casts give both list elements one pointer type; without them the list's type could not
    // be deduced.
    for (const ByteSource *source : {static_cast<const ByteSource *>(&file), static_cast<const ByteSource *>(&memory)}) {
        EXPECT_EQ(source->length(), 300u);
        EXPECT_EQ(source->readExactly(290, 10), Bytes(bytes.begin() + 290, bytes.end()));
        // 290 + 11 = 301, one byte past the end, so the exact read throws instead of returning ten
        // bytes.
        EXPECT_THROW(source->readExactly(290, 11), FormatError);
        // A huge size is refused before anything is allocated.
        EXPECT_THROW(source->readExactly(1, std::numeric_limits<size_t>::max()), FormatError);
        // The tolerant read returns what is left: 300 - 295 = 5 bytes.
        EXPECT_EQ(source->readSome(295, 100).size(), 5u);
        EXPECT_TRUE(source->readSome(300, 1).empty());
    }
    uint8_t buf[8];
    // An offset plus size that would wrap round gives zero bytes, not a read from the start of the
    // buffer.
    EXPECT_EQ(memory.readAt(UINT64_MAX, buf, sizeof buf), 0u);
    EXPECT_GE(file.handle(), 0);
    // Memory has no descriptor to offer, and -1 says so.
    EXPECT_EQ(memory.handle(), -1);
}

TEST(SourceRange, NestedRangesNeverReachPastTheirParent)
{
    const Bytes bytes = counting(100);
    const MemorySource source(bytes);
    // The text becomes the message of errors thrown by this range and, as checked below, by ranges
    // cut from it.
    const SourceRange whole(source, "past the end");
    const SourceRange box = whole.sub(10, 20);  // bytes 10..29
    // Positions passed in are relative to the range, but begin() is absolute within the source.
    EXPECT_EQ(box.begin(), 10u);
    EXPECT_EQ(box.bytes(0, 3), Bytes({10, 11, 12}));

    const SourceRange child = box.sub(15, 5);  // bytes 25..29, the end of the parent
    EXPECT_EQ(child.begin(), 25u);
    EXPECT_EQ(child.bytes(4, 1), Bytes({29}));
    // Beyond the parent's end, although the source goes on.
    EXPECT_THROW(box.sub(15, 6), FormatError);
    // The child holds five bytes, so two bytes from offset 4 end at 6.
    EXPECT_THROW(child.bytes(4, 2), FormatError);
    // Positions whose sum would wrap around are refused, not wrapped.
    EXPECT_THROW(box.sub(UINT64_MAX, 2), FormatError);
    EXPECT_THROW(box.sub(2, UINT64_MAX), FormatError);
    EXPECT_THROW(box.bytes(1, std::numeric_limits<size_t>::max()), FormatError);

    uint8_t buf[16];
    // Bytes 28 and 29 remain from offset 3; the buffer's 16 bytes must not draw in more from the
    // source.
    EXPECT_EQ(child.readSome(3, buf, sizeof buf), 2u);
    EXPECT_EQ(buf[0], 28);
    EXPECT_EQ(child.readSome(5, buf, sizeof buf), 0u);
    // Caught by hand because the message matters as well as the type.
    try {
        child.read(0, buf, 6);
        FAIL() << "read past the range";
    } catch (const FormatError &e) {
        EXPECT_STREQ(e.what(), "past the end");
    }
}

TEST(SourceRange, ARangeOverAShorterSourceReportsItsError)
{
    // A range can be declared longer than what the source still holds (a file that shrank).
    const Bytes bytes = counting(10);
    const MemorySource source(bytes);
    const SourceRange whole(source, "short");
    uint8_t buf[4];
    // 6 + 4 ends exactly at byte 10, which is still allowed; starting at 7 is one too many.
    EXPECT_NO_THROW(whole.read(6, buf, 4));
    EXPECT_THROW(whole.read(7, buf, 4), FormatError);
}

TEST(ByteTarget, MemoryTargetPatchesOnlyWhatWasWritten)
{
    const Bytes bytes = counting(50);
    const MemorySource source(bytes);
    MemoryTarget target;
    // Source bytes 10 to 29 land at target offsets 0 to 19.
    target.appendFrom(source, 10, 20);
    ASSERT_EQ(target.bytes(), Bytes(bytes.begin() + 10, bytes.begin() + 30));
    const Bytes patch{0xAA, 0xBB};
    // The offset counts within the target: 18 and 19 are its last two bytes.
    target.writeAt(18, patch);
    EXPECT_EQ(target.bytes()[18], 0xAA);
    EXPECT_EQ(target.bytes()[19], 0xBB);
    // Would end at 21 with 20 bytes written. A patch replaces bytes and does not extend the
    // target.
    EXPECT_THROW(target.writeAt(19, patch), FormatError);
    EXPECT_THROW(target.appendFrom(source, 45, 10), FormatError);
}

TEST(CheckedMath, SumsThatWouldWrapThrow)
{
    EXPECT_EQ(checkedAdd(1, 2, "x"), 3u);
    // The largest value is a valid result; the error starts one step later.
    EXPECT_EQ(checkedAdd(UINT64_MAX - 1, 1, "x"), UINT64_MAX);
    EXPECT_THROW(checkedAdd(UINT64_MAX, 1, "x"), FormatError);
    // Twice 2^63 is 2^64, which would wrap to exactly 0.
    EXPECT_THROW(checkedAdd(uint64_t(1) << 63, uint64_t(1) << 63, "x"), FormatError);
}

TEST(DateText, CivilDatesAcrossTheCalendar)
{
    using namespace std::chrono;
    struct Case {
        sys_days day;
        seconds time;
        std::string text;
    };
    // Covers dates before 1970, the last second of a day, the leap day of 2000 and the missing one
    // of 2100. The far row is 2^40 seconds after 1904: 12725829 whole days and 2176 seconds left,
    // which is 00:36:16.
    const Case cases[] = {
        {sys_days{year{1970} / January / 1}, seconds{0}, "1970-01-01 00:00:00"},
        {sys_days{year{1904} / January / 1}, seconds{1}, "1904-01-01 00:00:01"},
        {sys_days{year{1999} / December / 31}, seconds{86399}, "1999-12-31 23:59:59"},
        {sys_days{year{2000} / February / 29}, hours{12} + minutes{34} + seconds{56}, "2000-02-29 12:34:56"},
        {sys_days{year{2100} / March / 1}, seconds{0}, "2100-03-01 00:00:00"},
        // Beyond chrono's last year: the 400-year cycles carry the count.
        {sys_days{year{1904} / January / 1} + days{int64_t((uint64_t(1) << 40) / 86400)}, seconds{2176},
         "36746-02-19 00:36:16"},
        {sys_days{days{-719468}}, seconds{0}, "0000-03-01 00:00:00"},
    };
    for (const Case &c : cases) EXPECT_EQ(dateTimeText(c.day, c.time), c.text);
}
