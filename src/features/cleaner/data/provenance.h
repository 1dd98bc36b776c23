#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/domain/metadata_finding.h"

namespace blanqo {

// The texts an ICC profile carries about itself: its description and copyright tags.
struct IccTexts {
    std::string description;
    std::string copyright;
};

// Reads the `desc` and `cprt` tags (version 2 text types and version 4 localized Unicode); empty
// texts when the profile is damaged or has none. Never throws.
IccTexts readIccTexts(ByteView profile);
// Whether the texts name only a standard colour space and its maker, and no device or person.
bool isStandardIccText(const IccTexts &texts);
// The profile as found (`profile` may be empty when it could not be read): the non-sensitive
// profile finding, then, when its texts say more than a colour space, a finding of those texts
// that is sensitive unless the profile is kept on purpose.
void addIccFindings(std::vector<MetadataFinding> &findings, ByteView profile, int64_t byteCount, bool kept);

// A C2PA manifest store (JUMBF boxes) of `byteCount` bytes, described by what `store` holds: the
// program that made the claim and a declared digital source type.
MetadataFinding c2paFinding(std::string label, int64_t byteCount, ByteView store);
// JPEG APP11 payloads (after the length) carry JUMBF boxes split into segments, each headed by
// "JP", a box instance number, a sequence number and the repeated superbox header: 16 bytes.
inline constexpr size_t kJumbfSegmentHeader = 16;
// The box instance of a JUMBF segment; -1 when the payload is none.
int jumbfInstance(ByteView payload);
// The first segment of a C2PA manifest store: its description box names the C2PA content type.
bool isC2paJumbfSegment(ByteView payload);
// The 16-byte user type of the ISO box that holds a C2PA manifest store.
bool isC2paUuid(ByteView userType);

// Provenance an XMP packet declares: IPTC DigitalSourceType, and a creator tool that is a design
// or image-generation program. Nothing when it declares neither.
std::optional<MetadataFinding> xmpProvenanceFinding(ByteView xmp);

}  // namespace blanqo
