/*
 * Reads a ZIP through its central directory, hands out the contents of its entries, and writes new
 * archives with fixed times and no extra fields or comments. readZipDirectory() comes first: it
 * checks each entry's ranges, sizes and names, and zipEntryView() and zipEntryData() take its
 * offsets without checking them again. ZipWriter's add methods put out a local header and data at
 * once and remember where each member began. finish() turns that list into the central directory,
 * so it must be the last call. readZipFirstEntry() and zipListsName() are lighter looks that work
 * without a full directory read.
 */
#include "features/cleaner/data/formats/zip/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string_view>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/checked_math.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kZip64LocatorSig = 0x07064b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxComment = 65535;
constexpr const char *kDamaged = "Damaged archive";
// 1980-01-01 00:00, the earliest time the format can hold.
constexpr uint16_t kFixedDate = (1 << 5) | 1;

uint16_t le16(const ByteRange &r, size_t pos) { return r.u16(pos, true); }
uint32_t le32at(const ByteRange &r, size_t pos) { return r.u32(pos, true); }

// Refuses names that could lead out of a target folder: absolute paths, backslashes, drive letters
// and ".." as a whole component. "a/../b" is refused, "a..b" is not. A NUL is refused too, since C
// string functions would cut the name there.
bool unsafeName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return true;
    if (name.find('\0') != std::string_view::npos) return true;
    if (name.size() >= 2 && name[1] == ':') return true;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// The end record and where it starts; an archive comment is allowed in the input only.
size_t findEnd(const ByteRange &r)
{
    if (r.size() < kEndSize) throw FormatError("Not a ZIP archive");
    // A comment has at most 65535 bytes, so the record cannot start earlier than that. For 100000
    // bytes the search runs from 99978 down to 34443.
    const size_t lowest = r.size() - kEndSize > kMaxComment ? r.size() - kEndSize - kMaxComment : 0;
    for (size_t pos = r.size() - kEndSize + 1; pos-- > lowest;) {
        // The comment length must reach exactly to the end of the bytes, so a signature that
        // merely occurs inside a comment is passed over unless its length fits as well.
        if (le32at(r, pos) == kEndSig && le16(r, pos + 20) == r.size() - kEndSize - pos) return pos;
    }
    throw FormatError("Not a ZIP archive");
}

