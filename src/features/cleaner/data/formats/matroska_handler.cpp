/*
 * Removes metadata from a Matroska or WebM file without moving anything: byte ranges are
 * overwritten at unchanged length, so positions stored elsewhere in the file stay valid. Planner
 * walks the element tree and collects findings for the report, elements to void and ranges to
 * rewrite. scan returns just the findings; sanitize merges the two lists in file order and applies
 * them while copying. When something inside Info, Tracks, Chapters or Attachments changes, the
 * CRC-32 elements around it are voided too, which is why the examine methods report changes
 * upwards. The SegmentUID decision waits until the walk is over.
 */
#include "features/cleaner/data/formats/matroska_handler.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/date_text.h"
#include "features/cleaner/data/format_detector.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

// The IDs include their leading length bits, just as header() reads them from the file. idLength()
// relies on that to tell the byte count from the value.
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
constexpr uint32_t kSegmentUid = 0x73A4;
constexpr uint32_t kPrevUid = 0x3CB923;
constexpr uint32_t kNextUid = 0x3EB923;
constexpr uint32_t kEditionEntry = 0x45B9;
constexpr uint32_t kEditionDisplay = 0x4520;
constexpr uint32_t kEditionString = 0x4521;
constexpr uint32_t kChapterAtom = 0xB6;
constexpr uint32_t kChapterDisplay = 0x80;
constexpr uint32_t kChapString = 0x85;
constexpr uint32_t kChapterSegmentUid = 0x6E67;
constexpr uint32_t kAttachedFile = 0x61A7;
constexpr uint32_t kFileName = 0x466E;
constexpr uint32_t kFileMediaType = 0x4660;
constexpr uint32_t kFileDescription = 0x467E;
constexpr uint32_t kFileData = 0x465C;
// Enough for the longest header accepted here, a 4-byte ID with an 8-byte size field.
constexpr size_t kLongestHeader = 16;
// UIDs longer than this are not valid ones; they are voided rather than renewed.
constexpr uint64_t kLongestUid = 64;

// One row of a removal table: a child with this ID is reported under key and voided by
// examineMaster, even when its value is empty.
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

// Marks where a Cluster of unknown size ends. An ID missing from this list would let
// unknownClusterEnd swallow that element as part of the Cluster, and its metadata would not be
// examined.
bool isSegmentLevel(uint32_t id)
{
    switch (id) {
    case kSeekHead: case kInfo: case kTracks: case kTags: case kCues: case kChapters: case kAttachments: case kCluster:
        return true;
    default:
        return false;
    }
}

// An element header as found in the file, with absolute offsets. end() and length() make sense
// only when known() is true; with size -1 the sum would wrap to one byte less than the start.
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

// The number of leading zero bits plus one gives the length of an EBML number: 0x1A (0001 1010)
// means 4 bytes, 0x40 means 2. Returns 0 when the first maxLength bits are all clear.
int markerLength(uint8_t first, int maxLength)
{
    for (int n = 1; n <= maxLength; ++n) {
        if (first & (0x80 >> (n - 1))) return n;
    }
    return 0;
}

int idLength(uint32_t id) { return id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1; }

// ID and size field of the given width; the value must fit it.
Bytes elementHeader(uint32_t id, uint64_t size, int width)
{
    Bytes out;
    for (int i = idLength(id) - 1; i >= 0; --i) out.push_back(uint8_t(id >> (8 * i)));
    for (int i = width - 1; i >= 0; --i) out.push_back(uint8_t(size >> (8 * i)));
    out[out.size() - size_t(width)] |= uint8_t(0x80 >> (width - 1));
    return out;
}

std::string hexText(const uint8_t *p, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

// A fresh UID from the system's source of randomness, so that the copy cannot be tied to the
// file it came from.
Bytes randomBytes(size_t n)
{
    std::random_device device;
    Bytes out(n);
    // A draw gives four bytes; the inner bound drops the surplus when n is not a multiple of four.
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t value = device();
        for (size_t k = 0; k < 4 && i + k < n; ++k) out[i + k] = uint8_t(value >> (8 * k));
    }
    return out;
}

// Attached images keep their orientation tag and are never turned: the cleaned file has to fit
// where the original was.
CleanOptions attachmentOptions(const CleanOptions &options)
{
    CleanOptions nested = options;
    nested.keepOrientation = true;
    nested.rotatePixels = false;
    return nested;
}

