/*
 * Rebuilds a WAV file from an allowlist of chunks, for plain RIFF as well as the 64-bit RF64 and
 * BW64 forms. The main loop settles each chunk's real size first, then either adds its header and
 * body to the pieces or reports it as removed. The outer size depends on what was kept, so its
 * place is reserved at the start and filled in after the loop. Writing comes last, once the checks
 * here have passed, and is skipped for a null target.
 */
#include "features/cleaner/data/formats/audio/wav_handler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "features/cleaner/data/checked_math.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

using namespace audio;

// As a 32-bit size word this means that the real size is elsewhere (the ds64 chunk) or was never
// filled in.
constexpr uint32_t kLarge = 0xFFFFFFFF;

// Chunks not named here are left out, so an unknown chunk is dropped by default. Identifiers are
// four characters long, and their trailing spaces count.
bool kept(const std::string &id)
{
    static constexpr std::array<std::string_view, 7> kKept = {"fmt ", "data", "fact", "cue ", "smpl", "inst", "plst"};
    return std::find(kKept.begin(), kKept.end(), id) != kKept.end();
}

// Padding chunks are left out without a finding.
bool filler(const std::string &id) { return id == "JUNK" || id == "junk" || id == "PAD " || id == "FLLR" || id == "pad "; }

std::string infoKey(const std::string &id)
{
    static const std::pair<const char *, const char *> kNames[] = {
        {"INAM", "Title"},   {"IART", "Artist"},   {"ISFT", "Software"}, {"ICRD", "Creation date"},
        {"ICMT", "Comment"}, {"ICOP", "Copyright"}, {"IGNR", "Genre"},   {"IENG", "Engineer"},
        {"ITCH", "Technician"}, {"IPRD", "Album"}, {"ISBJ", "Subject"},  {"IKEY", "Keywords"},
    };
    for (const auto &[code, name] : kNames) {
        if (id == code) return name;
    }
    return id;
}

void reportList(ByteView b, const std::string &type, uint64_t length, std::vector<MetadataFinding> &findings)
{
    TagFindings tag(type == "INFO" ? "RIFF INFO list" : "LIST " + type, length);
    // Entries start after the 4-byte list type. Each takes 8 bytes of header, n bytes and a pad
    // byte when n is odd: n = 5 advances by 14. A missing final pad byte can put pos one past the
    // end, so pos is compared first to keep the unsigned subtraction from wrapping.
    for (size_t pos = 4; pos <= b.size() && b.size() - pos >= 8;) {
        const std::string id = fourcc(b, pos);
        const uint32_t n = u32le(b, pos + 4);
        // An entry that claims more bytes than are left ends the listing; the entries read so far
        // are still reported.
        if (n > b.size() - pos - 8) break;
        if (type == "INFO") {
            const std::string key = infoKey(id);
            tag.add(id == "ISFT" || id == "ITCH" ? MetadataCategory::device : tagCategory(key), key,
                    latin1Text(b, pos + 8, pos + 8 + n));
        } else if (type == "adtl" && n > 4 && (id == "labl" || id == "note")) {
            // The first 4 bytes of a label or note are the number of its cue point, so the text
            // starts 12 bytes after the entry's start and n must exceed 4.
            tag.add(MetadataCategory::comment, id, latin1Text(b, pos + 12, pos + 8 + n));
        }
        pos += 8 + size_t(n) + (n & 1);
    }
    tag.flush(findings, type == "INFO" || type == "adtl" ? MetadataCategory::comment : MetadataCategory::container);
}

void reportBext(ByteView b, uint64_t length, std::vector<MetadataFinding> &findings)
{
    TagFindings tag("Broadcast extension (bext)", length);
    const auto field = [&](const char *key, size_t at, size_t n) {
        // A field the chunk is too short to hold in full is skipped.
        if (b.size() < at + n) return;
        // Takes the text up to the first zero. The search stops at the field's end, since text
        // that fills its field has no terminator.
        const std::string value = latin1Text(b, at, at + size_t(std::find(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at + n), 0) - b.begin()) - at);
        if (!value.empty()) tag.add(key, value);
    };
    field("Description", 0, 256);
    field("Originator", 256, 32);
    field("OriginatorReference", 288, 32);
    field("OriginationDate", 320, 10);
    field("OriginationTime", 330, 8);
    // The coding history has no fixed length: it runs from offset 602 to the end of the chunk. The
    // bytes between 338 and 602 are not reported.
    if (b.size() > 602) {
        const std::string history = latin1Text(b, 602, b.size());
        if (!history.empty()) tag.add("CodingHistory", history);
    }
    tag.flush(findings, MetadataCategory::device);
}