void appendLe16(Bytes &b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void appendLe32(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// ZIP64 is not written, so a size or offset beyond 32 bits stops the writing instead of being cut
// short.
uint32_t fit32(uint64_t v)
{
    if (v > std::numeric_limits<uint32_t>::max()) throw UnsupportedContent("Archive too large to write");
    return uint32_t(v);
}

// The fields both headers share, from the version needed to extract up to the name's length,
// with the fixed time and date.
void appendEntryFields(Bytes &b, const ZipEntry &e)
{
    appendLe16(b, e.method == 8 ? 20 : 10);
    appendLe16(b, e.flags);
    appendLe16(b, e.method);
    appendLe16(b, 0);
    appendLe16(b, kFixedDate);
    appendLe32(b, e.crc);
    appendLe32(b, fit32(e.compressedSize));
    appendLe32(b, fit32(e.size));
    appendLe16(b, uint32_t(e.name.size()));
}

// A name's bytes are copied as they are, so they keep the encoding flag the input gave them: a
// non-ASCII name without it is code page 437, and marking it UTF-8 would rename the member.
uint16_t nameFlag(const ZipEntry &entry) { return entry.flags & 0x0800; }

// Negative window bits give raw deflate without the zlib header, as ZIP stores it. The buffer has
// the size of deflateBound(), which is enough for a single Z_FINISH call to complete.
Bytes deflateRaw(ByteView data)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    struct End {
        z_stream *zs;
        ~End() { deflateEnd(zs); }
    } end{&zs};
    Bytes out(deflateBound(&zs, uLong(data.size())));
    zs.next_in = const_cast<Bytef *>(data.data());
    zs.avail_in = uInt(data.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
    out.resize(zs.total_out);
    return out;
}

}  // namespace

// Returns the entries in directory order, with unique names and with data ranges that lie before
// the directory and do not overlap. An archive that breaks one of the rules is refused as a whole;
// no partial list is returned.
std::vector<ZipEntry> readZipDirectory(ByteView archive)
{
    const ByteRange r(archive, kDamaged);
    const size_t end = findEnd(r);
    if (end >= 20 && le32at(r, end - 20) == kZip64LocatorSig) throw UnsupportedContent("ZIP64 archives are not supported");
    const uint16_t disk = le16(r, end + 4), cdDisk = le16(r, end + 6);
    const uint16_t onDisk = le16(r, end + 8), count = le16(r, end + 10);
    const uint32_t cdSize = le32at(r, end + 12), cdOffset = le32at(r, end + 16);
    // A field of all ones says that the real value is in a ZIP64 record, so it must not be used as
    // a count or offset.
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
        throw UnsupportedContent("ZIP64 archives are not supported");
    }
    if (disk != 0 || cdDisk != 0 || onDisk != count) throw UnsupportedContent("Multi-part archives are not supported");
    if (count > CleanerLimits::zipMaxEntries) throw UnsupportedContent("Too many entries in the archive");
    // Comparing with the space that is left avoids a sum that could overflow. With the end record
    // at 1000 and an offset of 900, a size of 101 is refused.
    if (cdOffset > end || cdSize > end - cdOffset) throw FormatError(kDamaged);
    const ByteRange cd = r.sub(cdOffset, cdSize);

    std::vector<ZipEntry> entries;
    // Needed for more than speed: `names` holds views into the names stored here, and a
    // reallocation would move short strings and leave those views dangling.
    entries.reserve(count);
    std::set<std::string_view> names;
    std::vector<std::pair<uint64_t, uint64_t>> spans;  // local header offset, end of data
    uint64_t total = 0;
    size_t pos = 0;
    for (uint16_t i = 0; i < count; ++i) {
        cd.require(pos, kCentralSize);
        if (le32at(cd, pos) != kCentralSig) throw FormatError(kDamaged);
        ZipEntry e;
        e.flags = le16(cd, pos + 8);
        e.method = le16(cd, pos + 10);
        e.crc = le32at(cd, pos + 16);
        e.compressedSize = le32at(cd, pos + 20);
        e.size = le32at(cd, pos + 24);
        const uint16_t nameLen = le16(cd, pos + 28), extraLen = le16(cd, pos + 30), commentLen = le16(cd, pos + 32);
        const uint32_t local = le32at(cd, pos + 42);
        const ByteRange nameBytes = cd.sub(pos + kCentralSize, nameLen);
        e.name.assign(reinterpret_cast<const char *>(nameBytes.data()), nameLen);
        pos = checkedAdd(pos + kCentralSize, uint64_t(nameLen) + extraLen + commentLen, kDamaged);

        // Bit 0 marks an encrypted entry and bit 6 strong encryption.
        if (e.flags & 0x41) throw UnsupportedContent("Encrypted documents are not supported");
        if (e.compressedSize == 0xFFFFFFFF || e.size == 0xFFFFFFFF || local == 0xFFFFFFFF) {
            throw UnsupportedContent("ZIP64 archives are not supported");
        }
        if (e.method != 0 && e.method != 8) throw UnsupportedContent("Unsupported compression in the archive");
        if (e.method == 0 && e.compressedSize != e.size) throw FormatError(kDamaged);
        if (unsafeName(e.name)) throw UnsupportedContent("Unsafe entry name in the archive");
        if (e.size > CleanerLimits::zipMaxEntryBytes) throw UnsupportedContent("Archive entry too large to clean safely");
        // These are declared sizes, but zipEntryData() fails on an entry that inflates to a
        // different size, so the limits hold for the real data too.
        total += e.size;
        if (total > CleanerLimits::zipMaxTotalBytes) throw UnsupportedContent("Archive expands too much");

        r.require(local, kLocalSize);
        if (le32at(r, local) != kLocalSig) throw FormatError(kDamaged);
        const uint16_t lFlags = le16(r, local + 6), lMethod = le16(r, local + 8);
        const uint16_t lNameLen = le16(r, local + 26), lExtraLen = le16(r, local + 28);
        const ByteRange lName = r.sub(local + kLocalSize, lNameLen);
        // A reader that goes by local headers must see the same member as one that goes by the
        // directory; otherwise the two could extract different content.
        bool same = lMethod == e.method && (lFlags & 0x41) == 0 &&
                    std::string_view(reinterpret_cast<const char *>(lName.data()), lNameLen) == e.name;
        // With bit 3 set, the checksum and sizes follow the data in a descriptor and the local
        // fields may be zero, so they are compared only without it.
        if (same && !(lFlags & 0x08)) {
            same = le32at(r, local + 14) == e.crc && le32at(r, local + 18) == e.compressedSize &&
                   le32at(r, local + 22) == e.size;
        }
        if (!same) throw UnsupportedContent("Local and central headers of the archive differ");
        e.localOffset = local;
        // The local name and extra lengths count here, because the local extra field may differ in
        // length from the central one. A header at 100 with a 5-byte name and no extra field puts
        // the data at 135.
        e.dataOffset = uint64_t(local) + kLocalSize + lNameLen + lExtraLen;
        if (e.dataOffset > cdOffset || e.compressedSize > cdOffset - e.dataOffset) throw FormatError(kDamaged);
        spans.emplace_back(local, e.dataOffset + e.compressedSize);
        entries.push_back(std::move(e));
        // Inserted after the push so that the view refers to the stored name and not to the
        // moved-from `e`.
        if (!names.insert(entries.back().name).second) {
            throw UnsupportedContent("Duplicate entry names in the archive");
        }
    }
    // Members that share bytes multiply the inflated size of a small file.
    std::sort(spans.begin(), spans.end());
    // Once sorted by start, comparing neighbours is enough. [0,50) and [40,90) overlap; [0,50) and
    // [50,90) only touch and pass.
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second) throw UnsupportedContent("Overlapping entries in the archive");
    }
    return entries;
}

