/*
 * Checks the low-level helpers of the cleaner: integers in byte buffers, clipped and JSON-escaped
 * text, format detection from first bytes, file reads and writes, and a sink that collects output
 * in pieces. The tests share no state; inputs are literals or come from small byte builders. What
 * is written to disk goes into a TempDir and is read back, so writer and reader are tested as a
 * pair. Out-of-range offsets, empty input and broken UTF-8 have cases of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/byte_sink.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/format_detector.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/domain/json_text.h"
#include "test_support.h"

using namespace blanqo;
using namespace blanqo::test;

namespace {

// Takes ints so that characters and hex values can stand in one list; the cast keeps the low eight
// bits.
Bytes bytesOf(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

// Copies by the view's length, so embedded NULs survive when the caller gives an explicit length.
Bytes asciiBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

}  // namespace

TEST(Binary, IntegerWritersAndReaders)
{
    // Only the low 16 bits are written: 0x12345 loses its leading 1 and gives 23 45.
    EXPECT_EQ(be16(0x12345), bytesOf({0x23, 0x45}));
    EXPECT_EQ(be32(0x01020304), bytesOf({1, 2, 3, 4}));
    EXPECT_EQ(le32(0x01020304), bytesOf({4, 3, 2, 1}));
    const Bytes b = bytesOf({0xFF, 0x01, 0x02, 0x03, 0x04});
    EXPECT_EQ(u16be(b, 0), 0xFF01);
    EXPECT_EQ(u32be(b, 1), 0x01020304u);
    EXPECT_EQ(u32le(b, 1), 0x04030201u);
    // Four bytes from offset 2 would end at 6, but the buffer holds 5.
    EXPECT_THROW(u32be(b, 2), FormatError);
    // SIZE_MAX + 2 wraps round to 1, so a bounds check that adds first would let this offset
    // through.
    EXPECT_THROW(u16be(b, SIZE_MAX), FormatError);
    // Bytes outside printable ASCII, here 0x01 and 0x7F, become question marks.
    EXPECT_EQ(fourcc(bytesOf({'f', 't', 0x01, 0x7F}), 0), "ft??");
}

TEST(Binary, StartsWithAndIndexOf)
{
    const Bytes b = asciiBytes("abcabcd");
    EXPECT_TRUE(startsWithAscii(b, 3, "abcd"));
    EXPECT_FALSE(startsWithAscii(b, 4, "abcd"));
    // Offsets before the start or past the end answer false; they neither throw nor read.
    EXPECT_FALSE(startsWithAscii(b, -1, "a"));
    EXPECT_FALSE(startsWithAscii(b, 100, "a"));
    EXPECT_EQ(indexOfBytes(b, "abcd"), 3);
    // The search starts at 1, which skips the match at 0 and finds the one at 3.
    EXPECT_EQ(indexOfBytes(b, "abc", 1), 3);
    EXPECT_EQ(indexOfBytes(b, "abce"), -1);
    // Starting exactly at the end (7) or far beyond it (70) is a plain miss.
    EXPECT_EQ(indexOfBytes(b, "d", 7), -1);
    EXPECT_EQ(indexOfBytes(b, "d", 70), -1);
}

TEST(Binary, TextDecodingIsClipped)
{
    const std::string twoHundred(200, 'x');
    const std::string clipped = clipText(twoHundred);
    // 160 characters are kept and the three-byte ellipsis comes on top of them.
    EXPECT_EQ(clipped, std::string(160, 'x') + "\xE2\x80\xA6");
    EXPECT_EQ(clipText("\x01\x02\x1F\x7F"), "");
    // The inner tab stays, 0x01 is dropped and the ends are trimmed. The literal is split because
    // "c" would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(clipText("  a\tb\x01" "c\n "), "a\tbc");
    // Characters, not bytes, are counted.
    std::string accents;
    for (int i = 0; i < 161; ++i) accents += "\xC3\xA9";
    // 161 two-byte letters are cut to 160, so 320 bytes plus 3 for the ellipsis.
    EXPECT_EQ(clipText(accents).size(), 160u * 2 + 3);

    const Bytes latin = bytesOf({'c', 0xE9, ' ', 0x00});
    // 0xE9 becomes the two UTF-8 bytes C3 A9; the trailing NUL and the space before it are gone.
    EXPECT_EQ(latin1Text(latin, 0, latin.size()), "c\xC3\xA9");
    const Bytes broken = bytesOf({'a', 0xC3, 'b', 0xE2, 0x82});
    // 0xC3 lacks its continuation byte and is replaced alone, so the "b" after it survives. The
    // cut-off E2 82 at the end gives two replacements, one for each byte.
    EXPECT_EQ(utf8Text(broken, 0, broken.size()), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
    // A length that runs past the buffer is cut to what is there.
    EXPECT_EQ(utf8Text(broken, 0, 1000), utf8Text(broken, 0, broken.size()));
}

TEST(Binary, SizeLabelAndCrc)
{
    EXPECT_EQ(sizeLabel(0), "0 B");
    EXPECT_EQ(sizeLabel(1023), "1023 B");
    EXPECT_EQ(sizeLabel(1024), "1.0 KB");
    // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, and 1023.999 KB
    // prints as 1024.0 KB.
    EXPECT_EQ(sizeLabel(1048575), "1024.0 KB");
    EXPECT_EQ(sizeLabel(1048576), "1.0 MB");
    // The standard check value of CRC-32 for these nine digits.
    EXPECT_EQ(crc32(asciiBytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(Bytes()), 0u);
}

TEST(JsonText, EscapesAndKeepsUtf8Valid)
{
    EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(jsonString(std::string("\n\t\x01\x1f\x7f", 5)), "\"\\n\\t\\u0001\\u001f\\u007f\"");
    // The explicit length is needed because a NUL would end the C string at once.
    EXPECT_EQ(jsonString(std::string("\0", 1)), "\"\\u0000\"");
    EXPECT_EQ(jsonString("\xC3\xA9\xF0\x9F\x98\x80"), "\"\xC3\xA9\xF0\x9F\x98\x80\"");
    // Malformed, overlong and surrogate sequences are replaced one byte at a time.
    EXPECT_EQ(jsonString("\xC3"), "\"\xEF\xBF\xBD\"");
    // An overlong form of "/"; the next line encodes the surrogate U+D800.
    EXPECT_EQ(jsonString("\xC0\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(jsonString("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

TEST(FormatDetector, RecognisesContainersByFirstBytes)
{
    struct Case {
        const char *name;
        Bytes head;
        MediaFormat expected;
    };
    // Builds a 16-byte head: big-endian size, type, optional brand, then zeros. The size is only a
    // claim, so 24 can be stated without 24 bytes being present.
    const auto withBox = [](uint32_t size, std::string_view type, std::string_view brand = "") {
        Bytes b = be32(size);
        b.insert(b.end(), type.begin(), type.end());
        b.insert(b.end(), brand.begin(), brand.end());
        while (b.size() < 16) b.push_back(0);
        return b;
    };
    // Near misses stand beside the real signatures: one wrong PNG byte, or a "wide" box whose size
    // is 1 instead of 8. The RIFF heads pass a length of 12 because they contain NULs.
    const std::vector<Case> cases = {
        {"3-byte jpeg", bytesOf({0xFF, 0xD8, 0xFF}), MediaFormat::jpeg},
        {"short non-jpeg", bytesOf({0xFF, 0xD8}), MediaFormat::unknown},
        {"png", bytesOf({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), MediaFormat::png},
        {"png without 1A", bytesOf({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x00, 0x0A}), MediaFormat::unknown},
        {"gif", asciiBytes("GIF89a"), MediaFormat::gif},
        {"pdf", asciiBytes("%PDF-1.7"), MediaFormat::pdf},
        {"tiff II", bytesOf({'I', 'I', 0x2A, 0x00}), MediaFormat::tiff},
        {"bigtiff", bytesOf({'I', 'I', 0x2B, 0x00}), MediaFormat::tiff},
        {"tiff MM", bytesOf({'M', 'M', 0x00, 0x2A}), MediaFormat::tiff},
        {"matroska", bytesOf({0x1A, 0x45, 0xDF, 0xA3}), MediaFormat::matroska},
        {"webp", asciiBytes(std::string_view("RIFF\1\0\0\0WEBP", 12)), MediaFormat::webp},
        {"avi", asciiBytes(std::string_view("RIFF\1\0\0\0AVI ", 12)), MediaFormat::avi},
        {"wav", asciiBytes(std::string_view("RIFF\1\0\0\0WAVE", 12)), MediaFormat::wav},
        {"wide 8", withBox(8, "wide"), MediaFormat::isoVideo},
        {"wide size 1", withBox(1, "wide"), MediaFormat::unknown},
        {"mdat size 0", withBox(0, "mdat"), MediaFormat::unknown},
        {"ftyp mif1", withBox(24, "ftyp", "mif1"), MediaFormat::heif},
        {"ftyp avif", withBox(24, "ftyp", "avif"), MediaFormat::heif},
        {"ftyp isom", withBox(24, "ftyp", "isom"), MediaFormat::isoVideo},
        {"text", asciiBytes("hello world"), MediaFormat::unknown},
        {"empty", Bytes(), MediaFormat::unknown},
    };
    for (const auto &c : cases) EXPECT_EQ(FormatDetector::detectBytes(c.head), c.expected) << c.name;
}

TEST(FileIo, WritesPiecesInOrderReplacingAnyOlderContentAndReadsThemBack)
{
    TempDir dir;
    const fs::path file = dir / "out.bin";
    // Many pieces, more than one vectored write takes, of sizes 0 to 4.
    Bytes expected;
    std::vector<Bytes> storage;
    // The sizes repeat 0 to 4, so 3000 pieces hold 600 * 10 = 6000 bytes, with 600 empty pieces
    // among them.
    for (size_t i = 0; i < 3000; ++i) {
        storage.push_back(Bytes(i % 5, uint8_t(i)));
        expected.insert(expected.end(), storage.back().begin(), storage.back().end());
    }
    // The views point into storage, which has to outlive the write.
    std::vector<ByteView> pieces(storage.begin(), storage.end());
    // The older file is 100 bytes longer, so a write that did not truncate would leave a tail of
    // 0xEE.
    writeFileBytes(file, Bytes(expected.size() + 100, 0xEE));
    writeFilePieces(file, pieces);
    EXPECT_EQ(readFileBytes(file), expected);

    // A reserved empty file is filled; a shorter write leaves nothing of the longer one.
    const fs::path reserved = dir / "reserved.bin";
    ASSERT_TRUE(createFileExclusive(reserved));
    // The second call finds the file already there and reports false without throwing.
    EXPECT_FALSE(createFileExclusive(reserved));
    writeFileBytes(reserved, bytesFrom("abc"));
    EXPECT_EQ(readFileBytes(reserved), bytesFrom("abc"));
    writeFileBytes(reserved, bytesFrom("d"));
    EXPECT_EQ(readFileBytes(reserved), bytesFrom("d"));

    EXPECT_THROW(readFileBytes(dir / "missing.bin"), std::system_error);
    // Missing parent folders are an error; they are not created.
    EXPECT_THROW(writeFileBytes(dir / "no" / "such" / "folder.bin", bytesFrom("x")), std::system_error);
}

TEST(ByteSink, JoinsBorrowedRunsAndKeepsCopiesApart)
{
    const Bytes input = bytesFrom("0123456789");
    const ByteView view(input);
    ByteSink sink;
    sink.borrow(view.subspan(0, 3));
    sink.borrow(view.subspan(3, 2));  // continues the previous run
    sink.append(bytesFrom("xy"));
    sink.append({'z'});
    sink.borrow(view.subspan(7, 3));
    // An empty run adds no piece, which the count below relies on.
    sink.borrow(view.subspan(0, 0));
    // Adopted buffers stay where they are while more are taken over.
    Bytes body = bytesFrom("AB");
    // Taken before the move, to show later that the sink holds this very buffer and not a copy.
    const uint8_t *bodyData = body.data();
    sink.adopt(std::move(body));
    for (int i = 0; i < 20; ++i) sink.adopt(bytesFrom("C"));
    sink.append({'!'});
    const std::string expected = "01234xyz789AB" + std::string(20, 'C') + "!";
    EXPECT_EQ(sink.size(), expected.size());
    EXPECT_EQ(sink.toBytes(), bytesFrom(expected));
    const auto pieces = sink.pieces();
    // One joined run "01234", one copied "xyz", the run "789", "AB", twenty times "C" and the
    // final "!" make 25.
    ASSERT_EQ(pieces.size(), 25u);
    // Borrowed pieces point into the input itself, so the input must outlive the sink.
    EXPECT_EQ(pieces[0].data(), input.data());
    EXPECT_EQ(pieces[0].size(), 5u);
    EXPECT_EQ(pieces[2].data(), input.data() + 7);
    EXPECT_EQ(pieces[3].data(), bodyData);

    TempDir dir;
    // Moving the sink must keep its borrowed, copied and adopted pieces intact; from here on only
    // the new object is used.
    const ByteSink moved = std::move(sink);
    moved.writeTo(dir / "sink.bin");
    EXPECT_EQ(readFileBytes(dir / "sink.bin"), bytesFrom(expected));
}
