/*
 * Turns bytes into numbers and display text and back again, and searches and checksums byte
 * arrays. Fixed-width reads go through a temporary ByteRange, so a bad position throws instead of
 * reading outside the array, while the text functions clamp their range and the searches report a
 * miss. Both text decoders first produce valid UTF-8 and then hand it to clipText, which decodes
 * it again into code points to clean, trim and shorten it. There is no shared mutable state; the
 * one static is the constant CRC table.
 */
#include "features/cleaner/data/binary.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/domain/json_text.h"

namespace blanqo {

namespace {

constexpr size_t kClipLength = 160;

// Does no checking of its own: len must be the non-zero result of utf8SequenceLength for this
// position. For E2 82 AC the payload bits are 0x2000, 0x80 and 0x2C, giving 0x20AC.
uint32_t decodeAt(std::string_view s, size_t pos, size_t len)
{
    const auto b = [&](size_t k) { return uint32_t(static_cast<uint8_t>(s[pos + k])); };
    switch (len) {
    case 1: return b(0);
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

// Includes U+FEFF, so clipText also strips a byte order mark from either end.
bool isWhitespace(uint32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000 || c == 0xFEFF;
}

// The end is clamped first, so afterwards start <= end <= size holds and end - start cannot wrap.
// With 10 bytes, 12..20 becomes 10..10; a reversed 8..5 becomes the empty 5..5.
void clampRange(ByteView bytes, size_t &start, size_t &end)
{
    end = std::min(end, bytes.size());
    start = std::min(start, end);
}

}  // namespace

void appendUtf8(std::string &out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | c >> 6));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | c >> 12));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | c >> 18));
        out.push_back(char(0x80 | (c >> 12 & 0x3F)));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Higher bits are dropped: 0x12345 yields 23 45.
Bytes be16(uint32_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

uint16_t u16be(ByteView bytes, size_t pos) { return ByteRange(bytes, "oob").u16(pos, false); }
uint32_t u32be(ByteView bytes, size_t pos) { return ByteRange(bytes, "oob").u32(pos, false); }
uint32_t u32le(ByteView bytes, size_t pos) { return ByteRange(bytes, "oob").u32(pos, true); }

// For display rather than comparison: bytes outside printable ASCII become '?', so A9 6E 61 6D
// reads "?nam" and different codes can give the same text. The single range check covers all four
// direct reads below.
std::string fourcc(ByteView bytes, size_t pos)
{
    ByteRange(bytes, "oob").require(pos, 4);
    std::string out(4, '?');
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t c = bytes[pos + i];
        if (c >= 32 && c <= 126) out[i] = char(c);
    }
    return out;
}

Bytes ascii4(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The signed position lets a -1 from indexOfBytes be passed straight in and give false. Testing
// pos against the size first keeps the subtraction from wrapping. An empty text matches even at
// the very end.
bool startsWithAscii(ByteView bytes, int64_t pos, std::string_view text)
{
    if (pos < 0 || size_t(pos) > bytes.size() || text.size() > bytes.size() - size_t(pos)) return false;
    return std::equal(text.begin(), text.end(), bytes.begin() + pos,
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// The result counts from the beginning of bytes, not from start. An empty pattern is found at
// start itself, provided that lies within the array.
int64_t indexOfBytes(ByteView bytes, ByteView pattern, size_t start)
{
    if (start > bytes.size() || pattern.size() > bytes.size() - start) return -1;
    if (pattern.empty()) return int64_t(start);
    const auto it = std::search(bytes.begin() + start, bytes.end(),
                                std::boyer_moore_horspool_searcher(pattern.begin(), pattern.end()));
    return it == bytes.end() ? -1 : int64_t(it - bytes.begin());
}

int64_t indexOfBytes(ByteView bytes, std::string_view pattern, size_t start)
{
    return indexOfBytes(bytes, ByteView(reinterpret_cast<const uint8_t *>(pattern.data()), pattern.size()), start);
}

// Each byte value is its own code point, so E9 becomes C3 A9 and the output can outgrow the
// reserved size.
std::string latin1Text(ByteView bytes, size_t start, size_t end)
{
    clampRange(bytes, start, end);
    std::string out;
    out.reserve(end - start);
    for (size_t i = start; i < end; ++i) appendUtf8(out, bytes[i]);
    return clipText(out);
}

std::string utf8Text(ByteView bytes, size_t start, size_t end)
{
    clampRange(bytes, start, end);
    const std::string_view s(reinterpret_cast<const char *>(bytes.data()) + start, end - start);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t len = utf8SequenceLength(s, i);
        if (len == 0) {
            // A malformed byte becomes one U+FFFD and only that byte is skipped, so decoding can
            // pick up again at the very next one.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, len));
            i += len;
        }
    }
    return clipText(out);
}

std::string clipText(std::string_view text)
{
    // Decode first (malformed bytes become U+FFFD) so lengths count characters, not bytes.
    std::vector<uint32_t> chars;
    chars.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t len = utf8SequenceLength(text, i);
        const uint32_t c = len ? decodeAt(text, i, len) : 0xFFFD;
        i += len ? len : 1;
        // Tab and line feed survive, but carriage return goes, so CR LF becomes LF. Dropping
        // controls before trimming matters: in 00 20 41 the space only becomes leading once the 00
        // is gone, and the result is "A".
        if (c <= 0x08 || (c >= 0x0B && c <= 0x1F) || c == 0x7F) continue;
        chars.push_back(c);
    }
    size_t first = 0, last = chars.size();
    while (first < last && isWhitespace(chars[first])) ++first;
    while (last > first && isWhitespace(chars[last - 1])) --last;
    std::string out;
    const size_t n = last - first;
    // Cutting whole code points never splits a UTF-8 sequence. The ellipsis comes on top of the
    // limit: 200 characters give 160 plus the ellipsis.
    const size_t keep = std::min(n, kClipLength);
    for (size_t i = 0; i < keep; ++i) appendUtf8(out, chars[first + i]);
    if (n > kClipLength) out += "\xE2\x80\xA6";
    return out;
}

// Units are powers of 1024: 1536 gives "1.5 KB" and 1048576 gives "1.0 MB". Negative values fall
// into the plain byte branch.
std::string sizeLabel(int64_t n)
{
    char buf[48];
    if (n < 1024) {
        std::snprintf(buf, sizeof buf, "%lld B", static_cast<long long>(n));
    } else if (n > 1048575) {
        std::snprintf(buf, sizeof buf, "%.1f MB", double(n) / 1048576.0);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f KB", double(n) / 1024.0);
    }
    return buf;
}

// The reflected CRC-32 that zlib computes: the ASCII digits 1 to 9 give 0xCBF43926, and empty
// input gives 0. The table is built on the first call, and C++ makes that initialisation
// thread-safe.
uint32_t crc32(ByteView bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace blanqo