// Reads exactly 8 bytes as a big-endian signed count of nanoseconds from the start of 2001. A
// value of -1 therefore gives 23:59:59 on 31 December 2000.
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

// Builds the plan for one file in a single walk. It keeps a reference to the source, which must
// outlive it, and run() moves the plan out, so an instance serves for one run. With forCopy false
// it still gathers findings, but skips new UIDs and rebuilt attachments.
class Planner {
public:
    Planner(const ByteSource &source, const CleanOptions &options, bool forCopy)
        : src_(source), file_(source, "Unexpected end of file"), options_(options), forCopy_(forCopy)
    {
    }

    MatroskaPlan run()
    {
        const uint64_t fileSize = src_.length();
        const std::optional<Element> ebml = header(0, fileSize);
        if (!ebml || ebml->id != kEbml || !ebml->known()) throw FormatError("Not a Matroska/WebM file");
        const std::optional<Element> segment = ebml->end() <= fileSize ? header(ebml->end(), fileSize) : std::nullopt;
        if (!segment || segment->id != kSegment) throw FormatError("Missing Segment");
        // A Segment of unknown size, as live recordings write it, is taken to reach the end of the
        // file.
        const uint64_t segEnd = segment->known() ? segment->end() : fileSize;
        if (segEnd > fileSize) throw FormatError("Truncated Segment");

        uint64_t pos = segment->dataStart();
        while (pos < segEnd) {
            const std::optional<Element> child = header(pos, segEnd);
            // A single leftover byte cannot hold a header, so the walk ends there without an
            // error. Inside a master, child() rejects the same case.
            if (!child) break;
            if (!child->known()) {
                if (child->id == kInfo) throw FormatError("Unknown-size master");
                if (child->id == kTracks) throw FormatError("Unknown-size Tracks");
                // Without a size the end can be found only by knowing what may follow, and that is
                // worked out for Clusters alone.
                if (child->id != kCluster) throw FormatError("Unknown-size element");
                pos = unknownClusterEnd(*child, segEnd);
                continue;
            }
            if (child->end() > segEnd) throw FormatError("Element overruns Segment");
            switch (child->id) {
            case kTags:
                // The whole element goes, including a CRC-32 of its own, so nothing inside it has
                // to be parsed.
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
                examineAttachments(*child);
                break;
            case kChapters:
                examineChapters(*child, 0);
                break;
            default:
                break;
            }
            pos = child->end();
        }
        // Must follow the loop, because a Chapters element after Info can still set linked_, and
        // must precede the sorting, because it adds targets and rewrites.
        finishSegmentUids();
        finishChapterTitles();
        // A CRC-32 can be voided for two reasons; it is written once.
        std::sort(plan_.targets.begin(), plan_.targets.end(),
                  [](const VoidTarget &a, const VoidTarget &b) { return a.offset < b.offset; });
        plan_.targets.erase(std::unique(plan_.targets.begin(), plan_.targets.end(),
                                        [](const VoidTarget &a, const VoidTarget &b) { return a.offset == b.offset; }),
                            plan_.targets.end());
        std::sort(plan_.rewrites.begin(), plan_.rewrites.end(),
                  [](const Rewrite &a, const Rewrite &b) { return a.offset < b.offset; });
        return std::move(plan_);
    }

private:
    // The element header at pos, read no further than limit; none when fewer than 2 bytes remain.
    std::optional<Element> header(uint64_t pos, uint64_t limit)
    {
        if (pos >= limit || limit - pos < 2) return std::nullopt;
        uint8_t buf[kLongestHeader];
        // The range ends at limit, so a header cut off by its parent's end shows up as too few
        // bytes instead of borrowing from the next element.
        const size_t n = file_.sub(0, limit).readSome(pos, buf, kLongestHeader);
        const int idLength = n > 0 ? markerLength(buf[0], 4) : 0;
        if (idLength == 0 || size_t(idLength) > n) throw FormatError("Corrupt EBML element id");
        // A zero first byte would mean a size field longer than 8 bytes, which is refused.
        if (size_t(idLength) >= n || buf[idLength] == 0) throw FormatError("Corrupt EBML element size");
        const int sizeLength = markerLength(buf[idLength], 8);
        if (size_t(idLength + sizeLength) > n) throw FormatError("Corrupt EBML element size");
        Element e;
        e.offset = pos;
        for (int i = 0; i < idLength; ++i) e.id = e.id << 8 | buf[i];
        // Clears the length bit, which belongs to the encoding and not to the value: 41 2C has
        // length 2, leaving 01 and 2C, or 300. The ID above keeps its bit.
        uint64_t value = buf[idLength] & (0xFF >> sizeLength);
        for (int i = 1; i < sizeLength; ++i) value = value << 8 | buf[idLength + i];
        e.headerLength = uint64_t(idLength + sizeLength);
        // A value with all its bits set means unknown size: FF gives 127, which equals 2^7 - 1, so
        // size becomes -1. Known sizes stay below 2^56, so adding them to a file offset does not
        // overflow.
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
        // Compares against the space left rather than adding first. Callers can rely on c.end() <=
        // end, and since a header has at least two bytes, their loops move forward with each
        // child.
        if (!c || !c->known() || uint64_t(c->size) > end - c->dataStart()) throw FormatError(error);
        return *c;
    }

