#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/cleaner/data/binary.h"

namespace blanqo::iso {

// One box of a rebuilt tree. Rebuilt boxes always get 8-byte headers.
struct IsoNode {
    std::string type;
    uint32_t typeCode = 0;
    std::optional<Bytes> payload;
    std::optional<std::vector<IsoNode>> children;
    std::optional<Bytes> prefix;  // written between the header and the children (full-box fields)

    static IsoNode leaf(uint32_t typeCode, Bytes payload);
    static IsoNode branch(uint32_t typeCode, std::vector<IsoNode> children, std::optional<Bytes> prefix = {});

    uint64_t size() const;
    void writeTo(Bytes &out) const;
    Bytes serialize() const;
    // The payload as written (prefix and children for a branch).
    Bytes body() const;
    const Bytes &bytes() const;  // the payload of a leaf; empty for a branch

    // Parses the boxes in [start, end) of `bytes`; throws FormatError on a damaged box.
    static std::vector<IsoNode> parse(ByteView bytes, size_t start = 0, size_t end = SIZE_MAX);
    static const IsoNode *find(const std::vector<IsoNode> &nodes, std::string_view type);
    static IsoNode *find(std::vector<IsoNode> &nodes, std::string_view type);
};

uint32_t fourccCode(std::string_view type);
// The type as shown: bytes outside 32 to 126 appear as "?".
std::string fourccText(uint32_t code);

}  // namespace blanqo::iso