// findEnd() has already matched the length with the bytes that remain. Gives an empty string when
// there is no comment and throws when there is no end record.
std::string zipArchiveComment(ByteView archive)
{
    const ByteRange r(archive, kDamaged);
    const size_t end = findEnd(r);
    const ByteRange comment = r.sub(end + kEndSize, le16(r, end + 20));
    return std::string(reinterpret_cast<const char *>(comment.data()), comment.size());
}

namespace {

void checkCrc(ByteView data, const ZipEntry &entry)
{
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // The fuzz build skips the checksum, which mutated inputs would otherwise almost never pass.
    if (uint32_t(::crc32(0, data.data(), uInt(data.size()))) != entry.crc) {
        throw FormatError("Checksum mismatch in archive entry " + entry.name);
    }
#else
    (void)data;
    (void)entry;
#endif
}

}  // namespace

// A stored entry is returned as a view into the archive and leaves `storage` alone; a compressed
// one is inflated into `storage`. The view lasts only as long as the buffer behind it, so reusing
// `storage` for another compressed entry invalidates the earlier view.
ByteView zipEntryView(ByteView archive, const ZipEntry &entry, Bytes &storage)
{
    if (entry.method != 0) {
        storage = zipEntryData(archive, entry);
        return storage;
    }
    const ByteView data = archive.subspan(entry.dataOffset, entry.compressedSize);
    checkCrc(data, entry);
    return data;
}

