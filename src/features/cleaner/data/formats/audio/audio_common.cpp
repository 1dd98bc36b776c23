/*
 * Shared ground of the audio handlers: the sanitize and scan entry points, buffered reads, the
 * writing of the copy and the readers for ID3v1, ID3v2 and Vorbis comments. Both entry points end
 * in the handler's own run(), with a target or with null. Tag readers turn raw keys and values
 * into entries of a TagFindings, which sorts them by category until flush() moves them to the
 * result list. Lengths found in a tag are checked or clamped before they are used to index,
 * because the tags may be damaged or cut short.
 */
#include "features/cleaner/data/formats/audio/audio_common.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo::audio {

// The clean options have no influence here. finish() is reached only when run() returns, so an
// exception leaves the target unfinished.
HandlerResult AudioHandler::sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                                     const CleanOptions &) const
{
    FileSource source(input);
    FileTarget out(output);
    HandlerResult result = run(source, &out);
    out.finish();
    return result;
}

HandlerResult AudioHandler::scan(const std::filesystem::path &input, const CleanOptions &) const
{
    FileSource source(input);
    return run(source, nullptr);
}

// The pointer is good only until the next call, which may refill the buffer. On a long source,
// at(0, 10) loads 131072 bytes; at(100000, 4) is then served from memory, while at(131070, 4)
// crosses the end and reloads from 131070.
const uint8_t *Window::at(uint64_t pos, size_t len)
{
    const uint64_t total = source_.length();
    // Testing pos against total first keeps total - pos from wrapping, and no sum pos + len is
    // formed that could overflow.
    if (len > kSpan || pos > total || len > total - pos) return nullptr;
    if (pos >= start_ && len <= buffer_.size() && pos - start_ <= buffer_.size() - len) {
        return buffer_.data() + (pos - start_);
    }
    buffer_.resize(size_t(std::min<uint64_t>(2 * kSpan, total - pos)));
    // The second resize drops the part that was not filled, so a short read ends in null and not
    // in stale bytes.
    buffer_.resize(source_.readAt(pos, buffer_.data(), buffer_.size()));
    start_ = pos;
    return len <= buffer_.size() ? buffer_.data() : nullptr;
}

// Pieces are written in list order, and one with no literal and zero length adds nothing.
void writePieces(const ByteSource &source, const std::vector<Piece> &pieces, ByteTarget &out)
{
    for (const Piece &piece : pieces) {
        if (!piece.literal.empty()) {
            out.append(piece.literal);
        } else if (piece.length > 0) {
            out.appendFrom(source, piece.offset, piece.length);
        }
    }
}

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for negative values, which a plain char above 0x7F can have.
    for (char &c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool anyOf(const std::string &key, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), key) != names.end();
}

bool contains(const std::string &key, std::string_view part) { return key.find(part) != std::string::npos; }

}  // namespace

// The first match wins, so the order decides keys that fit several groups: "encoding time" is a
// date, not a device. Short names are compared whole, since "ten" as a substring would also hit
// "often". A key that fits nothing becomes a comment.
MetadataCategory tagCategory(std::string_view rawKey)
{
    const std::string key = lower(rawKey);
    if (anyOf(key, {"priv", "geob", "ufid", "ufi", "mcdi", "mci", "geo"})) return MetadataCategory::container;
    if (contains(key, "locat") || contains(key, "gps") || contains(key, "xyz") || contains(key, "coordinates")) {
        return MetadataCategory::gps;
    }
    if (anyOf(key, {"apic", "pic", "metadata_block_picture", "covr"}) || key.starts_with("cover")) {
        return MetadataCategory::thumbnail;
    }
    if (contains(key, "date") || contains(key, "year") || contains(key, "time") ||
        anyOf(key, {"tyer", "tdat", "tdrc", "tdrl", "tden", "tdor", "tory", "tdtg", "tda", "tim", "trd", "tor", "tye", "icrd", "idit"})) {
        return MetadataCategory::dateTime;
    }
    if (contains(key, "encod") || contains(key, "software") || contains(key, "originator") ||
        contains(key, "codinghistory") || contains(key, "coding_history") ||
        anyOf(key, {"tsse", "tss", "ten", "isft", "itch", "tool"})) {
        return MetadataCategory::device;
    }
    return MetadataCategory::comment;
}

// The entry cap covers the whole block, not one category, and entries beyond it are dropped
// silently. Every category gets the full block size, so adding up the findings of one tag counts
// its bytes more than once.
void TagFindings::add(MetadataCategory category, std::string_view key, std::string value)
{
    if (entries_ >= CleanerLimits::maxAudioEntries) return;
    ++entries_;
    auto it = std::find_if(findings_.begin(), findings_.end(), [&](const auto &f) { return f.category == category; });
    if (it == findings_.end()) {
        findings_.push_back({category, label_, byteCount_, true, {}});
        // push_back may move the storage, so the iterator has to be taken anew.
        it = findings_.end() - 1;
    }
    it->entries.push_back({clipText(key), clipText(value)});
}

