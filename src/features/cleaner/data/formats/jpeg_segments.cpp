/*
 * Cuts a JPEG into marker segments by stepping from one marker to the next, and finds where the
 * compressed data of a scan stops. splitJpegSegments uses the length field of a segment to reach
 * the next marker, but scan data carries no length, so after an SOS header it calls entropyDataEnd
 * to search for the next real marker. That search works in blocks of 32 or 16 bytes where vector
 * instructions exist and leaves the tail to a byte-wise loop; both apply the same test, so the
 * result does not depend on the processor.
 */
#include "features/cleaner/data/formats/jpeg_segments.h"

#include <bit>
#include <cstring>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/simd.h"

namespace blanqo {

namespace {

#ifdef BLANQO_SSE2
// A mask of the positions holding 0xFF followed by a byte that makes a marker of it: not a
// stuffed zero, not a fill byte, not a restart marker.
inline unsigned markerMask(__m128i a, __m128i b)
{
    // Masking with F8 folds D0 to D7 onto D0, so one compare covers the eight restart markers: D5
    // becomes D0 and is dropped, while D9 becomes D8 and still counts as a marker.
    const __m128i stuffed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, _mm_setzero_si128()),
                                                      _mm_cmpeq_epi8(b, _mm_set1_epi8(char(0xFF)))),
                                         _mm_cmpeq_epi8(_mm_and_si128(b, _mm_set1_epi8(char(0xF8))),
                                                        _mm_set1_epi8(char(0xD0))));
    return unsigned(_mm_movemask_epi8(_mm_andnot_si128(stuffed, _mm_cmpeq_epi8(a, _mm_set1_epi8(char(0xFF))))));
}

// Returns the first marker position, or where the scalar search goes on when there is none.
size_t findMarkerVector(const uint8_t *data, size_t n, size_t pos, bool &hit)
{
    constexpr size_t kBlock = 16;
    // The second load reads up to data[pos + 16], one byte past the block, so more than 16 bytes
    // must remain. The caller has to pass pos <= n, or the unsigned difference wraps.
    for (; n - pos > kBlock; pos += kBlock) {
        const unsigned mask = markerMask(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos + 1)));
        if (mask) {
            hit = true;
            return pos + size_t(std::countr_zero(mask));
        }
    }
    return pos;
}
#endif

#ifdef BLANQO_AVX2
BLANQO_TARGET_AVX2 size_t findMarkerAvx2(const uint8_t *data, size_t n, size_t pos, bool &hit)
{
    constexpr size_t kBlock = 32;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ff = _mm256_set1_epi8(char(0xFF));
    const __m256i f8 = _mm256_set1_epi8(char(0xF8));
    const __m256i d0 = _mm256_set1_epi8(char(0xD0));
    for (; n - pos > kBlock; pos += kBlock) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + pos));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + pos + 1));
        const __m256i stuffed = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, zero), _mm256_cmpeq_epi8(b, ff)),
                                                _mm256_cmpeq_epi8(_mm256_and_si256(b, f8), d0));
        const unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_andnot_si256(stuffed, _mm256_cmpeq_epi8(a, ff))));
        if (mask) {
            hit = true;
            return pos + size_t(std::countr_zero(mask));
        }
    }
    return pos;
}
#endif

}  // namespace

size_t entropyDataEnd(ByteView bytes, size_t pos, bool widest)
{
    const size_t n = bytes.size();
    const uint8_t *data = bytes.data();
#if defined(BLANQO_SSE2)
    if (pos < n) {
        bool hit = false;
#if defined(BLANQO_AVX2)
        pos = widest && cpuHasAvx2() ? findMarkerAvx2(data, n, pos, hit) : findMarkerVector(data, n, pos, hit);
#else
        (void)widest;
        pos = findMarkerVector(data, n, pos, hit);
#endif
        // Without a hit, pos is just where the blocks ran out, and the loop below still has to
        // look at the remaining bytes.
        if (hit) return pos;
    }
#endif
    // The last bytes, and every byte where no vector unit is available.
    while (pos < n) {
        const void *hit = std::memchr(data + pos, 0xFF, n - pos);
        if (!hit) return n;
        const size_t ff = size_t(static_cast<const uint8_t *>(hit) - data);
        // A lone FF at the very end has no code after it, so it counts as data.
        if (ff + 1 >= n) return n;
        const uint8_t next = data[ff + 1];
        if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) {
            // Moves on by one byte, not two, because the second byte may itself be the FF of a
            // marker: in FF FF D9 the first pass skips index 0 and the second returns 1.
            pos = ff + 1;
            continue;
        }
        return ff;
    }
    return n;
}

JpegLayout splitJpegSegments(ByteView bytes)
{
    const size_t n = bytes.size();
    if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) throw FormatError("Not a JPEG");
    const ByteRange range(bytes, "Truncated JPEG");
    JpegLayout layout;
    size_t pos = 2;
    // Running out of bytes exactly at a segment boundary is accepted, so a file without EOI still
    // yields its segments, with trailingBytes left at 0.
    while (pos < n) {
        if (bytes[pos] != 0xFF) throw FormatError("Corrupt JPEG marker");
        size_t p = pos;
        while (p < n && bytes[p] == 0xFF) ++p;
        if (p == n) throw FormatError("Truncated JPEG");
        const int marker = bytes[p];
        // Fill bytes before the code are left out of the segment: for FF FF E1 at offset 10, p
        // stops at 12 and start is 11.
        const size_t start = p - 1;
        pos = p + 1;
        if (marker == 0x00 || marker == 0xD8) throw FormatError("Unexpected JPEG marker");
        if (marker == 0xD9) {
            layout.segments.push_back({marker, start, pos});
            layout.trailingBytes = n - pos;
            break;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            layout.segments.push_back({marker, start, pos});
            continue;
        }
        if (!range.has(pos, 2)) throw FormatError("Truncated JPEG");
        const size_t length = range.u16be(pos);
        // The length counts its own two bytes, so less than 2 is impossible, and pos + length is
        // the end of the segment.
        if (length < 2 || !range.has(pos, length)) throw FormatError("Truncated JPEG segment");
        size_t end = pos + length;
        if (marker == 0xDA) end = entropyDataEnd(bytes, end);
        layout.segments.push_back({marker, start, end});
        pos = end;
    }
    return layout;
}

}  // namespace blanqo
