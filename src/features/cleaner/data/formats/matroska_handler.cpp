#include "features/cleaner/data/formats/matroska_handler.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/date_text.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

constexpr uint32_t kEbml = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kSeekHead = 0x114D9B74;
constexpr uint32_t kInfo = 0x1549A966;
constexpr uint32_t kTracks = 0x1654AE6B;
constexpr uint32_t kTrackEntry = 0xAE;
constexpr uint32_t kTags = 0x1254C367;
constexpr uint32_t kCues = 0x1C53BB6B;
constexpr uint32_t kChapters = 0x1043A770;
constexpr uint32_t kAttachments = 0x1941A469;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr uint32_t kVoid = 0xEC;
constexpr uint32_t kCrc32 = 0xBF;
constexpr uint32_t kDateUtc = 0x4461;
constexpr size_t kLongestHeader = 16;

struct RemovedChild {
    uint32_t id;
    MetadataCategory category;
    const char *key;
};

constexpr RemovedChild kInfoChildren[] = {
    {0x7BA9, MetadataCategory::comment, "Title"},
    {0x4D80, MetadataCategory::device, "MuxingApp"},
    {0x5741, MetadataCategory::device, "WritingApp"},
    {kDateUtc, MetadataCategory::dateTime, "DateUTC"},
    {0x7384, MetadataCategory::comment, "SegmentFilename"},
    {0x3C83AB, MetadataCategory::comment, "PrevFilename"},
    {0x3E83BB, MetadataCategory::comment, "NextFilename"},
};
constexpr RemovedChild kTrackEntryChildren[] = {
    {0x536E, MetadataCategory::comment, "Track name"},
};

bool isSegmentLevel(uint32_t id)
{
    switch (id) {
    case kSeekHead: case kInfo: case kTracks: case kTags: case kCues: case kChapters: case kAttachments: case kCluster:
        return true;
    default:
        return false;
    }
}

struct Element {
    uint32_t id = 0;
    uint64_t offset = 0;
    uint64_t headerLength = 0;
    int64_t size = -1;  // -1: unknown

    uint64_t dataStart() const { return offset + headerLength; }
    bool known() const { return size >= 0; }
    uint64_t end() const { return dataStart() + uint64_t(size); }
    uint64_t length() const { return headerLength + uint64_t(size); }
};

int markerLength(uint8_t first, int maxLength)
{
    for (int n = 1; n <= maxLength; ++n) {
        if (first & (0x80 >> (n - 1))) return n;
    }
    return 0;
}

std::string dateText(const uint8_t *p)
{
    using namespace std::chrono;
    int64_t ns = 0;
    for (int i = 0; i < 8; ++i) ns = int64_t(uint64_t(ns) << 8 | p[i]);
    // Floored, so that moments before 2001 fall on the right second.
    const sys_seconds moment = sys_days{year{2001} / January / 1} + floor<seconds>(nanoseconds{ns});
    const sys_days day = floor<days>(moment);
    return dateTimeText(day, moment - day);
}

class Planner {
public:
    explicit Planner(const ByteSource &source) : src_(source), file_(source, "Unexpected end of file") {}

