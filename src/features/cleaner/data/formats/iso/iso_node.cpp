/*
 * Parses box bytes into nodes and writes nodes back as bytes. Parsing goes one level deep and
 * yields leaves that own their payload; a caller that needs the inside of a box parses that
 * payload again and can build a branch from the result. Writing recurses through the children,
 * with each header's size computed from the current contents, so edits to a tree need no size
 * upkeep.
 */
#include "features/cleaner/data/formats/iso/iso_node.h"

#include <algorithm>

#include "features/cleaner/data/format_error.h"

namespace blanqo::iso {

uint32_t fourccCode(std::string_view type)
{
    uint32_t code = 0;
    // Short types are padded with spaces and longer ones cut at four characters.
    for (size_t i = 0; i < 4; ++i) code = code << 8 | (i < type.size() ? uint8_t(type[i]) : uint8_t(' '));
    return code;
}

std::string fourccText(uint32_t code)
{
    const uint8_t raw[4] = {uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)};
    return fourcc(ByteView(raw, 4), 0);
}

IsoNode IsoNode::leaf(uint32_t typeCode, Bytes payload)
{
    IsoNode n;
    n.type = fourccText(typeCode);
    n.typeCode = typeCode;
    n.payload = std::move(payload);
    return n;
}

IsoNode IsoNode::branch(uint32_t typeCode, std::vector<IsoNode> children, std::optional<Bytes> prefix)
{
    IsoNode n;
    n.type = fourccText(typeCode);
    n.typeCode = typeCode;
    n.children = std::move(children);
    n.prefix = std::move(prefix);
    return n;
}

uint64_t IsoNode::size() const
{
    // The 8 is the header. Children win over a payload if both are set, here and in writeTo, which
    // must agree or the size field would be wrong.
    uint64_t total = 8 + (prefix ? prefix->size() : 0);
    if (children) {
        for (const IsoNode &c : *children) total += c.size();
    } else if (payload) {
        total += payload->size();
    }
    return total;
}

void IsoNode::writeTo(Bytes &out) const
{
    const uint64_t n = size();
    const uint8_t header[8] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n),
                               uint8_t(typeCode >> 24), uint8_t(typeCode >> 16), uint8_t(typeCode >> 8),
                               uint8_t(typeCode)};
    out.insert(out.end(), header, header + 8);
    if (prefix) out.insert(out.end(), prefix->begin(), prefix->end());
    if (children) {
        for (const IsoNode &c : *children) c.writeTo(out);
    } else if (payload) {
        out.insert(out.end(), payload->begin(), payload->end());
    }
}

Bytes IsoNode::serialize() const
{
    Bytes out;
    out.reserve(size_t(size()));
    writeTo(out);
    return out;
}

Bytes IsoNode::body() const
{
    Bytes whole = serialize();
    // The header is 8 bytes for any node, since writeTo has no longer form.
    return Bytes(whole.begin() + 8, whole.end());
}

const Bytes &IsoNode::bytes() const
{
    // Static, so the returned reference stays valid when there is no payload.
    static const Bytes empty;
    return payload ? *payload : empty;
}

std::vector<IsoNode> IsoNode::parse(ByteView bytes, size_t start, size_t end)
{
    end = std::min(end, bytes.size());
    std::vector<IsoNode> nodes;
    size_t pos = start;
    // Testing pos first keeps end - pos from wrapping when start lies past the end. Fewer than 8
    // trailing bytes are ignored.
    while (pos <= end && end - pos >= 8) {
        const uint64_t size32 = u32be(bytes, pos);
        const uint32_t code = u32be(bytes, pos + 4);
        const size_t remaining = end - pos;
        uint64_t size = size32;
        size_t header = 8;
        // Size 1 means the real size is in the 8 bytes after the type; size 0 means the box runs
        // to the end of the range.
        if (size32 == 1) {
            if (remaining < 16) throw FormatError("Truncated box");
            size = uint64_t(u32be(bytes, pos + 8)) << 32 | u32be(bytes, pos + 12);
            header = 16;
        } else if (size32 == 0) {
            size = remaining;
        }
        // A size below the header would make the payload range run backwards, and one above
        // remaining would read past the end.
        if (size < header || size > remaining) {
            throw FormatError("Corrupt child box \"" + fourccText(code) + "\"");
        }
        nodes.push_back(leaf(code, Bytes(bytes.begin() + ptrdiff_t(pos + header), bytes.begin() + ptrdiff_t(pos + size))));
        pos += size_t(size);
    }
    return nodes;
}

const IsoNode *IsoNode::find(const std::vector<IsoNode> &nodes, std::string_view type)
{
    // Compares codes, not text, because fourccText shows different unprintable bytes alike.
    const uint32_t code = fourccCode(type);
    for (const IsoNode &n : nodes) {
        if (n.typeCode == code) return &n;
    }
    return nullptr;
}

IsoNode *IsoNode::find(std::vector<IsoNode> &nodes, std::string_view type)
{
    return const_cast<IsoNode *>(find(static_cast<const std::vector<IsoNode> &>(nodes), type));
}

}  // namespace blanqo::iso
