#include "features/cleaner/data/formats/audio/mp3_handler.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

using namespace audio;

bool startsWith(const uint8_t *p, const char *text) { return p && std::memcmp(p, text, std::strlen(text)) == 0; }

// The length of the MPEG audio frame whose header is at `h`, or 0 when it is not a frame header.
// Free format is refused where a frame is expected; while resynchronising it is not a frame.
uint32_t frameLength(const uint8_t *h, bool searching = false)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    const int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    if (bitrateIndex == 0) {
        if (searching) return 0;
        throw UnsupportedContent("Free-format MPEG audio is not supported");
    }
    static constexpr uint16_t kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2 layers II, III
    };
    static constexpr uint32_t kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const uint32_t bitrate = uint32_t(kBitrates[table][bitrateIndex]) * 1000;
    const uint32_t rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const uint32_t padding = (h[2] >> 1) & 1;
    if (layer == 3) return (12 * bitrate / rate + padding) * 4;
    if (layer == 1 && !mpeg1) return 72 * bitrate / rate + padding;
    return 144 * bitrate / rate + padding;
}

void reportEnhancedId3v1(const uint8_t *t, std::vector<MetadataFinding> &findings)
{
    TagFindings tag("ID3v1 enhanced tag", 227);
    const std::pair<const char *, std::pair<size_t, size_t>> fields[] = {
        {"Title", {4, 60}}, {"Artist", {64, 60}}, {"Album", {124, 60}}, {"Genre", {185, 30}}};
    for (const auto &[key, range] : fields) {
        const std::string value = fixedText(t + range.first, range.second);
        if (!value.empty()) tag.add(key, value);
    }
    tag.flush(findings);
}

void reportApe(const ByteSource &source, uint64_t itemsAt, uint64_t itemsLength, uint32_t version, uint32_t count,
               uint64_t total, std::vector<MetadataFinding> &findings)
{
    TagFindings tag(version >= 2000 ? "APEv2 tag" : "APEv1 tag", total);
    const Bytes items = source.readSome(itemsAt, size_t(std::min<uint64_t>(itemsLength, CleanerLimits::maxAudioTagRead)));
    size_t pos = 0;
    for (uint32_t i = 0; i < count && items.size() - pos >= 9; ++i) {
        const uint32_t size = le32At(items.data() + pos);
        const uint32_t flags = le32At(items.data() + pos + 4);
        size_t keyEnd = pos + 8;
        while (keyEnd < items.size() && items[keyEnd] != 0) ++keyEnd;
        if (keyEnd >= items.size() || size > items.size() - keyEnd - 1) break;
        const std::string key = latin1Text(items, pos + 8, keyEnd);
        const size_t value = keyEnd + 1;
        const bool binary = ((flags >> 1) & 3) == 1;
        tag.add(key, binary ? sizeLabel(size) : utf8Text(items, value, value + size));
        pos = value + size;
    }
    tag.flush(findings);
}

class TagCount {
public:
    void operator()()
    {
        if (++tags_ > CleanerLimits::maxMp3Tags) throw FormatError("Too many tags in the MP3 file");
    }

private:
    int tags_ = 0;
};

// Takes the ID3v2 tags off the start, reporting them; gives where the audio begins.
uint64_t frontTags(const ByteSource &source, Window &w, TagCount &count, std::vector<MetadataFinding> &findings)
{
    uint64_t start = 0;
    while (const uint8_t *h = w.at(start, 10)) {
        if (!startsWith(h, "ID3")) break;
        const auto length = id3v2Length(ByteView(h, 10));
        if (!length) throw FormatError("Damaged ID3v2 tag");
        if (*length > source.length() - start) throw FormatError("ID3v2 tag runs past the end of the file");
        count();
        reportId3v2(source, start, *length, findings);
        start += *length;
    }
    return start;
}