    // Steps over children until one that belongs to the Segment. Stopping at a Void or CRC-32
    // inside the Cluster does no harm, as run() then steps over the remaining children itself.
    uint64_t unknownClusterEnd(const Element &cluster, uint64_t segEnd)
    {
        uint64_t pos = cluster.dataStart();
        while (pos < segEnd) {
            const std::optional<Element> c = header(pos, segEnd);
            if (!c || isSegmentLevel(c->id) || c->id == kVoid || c->id == kCrc32) break;
            if (!c->known()) throw FormatError("Nested unknown size");
            pos = c->end();
        }
        // The last child may claim more than the Segment holds, so the result is capped.
        return std::min(pos, segEnd);
    }

    void voidTarget(const Element &e) { plan_.targets.push_back({e.offset, e.length()}); }
    void voidAll(const std::vector<Element> &elements)
    {
        for (const Element &e : elements) voidTarget(e);
    }

    // The element's value as text, from at most its first bytes.
    std::string valueText(const Element &e)
    {
        uint8_t value[CleanerLimits::maxMatroskaValueRead];
        const size_t got = file_.sub(e.dataStart(), uint64_t(e.size)).readSome(0, value, sizeof value);
        return utf8Text(ByteView(value, got), 0, got);
    }

    // Only zero bytes (the padding of an emptied string) and spaces: nothing to report.
    bool isBlank(const Element &e)
    {
        const SourceRange data = file_.sub(e.dataStart(), uint64_t(e.size));
        uint8_t buf[4096];
        for (uint64_t pos = 0; pos < data.size();) {
            const size_t got = data.readSome(pos, buf, sizeof buf);
            if (got == 0) break;
            if (!std::all_of(buf, buf + got, [](uint8_t b) { return b == 0 || b == ' '; })) return false;
            pos += got;
        }
        return true;
    }

    // Voids the table's children; returns whether any was voided (the CRC-32s then follow).
    template <size_t N>
    bool examineMaster(const Element &master, const RemovedChild (&table)[N])
    {
        if (!master.known()) throw FormatError("Unknown-size master");
        std::vector<Element> crcs;
        bool voided = false;
        const bool info = master.id == kInfo;
        for (uint64_t pos = master.dataStart(); pos < master.end();) {
            const Element c = child(pos, master.end(), "Corrupt master element");
            pos = c.end();
            // The CRC-32 usually comes first, before it is known whether a sibling will change, so
            // it is set aside until the loop ends.
            if (c.id == kCrc32) crcs.push_back(c);
            if (info) noteInfoChild(c);
            const auto row = std::find_if(std::begin(table), std::end(table), [&](const RemovedChild &r) { return r.id == c.id; });
            if (row == std::end(table)) continue;
            uint8_t value[CleanerLimits::maxMatroskaValueRead];
            const size_t got = file_.sub(c.dataStart(), uint64_t(c.size)).readSome(0, value, sizeof value);
            // A DateUTC of another length is not a timestamp that dateText can read, so it is
            // shown as text.
            const std::string text = c.id == kDateUtc && c.size == 8 && got == 8 ? dateText(value)
                                                                                 : utf8Text(ByteView(value, got), 0, got);
            plan_.result.findings.push_back({row->category, row->key, int64_t(c.length()), true, {{row->key, text}}});
            voidTarget(c);
            voided = true;
        }
        if (voided) voidAll(crcs);
        // Kept even if they were voided just now: a renewed SegmentUID also invalidates them, and
        // run() removes the duplicates.
        if (info) infoCrcs_.insert(infoCrcs_.end(), crcs.begin(), crcs.end());
        return voided;
    }

