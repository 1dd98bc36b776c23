/*
 * Turns the TIFF structure of an Exif block into findings, and builds tiny blocks that carry
 * nothing but an orientation. `inspect` wraps the block in a bounds-checked range and lets an
 * `ExifWalker` follow the directories; ordinary entries are grouped by category at once, while GPS
 * values are held back until `buildGps` can combine them. `buildGps` therefore has to run after
 * `walk` and before `findings`. A FormatError raised on the way is caught in `inspect` and becomes
 * a finding of its own. `describe` uses the same value reader for a single entry.
 */
#include "features/cleaner/data/formats/exif_inspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/cleaner_limits.h"

namespace blanqo {

namespace {

constexpr uint16_t kOrientationTag = 274;
constexpr uint16_t kGpsPointer = 34853;
constexpr uint16_t kExifPointer = 34665;
constexpr uint16_t kInteropPointer = 40965;
constexpr uint16_t kMakerNote = 37500;

struct TagInfo {
    uint16_t tag;
    MetadataCategory category;
    const char *key;
};

// Tags of the first directory that get a readable name and a category of their own; a tag missing
// here is still reported by `walk`, under its number. The XP tags are normally byte arrays, so
// `readValue` shows the longer ones as a byte count.
constexpr TagInfo kIfd0Tags[] = {
    {270, MetadataCategory::comment, "ImageDescription"},
    {271, MetadataCategory::device, "Make"},
    {272, MetadataCategory::device, "Model"},
    {305, MetadataCategory::device, "Software"},
    {306, MetadataCategory::dateTime, "DateTime"},
    {315, MetadataCategory::exif, "Artist"},
    {33432, MetadataCategory::exif, "Copyright"},
    {40091, MetadataCategory::comment, "XPTitle"},
    {40092, MetadataCategory::comment, "XPComment"},
    {40093, MetadataCategory::exif, "XPAuthor"},
    {40094, MetadataCategory::comment, "XPKeywords"},
    {40095, MetadataCategory::comment, "XPSubject"},
    {50341, MetadataCategory::exif, "PrintIM"},
};

constexpr TagInfo kExifTags[] = {
    {36867, MetadataCategory::dateTime, "DateTimeOriginal"},
    {36868, MetadataCategory::dateTime, "DateTimeDigitized"},
    {36880, MetadataCategory::dateTime, "OffsetTime"},
    {36881, MetadataCategory::dateTime, "OffsetTimeOriginal"},
    {37521, MetadataCategory::dateTime, "SubSecTime"},
    {37500, MetadataCategory::device, "MakerNote"},
    {37510, MetadataCategory::comment, "UserComment"},
    {42016, MetadataCategory::device, "ImageUniqueID"},
    {42032, MetadataCategory::exif, "CameraOwnerName"},
    {42033, MetadataCategory::device, "BodySerialNumber"},
    {42034, MetadataCategory::device, "LensSpecification"},
    {42035, MetadataCategory::device, "LensMake"},
    {42036, MetadataCategory::device, "LensModel"},
    {42037, MetadataCategory::device, "LensSerialNumber"},
};

// Selects the rules `walk` applies: the ignore set and the orientation count only in `ifd0`, and
// `gps` entries are collected rather than reported at once.
enum class IfdKind { ifd0, exif, gps };

// Bytes per element of a TIFF field type. Types not listed count as one byte, which suits the text
// and byte types.
size_t elementSize(uint16_t type)
{
    switch (type) {
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 1;
    }
}

// Latin-1 byte values equal their Unicode code points, so each byte can be encoded directly; 0xE9
// becomes the two bytes of "é".
std::string latin1(const uint8_t *p, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i) appendUtf8(out, p[i]);
    return out;
}

// The 64-bit parameters hold both signed and unsigned 32-bit parts, and keep -2147483648 / -1 from
// overflowing. 72/1 gives "72", 1/3 gives "0.3333", and a zero denominator gives "0".
std::string formatRational(int64_t num, int64_t den)
{
    if (den == 0) return "0";
    if (num % den == 0) return std::to_string(num / den);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", double(num) / double(den));
    return buf;
}

struct IfdValue {
    std::string text;
    std::optional<uint32_t> first;  // first element of an integer value, for flags such as the altitude reference
};

// Reads the value of the 12-byte entry at `e`; data outside the range gives "".
IfdValue readValue(const ByteRange &r, bool le, size_t e, uint16_t tag)
{
    const uint16_t type = r.u16(e + 2, le);
    const uint32_t count = r.u32(e + 4, le);
    // Widened to 64 bits first, because a 32-bit count times 8 can exceed 32 bits.
    const uint64_t dataSize = uint64_t(elementSize(type)) * count;
    // TIFF keeps values of up to 4 bytes in the entry itself and stores an offset for larger ones:
    // two shorts (4 bytes) are read at `e + 8`, three shorts (6 bytes) at the offset found there.
    const size_t dataPos = dataSize <= 4 ? e + 8 : r.u32(e + 8, le);
    // This check has to come before `data` is formed, since the branches below read through that
    // raw pointer.
    if (!r.has(dataPos, dataSize)) return {};
    const uint8_t *data = r.data() + dataPos;
    const size_t size = size_t(dataSize);
    const auto sizeText = [&] {
        std::string text = "<";
        text += std::to_string(size);
        text += " bytes>";
        return text;
    };
    // Long numeric arrays are shown by their first six elements.
    const size_t shown = std::min<size_t>(count, 6);
    IfdValue value;
    std::string &out = value.text;
    switch (type) {
    case 2: {
        size_t n = size;
        while (n > 0 && data[n - 1] == 0) --n;
        // The limit counts source bytes after the trailing NULs are dropped; a clipped text ends
        // in an ellipsis.
        if (n > 160) {
            out = latin1(data, 160) + "\xE2\x80\xA6";
        } else {
            out = latin1(data, n);
        }
        break;
    }
    case 1: case 6: case 7: {
        if (size > 0) value.first = data[0];
        // A maker note is shown by its size however short it is. Other byte values of up to 16
        // bytes appear as text when wholly printable and otherwise as hex, so 00 1F gives "00 1f".
        if (tag == kMakerNote || size > 16) {
            out = sizeText();
        } else if (std::all_of(data, data + size, [](uint8_t c) { return c >= 32 && c <= 126; })) {
            out.assign(reinterpret_cast<const char *>(data), size);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            for (size_t i = 0; i < size; ++i) {
                if (i) out += ' ';
                out += kHex[data[i] >> 4];
                out += kHex[data[i] & 15];
            }
        }
        break;
    }
    case 3: case 8:
        for (size_t i = 0; i < shown; ++i) {
            const uint16_t v = r.u16(dataPos + 2 * i, le);
            if (i == 0) value.first = v;
            if (i) out += ' ';
            out += std::to_string(v);
        }
        break;
    case 4: case 9: case 13:
        for (size_t i = 0; i < shown; ++i) {
            // Type 13 counts one byte per element, so its 32-bit values may still lie outside the range.
            if (!r.has(dataPos + 4 * i, 4)) return {};
            const uint32_t v = r.u32(dataPos + 4 * i, le);
            if (i == 0) value.first = v;
            if (i) out += ' ';
            // Type 9 is signed: FF FF FF FF reads as -1, not 4294967295.
            out += type == 9 ? std::to_string(int32_t(v)) : std::to_string(v);
        }
        break;
    case 5: case 10:
        for (size_t i = 0; i < shown; ++i) {
            const uint32_t num = r.u32(dataPos + 8 * i, le);
            const uint32_t den = r.u32(dataPos + 8 * i + 4, le);
            if (i) out += ' ';
            // The signed type goes through int32_t before widening, or negative parts would turn
            // into large positive numbers.
            out += type == 10 ? formatRational(int32_t(num), int32_t(den)) : formatRational(num, den);
        }
        break;
    default:
        out = sizeText();
    }
    return value;
}

bool parseNumber(const std::string &s, double &out)
{
    if (s.empty()) return false;
    char *end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole string must be consumed, so "12abc" fails, and so do "inf" and "nan".
    return end == s.c_str() + s.size() && std::isfinite(out);
}

std::string upper(std::string s)
{
    for (char &c : s) {
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    }
    return s;
}

std::string trimAscii(const std::string &s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || (s[a] >= 9 && s[a] <= 13))) ++a;
    while (b > a && (s[b - 1] == ' ' || (s[b - 1] >= 9 && s[b - 1] <= 13))) --b;
    return s.substr(a, b - a);
}