// size is the payload, which bounds what is read; length is what the finding shows as removed,
// with the header and any pad byte counted in.
void reportChunk(const ByteSource &source, const std::string &id, uint64_t data, uint64_t size, uint64_t length,
                 std::vector<MetadataFinding> &findings)
{
    const auto body = [&](uint64_t limit) { return source.readSome(data, size_t(std::min<uint64_t>(size, limit))); };
    const auto text = [&](MetadataCategory category, const char *label) {
        const Bytes b = body(4096);
        findings.push_back({category, label, int64_t(length), true, {{id, utf8Text(b, 0, b.size())}}});
    };
    if (id == "LIST") {
        const Bytes b = body(CleanerLimits::maxAudioTagRead);
        // With fewer than 4 bytes there is no list type to read; the empty type still leads to a
        // finding for the chunk.
        reportList(b, b.size() >= 4 ? fourcc(b, 0) : "", length, findings);
    } else if (id == "bext") {
        const Bytes b = body(CleanerLimits::maxAudioTagRead);
        reportBext(b, length, findings);
    } else if (id == "id3 " || id == "ID3 ") {
        const Bytes b = body(CleanerLimits::maxAudioTagRead);
        readId3v2(b, length, findings);
    } else if (id == "_PMX") {
        findings.push_back({MetadataCategory::xmp, "XMP (_PMX)", int64_t(length), true, {}});
    } else if (id == "iXML") {
        text(MetadataCategory::comment, "iXML chunk");
    } else if (id == "axml") {
        text(MetadataCategory::comment, "axml chunk");
    } else if (id == "cart") {
        text(MetadataCategory::comment, "cart chunk");
    } else {
        findings.push_back({MetadataCategory::container, "RIFF chunk '" + id + "'", int64_t(length), true, {}});
    }
}

// Whether a chunk header that fits before `end` can start at `pos`: a printable identifier.
bool chunkAt(Window &w, uint64_t pos, uint64_t end)
{
    // Tests pos against end first, as the unsigned difference would otherwise wrap to a huge
    // value.
    if (pos > end || end - pos < 8) return false;
    const uint8_t *c = w.at(pos, 8);
    return c && std::all_of(c, c + 4, [](uint8_t b) { return b >= 0x20 && b < 0x7F; }) && le32At(c + 4) <= end - pos - 8;
}

Bytes chunkHeader(const char *id, uint32_t size)
{
    Bytes h(8);
    std::memcpy(h.data(), id, 4);
    putLe32(h.data() + 4, size);
    return h;
}

}  // namespace

