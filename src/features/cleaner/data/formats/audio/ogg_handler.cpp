/*
 * Rewrites Ogg Vorbis and Opus streams page by page, taking one chained stream on each pass of the
 * main loop. The first page is passed on, the header packets are gathered from the following pages
 * and laid out anew with a stripped comment packet, and the audio pages are then copied through.
 * The new headers may need a different number of pages, so PageWriter renumbers and re-checksums
 * each page it handles. Output is appended as the input is read, so an error found late leaves
 * earlier pages already in the target; a null target runs the same checks and only reports.
 */
#include "features/cleaner/data/formats/audio/ogg_handler.h"

#include <array>
#include <cstring>
#include <string>

#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

using namespace audio;

constexpr uint8_t kContinued = 1, kFirst = 2, kLast = 4;
constexpr size_t kHeaderLength = 27;

// One whole page held in memory. The lacing table starts right after the fixed header, with one
// byte per segment, and the body follows it.
struct Page {
    Bytes bytes;
    uint8_t flags = 0;
    uint32_t serial = 0;
    size_t segments = 0;

    const uint8_t *lacing() const { return bytes.data() + kHeaderLength; }
    size_t bodyStart() const { return kHeaderLength + segments; }
};

Page readPage(const ByteSource &source, Window &w, uint64_t pos)
{
    const uint8_t *h = w.at(pos, kHeaderLength);
    if (!h) throw FormatError("Truncated Ogg page");
    if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) throw FormatError("Damaged Ogg page");
    Page page;
    page.flags = h[5];
    page.serial = le32At(h + 14);
    page.segments = h[26];
    const uint8_t *lacing = w.at(pos + kHeaderLength, page.segments);
    if (!lacing) throw FormatError("Truncated Ogg page");
    size_t body = 0;
    // The body length is the sum of the lacing values: a table of 255, 10 means 265 bytes, so the
    // page is 27 + 2 + 265 = 294 bytes long.
    for (size_t i = 0; i < page.segments; ++i) body += lacing[i];
    const size_t length = kHeaderLength + page.segments + body;
    if (length > source.length() - pos) throw FormatError("Truncated Ogg page");
    page.bytes = source.readExactly(pos, length);
    // The input must match its old checksum before a new one is written over it; otherwise damage
    // would be passed on with a valid checksum.
    if (le32At(page.bytes.data() + 22) != OggHandler::pageCrc(page.bytes)) throw FormatError("Ogg page checksum mismatch");
    return page;
}

// Writes pages with consecutive sequence numbers and fresh checksums.
class PageWriter {
public:
    explicit PageWriter(ByteTarget *out) : out_(out) {}
    // Must be called before the first page of each chained stream, since page numbers start at 0
    // again there.
    void startLink() { sequence_ = 0; }
    // Changes the caller's page in place. The sequence number goes in first because the checksum
    // covers it.
    void write(Bytes &page)
    {
        putLe32(page.data() + 18, sequence_++);
        putLe32(page.data() + 22, OggHandler::pageCrc(page));
        if (out_) out_->append(page);
    }