// Collects the entries of one Exif block. The counters, the orientation and both lists belong to
// the whole walk, so a new object is needed for each block.
class ExifWalker {
public:
    ExifWalker(const ByteRange &range, bool little, const std::set<uint16_t> &ignore)
        : r_(range), le_(little), ignore_(ignore)
    {
    }

    // Reads one directory, follows the pointers in it and returns the link to the next directory,
    // where 0 means none. Offsets count from the start of the TIFF header.
    uint32_t walk(uint32_t offset, IfdKind kind, int depth)
    {
        // The depth limit ends chains of pointers that lead back to themselves, while the two
        // counters bound the total work when many entries point to directories.
        if (depth > CleanerLimits::maxExifDepth) return 0;
        if (++ifds_ > CleanerLimits::maxExifIfds) throw FormatError("limit");
        const uint16_t count = r_.u16(offset, le_);
        for (size_t i = 0; i < count; ++i) {
            if (++entriesSeen_ > CleanerLimits::maxExifEntries) throw FormatError("limit");
            // Entries of 12 bytes follow a 2-byte count: in a directory at offset 8, entry 1
            // starts at 8 + 2 + 12 = 22.
            const size_t e = size_t(offset) + 2 + 12 * i;
            r_.require(e, 12);
            const uint16_t tag = r_.u16(e, le_);
            // This comes before the other tag checks because GPS directories number their tags
            // separately from the other directories.
            if (kind == IfdKind::gps) {
                setGps(tag, readValue(r_, le_, e, tag));
                continue;
            }
            if (kind == IfdKind::ifd0 && ignore_.count(tag)) continue;
            if (kind == IfdKind::ifd0 && tag == kOrientationTag) {
                // A short sits in the first two bytes of the value field in either byte order.
                // Values outside 1 to 8 leave `orientation` unset.
                const uint16_t v = r_.u16(e + 8, le_);
                if (v >= 1 && v <= 8) orientation = v;
                continue;
            }
            if (tag == kGpsPointer) {
                walk(r_.u32(e + 8, le_), IfdKind::gps, depth + 1);
                continue;
            }
            if (tag == kExifPointer) {
                walk(r_.u32(e + 8, le_), IfdKind::exif, depth + 1);
                continue;
            }
            const TagInfo *info = lookup(tag, kind);
            if (info) {
                add(info->category, {info->key, readValue(r_, le_, e, tag).text});
            } else if (tag != kInteropPointer) {
                char key[16];
                // Tag 700 becomes "Tag 0x2bc"; the longest result, "Tag 0xffff", fits the buffer.
                std::snprintf(key, sizeof key, "Tag 0x%x", unsigned(tag));
                add(MetadataCategory::exif, {key, readValue(r_, le_, e, tag).text});
            }
        }
        return r_.u32(size_t(offset) + 2 + 12 * size_t(count), le_);
    }