// Takes the tags off the end of [from, end) as long as they are recognised, reporting them; gives
// the end of what remains. Only looked for where the frames stop, since audio bytes can spell a
// tag's signature anywhere.
uint64_t endTags(const ByteSource &source, Window &w, uint64_t from, uint64_t end, TagCount &count,
                 std::vector<MetadataFinding> &findings)
{
    for (;;) {
        const uint64_t room = end - from;
        if (room >= 128 && startsWith(w.at(end - 128, 128), "TAG")) {
            count();
            reportId3v1(w.at(end - 128, 128), findings);
            end -= 128;
            if (end - from >= 227 && startsWith(w.at(end - 227, 227), "TAG+")) {
                reportEnhancedId3v1(w.at(end - 227, 227), findings);
                end -= 227;
            }
            continue;
        }
        if (room >= 32 && startsWith(w.at(end - 32, 32), "APETAGEX")) {
            const uint8_t *f = w.at(end - 32, 32);
            const uint32_t version = le32At(f + 8), size = le32At(f + 12), items = le32At(f + 16), flags = le32At(f + 20);
            const uint64_t total = uint64_t(size) + ((flags & 0x80000000u) ? 32 : 0);
            if (size < 32 || total > room) throw FormatError("APE tag runs past the start of the file");
            count();
            reportApe(source, end - size, size - 32, version, items, total, findings);
            end -= total;
            continue;
        }
        if (room >= 15 + 11 && startsWith(w.at(end - 9, 9), "LYRICS200")) {
            const uint8_t *d = w.at(end - 15, 6);
            uint64_t size = 0;
            if (!std::all_of(d, d + 6, [](uint8_t c) { return c >= '0' && c <= '9'; })) break;
            for (int i = 0; i < 6; ++i) size = size * 10 + uint64_t(d[i] - '0');
            if (size < 11 || size + 15 > room || !startsWith(w.at(end - 15 - size, 11), "LYRICSBEGIN")) {
                throw FormatError("Damaged Lyrics3 tag");
            }
            count();
            findings.push_back({MetadataCategory::comment, "Lyrics3 tag", int64_t(size + 15), true, {}});
            end -= size + 15;
            continue;
        }
        return end;
    }
    return end;
}

// Where the frames resume after bytes that are not a frame (tag padding, a damaged or cut
// download): the next header, in reach, that is followed by another of the same stream or by the
// end. Nothing when there is none.
std::optional<uint64_t> nextFrame(Window &w, uint64_t from, uint64_t end)
{
    const uint64_t reach = std::min<uint64_t>(end, from + CleanerLimits::maxMp3Resync);
    for (uint64_t pos = from; pos < reach && end - pos >= 4; ++pos) {
        const uint8_t *h = w.at(pos, 4);
        if (h[0] != 0xFF) continue;
        const uint32_t length = frameLength(h, true);
        if (length < 4 || length > end - pos) continue;
        const uint8_t version = h[1], rate = h[2] & 0x0C;
        if (length == end - pos) return pos;
        if (end - pos - length < 4) continue;
        const uint8_t *next = w.at(pos + length, 4);
        if (frameLength(next, true) >= 4 && next[1] == version && (next[2] & 0x0C) == rate) return pos;
    }
    return std::nullopt;
}

bool zeros(Window &w, uint64_t from, uint64_t to)
{
    for (uint64_t pos = from; pos < to;) {
        const size_t n = size_t(std::min<uint64_t>(to - pos, Window::kSpan));
        const uint8_t *p = w.at(pos, n);
        if (!p || !std::all_of(p, p + n, [](uint8_t c) { return c == 0; })) return false;
        pos += n;
    }
    return true;
}

