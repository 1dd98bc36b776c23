#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/cleaner/data/format_handler.h"
#include "features/cleaner/data/formats/iso/heif_meta.h"
#include "features/cleaner/data/formats/iso/iso_node.h"
#include "features/cleaner/data/formats/iso/iso_offset_map.h"
#include "features/cleaner/data/formats/iso/iso_sample_table.h"
#include "features/cleaner/data/formats/iso/iso_text_tracks.h"
#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/formats/iso/video_scrub.h"

namespace blanqo::iso {

// One box of the file's top level.
struct TopBox {
    std::string type;
    uint32_t typeCode = 0;
    uint64_t start = 0;
    uint64_t size = 0;  // header included
    int headerSize = 8;
};

struct CleaningContext {
    std::vector<MetadataFinding> findings;
    CaveatSet caveats;
    std::vector<ByteRange> blankRanges;  // input offsets
    std::vector<TextBlank> textBlanks;   // chapter titles, input offsets
    // Runs of adjacent chapter samples: the copy reads them from where their chunk lands, so a run
    // must land in one piece for the blanked titles to be the ones it reads.
    std::vector<ByteRange> chapterRuns;
    std::vector<VideoTarget> videoTargets;
    // User-data SEI units taken out of decoder configuration records.
    std::vector<std::string> configSeiTexts;
    // Input offsets of 64-bit absolute base offsets of track fragments, moved with the layout.
    std::vector<uint64_t> fragmentBaseFields;
};

struct IsoPlan {
    std::vector<TopBox> kept;
    std::optional<size_t> moovIndex;  // into kept
    IsoNode moov;
    std::optional<size_t> metaIndex;
    std::optional<HeifMetaResult> heif;
    CleaningContext context;

    IsoNode *rebuilt(size_t keptIndex);
};

// MP4, MOV, M4V, 3GP and, with the image flag, HEIF/HEIC/AVIF: streams from the file, loading only
// the structural boxes; media data is copied unchanged and chunk and item offsets follow it.
class IsoBmffHandler : public FormatHandler {
public:

    explicit IsoBmffHandler(bool image) : image_(image) {}
    bool image() const { return image_; }

    HandlerResult sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                           const CleanOptions &options) const override;
    HandlerResult scan(const std::filesystem::path &input, const CleanOptions &options) const override;

    // The same over any source and target, for the fuzz harness and tests.
    HandlerResult sanitize(ByteSource &input, ByteTarget &output,
                           const CleanOptions &options = CleanOptions::cleaning()) const;
    HandlerResult scan(ByteSource &input, const CleanOptions &options = CleanOptions::cleaning()) const;

    IsoPlan plan(ByteSource &input, const CleanOptions &options = CleanOptions::cleaning()) const;
    static std::vector<TopBox> walk(ByteSource &input);

private:
    bool image_;
};

// Seconds since 1904-01-01 00:00:00 UTC as YYYY-MM-DD HH:MM:SS, "-" for 0.
std::string isoTimeText(uint64_t seconds);

}  // namespace blanqo::iso

namespace blanqo {
using iso::IsoBmffHandler;
}  // namespace blanqo