    // Appends to the category's list or starts a new one, so findings come out in the order in
    // which categories first appeared.
    void add(MetadataCategory category, MetadataEntry entry)
    {
        for (auto &[cat, entries] : categories_) {
            if (cat == category) {
                entries.push_back(std::move(entry));
                return;
            }
        }
        categories_.push_back({category, {std::move(entry)}});
    }

    void buildGps()
    {
        if (gps_.empty()) return;
        // The count of GPS entries before and after shows whether anything was reported. A
        // directory with only a hemisphere letter adds nothing, and the "present" entry then still
        // reveals it.
        size_t before = 0;
        for (auto &[cat, entries] : categories_) {
            if (cat == MetadataCategory::gps) before = entries.size();
        }
        addCoordinate("GPS Latitude", 2, 1);
        addCoordinate("GPS Longitude", 4, 3);
        if (const IfdValue *alt = gps(6)) {
            const IfdValue *ref = gps(5);
            // A reference value of 1 means below sea level: 71/2 with that reference gives
            // "-35.5000 m".
            const bool below = ref && ref->first && *ref->first == 1;
            add(MetadataCategory::gps, {"GPS Altitude", (below ? "-" : "") + alt->text + " m"});
        }
        if (const IfdValue *time = gps(7)) add(MetadataCategory::gps, {"GPS Time", time->text});
        if (const IfdValue *date = gps(29)) add(MetadataCategory::gps, {"GPS Date", date->text});
        for (const auto &[tag, value] : gps_) {
            if ((tag >= 1 && tag <= 7) || tag == 29) continue;
            add(MetadataCategory::gps, {"GPS tag " + std::to_string(tag), value.text});
        }
        size_t after = 0;
        for (auto &[cat, entries] : categories_) {
            if (cat == MetadataCategory::gps) after = entries.size();
        }
        if (after == before) add(MetadataCategory::gps, {"GPS", "present"});
    }

