/*
 * Carries findings together with a small set of caveats, the same set type that CleanReport holds.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "features/cleaner/domain/clean_options.h"
#include "features/cleaner/domain/metadata_finding.h"

namespace blanqo {

// Insertion-ordered set: the report lists caveats in the order they were raised.
class CaveatSet {
public:
    void add(CleanCaveat caveat)
    {
        // A repeated caveat keeps its first place: adding A, B, A leaves A, B.
        if (!contains(caveat)) items_.push_back(caveat);
    }
    bool contains(CleanCaveat caveat) const
    {
        return std::find(items_.begin(), items_.end(), caveat) != items_.end();
    }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    // Compares in order, so the same caveats raised in another order are not equal.
    bool operator==(const CaveatSet &) const = default;

private:
    std::vector<CleanCaveat> items_;
};

struct HandlerResult {
    std::vector<MetadataFinding> findings;
    CaveatSet caveats;
};

}  // namespace blanqo
