/*
 * Finds the text that encoders leave in H.264 and HEVC user-data SEI units and takes it out of
 * samples and decoder configuration records. For samples, run reads a window at each sample's
 * start, walk lists the matching units, and toFiller overwrites them at unchanged length, so sizes
 * and offsets hold. cleanConfig instead rebuilds the record without those units, so its payload
 * can shrink. Both paths rely on userDataText to pick units, and it refuses a unit that also
 * carries another kind of message.
 */
#include "features/cleaner/data/formats/iso/video_scrub.h"

#include <algorithm>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/cleaner_limits.h"

namespace blanqo::iso {

namespace {

constexpr size_t kFirstWindow = 2048;

// AVC keeps the type in the low five bits of the first byte, HEVC in the six bits above the lowest
// one. 0x06 is type 6 in AVC, and 0x4E is type 39 in HEVC.
int nalType(uint8_t first, VideoCodec codec) { return codec == VideoCodec::avc ? first & 0x1F : (first >> 1) & 0x3F; }
size_t headerLength(VideoCodec codec) { return codec == VideoCodec::avc ? 1 : 2; }
// HEVC reserves the numbers below 32 for slice data; parameter sets and SEI units come after them.
bool isSlice(int type, VideoCodec codec) { return codec == VideoCodec::avc ? type >= 1 && type <= 5 : type < 32; }

struct Unit {
    size_t pos;  // of the NAL header inside the window
    size_t length;
    std::string text;
};

// unitPastWindow means a longer window could reveal more units; done means it could not.
enum class WalkEnd { done, unitPastWindow };

// Finds the user-data SEI units before the first slice; stops at the first unit that does not end
// inside the window.
WalkEnd walk(ByteView window, int lengthSize, VideoCodec codec, std::vector<Unit> &found)
{
    size_t pos = 0;
    // pos never passes the window's end, so this unsigned subtraction cannot wrap.
    while (window.size() - pos >= size_t(lengthSize)) {
        uint64_t length = 0;
        // The prefix is big-endian: 00 00 01 2C gives 300.
        for (int i = 0; i < lengthSize; ++i) length = length << 8 | window[pos + size_t(i)];
        pos += size_t(lengthSize);
        // Besides ending the walk on zero bytes, this guarantees that unit[0] exists below.
        if (length < 2) return WalkEnd::done;
        // Comparing with the space left, not with pos + length, keeps a huge length from
        // overflowing.
        if (length > window.size() - pos) {
            // A slice ends the walk wherever it ends, so a longer window would not change anything.
            const bool slice = pos < window.size() && isSlice(nalType(window[pos], codec), codec);
            return slice ? WalkEnd::done : WalkEnd::unitPastWindow;
        }
        const ByteView unit = window.subspan(pos, size_t(length));
        if (isSlice(nalType(unit[0], codec), codec)) return WalkEnd::done;
        if (VideoScrub::isSei(unit, codec) && length <= CleanerLimits::maxSeiUnit) {
            if (auto text = VideoScrub::userDataText(unit, codec)) found.push_back({pos, size_t(length), std::move(*text)});
        }
        pos += size_t(length);
    }
    return WalkEnd::done;
}

// Shortens runs of spaces to one and trims both ends: "  x264   core " becomes "x264 core".
std::string collapse(const std::string &raw)
{
    std::string out;
    for (const char c : raw) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Reads n-byte big-endian fields of a configuration record; throws FormatError past its end.
struct Cursor {
    const blanqo::ByteRange range;
    size_t pos = 0;
    uint8_t u8() { return range.u8(pos++); }
    uint16_t u16()
    {
        const uint16_t v = range.u16be(pos);
        pos += 2;
        return v;
    }
    ByteView take(size_t n)
    {
        // The check comes before pos moves, and the returned view points into the record, so it
        // must be used before the payload is replaced.
        range.require(pos, n);
        pos += n;
        return range.span().subspan(pos - n, n);
    }
};

void putNal(Bytes &out, ByteView nal)
{
    out.push_back(uint8_t(nal.size() >> 8));
    out.push_back(uint8_t(nal.size()));
    out.insert(out.end(), nal.begin(), nal.end());
}

// Copies the record while skipping matching units in its two parameter set lists. payload and
// texts change only after the whole record has parsed, so a FormatError midway leaves both as they
// were.
size_t cleanAvcConfig(Bytes &payload, std::vector<std::string> &texts)
{
    Cursor in{blanqo::ByteRange(payload, "config")};
    // The copy is clamped because it runs before in.take(5), which rejects a shorter record.
    Bytes out(payload.begin(), payload.begin() + ptrdiff_t(std::min<size_t>(payload.size(), 5)));
    in.take(5);
    size_t removed = 0;
    std::vector<std::string> found;
    for (int list = 0; list < 2; ++list) {
        const uint8_t countByte = in.u8();
        // The first list's count shares its byte with three upper bits, which are put back
        // afterwards: 0xE2 with one unit removed becomes 0xE1.
        const size_t count = list == 0 ? countByte & 0x1F : countByte;
        const size_t countAt = out.size();
        out.push_back(countByte);
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i) {
            const ByteView nal = in.take(in.u16());
            auto text = !nal.empty() && VideoScrub::isSei(nal, VideoCodec::avc)
                            ? VideoScrub::userDataText(nal, VideoCodec::avc)
                            : std::nullopt;
            if (text) {
                found.push_back(std::move(*text));
                ++removed;
                continue;
            }
            putNal(out, nal);
            ++kept;
        }
        out[countAt] = list == 0 ? uint8_t((countByte & 0xE0) | kept) : uint8_t(kept);
    }
    if (removed == 0) return 0;
    // Whatever follows the lists is carried over unchanged; in.pos indexes the old payload, so
    // this must precede the move.
    out.insert(out.end(), payload.begin() + ptrdiff_t(in.pos), payload.end());
    payload = std::move(out);
    texts.insert(texts.end(), found.begin(), found.end());
    return removed;
}

// Same approach as cleanAvcConfig for the HEVC layout: 22 fixed bytes, an array count, then arrays
// with a kind byte and a 16-bit unit count.
size_t cleanHevcConfig(Bytes &payload, std::vector<std::string> &texts)
{
    Cursor in{blanqo::ByteRange(payload, "config")};
    in.take(22);
    const uint8_t arrays = in.u8();
    Bytes out(payload.begin(), payload.begin() + 22);
    // Holds the place of the array count, known only once all arrays are read.
    out.push_back(0);
    size_t removed = 0;
    uint8_t keptArrays = 0;
    std::vector<std::string> found;
    for (uint8_t a = 0; a < arrays; ++a) {
        const uint8_t kind = in.u8();
        const uint16_t count = in.u16();
        // Units are gathered apart because the array's header, with the final count, has to be
        // written before them.
        Bytes units;
        uint16_t kept = 0;
        for (uint16_t i = 0; i < count; ++i) {
            const ByteView nal = in.take(in.u16());
            auto text = nal.size() >= 2 && VideoScrub::isSei(nal, VideoCodec::hevc)
                            ? VideoScrub::userDataText(nal, VideoCodec::hevc)
                            : std::nullopt;
            if (text) {
                found.push_back(std::move(*text));
                ++removed;
                continue;
            }
            putNal(units, nal);
            ++kept;
        }
        // An array that held only removed units goes with them.
        if (kept == 0 && count > 0) continue;
        out.push_back(kind);
        out.push_back(uint8_t(kept >> 8));
        out.push_back(uint8_t(kept));
        out.insert(out.end(), units.begin(), units.end());
        ++keptArrays;
    }
    if (removed == 0) return 0;
    out[22] = keptArrays;
    out.insert(out.end(), payload.begin() + ptrdiff_t(in.pos), payload.end());
    payload = std::move(out);
    texts.insert(texts.end(), found.begin(), found.end());
    return removed;
}

}  // namespace

bool VideoScrub::isSei(ByteView unit, VideoCodec codec)
{
    if (unit.size() < headerLength(codec)) return false;
    return nalType(unit[0], codec) == (codec == VideoCodec::avc ? 6 : 39);
}

// Undoes the byte escaping, then reads the SEI messages in turn. An empty string is still a match,
// for instance when a message has no text after its identifier; nullopt means the unit must stay.
std::optional<std::string> VideoScrub::userDataText(ByteView unit, VideoCodec codec)
{
    const size_t header = headerLength(codec);
    if (unit.size() < header) return std::nullopt;
    Bytes rbsp;
    rbsp.reserve(unit.size());
    int zeros = 0;
    for (size_t i = header; i < unit.size(); ++i) {
        const uint8_t b = unit[i];
        // In a NAL unit, a 03 after two zero bytes is only an escape: 00 00 03 01 stands for 00 00
        // 01.
        if (zeros >= 2 && b == 0x03) {
            zeros = 0;
            continue;
        }
        zeros = b == 0 ? zeros + 1 : 0;
        rbsp.push_back(b);
    }
    std::string raw;
    size_t pos = 0, messages = 0;
    const size_t n = rbsp.size();
    // SEI types and sizes are sums of FF bytes plus a last smaller byte: FF FF 05 is 515. Returns
    // false if the data ends before that last byte.
    const auto readNumber = [&](uint64_t &value) {
        value = 0;
        while (pos < n && rbsp[pos] == 0xFF) {
            value += 255;
            ++pos;
        }
        if (pos >= n) return false;
        value += rbsp[pos++];
        return true;
    };
    while (pos < n) {
        // A lone 0x80 is the stop bit that closes the unit, not another message.
        if (n - pos == 1 && rbsp[pos] == 0x80) break;
        uint64_t type = 0, size = 0;
        if (!readNumber(type) || !readNumber(size)) return std::nullopt;
        if (type != 5 || size > n - pos) return std::nullopt;
        if (!raw.empty()) raw += ' ';
        // The first 16 bytes of the message are its UUID, so text starts after them; bytes outside
        // printable ASCII become spaces.
        for (size_t i = 16; i < size && raw.size() < CleanerLimits::maxVideoText; ++i) {
            const uint8_t c = rbsp[pos + i];
            raw += c >= 32 && c <= 126 ? char(c) : ' ';
        }
        pos += size_t(size);
        ++messages;
    }
    if (messages == 0) return std::nullopt;
    // The separator added between messages can push raw one past the limit, so it is cut again
    // here.
    return collapse(raw.substr(0, CleanerLimits::maxVideoText));
}

void VideoScrub::toFiller(uint8_t *unit, size_t length, VideoCodec codec)
{
    size_t from;
    if (codec == VideoCodec::avc) {
        // Sets type 12, AVC filler data, and keeps the upper three header bits.
        unit[0] = uint8_t((unit[0] & 0xE0) | 0x0C);
        from = 1;
    } else {
        // Type 38, HEVC filler data, shifted left by one is 0x4C; the lowest bit belongs to the
        // layer id and stays.
        unit[0] = uint8_t((unit[0] & 0x01) | 0x4C);
        from = 2;
    }
    if (length <= from) return;
    // A filler payload is FF bytes closed by 0x80. Neither value can form a start code, so no
    // escaping is needed.
    std::fill(unit + from, unit + length - 1, uint8_t(0xFF));
    unit[length - 1] = 0x80;
}

size_t VideoScrub::cleanConfig(Bytes &payload, VideoCodec codec, std::vector<std::string> &texts)
{
    try {
        return codec == VideoCodec::avc ? cleanAvcConfig(payload, texts) : cleanHevcConfig(payload, texts);
    } catch (const FormatError &) {
        return 0;
    }
}

size_t VideoScrub::run(ByteSource &file, const std::vector<VideoTarget> &targets, const OffsetMapping &mapping,
                       std::vector<std::string> &texts, bool write)
{
    // Without write, or if the file is no ByteTarget, out is null and the units are only counted
    // and their texts collected.
    ByteTarget *out = write ? dynamic_cast<ByteTarget *>(&file) : nullptr;
    size_t count = 0;
    Bytes window(kWindow);
    std::vector<Unit> found;
    for (const VideoTarget &target : targets) {
        const size_t lengthSize = size_t(std::clamp(target.nalLengthSize, 1, 4));
        for (const ByteRange &sample : target.samples) {
            if (sample.length < lengthSize + 2) continue;
            // Sample offsets refer to the input, while the file read here may be laid out
            // differently.
            const uint64_t at = mapping.map(sample.offset);
            const size_t full = size_t(std::min<uint64_t>(sample.length, kWindow));
            if (at > file.length() || full > file.length() - at) continue;
            // Most samples start with a few small units: a short read usually settles the walk.
            size_t size = std::min(full, kFirstWindow);
            found.clear();
            if (file.readAt(at, window.data(), size) < size) continue;
            if (walk(ByteView(window.data(), size), int(lengthSize), target.codec, found) == WalkEnd::unitPastWindow
                && size < full) {
                if (file.readAt(at + size, window.data() + size, full - size) < full - size) continue;
                size = full;
                // The second walk starts over from the first unit, so earlier finds would
                // otherwise be listed twice.
                found.clear();
                walk(ByteView(window.data(), size), int(lengthSize), target.codec, found);
            }
            for (Unit &unit : found) {
                texts.push_back(std::move(unit.text));
                ++count;
                if (out) toFiller(window.data() + unit.pos, unit.length, target.codec);
            }
            // The bytes read are written back in one piece, changed only where units became
            // filler.
            if (out && !found.empty()) out->writeAt(at, ByteView(window.data(), size));
        }
    }
    return count;
}

}  // namespace blanqo::iso