    std::vector<MetadataFinding> findings() const
    {
        std::vector<MetadataFinding> out;
        for (const auto &[cat, entries] : categories_) {
            std::vector<std::string> keys;
            for (const auto &e : entries) {
                // The label names each key once even when a tag occurs repeatedly; the entries
                // themselves are all kept.
                if (std::find(keys.begin(), keys.end(), e.key) == keys.end()) keys.push_back(e.key);
            }
            std::string label;
            for (size_t i = 0; i < keys.size(); ++i) label += (i ? ", " : "") + keys[i];
            out.push_back({cat, label, 0, true, entries});
        }
        return out;
    }

    std::optional<int> orientation;

private:
    static const TagInfo *lookup(uint16_t tag, IfdKind kind)
    {
        const auto find = [tag](const auto &table) -> const TagInfo * {
            for (const auto &t : table) {
                if (t.tag == tag) return &t;
            }
            return nullptr;
        };
        return kind == IfdKind::ifd0 ? find(kIfd0Tags) : find(kExifTags);
    }

    void setGps(uint16_t tag, IfdValue value)
    {
        // A repeated tag replaces the earlier value and keeps its position.
        for (auto &[t, v] : gps_) {
            if (t == tag) {
                v = std::move(value);
                return;
            }
        }
        gps_.emplace_back(tag, std::move(value));
    }

    const IfdValue *gps(uint16_t tag) const
    {
        for (const auto &[t, v] : gps_) {
            if (t == tag) return &v;
        }
        return nullptr;
    }

    // Works on the text made by `readValue`: "48 51 29.6000" with reference "N" gives 48 + 51/60 +
    // 29.6/3600, shown as "48.85822° N". South and west are negated. Text that is not at least
    // three numbers is reported unchanged.
    void addCoordinate(const char *key, uint16_t valueTag, uint16_t refTag)
    {
        const IfdValue *value = gps(valueTag);
        if (!value) return;
        const IfdValue *refValue = gps(refTag);
        const std::string ref = refValue ? upper(refValue->text) : "";
        std::vector<double> numbers;
        bool numeric = true;
        size_t pos = 0;
        const std::string &text = value->text;
        while (numeric) {
            const size_t space = text.find(' ', pos);
            double d = 0;
            numeric = parseNumber(text.substr(pos, space == std::string::npos ? std::string::npos : space - pos), d);
            numbers.push_back(d);
            if (space == std::string::npos) break;
            pos = space + 1;
        }
        if (!numeric || numbers.size() < 3) {
            add(MetadataCategory::gps, {key, text});
            return;
        }
        double degrees = numbers[0] + numbers[1] / 60.0 + numbers[2] / 3600.0;
        if (ref == "S" || ref == "W") degrees = -degrees;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.5f", degrees);
        // Without a reference the string would end in a space, which the trim removes.
        add(MetadataCategory::gps, {key, trimAscii(std::string(buf) + "\xC2\xB0 " + ref)});
    }

