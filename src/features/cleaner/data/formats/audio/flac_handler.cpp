/*
 * Walks a FLAC stream's metadata blocks once, building a list of pieces to keep and a list of
 * findings to report. A piece is either literal bytes made here or a range of the input, and the
 * list order is the output order. Nothing is written until the whole structure has been checked,
 * so the format errors thrown here leave the target untouched; a null target gives the findings
 * alone. Dropping blocks can remove the one that carried the "last block" flag, so the kept
 * headers are patched before writing.
 */
#include "features/cleaner/data/formats/audio/flac_handler.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

using namespace audio;

enum BlockType : uint8_t { streamInfo = 0, padding = 1, application = 2, seekTable = 3, vorbisComment = 4, cueSheet = 5, picture = 6 };

void reportComments(ByteView block, uint64_t length, std::vector<MetadataFinding> &findings)
{
    // The length passed in is that of the whole block with its header, while the bytes may be a
    // shorter, capped read; the finding therefore states what is really removed.
    TagFindings tag("FLAC Vorbis comment", length);
    try {
        readVorbisComments(block, 0, tag);
    } catch (const FormatError &) {
        // A damaged comment block is removed all the same; what was read is reported.
    }
    tag.flush(findings);
}

void reportPicture(ByteView b, uint64_t length, std::vector<MetadataFinding> &findings)
{
    MetadataFinding f{MetadataCategory::thumbnail, "FLAC picture", int64_t(length), true, {}};
    const ByteRange r(b, "");
    // After the 4-byte picture type come the MIME length, the MIME text, the description length
    // and the description. With "image/png" (9 bytes) desc is 17, and with an empty description
    // dims is 21. Each length is checked before it is used as an offset, and a block cut short
    // still gives a finding with fewer details.
    if (r.has(0, 8)) {
        const uint32_t mimeLength = r.u32be(4);
        if (r.has(8, uint64_t(mimeLength) + 4)) {
            const size_t desc = 8 + size_t(mimeLength);
            const uint32_t descLength = r.u32be(desc);
            std::string value = latin1Text(b, 8, desc);
            // The 20 bytes are the five 32-bit fields after the description; width and height are
            // the first two.
            if (r.has(desc + 4, uint64_t(descLength) + 20)) {
                const size_t dims = desc + 4 + descLength;
                value += ", " + std::to_string(r.u32be(dims)) + "x" + std::to_string(r.u32be(dims + 4));
                const std::string text = utf8Text(b, desc + 4, dims);
                if (!text.empty()) f.entries.push_back({"Description", text});
            }
            // Goes in front because its text is complete only after the dimensions are read, by
            // which time the description may already be in the list.
            f.entries.insert(f.entries.begin(), {"Picture", value});
        }
    }
    findings.push_back(std::move(f));
}

void reportCueSheet(ByteView b, std::vector<MetadataFinding> &findings)
{
    // A cue sheet names the disc (its catalogue number) and the track layout, not a person.
    MetadataFinding f{MetadataCategory::container, "FLAC cue sheet (kept)", 0, false, {}};
    if (b.size() >= 128) {
        // The number fills up to 128 bytes and is padded with zeros. When there is no zero the
        // search stops at 128, so a full field is taken whole.
        const std::string catalog = latin1Text(b, 0, size_t(std::find(b.begin(), b.begin() + 128, 0) - b.begin()));
        if (!catalog.empty()) f.entries.push_back({"Media catalog number", catalog});
    }
    findings.push_back(std::move(f));
}

}  // namespace