// Moves the findings out and resets the entry count, which lets the object start over with the
// same label and size.
void TagFindings::flush(std::vector<MetadataFinding> &out, MetadataCategory fallback)
{
    if (findings_.empty()) findings_.push_back({fallback, label_, byteCount_, true, {}});
    for (auto &f : findings_) out.push_back(std::move(f));
    findings_.clear();
    entries_ = 0;
}

// ---- ID3v2 -------------------------------------------------------------------------------------

namespace {

// Seven bits per byte, combined without masking: the value is right only when the top bit of each
// byte is clear.
uint32_t syncsafe(const uint8_t *p) { return uint32_t(p[0]) << 21 | uint32_t(p[1]) << 14 | uint32_t(p[2]) << 7 | p[3]; }
uint32_t be32At(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Drops the one zero that unsynchronisation puts after FF: FF 00 E0 becomes FF E0, and FF 00 00
// becomes FF 00.
Bytes deunsync(ByteView bytes)
{
    Bytes out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0x00) ++i;
    }
    return out;
}

bool wide(uint8_t encoding) { return encoding == 1 || encoding == 2; }

// The end of a text in `encoding` that starts at `pos`: its terminator's position, or the end.
size_t textEnd(ByteView b, size_t pos, uint8_t encoding)
{
    if (wide(encoding)) {
        // Steps of two stay aligned to whole units. In 41 00 00 42 the two middle zeros belong to
        // different characters and do not end the text.
        for (size_t i = pos; i + 1 < b.size(); i += 2) {
            if (b[i] == 0 && b[i + 1] == 0) return i;
        }
        return b.size();
    }
    for (size_t i = pos; i < b.size(); ++i) {
        if (b[i] == 0) return i;
    }
    return b.size();
}

// When no terminator was found, end is already the size of the block, and the bound keeps the
// result from passing it.
size_t afterTerminator(ByteView b, size_t end, uint8_t encoding)
{
    return std::min(b.size(), end + (wide(encoding) ? 2 : 1));
}

// A byte order mark overrides the order passed in and is not part of the text.
std::string utf16Text(ByteView b, size_t start, size_t end, bool bigEndian)
{
    if (end - start >= 2) {
        if (b[start] == 0xFF && b[start + 1] == 0xFE) {
            bigEndian = false;
            start += 2;
        } else if (b[start] == 0xFE && b[start + 1] == 0xFF) {
            bigEndian = true;
            start += 2;
        }
    }
    std::string out;
    uint32_t high = 0;
    // The size bound stops the work on a huge text early; clipText makes the final cut.
    for (size_t i = start; i + 1 < end && out.size() < 4 * CleanerLimits::maxVideoText; i += 2) {
        const uint32_t unit = bigEndian ? uint32_t(b[i]) << 8 | b[i + 1] : uint32_t(b[i + 1]) << 8 | b[i];
        if (unit >= 0xD800 && unit < 0xDC00) {
            high = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
            // low half without a high one becomes the replacement character.
            appendUtf8(out, high ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD);
        } else {
            if (high) appendUtf8(out, 0xFFFD);
            appendUtf8(out, unit == 0 ? '/' : unit);
        }
        high = 0;
    }
    return clipText(out);
}

std::string decodeText(ByteView b, size_t start, size_t end, uint8_t encoding)
{
    // Callers may pass offsets beyond a short frame. Start is limited first because std::clamp
    // needs its lower bound not to exceed the upper one.
    start = std::min(start, b.size());
    end = std::clamp(end, start, b.size());
    if (wide(encoding)) return utf16Text(b, start, end, encoding == 2);
    // Several values of one frame are separated by zero bytes.
    Bytes joined(b.begin() + ptrdiff_t(start), b.begin() + ptrdiff_t(end));
    while (!joined.empty() && joined.back() == 0) joined.pop_back();
    // Trailing zeros are gone by now, so "A", 0, "B", 0 reads "A/B" with no slash at the end.
    std::replace(joined.begin(), joined.end(), uint8_t(0), uint8_t('/'));
    return encoding == 3 ? utf8Text(joined, 0, joined.size()) : latin1Text(joined, 0, joined.size());
}

