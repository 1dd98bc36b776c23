/*
 * Turns metadata findings into text and searches them for a declared generative source.
 * Serialization runs from the outside in: a finding writes its category name, label, size and
 * flag, then has its entries write themselves, while keys, values and labels pass through
 * appendJsonString for quoting and escaping. The display label of a category appears in neither
 * the JSON nor the short text form, which both use its name.
 */
#include "features/cleaner/domain/metadata_finding.h"

#include <algorithm>

#include "features/cleaner/domain/json_text.h"

namespace blanqo {

std::string_view metadataCategoryName(MetadataCategory category)
{
    switch (category) {
    case MetadataCategory::gps: return "gps";
    case MetadataCategory::device: return "device";
    case MetadataCategory::dateTime: return "dateTime";
    case MetadataCategory::exif: return "exif";
    case MetadataCategory::xmp: return "xmp";
    case MetadataCategory::iptc: return "iptc";
    case MetadataCategory::comment: return "comment";
    case MetadataCategory::thumbnail: return "thumbnail";
    case MetadataCategory::provenance: return "provenance";
    case MetadataCategory::timedTrack: return "timedTrack";
    case MetadataCategory::container: return "container";
    case MetadataCategory::trailingData: return "trailingData";
    case MetadataCategory::colorProfile: return "colorProfile";
    case MetadataCategory::orientation: return "orientation";
    case MetadataCategory::documentProperties: return "documentProperties";
    case MetadataCategory::revisionAuthors: return "revisionAuthors";
    }
    // Only a value outside the enumerators gets here; it shares its name with container, the
    // category of a default-constructed finding.
    return "container";
}

std::string_view metadataCategoryLabel(MetadataCategory category)
{
    switch (category) {
    case MetadataCategory::gps: return "GPS location";
    case MetadataCategory::device: return "Device / software";
    case MetadataCategory::dateTime: return "Dates and times";
    case MetadataCategory::exif: return "Other EXIF fields";
    case MetadataCategory::xmp: return "XMP";
    case MetadataCategory::iptc: return "IPTC (caption, author)";
    case MetadataCategory::comment: return "Comments / text";
    case MetadataCategory::thumbnail: return "Embedded thumbnails";
    case MetadataCategory::provenance: return "Provenance and AI labels";
    case MetadataCategory::timedTrack: return "Metadata track (GPS, sensors)";
    case MetadataCategory::container: return "Metadata blocks";
    case MetadataCategory::trailingData: return "Hidden data / old revisions";
    case MetadataCategory::colorProfile: return "Colour profile";
    case MetadataCategory::orientation: return "Orientation";
    case MetadataCategory::documentProperties: return "Document properties (author, company)";
    case MetadataCategory::revisionAuthors: return "Comment and revision authors";
    }
    // Unlike the name lookup, a value outside the enumerators gives an empty label here, which no
    // real category has.
    return "";
}

std::string MetadataEntry::toJson() const
{
    std::string out = "{\"key\":";
    appendJsonString(out, key);
    out += ",\"value\":";
    appendJsonString(out, value);
    out += '}';
    return out;
}

std::string MetadataFinding::toString() const
{
    // The name is copied into a std::string first because a string_view and a literal cannot be
    // joined with +. Category xmp with label "XMP (signature)" gives xmp(XMP (signature)).
    return std::string(metadataCategoryName(category)) + "(" + label + ")";
}

std::string MetadataFinding::toJson() const
{
    std::string out = "{\"category\":";
    appendJsonString(out, metadataCategoryName(category));
    out += ",\"label\":";
    appendJsonString(out, label);
    out += ",\"byteCount\":" + std::to_string(byteCount);
    out += sensitive ? ",\"sensitive\":true" : ",\"sensitive\":false";
    out += ",\"entries\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        // The comma goes before each entry but the first, so no entries give [] and two give one
        // comma between them.
        if (i) out += ',';
        out += entries[i].toJson();
    }
    out += "]}";
    return out;
}

bool declaresAiGenerated(const std::vector<MetadataFinding> &findings)
{
    // One matching entry is enough, and an empty list gives false. Key and value are compared
    // whole and case-sensitively, so a source type written as a full URI does not match, nor does
    // the same entry in a finding of another category.
    return std::any_of(findings.begin(), findings.end(), [](const MetadataFinding &f) {
        return f.category == MetadataCategory::provenance
               && std::any_of(f.entries.begin(), f.entries.end(), [](const MetadataEntry &e) {
                      return e.key == "DigitalSourceType"
                             && std::find(std::begin(kAiSourceTypes), std::end(kAiSourceTypes), e.value)
                                    != std::end(kAiSourceTypes);
                  });
    });
}

}  // namespace blanqo