HandlerResult WavHandler::run(const ByteSource &input, ByteTarget *out) const
{
    HandlerResult result;
    Window w(input);
    const uint64_t total = input.length();
    const uint8_t *h = w.at(0, 12);
    if (!h || std::memcmp(h + 8, "WAVE", 4) != 0) throw FormatError("Not a WAV file");
    const bool riff = std::memcmp(h, "RIFF", 4) == 0;
    const bool rf64 = std::memcmp(h, "RF64", 4) == 0 || std::memcmp(h, "BW64", 4) == 0;
    if (!riff && !rf64) throw FormatError("Not a WAV file");
    const Bytes magic(h, h + 4);

    uint64_t riffEnd = 8 + uint64_t(le32At(h + 4));
    uint64_t dataSize64 = 0;
    Bytes ds64;
    uint64_t pos = 12;
    if (rf64) {
        const uint8_t *c = w.at(12, 8);
        // The ds64 chunk must come first, at offset 12, because the sizes it holds are needed to
        // read the rest.
        if (!c || std::memcmp(c, "ds64", 4) != 0) throw FormatError("RF64 file without ds64 chunk");
        const uint32_t size = le32At(c + 4);
        // 28 bytes hold three 64-bit values and a 32-bit table count. The chunk's body starts at
        // offset 20.
        if (size < 28 || size > 1024 || size > total - 20) throw FormatError("Damaged ds64 chunk");
        ds64 = input.readExactly(20, size);
        // The stored size leaves out the first 8 bytes of the file. A value near the 64-bit limit
        // would wrap when they are added, hence the checked sum.
        riffEnd = checkedAdd(le64At(ds64.data()), 8, "Damaged ds64 chunk");
        dataSize64 = le64At(ds64.data() + 8);
        pos = 20 + uint64_t(size) + (size & 1);
    }
    // Streaming writers leave the size at 0xFFFFFFFF and recorders often get it wrong by a few
    // bytes: the file's end then bounds the chunks.
    if (riffEnd > total) riffEnd = total;

    // The second piece reserves 8 bytes for the size word and "WAVE", filled in after the loop
    // when the kept size is known.
    std::vector<Piece> pieces{{0, 0, magic}, {0, 0, Bytes(8)}};
    if (rf64) {
        pieces.push_back({0, 0, chunkHeader("ds64", uint32_t(ds64.size()))});
        pieces.push_back({0, 0, ds64});
        if (ds64.size() & 1) pieces.push_back({0, 0, Bytes{0}});
    }
    // Index of the ds64 body, one further back when a pad byte was added: 28 bytes give 4 pieces
    // and 29 give 5, and both give index 3. It has a meaning for RF64 alone.
    const size_t ds64Piece = pieces.size() - (ds64.size() & 1 ? 2 : 1);
    bool fmt = false, data = false;
    for (size_t count = 0; riffEnd - pos >= 8; ++count) {
        if (count >= CleanerLimits::maxRiffChunks) throw FormatError("Too many chunks in the WAV file");
        const uint8_t *c = w.at(pos, 8);
        if (!c) throw FormatError("Truncated WAV chunk");
        const std::string id = fourcc(ByteView(c, 8), 0);
        const uint32_t size32 = le32At(c + 4);
        uint64_t size = size32;
        if (rf64 && size32 == kLarge && id == "data") size = dataSize64;
        // A chunk past a RIFF size that the file still holds means the size is wrong, not the chunk.
        if (size > riffEnd - pos - 8 && size <= total - pos - 8) riffEnd = total;
        // A zero size is believed when a plausible chunk header follows, as the data chunk is then
        // really empty. Otherwise the sound is taken to run to the end of the RIFF area.
        if (id == "data" && !rf64 && (size32 == kLarge || (size32 == 0 && !chunkAt(w, pos + 8, riffEnd)))) {
            size = riffEnd - pos - 8;  // written to a pipe or by a recorder that never came back to it
        }
        // A cut download or recording: its sound runs to the end, a cut tag is left out.
        const bool cut = size > riffEnd - pos - 8;
        // Shortened sound passes the size check further down. Any other kept chunk that is cut
        // keeps its declared size and is refused there, since half a format or cue chunk is of no
        // use.
        if (cut && id == "data") size = riffEnd - pos - 8;
        if (cut && !kept(id)) {
            if (!filler(id)) reportChunk(input, id, pos + 8, riffEnd - pos - 8, riffEnd - pos, result.findings);
            // A cut chunk reaches to the end, so nothing can follow it.
            break;
        }
        if (size > riffEnd - pos - 8) throw FormatError("WAV chunk runs past the end of the file");
        // The pad byte of an odd chunk is often missing, at the very end or before the next chunk.
        uint64_t padded = std::min<uint64_t>(size + (size & 1), riffEnd - pos - 8);
        // For an odd size of 5 the next header is expected at pos + 14. If none is there but one
        // is found at pos + 13, the writer left out the pad byte, and skipping it would misalign
        // every later chunk.
        if (padded != size && !chunkAt(w, pos + 8 + padded, riffEnd) && chunkAt(w, pos + 8 + size, riffEnd)) padded = size;
        const uint64_t length = 8 + padded;
        if (kept(id)) {
            if (id == "fmt ") fmt = true;
            if (id == "data") data = true;
            Bytes header(c, c + 8);
            // The size may have been corrected above, so the header copy must be updated to match
            // the body. In RF64 the 0xFFFFFFFF word stays, because it refers the reader to ds64.
            if (!rf64 || size32 != kLarge) putLe32(header.data() + 4, uint32_t(size));
            pieces.push_back({0, 0, std::move(header)});
            pieces.push_back({pos + 8, size, {}});
            // The body piece covers exactly size bytes, so the pad is written here, even where the
            // input lacked it.
            if (size & 1) pieces.push_back({0, 0, Bytes{0}});
        } else if (!filler(id)) {
            reportChunk(input, id, pos + 8, size, length, result.findings);
        }
        pos += length;
    }
    if (!fmt || !data) throw FormatError("WAV file without fmt or data chunk");
    // These bytes were not added to the pieces; the finding tells the user that they are left out.
    if (riffEnd < total) {
        result.findings.push_back({MetadataCategory::trailingData, "Data after the RIFF chunk", int64_t(total - riffEnd), true, {}});
    }

    // Starts at 4 for "WAVE" and skips the first two pieces, which hold the magic and the size
    // word. A 16-byte fmt and 1000 bytes of data give 4 + 24 + 1008 = 1036.
    uint64_t body = 4;
    for (size_t i = 2; i < pieces.size(); ++i) body += pieces[i].literal.empty() ? pieces[i].length : pieces[i].literal.size();
    // The size word and "WAVE" form the 8 bytes after the magic; RF64 keeps its sizes in ds64.
    if (!rf64 && body > kLarge) throw UnsupportedContent("WAV audio too large for a RIFF file");
    putLe32(pieces[1].literal.data(), rf64 ? kLarge : uint32_t(body));
    std::memcpy(pieces[1].literal.data() + 4, "WAVE", 4);
    // Overwrites the first 8 bytes of the ds64 body, the 64-bit RIFF size, since dropped chunks
    // make the old value too large.
    if (rf64) putLe64(pieces[ds64Piece].literal.data(), body);
    if (out) writePieces(input, pieces, *out);
    return result;
}

}  // namespace blanqo
