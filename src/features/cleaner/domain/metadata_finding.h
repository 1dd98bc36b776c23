#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace blanqo {

// The order is fixed: the index selects the display label in the string table.
enum class MetadataCategory {
    gps,
    device,
    dateTime,
    exif,
    xmp,
    iptc,
    comment,
    thumbnail,
    provenance,
    timedTrack,
    container,
    trailingData,
    colorProfile,
    orientation,
    documentProperties,
    revisionAuthors,
};

inline constexpr int kMetadataCategoryCount = 16;

std::string_view metadataCategoryName(MetadataCategory category);
std::string_view metadataCategoryLabel(MetadataCategory category);

struct MetadataEntry {
    std::string key;
    std::string value;

    std::string toString() const { return key + "=" + value; }
    std::string toJson() const;
    bool operator==(const MetadataEntry &) const = default;
};

struct MetadataFinding {
    MetadataCategory category = MetadataCategory::container;
    std::string label;
    int64_t byteCount = 0;
    bool sensitive = true;
    std::vector<MetadataEntry> entries;

    std::string toString() const;
    std::string toJson() const;
    bool operator==(const MetadataFinding &) const = default;
};

// IPTC digital source types that declare content made by a generative model.
inline constexpr std::string_view kAiSourceTypes[] = {"trainedAlgorithmicMedia", "compositeWithTrainedAlgorithmicMedia"};

// Whether a provenance finding declares the file made by a generative model.
bool declaresAiGenerated(const std::vector<MetadataFinding> &findings);

}  // namespace blanqo
