// Contract: planning a Matroska file either throws FormatError or gives Void targets and rewrites
// that lie inside the file, in order and apart from each other; the file with them applied plans
// again without error, with no work left, the same caveats and nothing sensitive but attachments
// that the first plan already named as not cleaned. Keeping chapter titles reports the same findings
// but for the titles, listed as kept and not sensitive; describing the file without writing it
// reports the same findings (the SegmentUID, which only a copy renews, is sensitive in the plan of a
// copy alone).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/matroska_handler.h"

namespace {

using namespace blanqo;

bool sameExceptUid(const std::vector<MetadataFinding> &a, const std::vector<MetadataFinding> &b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        MetadataFinding x = a[i];
        if (x.label == "SegmentUID") x.sensitive = b[i].sensitive;
        if (!(x == b[i])) return false;
    }
    return true;
}

// `kept` is `plan` with the chapter titles kept: the same findings, the titles' marked as kept.
bool sameButKeptTitles(const std::vector<MetadataFinding> &kept, const std::vector<MetadataFinding> &plan)
{
    if (kept.size() != plan.size()) return false;
    for (size_t i = 0; i < kept.size(); ++i) {
        MetadataFinding x = plan[i];
        if (x.label == "Chapter titles") {
            x.label = "Chapter titles, kept";
            x.sensitive = false;
        }
        if (!(x == kept[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MatroskaPlan plan;
    try {
        plan = MatroskaHandler::planBytes(ByteView(data, size));
    } catch (const FormatError &) {
        return 0;
    }
    std::vector<Rewrite> all = plan.rewrites;
    for (const VoidTarget &t : plan.targets) {
        all.push_back({t.offset, t.length, MatroskaHandler::voidElement(t.length)});
    }
    std::sort(all.begin(), all.end(), [](const Rewrite &a, const Rewrite &b) { return a.offset < b.offset; });
    Bytes copy(data, data + size);
    uint64_t previousEnd = 0;
    for (const Rewrite &r : all) {
        if (r.offset < previousEnd || r.length > size || r.offset > size - r.length || r.bytes.size() > r.length) {
            std::abort();
        }
        previousEnd = r.offset + r.length;
        std::fill(copy.begin() + ptrdiff_t(r.offset), copy.begin() + ptrdiff_t(r.offset + r.length), uint8_t(0));
        std::copy(r.bytes.begin(), r.bytes.end(), copy.begin() + ptrdiff_t(r.offset));
    }
    const bool namedUncleaned =
        std::any_of(plan.result.findings.begin(), plan.result.findings.end(),
                    [](const MetadataFinding &f) { return f.label == "Attachment not cleaned"; });
    try {
        CleanOptions keep = CleanOptions::cleaning();
        keep.keepChapterTitles = true;
        const ByteView input(data, size);
        if (!sameButKeptTitles(MatroskaHandler::planBytes(input, keep).result.findings, plan.result.findings)) std::abort();
        const MatroskaPlan described = MatroskaHandler::planBytes(input, CleanOptions::cleaning(), false);
        if (!sameExceptUid(described.result.findings, plan.result.findings)) std::abort();
        const MatroskaPlan again = MatroskaHandler::planBytes(copy, CleanOptions::cleaning(), false);
        for (const MetadataFinding &f : again.result.findings) {
            if (f.sensitive && !(namedUncleaned && f.label.rfind("Attachment ", 0) == 0)) std::abort();
        }
        if (!namedUncleaned && (!again.targets.empty() || !again.rewrites.empty())) std::abort();
        if (!(again.result.caveats == plan.result.caveats)) std::abort();
    } catch (const FormatError &) {
        std::abort();
    }
    return 0;
}