    void noteInfoChild(const Element &c)
    {
        // Either of these names another segment, which in turn may refer to this one by its
        // SegmentUID.
        if (c.id == kPrevUid || c.id == kNextUid) linked_ = true;
        if (c.id != kSegmentUid || c.size == 0) return;
        uint8_t value[kLongestUid];
        const size_t got = file_.sub(c.dataStart(), uint64_t(c.size)).readSome(0, value, sizeof value);
        // Stores the index the finding is about to get. A reference would dangle once the findings
        // vector grows.
        uids_.push_back({c, plan_.result.findings.size()});
        // Settled at the end of the walk, once the chapters have told whether other segments are linked.
        const std::string hex = hexText(value, got);
        plan_.result.findings.push_back(
            {MetadataCategory::container, "SegmentUID", int64_t(c.length()), false, {{"SegmentUID", hex}}});
    }

    // The SegmentUID ties a copy to its source; it is renewed unless other segments refer to it.
    void finishSegmentUids()
    {
        for (const auto &[uid, index] : uids_) {
            MetadataFinding &f = plan_.result.findings[index];
            if (linked_) {
                f.entries.push_back({"Kept", "the file links to other segments"});
                continue;
            }
            // In a scan the finding stays as it was added, not sensitive. When copying it is
            // marked sensitive, because the UID is then replaced or voided.
            if (!forCopy_) continue;
            f.sensitive = true;
            if (uint64_t(uid.size) <= kLongestUid) {
                // Covers the value and not the header, so the new UID has the same length and the
                // element keeps its size field.
                plan_.rewrites.push_back({uid.dataStart(), uint64_t(uid.size), randomBytes(size_t(uid.size))});
            } else {
                voidTarget(uid);
            }
            voidAll(infoCrcs_);
        }
    }

    // Chapter and edition names are blanked in place, so chapter times and UIDs stay as they were.
    // Returns whether anything inside `master` changed.
    bool examineChapters(const Element &master, int depth)
    {
        const char *error = "Corrupt Chapters element";
        // Atoms can contain atoms without limit in a crafted or damaged file; the cap keeps the
        // recursion from exhausting the stack. Chapters is depth 0, an edition 1, its first atom
        // 2.
        if (depth > CleanerLimits::maxMatroskaChapterDepth) throw FormatError(error);
        std::vector<Element> crcs;
        bool changed = false;
        for (uint64_t pos = master.dataStart(); pos < master.end();) {
            const Element c = child(pos, master.end(), error);
            pos = c.end();
            // IDs are checked together with their parent, so an element is entered or blanked only
            // where it has that meaning. Anything else is stepped over unchanged.
            const bool nested = (master.id == kChapters && c.id == kEditionEntry)
                                || (master.id == kEditionEntry && (c.id == kChapterAtom || c.id == kEditionDisplay))
                                || (master.id == kChapterAtom && (c.id == kChapterAtom || c.id == kChapterDisplay));
            if (c.id == kCrc32) {
                crcs.push_back(c);
            } else if (nested) {
                changed |= examineChapters(c, depth + 1);
            } else if (master.id == kChapterAtom && c.id == kChapterSegmentUid) {
                // The chapter plays from another segment, so the UIDs that join the files have to
                // stay.
                linked_ = true;
            } else if ((master.id == kChapterDisplay && c.id == kChapString)
                       || (master.id == kEditionDisplay && c.id == kEditionString)) {
                changed |= chapterTitle(c, c.id == kChapString ? "Chapter title" : "Edition title");
            }
        }
        if (changed) voidAll(crcs);
        return changed;
    }