// Byte 0 is the text encoding in the text, comment and picture frames, but already part of the
// address in plain W frames, which are therefore read from 0.
void addFrame(TagFindings &tag, const std::string &id, ByteView d)
{
    if (d.empty()) {
        tag.add(id, "");
        return;
    }
    const uint8_t enc = d[0];
    if (id == "TXXX" || id == "TXX" || id == "WXXX" || id == "WXX") {
        const size_t descEnd = textEnd(d, 1, enc);
        const std::string desc = decodeText(d, 1, descEnd, enc);
        const size_t valueStart = afterTerminator(d, descEnd, enc);
        // The address in a user-defined link frame is Latin-1 whatever the encoding byte says;
        // that byte covers only the description.
        const std::string value = id[0] == 'W' ? latin1Text(d, valueStart, d.size()) : decodeText(d, valueStart, d.size(), enc);
        // These ids say nothing about the content, so the description picks the category:
        // "TXXX:encoder" counts as device.
        MetadataCategory category = tagCategory(desc);
        tag.add(category, id + ":" + desc, value);
    } else if (id[0] == 'T') {
        tag.add(id, decodeText(d, 1, d.size(), enc));
    } else if (id[0] == 'W') {
        tag.add(id, latin1Text(d, 0, d.size()));
    } else if (id == "COMM" || id == "COM" || id == "USLT" || id == "ULT") {
        // The description starts after the encoding byte and a three-letter language code. It is
        // skipped, and only the text itself is reported.
        const size_t descEnd = textEnd(d, std::min<size_t>(4, d.size()), enc);
        tag.add(id, decodeText(d, afterTerminator(d, descEnd, enc), d.size(), enc));
    } else if (id == "APIC" || id == "PIC") {
        size_t pos = 1;
        std::string mime;
        // PIC has a fixed three-letter image format, while APIC has a zero-terminated MIME type in
        // Latin-1, hence encoding 0 in the search.
        if (id == "PIC") {
            mime = latin1Text(d, 1, 4);
            pos = 4;
        } else {
            const size_t mimeEnd = textEnd(d, 1, 0);
            mime = latin1Text(d, 1, mimeEnd);
            pos = afterTerminator(d, mimeEnd, 0);
        }
        pos = std::min(d.size(), pos + 1);  // picture type
        const size_t descEnd = textEnd(d, pos, enc);
        const std::string desc = decodeText(d, pos, descEnd, enc);
        const size_t data = afterTerminator(d, descEnd, enc);
        tag.add(MetadataCategory::thumbnail, id, mime + ", " + sizeLabel(int64_t(d.size() - data)) +
                                                     (desc.empty() ? "" : ", " + desc));
    } else {
        tag.add(id, sizeLabel(int64_t(d.size())));
    }
}

}  // namespace

// The result is the declared length and is not compared with the file; a caller has to do that. A
// size byte with its top bit set rules the header out.
std::optional<uint64_t> id3v2Length(ByteView h)
{
    if (h.size() < 10 || h[0] != 'I' || h[1] != 'D' || h[2] != '3') return std::nullopt;
    if (h[3] < 2 || h[3] > 4 || h[4] == 0xFF) return std::nullopt;
    for (int i = 6; i < 10; ++i) {
        if (h[size_t(i)] & 0x80) return std::nullopt;
    }
    const bool footer = h[3] == 4 && (h[5] & 0x10);
    return uint64_t(10) + syncsafe(h.data() + 6) + (footer ? 10 : 0);
}

// The tag may hold fewer bytes than its header declares. byteCount is what the report shows,
// whatever was actually given.
void readId3v2(ByteView tag, uint64_t byteCount, std::vector<MetadataFinding> &out)
{
    const int major = tag.size() >= 10 ? tag[3] : 0;
    TagFindings found("ID3v2." + std::to_string(major) + " tag", byteCount);
    if (tag.size() < 10) {
        found.flush(out);
        return;
    }
    const uint8_t flags = tag[5];
    const size_t declared = syncsafe(tag.data() + 6);
    ByteView raw = tag.subspan(10, std::min(declared, tag.size() - 10));
    // Up to version 3 unsynchronisation covers the whole body and frame sizes count the restored
    // bytes, so it is undone before parsing. In version 4 sizes count the stored bytes, so it is
    // undone frame by frame below.
    Bytes body = major < 4 && (flags & 0x80) ? deunsync(raw) : Bytes(raw.begin(), raw.end());
    size_t pos = 0;
    if (flags & 0x40) {
        if (body.size() >= 4) {
            // Version 3 leaves the size field itself out of the count, so a value of 6 skips 10
            // bytes; version 4 includes it.
            const uint64_t ext = major == 3 ? uint64_t(be32At(body.data())) + 4 : syncsafe(body.data());
            pos = size_t(std::min<uint64_t>(ext, body.size()));
        }
    }
    const size_t idLength = major == 2 ? 3 : 4;
    const size_t headerLength = major == 2 ? 6 : 10;
    // pos never exceeds the body size: the skip above is clamped and the size check below precedes
    // each advance. Otherwise this subtraction would wrap.
    while (body.size() - pos >= headerLength) {
        const uint8_t *h = body.data() + pos;
        std::string id(reinterpret_cast<const char *>(h), idLength);
        if (!std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); })) {
            break;  // padding, or damage: either ends the frames
        }
        // The same bytes 00 00 02 01 mean 513 in version 3 but 257 in version 4.
        const uint64_t size = major == 2   ? uint64_t(h[3]) << 16 | uint64_t(h[4]) << 8 | h[5]
                              : major == 3 ? be32At(h + 4)
                                           : syncsafe(h + 4);
        if (size > body.size() - pos - headerLength) break;
        ByteView data(body.data() + pos + headerLength, size_t(size));
        const uint8_t formatFlags = major == 2 ? 0 : h[9];
        Bytes plain;
        bool opaque = false;
        if (major == 4) {
            // A data length indicator takes four bytes ahead of the content.
            if (formatFlags & 0x01) data = data.subspan(std::min<size_t>(4, data.size()));
            if ((formatFlags & 0x02) || (flags & 0x80)) {
                plain = deunsync(data);
                // data now views plain, which therefore has to live until the frame is reported.
                data = plain;
            }
            opaque = formatFlags & 0x0C;
        } else if (major == 3) {
            opaque = formatFlags & 0xC0;
        }
        // Compressed or encrypted frames cannot be read as text, so only their stored size is
        // listed.
        if (opaque) {
            found.add(id, sizeLabel(int64_t(size)));
        } else {
            addFrame(found, id, data);
        }
        pos += headerLength + size_t(size);
    }
    found.flush(out);
}