void reportEncoderHeader(const uint8_t *frame, size_t length, std::vector<MetadataFinding> &findings)
{
    const ByteView bytes(frame, length);
    if (indexOfBytes(bytes, "Xing") < 0 && indexOfBytes(bytes, "Info") < 0) return;
    MetadataFinding f{MetadataCategory::device, "MPEG encoder header (audio data, kept)", 0, false, {}};
    for (const char *name : {"LAME", "Lavc", "Lavf", "GOGO"}) {
        const int64_t at = indexOfBytes(bytes, name);
        if (at < 0) continue;
        size_t end = size_t(at);
        while (end < length && end - size_t(at) < 20 && frame[end] >= 0x20 && frame[end] < 0x7F) ++end;
        f.entries.push_back({"Encoder", latin1Text(bytes, size_t(at), end)});
        break;
    }
    findings.push_back(std::move(f));
}

}  // namespace

HandlerResult Mp3Handler::run(const ByteSource &input, ByteTarget *out) const
{
    HandlerResult result;
    Window w(input);
    TagCount count;
    const uint64_t total = input.length();
    const uint64_t start = frontTags(input, w, count, result.findings);

    // AAC in ADTS frames is often tagged and named like MP3; its frames are not MPEG audio frames.
    if (const uint8_t *h = w.at(start, 2); h && h[0] == 0xFF && (h[1] & 0xF6) == 0xF0) {
        throw UnsupportedContent("AAC audio in ADTS frames is not supported");
    }
    std::vector<Piece> pieces;
    uint64_t run = start, end = total;
    uint64_t frames = 0, skipped = 0;
    bool tailRead = false, untagged = true;
    for (uint64_t pos = start; pos < end;) {
        const uint8_t *h = w.at(pos, size_t(std::min<uint64_t>(4, end - pos)));
        const uint32_t length = end - pos >= 4 ? frameLength(h) : 0;
        if (length >= 4 && length <= end - pos) {
            if (frames++ == 0) {
                const size_t head = size_t(std::min<uint64_t>(length, Window::kSpan));
                reportEncoderHeader(w.at(pos, head), head, result.findings);
            }
            pos += length;
            continue;
        }
        // ID3v2 between frames, or appended after them with its footer.
        if (end - pos >= 10 && startsWith(h, "ID3")) {
            const uint8_t *t = w.at(pos, 10);
            const auto tag = id3v2Length(ByteView(t, 10));
            if (!tag || *tag > end - pos) throw FormatError("Damaged ID3v2 tag");
            count();
            reportId3v2(input, pos, *tag, result.findings);
            pieces.push_back({run, pos - run, {}});
            pos += *tag;
            run = pos;
            continue;
        }
        // Tags are only looked for once the frames stop, since audio bytes can spell a tag's
        // signature anywhere. A last frame cut short by the end of the file is audio too.
        const bool cutShort = length >= 4;
        if (!tailRead) {
            tailRead = true;
            const uint64_t tagged = endTags(input, w, pos, end, count, result.findings);
            untagged = tagged == end;
            end = tagged;
            if (pos >= end) break;
        }
        if (cutShort && untagged && length > end - pos && !nextFrame(w, pos + 1, end)) break;
        // Bytes that are not frames (zeros after a tag's declared size, a damaged download) are
        // left out, up to a bound; the frames resume after them or the stream ends there.
        const auto resume = nextFrame(w, pos + 1, end);
        const uint64_t stop = resume ? *resume : end;
        if (!resume && cutShort) throw FormatError("Truncated MPEG audio frame");
        if (stop - pos > CleanerLimits::maxMp3Resync) throw FormatError("Damaged MPEG audio stream");
        if (!zeros(w, pos, stop)) skipped += stop - pos;
        pieces.push_back({run, pos - run, {}});
        pos = run = stop;
    }
    if (skipped > 0) {
        result.findings.push_back({MetadataCategory::trailingData, "Bytes outside the MPEG audio frames", int64_t(skipped), true, {}});
    }
    if (frames == 0) throw FormatError("No MPEG audio frame found");
    pieces.push_back({run, end - run, {}});
    if (out) writePieces(input, pieces, *out);
    return result;
}

}  // namespace blanqo