HandlerResult FlacHandler::run(const ByteSource &input, ByteTarget *out) const
{
    HandlerResult result;
    Window w(input);
    const uint64_t total = input.length();
    uint64_t pos = 0;
    if (const uint8_t *h = w.at(0, 10); h && std::memcmp(h, "ID3", 3) == 0) {
        const auto length = id3v2Length(ByteView(h, 10));
        if (!length || *length > total) throw FormatError("Damaged ID3v2 tag");
        reportId3v2(input, 0, *length, result.findings);
        pos = *length;
    }
    const uint8_t *magic = w.at(pos, 4);
    if (!magic || std::memcmp(magic, "fLaC", 4) != 0) throw FormatError("Not a FLAC file");
    pos += 4;

    std::vector<Piece> pieces{{0, 0, Bytes{'f', 'L', 'a', 'C'}}};
    // Index in pieces of the latest kept block header. The check that block 0 is the stream info
    // makes it point at a real header once the loop ends, not at the "fLaC" literal.
    size_t lastHeader = 0;
    bool last = false;
    for (size_t count = 0; !last; ++count) {
        if (count >= CleanerLimits::maxFlacBlocks) throw FormatError("Too many FLAC metadata blocks");
        const uint8_t *h = w.at(pos, 4);
        if (!h) throw FormatError("Truncated FLAC metadata");
        // The top bit marks the last metadata block and the low seven bits give the type; the
        // length is 24 bits, big-endian, and leaves out these four bytes.
        last = h[0] & 0x80;
        const uint8_t type = h[0] & 0x7F;
        const uint32_t length = uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3];
        if (length > total - pos - 4) throw FormatError("FLAC metadata block runs past the end of the file");
        if (count == 0 && (type != streamInfo || length != 34)) throw FormatError("FLAC stream info missing");
        if (count > 0 && type == streamInfo) throw FormatError("Second FLAC stream info block");
        if (type == 127) throw FormatError("Damaged FLAC metadata block");
        const uint64_t body = pos + 4;
        const uint64_t blockLength = 4 + uint64_t(length);
        const auto readBody = [&] {
            return input.readSome(body, size_t(std::min<uint64_t>(length, CleanerLimits::maxAudioTagRead)));
        };
        switch (type) {
        case streamInfo:
        case seekTable:
        case cueSheet:
            if (type == cueSheet) reportCueSheet(readBody(), result.findings);
            // Header and body are separate pieces: the header is a copy so that its flag can be
            // changed later, while the body stays a range of the input. Seek points count from the
            // first audio frame, so removing blocks before it does not upset them.
            lastHeader = pieces.size();
            pieces.push_back({0, 0, Bytes(h, h + 4)});
            pieces.push_back({body, length, {}});
            break;
        case padding:
            break;
        case vorbisComment:
            reportComments(readBody(), blockLength, result.findings);
            break;
        // The text fields precede the image data, so the first 64 KiB are enough for ordinary
        // pictures and the image need not be loaded.
        case picture:
            reportPicture(input.readSome(body, size_t(std::min<uint32_t>(length, 65536))), blockLength, result.findings);
            break;
        case application: {
            const Bytes id = input.readSome(body, 4);
            result.findings.push_back({MetadataCategory::container, "FLAC application block", int64_t(blockLength), true,
                                       {{"Application", id.size() == 4 ? fourcc(id, 0) : "?"}}});
            break;
        }
        default:
            result.findings.push_back({MetadataCategory::container, "FLAC metadata block " + std::to_string(type),
                                       int64_t(blockLength), true, {}});
        }
        pos += blockLength;
    }
    // If the flagged block was dropped, the last kept header must take over its flag, or a reader
    // would go on to parse audio frames as metadata. With stream info followed by a final comment
    // block, the stream info header changes from 0x00 to 0x80.
    pieces[lastHeader].literal[0] |= 0x80;
    for (size_t i = 1; i < pieces.size(); ++i) {
        if (i != lastHeader && !pieces[i].literal.empty()) pieces[i].literal[0] &= 0x7F;
    }
    // Some taggers append ID3v1 tags after the frames, where no FLAC reader looks. Their text
    // fields tell them from frame bytes that happen to spell "TAG".
    uint64_t end = total;
    // Works backwards, since tags can be stacked. The extra 2 bytes leave room for a frame's sync
    // code, so a tag is not taken when nothing would remain before it.
    for (int tags = 0; end - pos >= 128 + 2; ++tags) {
        const uint8_t *t = w.at(end - 128, 128);
        // Bytes 126 and 127 are left out of the text test because they can hold the track number
        // and genre as binary values.
        if (!t || std::memcmp(t, "TAG", 3) != 0 || !std::all_of(t + 3, t + 126, [](uint8_t c) { return c == 0 || c >= 0x20; })) break;
        if (tags >= CleanerLimits::maxTrailingId3v1) throw FormatError("Too many ID3v1 tags after the FLAC frames");
        reportId3v1(t, result.findings);
        end -= 128;
    }
    // A file that ends after its metadata is accepted, with no audio piece. Otherwise the next two
    // bytes must be 0xFFF8 or 0xFFF9; the bit masked out is the blocking strategy, which may be
    // either.
    if (pos < end) {
        const uint8_t *sync = w.at(pos, 2);
        if (!sync || sync[0] != 0xFF || (sync[1] & 0xFE) != 0xF8) throw FormatError("No FLAC audio frame after the metadata");
        pieces.push_back({pos, end - pos, {}});
    }
    if (out) writePieces(input, pieces, *out);
    return result;
}

}  // namespace blanqo
