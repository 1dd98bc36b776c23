#include "features/cleaner/data/formats/avi_handler.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

constexpr size_t kMaxInfoEntries = 40;

std::string infoName(const std::string &id)
{
    static const std::pair<const char *, const char *> kNames[] = {
        {"INAM", "Title"},    {"IART", "Artist"},    {"ISFT", "Software"}, {"ICRD", "Creation date"},
        {"ICMT", "Comment"},  {"ICOP", "Copyright"}, {"IGNR", "Genre"},    {"ISRC", "Source"},
        {"IENG", "Engineer"},
    };
    for (const auto &[code, name] : kNames) {
        if (id == code) return name;
    }
    return id;
}

}  // namespace

HandlerResult AviHandler::process(ByteView bytes, const CleanOptions &, ByteSink *out) const
{
    if (bytes.size() < 12 || !startsWithAscii(bytes, 0, "RIFF") || !startsWithAscii(bytes, 8, "AVI ")) {
        throw FormatError("Not an AVI");
    }
    const size_t riffEnd = size_t(std::min<uint64_t>(uint64_t(u32le(bytes, 4)) + 8, bytes.size()));
    HandlerResult result;
    std::vector<ByteView> kept;
    size_t bodySize = 0;
    for (size_t pos = 12; riffEnd >= 8 && pos <= riffEnd - 8;) {
        const std::string id = fourcc(bytes, pos);
        const uint32_t size = u32le(bytes, pos + 4);
        const size_t data = pos + 8;
        if (size > riffEnd - data) throw FormatError("Truncated AVI");
        const size_t dataEnd = data + size;
        const uint64_t length = 8 + uint64_t(size) + (size & 1);
        const size_t end = size_t(std::min<uint64_t>(pos + length, riffEnd));

        if (id == "LIST" && size >= 4 && startsWithAscii(bytes, int64_t(data), "INFO")) {
            MetadataFinding f{MetadataCategory::container, "LIST INFO", int64_t(length), true, {}};
            for (size_t sub = data + 4; dataEnd - sub >= 8 && f.entries.size() < kMaxInfoEntries;) {
                const uint32_t n = u32le(bytes, sub + 4);
                if (n > dataEnd - sub - 8) break;
                f.entries.push_back({infoName(fourcc(bytes, sub)), latin1Text(bytes, sub + 8, sub + 8 + n)});
                sub += 8 + size_t(n) + (n & 1);
                if (sub > dataEnd) break;
            }
            result.findings.push_back(std::move(f));
        } else if (id == "IDIT") {
            result.findings.push_back({MetadataCategory::dateTime, "IDIT", int64_t(length), true,
                                       {{"IDIT", latin1Text(bytes, data, dataEnd)}}});
        } else {
            kept.push_back(bytes.subspan(pos, end - pos));
            bodySize += end - pos;
        }
        pos = end;
    }
    if (!out) return result;
    out->append(ascii4("RIFF"));
    out->append(le32(uint32_t(bodySize + 4)));
    out->borrow(bytes.subspan(8, 4));
    for (const ByteView piece : kept) out->borrow(piece);
    return result;
}

}  // namespace blanqo