    MatroskaPlan run()
    {
        const uint64_t fileSize = src_.length();
        const std::optional<Element> ebml = header(0, fileSize);
        if (!ebml || ebml->id != kEbml || !ebml->known()) throw FormatError("Not a Matroska/WebM file");
        const std::optional<Element> segment = ebml->end() <= fileSize ? header(ebml->end(), fileSize) : std::nullopt;
        if (!segment || segment->id != kSegment) throw FormatError("Missing Segment");
        const uint64_t segEnd = segment->known() ? segment->end() : fileSize;
        if (segEnd > fileSize) throw FormatError("Truncated Segment");

        uint64_t pos = segment->dataStart();
        while (pos < segEnd) {
            const std::optional<Element> child = header(pos, segEnd);
            if (!child) break;
            if (!child->known()) {
                if (child->id == kInfo) throw FormatError("Unknown-size master");
                if (child->id == kTracks) throw FormatError("Unknown-size Tracks");
                if (child->id != kCluster) throw FormatError("Unknown-size element");
                pos = unknownClusterEnd(*child, segEnd);
                continue;
            }
            if (child->end() > segEnd) throw FormatError("Element overruns Segment");
            switch (child->id) {
            case kTags:
                plan_.targets.push_back({child->offset, child->length()});
                plan_.result.findings.push_back({MetadataCategory::container, "Tags", int64_t(child->length()), true, {}});
                break;
            case kInfo:
                examineMaster(*child, kInfoChildren);
                break;
            case kTracks:
                examineTracks(*child);
                break;
            case kAttachments:
                plan_.result.caveats.add(CleanCaveat::attachmentsKept);
                break;
            default:
                break;
            }
            pos = child->end();
        }
        std::sort(plan_.targets.begin(), plan_.targets.end(),
                  [](const VoidTarget &a, const VoidTarget &b) { return a.offset < b.offset; });
        return std::move(plan_);
    }

private:
    // The element header at pos, read no further than limit; none when fewer than 2 bytes remain.
    std::optional<Element> header(uint64_t pos, uint64_t limit)
    {
        if (pos >= limit || limit - pos < 2) return std::nullopt;
        uint8_t buf[kLongestHeader];
        const size_t n = file_.sub(0, limit).readSome(pos, buf, kLongestHeader);
        const int idLength = n > 0 ? markerLength(buf[0], 4) : 0;
        if (idLength == 0 || size_t(idLength) > n) throw FormatError("Corrupt EBML element id");
        if (size_t(idLength) >= n || buf[idLength] == 0) throw FormatError("Corrupt EBML element size");
        const int sizeLength = markerLength(buf[idLength], 8);
        if (size_t(idLength + sizeLength) > n) throw FormatError("Corrupt EBML element size");
        Element e;
        e.offset = pos;
        for (int i = 0; i < idLength; ++i) e.id = e.id << 8 | buf[i];
        uint64_t value = buf[idLength] & (0xFF >> sizeLength);
        for (int i = 1; i < sizeLength; ++i) value = value << 8 | buf[idLength + i];
        e.headerLength = uint64_t(idLength + sizeLength);
        e.size = value == (uint64_t(1) << (7 * sizeLength)) - 1 ? -1 : int64_t(value);
        return e;
    }

    // A well-formed child of known size inside [pos, end), or the given error.
    Element child(uint64_t pos, uint64_t end, const char *error)
    {
        std::optional<Element> c;
        try {
            c = header(pos, end);
        } catch (const FormatError &) {
            throw FormatError(error);
        }
        if (!c || !c->known() || uint64_t(c->size) > end - c->dataStart()) throw FormatError(error);
        return *c;
    }

    uint64_t unknownClusterEnd(const Element &cluster, uint64_t segEnd)
    {
        uint64_t pos = cluster.dataStart();
        while (pos < segEnd) {
            const std::optional<Element> c = header(pos, segEnd);
            if (!c || isSegmentLevel(c->id) || c->id == kVoid || c->id == kCrc32) break;
            if (!c->known()) throw FormatError("Nested unknown size");
            pos = c->end();
        }
        return std::min(pos, segEnd);
    }

    void voidTarget(const Element &e) { plan_.targets.push_back({e.offset, e.length()}); }

    // Voids the table's children; returns whether any was voided (the CRC-32s then follow).
    template <size_t N>
    bool examineMaster(const Element &master, const RemovedChild (&table)[N])
    {
        if (!master.known()) throw FormatError("Unknown-size master");
        std::vector<Element> crcs;
        bool voided = false;
        for (uint64_t pos = master.dataStart(); pos < master.end();) {
            const Element c = child(pos, master.end(), "Corrupt master element");
            pos = c.end();
            if (c.id == kCrc32) crcs.push_back(c);
            const auto row = std::find_if(std::begin(table), std::end(table), [&](const RemovedChild &r) { return r.id == c.id; });
            if (row == std::end(table)) continue;
            uint8_t value[CleanerLimits::maxMatroskaValueRead];
            const size_t got = file_.sub(c.dataStart(), uint64_t(c.size)).readSome(0, value, sizeof value);
            const std::string text = c.id == kDateUtc && c.size == 8 && got == 8 ? dateText(value)
                                                                                 : utf8Text(ByteView(value, got), 0, got);
            plan_.result.findings.push_back({row->category, row->key, int64_t(c.length()), true, {{row->key, text}}});
            voidTarget(c);
            voided = true;
        }
        if (voided) {
            for (const Element &crc : crcs) voidTarget(crc);
        }
        return voided;
    }