    // Lays packets out on new pages: granule 0 where a packet ends, -1 on a page that only
    // carries the middle of one.
    void writePackets(const std::vector<Bytes> &packets, uint32_t serial)
    {
        std::vector<uint8_t> lacing;
        Bytes body;
        bool continued = false, packetEnds = false;
        const auto flush = [&](bool nextContinues) {
            Bytes page(kHeaderLength + lacing.size(), 0);
            std::memcpy(page.data(), "OggS", 4);
            page[5] = continued ? kContinued : 0;
            // The field is 0 if any packet ended on this page; all bits set is the marker for a
            // page on which none did.
            putLe64(page.data() + 6, packetEnds ? 0 : ~uint64_t(0));
            putLe32(page.data() + 14, serial);
            page[26] = uint8_t(lacing.size());
            std::copy(lacing.begin(), lacing.end(), page.begin() + kHeaderLength);
            page.insert(page.end(), body.begin(), body.end());
            write(page);
            lacing.clear();
            body.clear();
            continued = nextContinues;
            packetEnds = false;
        };
        for (const Bytes &packet : packets) {
            size_t done = 0;
            for (;;) {
                // A packet ends at the first lacing value below 255, so one whose size is a
                // multiple of 255 needs a closing 0: 510 bytes give 255, 255, 0. The loop yields
                // that empty piece by itself, and an empty packet gets a single 0.
                const size_t piece = std::min<size_t>(255, packet.size() - done);
                lacing.push_back(uint8_t(piece));
                body.insert(body.end(), packet.begin() + ptrdiff_t(done), packet.begin() + ptrdiff_t(done + piece));
                done += piece;
                const bool ends = piece < 255;
                if (ends) packetEnds = true;
                // A page holds at most 255 segments. A packet of 65025 bytes fills one exactly, so
                // that page goes out with no packet end and the closing 0 lands on the next page,
                // which is marked as continued.
                if (lacing.size() == 255) flush(!ends);
                if (ends) break;
            }
        }
        // Sends out the partly filled page, so that the audio after the headers starts on a page
        // of its own.
        if (!lacing.empty()) flush(false);
    }

private:
    ByteTarget *out_;
    uint32_t sequence_ = 0;
};

// Builds a comment packet with no comments: magic, vendor length, vendor, a comment count of 0
// and, for Vorbis, the framing bit. An Opus packet with a 7-byte vendor takes 8 + 4 + 7 + 4 = 23
// bytes.
Bytes vendorOnly(std::string_view magic, const std::string &vendor, bool framingBit)
{
    Bytes packet(magic.begin(), magic.end());
    Bytes field(4);
    putLe32(field.data(), uint32_t(vendor.size()));
    packet.insert(packet.end(), field.begin(), field.end());
    packet.insert(packet.end(), vendor.begin(), vendor.end());
    putLe32(field.data(), 0);
    packet.insert(packet.end(), field.begin(), field.end());
    if (framingBit) packet.push_back(1);
    return packet;
}

}  // namespace

uint32_t OggHandler::pageCrc(ByteView page)
{
    // Built once, on first use. Each entry is the effect of one byte entering at the top of the
    // register, matching the left-shifting loop below.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        // Skipping the stored value lets the same function check a page that was read and compute
        // the checksum of one about to be written.
        const uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];  // the checksum field counts as zero
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