    // Gathers the titles into one finding, created at the first title that is not blank. Returns
    // true only if the title will be blanked; a kept one leaves the CRC-32 valid.
    bool chapterTitle(const Element &title, const char *key)
    {
        if (isBlank(title)) return false;
        if (!titles_) {
            titles_ = plan_.result.findings.size();
            // Titles the user chose to keep are reported as kept, not as a leak, as in MP4 files.
            const bool keep = options_.keepChapterTitles;
            plan_.result.findings.push_back({MetadataCategory::comment, keep ? "Chapter titles, kept" : "Chapter titles", 0,
                                             !keep, {{"Count", ""}}});
        }
        MetadataFinding &f = plan_.result.findings[*titles_];
        f.byteCount += int64_t(title.length());
        ++titleCount_;
        // Entry 0 is the count, so <= admits exactly the maximum number of titles: with a limit of
        // 3, titles are added at sizes 1, 2 and 3. Later ones still add to the count and the byte
        // total.
        if (f.entries.size() <= CleanerLimits::maxMatroskaChapterTitles) f.entries.push_back({key, valueText(title)});
        if (options_.keepChapterTitles) return false;
        // No replacement bytes are given, so applyRewrite fills the value with zeros. A later scan
        // finds it blank and reports nothing.
        plan_.rewrites.push_back({title.dataStart(), uint64_t(title.size), {}});
        return true;
    }

    // The total is known only after the walk, so the empty Count value from chapterTitle is filled
    // in here.
    void finishChapterTitles()
    {
        if (titles_) plan_.result.findings[*titles_].entries[0].value = std::to_string(titleCount_);
    }

    // Attachments stay, for subtitles need their fonts; what they say about a person does not.
    void examineAttachments(const Element &attachments)
    {
        std::vector<Element> crcs;
        bool changed = false;
        for (uint64_t pos = attachments.dataStart(); pos < attachments.end();) {
            const Element c = child(pos, attachments.end(), "Corrupt Attachments element");
            pos = c.end();
            if (c.id == kCrc32) crcs.push_back(c);
            if (c.id == kAttachedFile) changed |= examineAttachedFile(c);
        }
        if (changed) voidAll(crcs);
    }

    bool examineAttachedFile(const Element &file)
    {
        std::vector<Element> crcs;
        // Children may come in any order, so the description and the data are dealt with after the
        // loop, when the name and type for their findings are known.
        std::optional<Element> description, data;
        std::string name, mediaType;
        for (uint64_t pos = file.dataStart(); pos < file.end();) {
            const Element c = child(pos, file.end(), "Corrupt Attachments element");
            pos = c.end();
            switch (c.id) {
            case kCrc32: crcs.push_back(c); break;
            case kFileName: name = valueText(c); break;
            case kFileMediaType: mediaType = valueText(c); break;
            case kFileDescription: if (!description) description = c; break;
            case kFileData: if (!data) data = c; break;
            default: break;
            }
        }
        // Name and type stay with the kept attachment, which players look up by them.
        plan_.result.findings.push_back({MetadataCategory::container, "Attachment", int64_t(file.length()), false,
                                         {{"FileName", name}, {"FileMediaType", mediaType}}});
        bool changed = false;
        if (description && !isBlank(*description)) {
            plan_.result.findings.push_back({MetadataCategory::comment, "Attachment description",
                                             int64_t(description->length()), true,
                                             {{"FileName", name}, {"FileDescription", valueText(*description)}}});
            voidTarget(*description);
            changed = true;
        }
        if (data) changed |= cleanAttachedData(*data, name, mediaType);
        if (changed) voidAll(crcs);
        return changed;
    }

