#include "features/cleaner/data/signature_scanner.h"

#include <array>
#include <cstring>
#include <string_view>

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

}  // namespace

std::vector<MetadataFinding> SignatureScanner::scan(ByteView bytes)
{
    // Every signature is at least 4 bytes long, so each occurrence starting at s holds the byte
    // pairs starting at s, s + 1 and s + 2, one of which starts at a multiple of 3. Sampling those
    // pairs only, against a table of where each pair stands in a signature, reads a third of the
    // positions and almost never branches on compressed data.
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
    std::array<bool, kGroups> found{};
    const uint8_t *data = bytes.data();
    const size_t n = bytes.size();
    for (size_t q = 0; q + 1 < n; q += kStride) {
        const uint8_t offsets = kOffsets[size_t(data[q]) | size_t(data[q + 1]) << 8];
        if (!offsets) continue;
        for (size_t j = 0; j < kStride && j <= q; ++j) {
            if (!(offsets & (1u << j))) continue;
            const size_t at = q - j;
            for (const Signature &sig : kSignatures) {
                if (!found[sig.group] && sig.text.size() <= n - at
                    && std::memcmp(data + at, sig.text.data(), sig.text.size()) == 0) {
                    found[sig.group] = true;
                }
            }
        }
    }
    std::vector<MetadataFinding> out;
    if (found[kXmp]) out.push_back(signatureFinding(MetadataCategory::xmp, "XMP (signature)"));
    if (found[kIptc]) out.push_back(signatureFinding(MetadataCategory::iptc, "IPTC / Photoshop IRB (signature)"));
    if (found[kC2pa] && found[kC2paBox]) {
        out.push_back(signatureFinding(MetadataCategory::provenance, "C2PA manifest (signature)"));
    }
    return out;
}

}  // namespace blanqo