    // The range and the ignore set are held by reference, so both must outlive the walker.
    const ByteRange &r_;
    bool le_;
    const std::set<uint16_t> &ignore_;
    int ifds_ = 0;
    size_t entriesSeen_ = 0;
    std::vector<std::pair<MetadataCategory, std::vector<MetadataEntry>>> categories_;
    std::vector<std::pair<uint16_t, IfdValue>> gps_;
};

std::string orientationText(int v)
{
    switch (v) {
    case 1: return "1 (normal)";
    case 3: return "3 (rotated 180\xC2\xB0)";
    case 6: return "6 (rotated 90\xC2\xB0 clockwise)";
    case 8: return "8 (rotated 90\xC2\xB0 counter-clockwise)";
    default: return std::to_string(v) + " (mirrored / rotated)";
    }
}

}  // namespace

ExifInfo ExifInspector::inspect(ByteView bytes, size_t start, size_t end, const std::set<uint16_t> &ignore)
{
    // `end` is clamped before `start`, so the subtraction below cannot wrap and an inverted range
    // becomes empty.
    end = std::min(end, bytes.size());
    start = std::min(start, end);
    // Cutting the range at `start` makes the offsets stored in the block usable as they stand.
    const ByteRange r(bytes.subspan(start, end - start), "oob");
    const bool little = r.size() >= 2 && r.data()[0] == 'I' && r.data()[1] == 'I';
    ExifWalker walker(r, little, ignore);
    try {
        if (r.size() < 8) throw FormatError("short");
        if (!little && !(r.u8(0) == 'M' && r.u8(1) == 'M')) throw FormatError("byte order");
        const uint32_t next = walker.walk(r.u32(4, little), IfdKind::ifd0, 0);
        // The second directory is not walked; a non-zero link to it is enough to report a
        // thumbnail.
        if (next != 0) walker.add(MetadataCategory::thumbnail, {"IFD1", "embedded thumbnail image"});
        walker.buildGps();
    } catch (const FormatError &) {
        // Entries grouped before the failure stay in the walker and are reported along with this
        // one.
        walker.add(MetadataCategory::exif, {"EXIF", "unreadable block"});
    }
    ExifInfo info;
    info.findings = walker.findings();
    info.orientation = walker.orientation;
    // Kept apart from the categories, so an orientation read before a failure is still reported.
    if (info.orientation) {
        const int v = *info.orientation;
        info.findings.push_back({MetadataCategory::orientation, "Orientation " + std::to_string(v), 0, false,
                                 {{"Orientation", orientationText(v)}}});
    }
    return info;
}

// The range starts at byte 0, so `bytes` must begin at the TIFF header and `entryPos` counts from
// there. An entry that cannot be read gives the key with an empty value.
MetadataEntry ExifInspector::describe(ByteView bytes, size_t end, size_t entryPos, const std::string &key)
{
    end = std::min(end, bytes.size());
    const ByteRange r(bytes.first(end), "oob");
    if (r.size() < 2) return {key, ""};
    const bool little = r.u8(0) == 'I';
    try {
        r.require(entryPos, 12);
        const uint16_t tag = r.u16(entryPos, little);
        return {key, readValue(r, little, entryPos, tag).text};
    } catch (const FormatError &) {
        return {key, ""};
    }
}

// Big-endian block of 26 bytes; for values 1 to 8, `inspect` reads it back as a single orientation
// finding. The value is stored in one byte.
Bytes ExifInspector::minimalTiff(int orientation)
{
    return {0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x01, 0x12, 0x00,
            0x03, 0x00, 0x00, 0x00, 0x01, 0x00, uint8_t(orientation), 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

Bytes ExifInspector::minimalJpegExifSegment(int orientation)
{
    // The length 0x22 is fixed: 2 bytes for itself, 6 for the "Exif" header and 26 for the TIFF
    // block make 34. It must change if `minimalTiff` changes size.
    Bytes out = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0x00, 0x00};
    const Bytes tiff = minimalTiff(orientation);
    out.insert(out.end(), tiff.begin(), tiff.end());
    return out;
}

}  // namespace blanqo