    // Cleans an attached file of an in-memory format with its own handler and plans it back into
    // the FileData element: a shorter payload is followed by a Void over the freed bytes, or, when
    // a single byte is freed, by a size field one byte wider.
    bool cleanAttachedData(const Element &data, const std::string &name, const std::string &mediaType)
    {
        // Reports the attachment as left alone and returns false, so that callers can leave with
        // one statement and the CRC-32s stay valid.
        const auto notCleaned = [&](const std::string &reason) {
            plan_.result.findings.push_back({MetadataCategory::container, "Attachment not cleaned",
                                             int64_t(data.length()), true,
                                             {{"FileName", name}, {"FileMediaType", mediaType}, {"Reason", reason}}});
            return false;
        };
        uint8_t head[FormatDetector::kHeadLength];
        const size_t headLength = file_.sub(data.dataStart(), uint64_t(data.size)).readSome(0, head, sizeof head);
        // The format is judged by the first bytes of the data and not by the declared name or
        // type. Unrecognised data, such as a font, is left as it is without a finding.
        const MediaFormat format = FormatDetector::detectBytes(ByteView(head, headLength));
        if (format == MediaFormat::unknown) return false;
        // Only handlers that work on bytes in memory can be used here; the cast gives null for the
        // others.
        const auto *handler = dynamic_cast<const ByteFormatHandler *>(HandlerTable::standard().handlerFor(format));
        if (!handler) return notCleaned("Videos and HEIF images are not cleaned inside attachments");
        const char *tooLarge = "Too large to clean in memory";
        if (uint64_t(data.size) > CleanerLimits::maxInMemoryFileBytes) return notCleaned(tooLarge);

        const Bytes original = file_.bytes(data.dataStart(), size_t(data.size));
        ByteSink sink;
        HandlerResult inner;
        try {
            inner = handler->process(original, attachmentOptions(options_), &sink);
        } catch (const FormatError &e) {
            return notCleaned(e.what());
        }
        for (MetadataFinding &f : inner.findings) {
            f.label = "Attachment " + f.label;
            f.entries.insert(f.entries.begin(), {"FileName", name});
            plan_.result.findings.push_back(std::move(f));
        }
        for (const CleanCaveat caveat : inner.caveats) plan_.result.caveats.add(caveat);
        Bytes cleaned = sink.toBytes();
        // The handler may report things it keeps. Those findings are already added above, but
        // identical bytes need no rewrite and leave the checksums valid.
        if (cleaned == original) return false;
        if (cleaned.size() > original.size()) return notCleaned("The cleaned file is larger than the original");
        const uint64_t freed = original.size() - cleaned.size();
        // The new element must be exactly as long as the old one, and a Void takes at least 2
        // bytes. With 1000 bytes behind a 2-byte size field the element has 1004. Cleaned to 990,
        // it is 4 + 990 plus a Void of 10; cleaned to 999, the size field grows to 3 bytes and 5 +
        // 999 is again 1004.
        const int width = int(data.headerLength) - idLength(kFileData) + (freed == 1 ? 1 : 0);
        if (width > 8) return notCleaned("No room for the cleaned file");
        // A scan has its findings by now and needs no replacement bytes.
        if (!forCopy_) return true;
        // Cleaned payloads stay in memory until sanitize writes them, so their sum over the whole
        // file is limited, not just the size of one.
        if (held_ + cleaned.size() > CleanerLimits::maxMatroskaHeldAttachmentBytes) return notCleaned(tooLarge);
        held_ += cleaned.size();
        Bytes bytes = elementHeader(kFileData, cleaned.size(), width);
        bytes.insert(bytes.end(), cleaned.begin(), cleaned.end());
        if (freed >= 2) {
            // This is only the Void's header. The rewrite spans the whole old element, so
            // applyRewrite supplies the zeros behind it.
            const Bytes filler = MatroskaHandler::voidElement(freed);
            bytes.insert(bytes.end(), filler.begin(), filler.end());
        }
        plan_.rewrites.push_back({data.offset, data.length(), std::move(bytes)});
        return true;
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
            // examineMaster voids the CRC-32 inside the TrackEntry. The one beside it in Tracks
            // covers the same bytes, so the flag is collected here for it.
            if (c.id == kTrackEntry) voided |= examineMaster(c, kTrackEntryChildren);
        }
        if (voided) {
            for (const Element &crc : crcs) voidTarget(crc);
        }
    }

    struct UidSlot {
        Element element;
        size_t finding;
    };

    const ByteSource &src_;
    // Every element is read inside it, so no read reaches past the end of the file.
    const SourceRange file_;
    const CleanOptions options_;
    const bool forCopy_;
    MatroskaPlan plan_;
    std::vector<UidSlot> uids_;
    std::vector<Element> infoCrcs_;
    // Set by PrevUID or NextUID in Info and by a segment UID in a chapter; once set, the
    // SegmentUIDs are kept.
    bool linked_ = false;
    // Index of the shared chapter title finding; empty until a title that is not blank turns up.
    std::optional<size_t> titles_;
    size_t titleCount_ = 0;
    uint64_t held_ = 0;
};