    void examineTracks(const Element &tracks)
    {
        if (!tracks.known()) throw FormatError("Unknown-size Tracks");
        std::vector<Element> crcs;
        bool voided = false;
        for (uint64_t pos = tracks.dataStart(); pos < tracks.end();) {
            const Element c = child(pos, tracks.end(), "Corrupt Tracks element");
            pos = c.end();
            if (c.id == kCrc32) crcs.push_back(c);
            if (c.id == kTrackEntry) voided |= examineMaster(c, kTrackEntryChildren);
        }
        if (voided) {
            for (const Element &crc : crcs) voidTarget(crc);
        }
    }

    const ByteSource &src_;
    // Every element is read inside it, so no read reaches past the end of the file.
    const SourceRange file_;
    MatroskaPlan plan_;
};

// Writes the Void bytes of the target that fall into [pos, pos + n) of the buffer.
void applyVoid(const VoidTarget &t, uint64_t pos, uint8_t *buf, size_t n)
{
    const uint64_t from = std::max(t.offset, pos);
    const uint64_t to = std::min(t.offset + t.length, pos + n);
    if (from >= to) return;
    std::memset(buf + (from - pos), 0, size_t(to - from));
    const Bytes head = MatroskaHandler::voidElement(t.length);
    // Only the ID and size bytes are not zero; data bytes are.
    const size_t headLength = head.size();
    for (uint64_t k = from; k < to && k - t.offset < headLength; ++k) buf[k - pos] = head[size_t(k - t.offset)];
}

}  // namespace

Bytes MatroskaHandler::voidElement(uint64_t length)
{
    for (int w = 1; w <= 8; ++w) {
        if (length < uint64_t(1 + w)) break;
        const uint64_t data = length - 1 - uint64_t(w);
        if (data >= (uint64_t(1) << (7 * w)) - 1) continue;
        Bytes head(size_t(1 + w));
        head[0] = uint8_t(kVoid);
        for (int i = 0; i < w; ++i) head[size_t(1 + i)] = uint8_t(data >> (8 * (w - 1 - i)));
        head[1] |= uint8_t(0x80 >> (w - 1));
        return head;
    }
    throw FormatError("Element too small to void");
}

MatroskaPlan MatroskaHandler::planBytes(ByteView bytes)
{
    MemorySource source(bytes);
    return Planner(source).run();
}

HandlerResult MatroskaHandler::scan(const std::filesystem::path &input, const CleanOptions &) const
{
    FileSource source(input);
    return Planner(source).run().result;
}

HandlerResult MatroskaHandler::sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                                        const CleanOptions &) const
{
    FileSource source(input);
    MatroskaPlan plan = Planner(source).run();
    for (const VoidTarget &t : plan.targets) voidElement(t.length);

    FileTarget out(output);
    std::unique_ptr<uint8_t[]> buf(new uint8_t[kCopyPiece]);
    size_t next = 0;  // the first target that may still touch the piece
    for (uint64_t pos = 0; pos < source.length();) {
        const size_t want = size_t(std::min<uint64_t>(kCopyPiece, source.length() - pos));
        while (next < plan.targets.size() && plan.targets[next].offset + plan.targets[next].length <= pos) ++next;
        const bool touched = next < plan.targets.size() && plan.targets[next].offset < pos + want;
        // Everything up to the next target goes file to file in one call, by the kernel where it can.
        if (!touched) {
            const uint64_t until = next < plan.targets.size() ? plan.targets[next].offset : source.length();
            out.appendFrom(source, pos, until - pos);
            pos = until;
            continue;
        }
        const size_t got = source.readAt(pos, buf.get(), want);
        if (got == 0) throw FormatError("Unexpected EOF");
        for (size_t k = next; k < plan.targets.size() && plan.targets[k].offset < pos + got; ++k) {
            applyVoid(plan.targets[k], pos, buf.get(), got);
        }
        out.append(ByteView(buf.get(), got));
        pos += got;
    }
    out.finish();
    return std::move(plan.result);
}

}  // namespace blanqo