Bytes zipEntryData(ByteView archive, const ZipEntry &entry)
{
    const ByteView data = archive.subspan(entry.dataOffset, entry.compressedSize);
    Bytes out;
    if (entry.method == 0) {
        out.assign(data.begin(), data.end());
    } else {
        out.resize(entry.size);
        z_stream zs{};
        if (inflateInit2(&zs, -15) != Z_OK) throw std::bad_alloc();
        struct End {
            z_stream *zs;
            ~End() { inflateEnd(zs); }
        } end{&zs};
        zs.next_in = const_cast<Bytef *>(data.data());
        zs.avail_in = uInt(data.size());
        // One spare byte tells a stream that inflates beyond its declared size.
        uint8_t spare = 0;
        // An empty entry has no output buffer, and zlib rejects a null one, so it starts on the
        // spare byte.
        zs.next_out = out.empty() ? &spare : out.data();
        zs.avail_out = out.empty() ? 1 : uInt(out.size());
        int rc = inflate(&zs, Z_FINISH);
        // The output can be full before zlib has read the end-of-stream code. The second call lets
        // an honest stream end without writing; one declared as 100 bytes that holds 101 writes
        // into the spare byte and fails the total_out test below.
        if (rc == Z_BUF_ERROR && zs.avail_out == 0 && !out.empty()) {
            zs.next_out = &spare;
            zs.avail_out = 1;
            rc = inflate(&zs, Z_FINISH);
        }
        if (rc != Z_STREAM_END || zs.total_out != entry.size) throw FormatError("Damaged archive entry " + entry.name);
    }
    checkCrc(out, entry);
    return out;
}

// Works on the start of a file alone, so nothing is compared with the directory. The text stays
// empty when the entry is compressed or does not fit in `head`; on false, `first` is left
// untouched.
bool readZipFirstEntry(ByteView head, ZipFirstEntry &first)
{
    const ByteRange r(head, kDamaged);
    if (!r.has(0, kLocalSize) || le32at(r, 0) != kLocalSig) return false;
    const uint16_t nameLen = le16(r, 26), extraLen = le16(r, 28);
    if (!r.has(kLocalSize, nameLen)) return false;
    first.name.assign(reinterpret_cast<const char *>(head.data()) + kLocalSize, nameLen);
    first.storedText.clear();
    const uint64_t dataAt = uint64_t(kLocalSize) + nameLen + extraLen;
    const uint32_t size = le32at(r, 18);
    if (le16(r, 8) == 0 && r.has(dataAt, size)) {
        first.storedText.assign(reinterpret_cast<const char *>(head.data()) + dataAt, size);
    }
    return true;
}

// Reads the file's tail and then its directory, never the members. Structural damage found on the
// way gives false, not an error.
bool zipListsName(const ByteSource &source, const std::string &name)
{
    const uint64_t length = source.length();
    const uint64_t tailSize = std::min<uint64_t>(length, kEndSize + kMaxComment);
    const Bytes tail = source.readExactly(length - tailSize, size_t(tailSize));
    const ByteRange t(tail, kDamaged);
    size_t end = 0;
    try {
        end = findEnd(t);
    } catch (const FormatError &) {
        return false;
    }
    const uint32_t cdSize = le32at(t, end + 12), cdOffset = le32at(t, end + 16);
    // Turns the position within the tail into one in the file. For 100000 bytes without a comment
    // the tail starts at 34443 and the record is at 65535 in it, hence 99978.
    const uint64_t endInFile = length - tailSize + end;
    if (cdOffset > endInFile || cdSize > endInFile - cdOffset) return false;
    // Limits the allocation below to the largest directory the allowed number of entries could
    // fill: fixed header plus name, extra field and comment at full length.
    if (cdSize > uint64_t(CleanerLimits::zipMaxEntries) * (kCentralSize + 65535 * 3)) return false;
    const Bytes cdBytes = source.readExactly(cdOffset, cdSize);
    const ByteRange cd(cdBytes, kDamaged);
    // The entries the end record counts, as the cleaning reads them, and no more.
    const uint16_t count = le16(t, end + 10);
    size_t pos = 0;
    for (uint16_t i = 0; i < count && cd.has(pos, kCentralSize) && le32at(cd, pos) == kCentralSig; ++i) {
        const uint16_t nameLen = le16(cd, pos + 28), extraLen = le16(cd, pos + 30), commentLen = le16(cd, pos + 32);
        if (!cd.has(pos + kCentralSize, nameLen)) return false;
        if (std::string_view(reinterpret_cast<const char *>(cdBytes.data()) + pos + kCentralSize, nameLen) == name) {
            return true;
        }
        pos += kCentralSize + size_t(nameLen) + extraLen + commentLen;
    }
    return false;
}

