#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/cleaner/domain/handler_result.h"
#include "features/cleaner/domain/media_format.h"
#include "features/cleaner/domain/metadata_finding.h"

namespace blanqo {

// The order is fixed: the index selects the status texts.
enum class CleanStatus { verifiedClean, cleanedWithCaveats, residualFound, unsupported, failed };

std::string_view cleanStatusName(CleanStatus status);

struct CleanReport {
    CleanStatus status = CleanStatus::failed;
    MediaFormat format = MediaFormat::unknown;
    std::optional<std::string> outputPath;
    std::vector<MetadataFinding> findings;
    std::vector<MetadataFinding> residual;
    CaveatSet caveats;
    std::optional<std::string> error;

    std::vector<MetadataFinding> removed() const;
    std::vector<MetadataFinding> remaining() const;
    // The colour profile the copy keeps on request, and what its texts say, for the record.
    std::vector<MetadataFinding> kept() const;
    std::string toJson() const;
};

struct InspectionResult {
    std::optional<std::string> error;
    std::vector<MetadataFinding> findings;
    MediaFormat format = MediaFormat::unknown;

    std::string toJson() const;
};

}  // namespace blanqo