// Writes the bytes of the rewrite that fall into [pos, pos + n) of the buffer.
void applyRewrite(const Rewrite &t, uint64_t pos, uint8_t *buf, size_t n)
{
    const uint64_t from = std::max(t.offset, pos);
    const uint64_t to = std::min(t.offset + t.length, pos + n);
    if (from >= to) return;
    std::memset(buf + (from - pos), 0, size_t(to - from));
    const size_t given = t.bytes.size();
    for (uint64_t k = from; k < to && k - t.offset < given; ++k) buf[k - pos] = t.bytes[size_t(k - t.offset)];
}

// Void targets as rewrites (only their ID and size bytes are not zero), merged in file order.
std::vector<Rewrite> allRewrites(MatroskaPlan &plan)
{
    std::vector<Rewrite> all = std::move(plan.rewrites);
    for (const VoidTarget &t : plan.targets) {
        all.push_back({t.offset, t.length, MatroskaHandler::voidElement(t.length)});
    }
    std::sort(all.begin(), all.end(), [](const Rewrite &a, const Rewrite &b) { return a.offset < b.offset; });
    return all;
}

}  // namespace

// Returns just the ID and size field of a Void that fills length bytes in total, using the
// narrowest size field that works. Length 2 gives EC 80. A length below 2 throws.
Bytes MatroskaHandler::voidElement(uint64_t length)
{
    for (int w = 1; w <= 8; ++w) {
        if (length < uint64_t(1 + w)) break;
        const uint64_t data = length - 1 - uint64_t(w);
        // A data size with all bits set would read as unknown. Length 129 would leave 127 behind a
        // 1-byte field, so a 2-byte field is used: EC 40 7E, 3 bytes of header and 126 of data.
        if (data >= (uint64_t(1) << (7 * w)) - 1) continue;
        Bytes head(size_t(1 + w));
        head[0] = uint8_t(kVoid);
        for (int i = 0; i < w; ++i) head[size_t(1 + i)] = uint8_t(data >> (8 * (w - 1 - i)));
        head[1] |= uint8_t(0x80 >> (w - 1));
        return head;
    }
    throw FormatError("Element too small to void");
}

MatroskaPlan MatroskaHandler::planBytes(ByteView bytes, const CleanOptions &options, bool forCopy)
{
    MemorySource source(bytes);
    return Planner(source, options, forCopy).run();
}

HandlerResult MatroskaHandler::scan(const std::filesystem::path &input, const CleanOptions &options) const
{
    FileSource source(input);
    return Planner(source, options, false).run().result;
}

HandlerResult MatroskaHandler::sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                                        const CleanOptions &options) const
{
    FileSource source(input);
    // Planning is finished before the target is opened, so a file that cannot be parsed throws
    // before any output exists.
    MatroskaPlan plan = Planner(source, options, true).run();
    const std::vector<Rewrite> targets = allRewrites(plan);

    FileTarget out(output);
    std::unique_ptr<uint8_t[]> buf(new uint8_t[kCopyPiece]);
    size_t next = 0;  // the first target that may still touch the piece
    for (uint64_t pos = 0; pos < source.length();) {
        const size_t want = size_t(std::min<uint64_t>(kCopyPiece, source.length() - pos));
        while (next < targets.size() && targets[next].offset + targets[next].length <= pos) ++next;
        const bool touched = next < targets.size() && targets[next].offset < pos + want;
        // Everything up to the next target goes file to file in one call, by the kernel where it can.
        if (!touched) {
            // The next target starts at or after pos + want, or there is none, so until lies
            // beyond pos and the loop makes progress.
            const uint64_t until = next < targets.size() ? targets[next].offset : source.length();
            out.appendFrom(source, pos, until - pos);
            pos = until;
            continue;
        }
        const size_t got = source.readAt(pos, buf.get(), want);
        if (got == 0) throw FormatError("Unexpected EOF");
        // Uses got instead of want, since a read may return less. next stays put here because the
        // last target may continue in the following piece; the loop at the top moves past it once
        // it ends at or before pos.
        for (size_t k = next; k < targets.size() && targets[k].offset < pos + got; ++k) {
            applyRewrite(targets[k], pos, buf.get(), got);
        }
        out.append(ByteView(buf.get(), got));
        pos += got;
    }
    out.finish();
    return std::move(plan.result);
}

}  // namespace blanqo
