/*
 * Turns cleaning and inspection results into JSON text and sorts a report's findings into removed,
 * remaining and kept. `findings` and `residual` are separate lists: removed() filters the first,
 * remaining() and kept() the second. The JSON is built by hand in one string that the helpers
 * append to, so each piece must place its own commas.
 */
#include "features/cleaner/domain/clean_report.h"

#include "features/cleaner/domain/json_text.h"

namespace blanqo {

namespace {

std::vector<MetadataFinding> sensitiveOnly(const std::vector<MetadataFinding> &findings)
{
    std::vector<MetadataFinding> out;
    for (const auto &f : findings) {
        if (f.sensitive) out.push_back(f);
    }
    return out;
}

void appendFindings(std::string &out, const std::vector<MetadataFinding> &findings)
{
    out += '[';
    for (size_t i = 0; i < findings.size(); ++i) {
        if (i) out += ',';
        out += findings[i].toJson();
    }
    out += ']';
}

// Writes the comma first, so it fits only after an earlier member; InspectionResult::toJson begins
// with its error and therefore writes that one by hand. An absent value becomes null, the key is
// not left out.
void appendOptional(std::string &out, std::string_view key, const std::optional<std::string> &value)
{
    out += ',';
    appendJsonString(out, key);
    out += ':';
    if (value) {
        appendJsonString(out, *value);
    } else {
        out += "null";
    }
}

}  // namespace

std::string_view cleanStatusName(CleanStatus status)
{
    switch (status) {
    case CleanStatus::verifiedClean: return "verifiedClean";
    case CleanStatus::cleanedWithCaveats: return "cleanedWithCaveats";
    case CleanStatus::residualFound: return "residualFound";
    case CleanStatus::unsupported: return "unsupported";
    case CleanStatus::failed: return "failed";
    }
    // Reached only by a value outside the enum, such as one made by a cast; it reads as a failure.
    return "failed";
}

std::vector<MetadataFinding> CleanReport::removed() const { return sensitiveOnly(findings); }

std::vector<MetadataFinding> CleanReport::remaining() const { return sensitiveOnly(residual); }

std::vector<MetadataFinding> CleanReport::kept() const
{
    std::vector<MetadataFinding> out;
    for (const auto &f : residual) {
        // A colour profile marked sensitive belongs to remaining(), so no finding is listed by
        // both.
        if (!f.sensitive && f.category == MetadataCategory::colorProfile) out.push_back(f);
    }
    return out;
}

std::string CleanReport::toJson() const
{
    std::string out = "{\"status\":";
    appendJsonString(out, cleanStatusName(status));
    out += ",\"format\":";
    appendJsonString(out, mediaFormatName(format));
    appendOptional(out, "outputPath", outputPath);
    out += ",\"findings\":";
    appendFindings(out, findings);
    out += ",\"residual\":";
    appendFindings(out, residual);
    out += ",\"caveats\":[";
    bool first = true;
    for (CleanCaveat c : caveats) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, cleanCaveatName(c));
    }
    out += ']';
    appendOptional(out, "error", error);
    out += '}';
    return out;
}

std::string InspectionResult::toJson() const
{
    std::string out = "{";
    appendJsonString(out, "error");
    out += ':';
    if (error) {
        appendJsonString(out, *error);
    } else {
        out += "null";
    }
    out += ",\"findings\":";
    appendFindings(out, findings);
    out += ",\"format\":";
    appendJsonString(out, mediaFormatName(format));
    out += '}';
    return out;
}

}  // namespace blanqo