// The report carries the full length even when the read stops at the bound. A frame cut there ends
// the listing, and the frames after it do not appear.
void reportId3v2(const ByteSource &source, uint64_t pos, uint64_t length, std::vector<MetadataFinding> &out)
{
    const Bytes tag = source.readSome(pos, size_t(std::min<uint64_t>(length, CleanerLimits::maxAudioTagRead)));
    readId3v2(tag, length, out);
}

// Entries added before a damaged length stay in found when the exception leaves. The caller
// flushes found itself.
std::string readVorbisComments(ByteView b, size_t pos, TagFindings &found)
{
    const ByteRange r(b, "Damaged Vorbis comment");
    const uint32_t vendorLength = r.u32(pos, true);
    r.require(pos + 4, vendorLength);
    const std::string vendor = utf8Text(b, pos + 4, pos + 4 + vendorLength);
    pos += 4 + size_t(vendorLength);
    const uint32_t count = r.u32(pos, true);
    pos += 4;
    // Each round needs at least a four-byte length, so an inflated count runs into the end of the
    // block and throws instead of looping on.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t n = r.u32(pos, true);
        r.require(pos + 4, n);
        const size_t start = pos + 4, end = start + n;
        size_t eq = start;
        while (eq < end && b[eq] != '=') ++eq;
        // Without an equals sign the whole comment is the key, and the bounded start below makes
        // the value empty.
        const std::string key = latin1Text(b, start, eq);
        // Pictures are base64 text: their size says more than their first characters.
        const bool picture = tagCategory(key) == MetadataCategory::thumbnail;
        found.add(key, picture ? sizeLabel(int64_t(end - std::min(end, eq + 1))) : utf8Text(b, std::min(end, eq + 1), end));
        pos = end;
    }
    return vendor;
}

// A field filled to the last byte has no zero, and then all n bytes are text.
std::string fixedText(const uint8_t *p, size_t n)
{
    return latin1Text(ByteView(p, n), 0, size_t(std::find(p, p + n, 0) - p));
}

// The caller must supply 128 readable bytes, as nothing is checked here. Empty fields are left
// out, and the genre in the last byte is not reported. In ID3v1.1 a zero precedes the track
// number, so the comment text stops before it.
void reportId3v1(const uint8_t *t, std::vector<MetadataFinding> &findings)
{
    TagFindings tag("ID3v1 tag", 128);
    const std::pair<const char *, std::pair<size_t, size_t>> fields[] = {
        {"Title", {3, 30}}, {"Artist", {33, 30}}, {"Album", {63, 30}}, {"Year", {93, 4}}, {"Comment", {97, 30}}};
    for (const auto &[key, range] : fields) {
        const std::string value = fixedText(t + range.first, range.second);
        if (!value.empty()) tag.add(key, value);
    }
    tag.flush(findings);
}

// Built from single bytes, so neither the host's byte order nor the alignment of p matters: 01 02
// 03 04 gives 0x04030201.
uint32_t le32At(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t le64At(const uint8_t *p) { return uint64_t(le32At(p)) | uint64_t(le32At(p + 4)) << 32; }
void putLe32(uint8_t *p, uint32_t value)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}
// Writes the lowest byte first, the inverse of le64At; p must have room for eight bytes.
void putLe64(uint8_t *p, uint64_t value)
{
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(value >> (8 * i));
}

}  // namespace blanqo::audio