void ZipWriter::localHeader(const ZipEntry &e)
{
    Bytes h;
    h.reserve(kLocalSize + e.name.size());
    appendLe32(h, kLocalSig);
    appendEntryFields(h, e);
    appendLe16(h, 0);
    h.insert(h.end(), e.name.begin(), e.name.end());
    out_.append(h);
}

// The entry's method, checksum and sizes are written as given, so `compressed` must be exactly the
// data they describe.
void ZipWriter::addRaw(const ZipEntry &entry, ByteView compressed)
{
    ZipEntry e = entry;
    // Dropping bit 3 matters: the new header carries the real checksum and sizes, and no
    // descriptor follows the data.
    e.flags = nameFlag(entry);
    written_.push_back({e, out_.size()});
    localHeader(e);
    out_.borrow(compressed);
}

void ZipWriter::addData(const ZipEntry &source, Bytes data, bool store)
{
    ZipEntry e;
    e.name = source.name;
    e.flags = nameFlag(source);
    e.method = store ? 0 : 8;
    e.crc = uint32_t(::crc32(0, data.data(), uInt(data.size())));
    e.size = data.size();
    // The offset is taken before the header goes out. The entry recorded with it lacks its
    // compressed size, so it is overwritten once that is known; finish() would otherwise list
    // zero.
    written_.push_back({e, out_.size()});
    if (store) {
        e.compressedSize = data.size();
        written_.back().entry = e;
        localHeader(e);
        out_.adopt(std::move(data));
    } else {
        Bytes packed = deflateRaw(data);
        e.compressedSize = packed.size();
        written_.back().entry = e;
        localHeader(e);
        out_.adopt(std::move(packed));
    }
}

void ZipWriter::addStored(const ZipEntry &source, const ByteSink &content, ByteView lasting)
{
    ZipEntry e;
    e.name = source.name;
    e.flags = nameFlag(source);
    const std::vector<ByteView> pieces = content.pieces();
    uLong crc = ::crc32(0, nullptr, 0);
    // Carrying the checksum from piece to piece gives the same value as one run over the joined
    // content.
    for (ByteView piece : pieces) crc = ::crc32(crc, piece.data(), uInt(piece.size()));
    e.crc = uint32_t(crc);
    e.size = e.compressedSize = content.size();
    written_.push_back({e, out_.size()});
    localHeader(e);
    const uint8_t *begin = lasting.data(), *end = lasting.data() + lasting.size();
    for (ByteView piece : pieces) {
        // Only a piece that lies wholly within `lasting` is borrowed; the others are appended.
        if (piece.data() >= begin && piece.data() + piece.size() <= end) out_.borrow(piece);
        else out_.append(piece);
    }
}

void ZipWriter::finish()
{
    const uint64_t cdStart = out_.size();
    Bytes cd;
    for (const Written &w : written_) {
        const ZipEntry &e = w.entry;
        appendLe32(cd, kCentralSig);
        appendLe16(cd, 20);
        appendEntryFields(cd, e);
        // Lengths of the extra field and comment, disk number, and internal and external
        // attributes: all zero, so none of the input's values get through.
        appendLe16(cd, 0);
        appendLe16(cd, 0);
        appendLe16(cd, 0);
        appendLe16(cd, 0);
        appendLe32(cd, 0);
        appendLe32(cd, fit32(w.localOffset));
        cd.insert(cd.end(), e.name.begin(), e.name.end());
    }
    // Taken before the end record joins the same buffer, which would otherwise be counted as part
    // of the directory.
    const uint64_t cdSize = cd.size();
    appendLe32(cd, kEndSig);
    appendLe16(cd, 0);
    appendLe16(cd, 0);
    appendLe16(cd, uint32_t(written_.size()));
    appendLe16(cd, uint32_t(written_.size()));
    appendLe32(cd, fit32(cdSize));
    appendLe32(cd, fit32(cdStart));
    appendLe16(cd, 0);
    out_.append(cd);
}

}  // namespace blanqo
