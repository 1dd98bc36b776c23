#include "features/cleaner/data/formats/matroska_handler.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/format_error.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
constexpr size_t kMaxHeader = 16;
constexpr size_t kMaxValueRead = 400;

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

// Random access to the input, in memory or in a file.
class Source {
public:
    virtual ~Source() = default;
    virtual uint64_t size() const = 0;
    // Reads up to n bytes at pos; fewer only at the end of the input.
    virtual size_t read(uint64_t pos, uint8_t *buf, size_t n) = 0;
};

class MemorySource : public Source {
public:
    explicit MemorySource(ByteView bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    size_t read(uint64_t pos, uint8_t *buf, size_t n) override
    {
        if (pos >= bytes_.size()) return 0;
        n = size_t(std::min<uint64_t>(n, bytes_.size() - pos));
        std::memcpy(buf, bytes_.data() + pos, n);
        return n;
    }

private:
    ByteView bytes_;
};

[[noreturn]] void fail(int err, const std::string &what, const std::filesystem::path &path)
{
    throw std::system_error(err ? err : EIO, std::generic_category(), what + " " + pathToUtf8(path));
}

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openFile(const std::filesystem::path &path, const char *mode)
{
    errno = 0;
#ifdef _WIN32
    std::wstring wmode(mode, mode + std::strlen(mode));
    FilePtr f(_wfopen(path.c_str(), wmode.c_str()));
#else
    FilePtr f(std::fopen(path.c_str(), mode));
#endif
    if (!f) fail(errno, "Cannot open", path);
    return f;
}

// Creates or truncates the file; an empty file (the reserved copy) is not truncated, since ext4
// flushes a file that was truncated and rewritten as soon as it is closed.
FilePtr openOutput(const std::filesystem::path &path)
{
#ifdef _WIN32
    return openFile(path, "wb");
#else
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno, "Cannot open", path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_size != 0 && ::ftruncate(fd, 0) != 0)) {
        const int err = errno;
        ::close(fd);
        fail(err, "Cannot write", path);
    }
    FilePtr f(::fdopen(fd, "wb"));
    if (!f) {
        const int err = errno;
        ::close(fd);
        fail(err, "Cannot open", path);
    }
    return f;
#endif
}

bool seekTo(std::FILE *f, uint64_t pos)
{
#ifdef _WIN32
    return _fseeki64(f, int64_t(pos), SEEK_SET) == 0;
#else
    return fseeko(f, off_t(pos), SEEK_SET) == 0;
#endif
}

// Closed on every path by its owner.
class FileSource : public Source {
public:
    explicit FileSource(const std::filesystem::path &path) : path_(path), file_(openFile(path, "rb"))
    {
        size_ = std::filesystem::file_size(path);
    }
    uint64_t size() const override { return size_; }
#ifndef _WIN32
    int fd() const { return ::fileno(file_.get()); }
#endif
    size_t read(uint64_t pos, uint8_t *buf, size_t n) override
    {
        if (pos >= size_) return 0;
        if (pos != at_) {
            if (!seekTo(file_.get(), pos)) fail(errno, "Cannot read", path_);
        }
        const size_t got = std::fread(buf, 1, n, file_.get());
        if (got < n && std::ferror(file_.get())) fail(errno, "Cannot read", path_);
        at_ = pos + got;
        return got;
    }

private:
    std::filesystem::path path_;
    FilePtr file_;
    uint64_t size_ = 0;
    uint64_t at_ = 0;
};

// The cleaned copy, written in order from the start.
class OutputFile {
public:
    explicit OutputFile(const std::filesystem::path &path) : path_(path), file_(openOutput(path)) {}

    void write(const uint8_t *data, size_t n)
    {
        if (std::fwrite(data, 1, n, file_.get()) != n) fail(errno, "Cannot write", path_);
        flushed_ = false;
    }

    // Copies n bytes of the source at pos inside the kernel; fewer (0 from then on) when that is
    // not possible here, so the caller copies through memory instead.
    size_t copyFrom(FileSource &source, uint64_t pos, size_t n)
    {
#ifdef _WIN32
        (void)source;
        (void)pos;
        (void)n;
        return 0;
#else
        if (!kernelCopy_) return 0;
        if (!flushed_) {
            if (std::fflush(file_.get()) != 0) fail(errno, "Cannot write", path_);
            flushed_ = true;
        }
        const uint64_t done = kernelCopy(source.fd(), pos, ::fileno(file_.get()), nullptr, n, path_);
        if (done < n) kernelCopy_ = false;
        return size_t(done);
#endif
    }

    void close()
    {
        if (std::fflush(file_.get()) != 0) fail(errno, "Cannot write", path_);
        if (std::fclose(file_.release()) != 0) fail(errno, "Cannot write", path_);
    }

private:
    std::filesystem::path path_;
    FilePtr file_;
    bool kernelCopy_ = true;
    // Data written through the stream must reach the descriptor before the kernel appends to it.
    bool flushed_ = true;
};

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
    int64_t ns = 0;
    for (int i = 0; i < 8; ++i) ns = int64_t(uint64_t(ns) << 8 | p[i]);
    // Floor division, so that moments before 2001 fall on the right second.
    int64_t secs = ns / 1000000000;
    if (ns % 1000000000 < 0) --secs;
    secs += 978307200;  // 2001-01-01 in Unix time
    int64_t days = secs / 86400;
    int64_t rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rem / 3600),
                  static_cast<long long>(rem / 60 % 60), static_cast<long long>(rem % 60));
    return buf;
}

class Planner {
public:
    explicit Planner(Source &source) : src_(source) {}

    MatroskaPlan run()
    {
        const uint64_t fileSize = src_.size();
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
        uint8_t buf[kMaxHeader];
        const size_t n = src_.read(pos, buf, size_t(std::min<uint64_t>(kMaxHeader, limit - pos)));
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
        if (!c || !c->known() || c->end() > end) throw FormatError(error);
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
            uint8_t value[kMaxValueRead];
            const size_t want = size_t(std::min<uint64_t>(uint64_t(c.size), kMaxValueRead));
            const size_t got = src_.read(c.dataStart(), value, want);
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

    Source &src_;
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

    OutputFile out(output);
    std::unique_ptr<uint8_t[]> buf(new uint8_t[kCopyPiece]);
    size_t next = 0;  // the first target that may still touch the piece
    for (uint64_t pos = 0; pos < source.size();) {
        const size_t want = size_t(std::min<uint64_t>(kCopyPiece, source.size() - pos));
        while (next < plan.targets.size() && plan.targets[next].offset + plan.targets[next].length <= pos) ++next;
        const bool touched = next < plan.targets.size() && plan.targets[next].offset < pos + want;
        // Untouched pieces are copied by the kernel where it can, without passing through here.
        if (!touched) {
            const size_t copied = out.copyFrom(source, pos, want);
            if (copied > 0) {
                pos += copied;
                continue;
            }
        }
        const size_t got = source.read(pos, buf.get(), want);
        if (got == 0) throw FormatError("Unexpected EOF");
        for (size_t k = next; k < plan.targets.size() && plan.targets[k].offset < pos + got; ++k) {
            applyVoid(plan.targets[k], pos, buf.get(), got);
        }
        out.write(buf.get(), got);
        pos += got;
    }
    out.close();
    return std::move(plan.result);
}

}  // namespace blanqo
