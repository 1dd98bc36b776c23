#include "features/cleaner/data/signature_scanner.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "features/cleaner/data/simd.h"

namespace blanqo {

namespace {

enum Group { kXmp, kIptc, kC2pa, kC2paBox, kGroups };

struct Signature {
    std::string_view text;
    Group group;
};

// "c2pa" and "jumb" must both occur; each is tracked as its own group and combined at the end.
constexpr std::array<Signature, 6> kSignatures = {{
    {"<x:xmpmeta", kXmp},
    {"http://ns.adobe.com/xap/1.0/", kXmp},
    {"<?xpacket begin", kXmp},
    {"Photoshop 3.0", kIptc},
    {"c2pa", kC2pa},
    {"jumb", kC2paBox},
}};

MetadataFinding signatureFinding(MetadataCategory category, const char *label)
{
    return MetadataFinding{category, label, 0, true, {}};
}

void matchAt(const uint8_t *data, size_t n, size_t at, std::array<bool, kGroups> &found)
{
    for (const Signature &sig : kSignatures) {
        if (!found[sig.group] && sig.text.size() <= n - at && std::memcmp(data + at, sig.text.data(), sig.text.size()) == 0) {
            found[sig.group] = true;
        }
    }
}

#ifdef BLANQO_SSE2
// Sixteen positions at a time: a position is a candidate when its two bytes begin a signature;
// on compressed data that is about one position in ten thousand, and only candidates are compared.
size_t scanVector(const uint8_t *data, size_t n, std::array<bool, kGroups> &found)
{
    constexpr size_t kBlock = 16;
    if (n < kBlock + 1) return 0;
    __m128i first[kSignatures.size()];
    __m128i second[kSignatures.size()];
    for (size_t k = 0; k < kSignatures.size(); ++k) {
        first[k] = _mm_set1_epi8(static_cast<char>(kSignatures[k].text[0]));
        second[k] = _mm_set1_epi8(static_cast<char>(kSignatures[k].text[1]));
    }
    size_t i = 0;
    for (; i <= n - kBlock - 1; i += kBlock) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 1));
        __m128i hits = _mm_setzero_si128();
        for (size_t k = 0; k < kSignatures.size(); ++k) {
            hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(a, first[k]), _mm_cmpeq_epi8(b, second[k])));
        }
        for (unsigned bits = unsigned(_mm_movemask_epi8(hits)); bits != 0; bits &= bits - 1) {
            matchAt(data, n, i + size_t(std::countr_zero(bits)), found);
        }
    }
    return i;
}
#endif

#ifdef BLANQO_AVX2
BLANQO_TARGET_AVX2 size_t scanVectorAvx2(const uint8_t *data, size_t n, std::array<bool, kGroups> &found)
{
    constexpr size_t kBlock = 32;
    if (n < kBlock + 1) return 0;
    __m256i first[kSignatures.size()];
    __m256i second[kSignatures.size()];
    for (size_t k = 0; k < kSignatures.size(); ++k) {
        first[k] = _mm256_set1_epi8(static_cast<char>(kSignatures[k].text[0]));
        second[k] = _mm256_set1_epi8(static_cast<char>(kSignatures[k].text[1]));
    }
    size_t i = 0;
    for (; i <= n - kBlock - 1; i += kBlock) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i + 1));
        __m256i hits = _mm256_setzero_si256();
        for (size_t k = 0; k < kSignatures.size(); ++k) {
            hits = _mm256_or_si256(hits, _mm256_and_si256(_mm256_cmpeq_epi8(a, first[k]), _mm256_cmpeq_epi8(b, second[k])));
        }
        for (unsigned bits = unsigned(_mm256_movemask_epi8(hits)); bits != 0; bits &= bits - 1) {
            matchAt(data, n, i + size_t(std::countr_zero(bits)), found);
        }
    }
    return i;
}
#endif

#ifndef BLANQO_SSE2
// Every signature is at least 4 bytes long, so each occurrence starting at s holds the byte
// pairs starting at s, s + 1 and s + 2, one of which starts at a multiple of 3. Sampling those
// pairs only, against a table of where each pair stands in a signature, reads a third of the
// positions and almost never branches on compressed data. Returns where the caller goes on.
size_t scanSampled(const uint8_t *data, size_t n, std::array<bool, kGroups> &found)
{
    constexpr size_t kStride = 3;
    static const std::vector<uint8_t> kOffsets = [] {
        std::vector<uint8_t> offsets(65536, 0);
        for (const Signature &sig : kSignatures) {
            for (size_t j = 0; j < kStride; ++j) {
                const auto pair = size_t(static_cast<uint8_t>(sig.text[j])) | size_t(static_cast<uint8_t>(sig.text[j + 1])) << 8;
                offsets[pair] |= uint8_t(1u << j);
            }
        }
        return offsets;
    }();
    for (size_t q = 0; q + 1 < n; q += kStride) {
        const uint8_t offsets = kOffsets[size_t(data[q]) | size_t(data[q + 1]) << 8];
        if (!offsets) continue;
        for (size_t j = 0; j < kStride && j <= q; ++j) {
            if (offsets & (1u << j)) matchAt(data, n, q - j, found);
        }
    }
    return n;
}
#endif

}  // namespace

std::vector<MetadataFinding> SignatureScanner::scan(ByteView bytes) { return _scan(bytes, true); }

std::vector<MetadataFinding> SignatureScanner::_scan(ByteView bytes, bool widest)
{
    std::array<bool, kGroups> found{};
    const uint8_t *data = bytes.data();
    const size_t n = bytes.size();
#if defined(BLANQO_AVX2)
    size_t i = widest && cpuHasAvx2() ? scanVectorAvx2(data, n, found) : scanVector(data, n, found);
#elif defined(BLANQO_SSE2)
    (void)widest;
    size_t i = scanVector(data, n, found);
#else
    (void)widest;
    size_t i = scanSampled(data, n, found);
#endif
    // The last few positions, one by one.
    for (; i < n; ++i) matchAt(data, n, i, found);
    std::vector<MetadataFinding> out;
    if (found[kXmp]) out.push_back(signatureFinding(MetadataCategory::xmp, "XMP (signature)"));
    if (found[kIptc]) out.push_back(signatureFinding(MetadataCategory::iptc, "IPTC / Photoshop IRB (signature)"));
    if (found[kC2pa] && found[kC2paBox]) {
        out.push_back(signatureFinding(MetadataCategory::provenance, "C2PA manifest (signature)"));
    }
    return out;
}

}  // namespace blanqo