HandlerResult OggHandler::run(const ByteSource &input, ByteTarget *out) const
{
    HandlerResult result;
    Window w(input);
    PageWriter writer(out);
    const uint64_t total = input.length();
    uint64_t pos = 0;
    while (pos < total) {
        // The identification header sits alone on the stream's first page.
        Page first = readPage(input, w, pos);
        pos += first.bytes.size();
        if (!(first.flags & kFirst)) throw FormatError("Ogg stream without a first page");
        const size_t bodyLength = first.bytes.size() - first.bodyStart();
        // A final lacing value of 255 would mean that the packet runs on to the next page.
        // Together with the loop further down, which allows no smaller value before the last, this
        // makes the body exactly one packet.
        if (first.segments == 0 || first.lacing()[first.segments - 1] == 255) throw FormatError("Damaged Ogg identification header");
        const ByteView id(first.bytes.data() + first.bodyStart(), bodyLength);
        const bool vorbis = id.size() >= 7 && std::memcmp(id.data(), "\x01vorbis", 7) == 0;
        const bool opus = id.size() >= 8 && std::memcmp(id.data(), "OpusHead", 8) == 0;
        if (!vorbis && !opus) throw UnsupportedContent("Only Ogg Vorbis and Opus audio can be cleaned");
        for (size_t i = 0; i + 1 < first.segments; ++i) {
            if (first.lacing()[i] < 255) throw FormatError("Damaged Ogg identification header");
        }
        const uint32_t serial = first.serial;
        writer.startLink();
        writer.write(first.bytes);

        // Vorbis has a comment and a setup packet after the identification header, Opus just the
        // comment packet.
        const size_t needed = vorbis ? 2 : 1;
        std::vector<Bytes> packets;
        Bytes packet;
        size_t held = 0;
        while (packets.size() < needed) {
            if (pos >= total) throw FormatError("Truncated Ogg headers");
            Page page = readPage(input, w, pos);
            pos += page.bytes.size();
            if (page.serial != serial) {
                if (page.flags & kFirst) throw UnsupportedContent("Multiplexed Ogg streams are not supported");
                throw FormatError("Damaged Ogg stream");
            }
            // A packet still open has at least one 255-byte piece in it, so a non-empty buffer
            // means the next page must be marked as continued, and an empty one that it must not.
            if ((page.flags & (kFirst | kLast)) || bool(page.flags & kContinued) != !packet.empty()) {
                throw FormatError("Damaged Ogg headers");
            }
            // Counts whole pages, so a packet that never ends cannot make the buffers grow without
            // bound.
            held += page.bytes.size();
            if (held > CleanerLimits::maxOggHeaderBytes) throw UnsupportedContent("Ogg comment header too large to clean");
            size_t at = page.bodyStart();
            for (size_t i = 0; i < page.segments; ++i) {
                // The last header packet must end its page. Any further segment would be audio,
                // which the rebuilt header pages have no place for.
                if (packets.size() == needed) throw UnsupportedContent("Ogg pages mixing headers and audio are not supported");
                const uint8_t n = page.lacing()[i];
                packet.insert(packet.end(), page.bytes.begin() + ptrdiff_t(at), page.bytes.begin() + ptrdiff_t(at + n));
                at += n;
                if (n < 255) packets.push_back(std::move(packet)), packet.clear();
            }
        }

        const Bytes &comment = packets[0];
        const std::string_view magic = vorbis ? std::string_view("\x03vorbis", 7) : std::string_view("OpusTags", 8);
        if (comment.size() < magic.size() || std::memcmp(comment.data(), magic.data(), magic.size()) != 0) {
            throw FormatError("Damaged Ogg comment header");
        }
        if (vorbis && (packets[1].size() < 7 || std::memcmp(packets[1].data(), "\x05vorbis", 7) != 0)) {
            throw FormatError("Damaged Vorbis setup header");
        }
        TagFindings tags(vorbis ? "Vorbis comment" : "Opus tags", comment.size());
        // A FormatError from here is not caught, unlike in the FLAC handler: the vendor string is
        // needed to build the new packet, so a damaged comment header refuses the file.
        const std::string vendor = readVorbisComments(comment, magic.size(), tags);
        const Bytes cleaned = vendorOnly(magic, vendor, vorbis);
        // A packet that already equals its stripped form yields no tag finding, so cleaning a
        // cleaned file does not report the tags again. This has to come before packets[0] is
        // replaced, because comment refers to that element.
        if (comment != cleaned) tags.flush(result.findings);
        if (!vendor.empty()) {
            result.findings.push_back({MetadataCategory::device, vorbis ? "Vorbis encoder (kept)" : "Opus encoder (kept)", 0,
                                       false, {{"Vendor", clipText(vendor)}}});
        }
        packets[0] = cleaned;
        writer.writePackets(packets, serial);

        // Audio pages up to the stream's last page; another stream may be chained after it.
        while (pos < total) {
            Page page = readPage(input, w, pos);
            // A new first page is accepted only after this stream's last page has been seen;
            // before that it would mean interleaved streams.
            if (page.serial != serial || (page.flags & kFirst)) {
                if (page.flags & kFirst) throw UnsupportedContent("Multiplexed Ogg streams are not supported");
                throw FormatError("Damaged Ogg stream");
            }
            pos += page.bytes.size();
            writer.write(page.bytes);
            // Returns to the outer loop, which expects a first page next. A stream that stops at
            // the end of the file without a last page is accepted too.
            if (page.flags & kLast) break;
        }
    }
    if (total == 0) throw FormatError("Not an Ogg file");
    return result;
}

}  // namespace blanqo
