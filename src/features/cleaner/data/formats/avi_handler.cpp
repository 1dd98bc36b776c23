/*
 * Walks the top-level chunks of an AVI once, records findings and sorts the chunks into `kept`
 * views and `removed` ranges, while chunks to overwrite inside the header list go to `blanked`.
 * These offsets refer to the input, so the output is put together only after the walk, when the
 * removals are known and absolute positions in the header can be corrected. Edits are made in a
 * copy of the header list; other chunks are borrowed from the input unchanged. Without a sink,
 * `process` ends after the analysis.
 */
#include "features/cleaner/data/formats/avi_handler.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/domain/handler_result.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {


// An id that is not in the table is returned as it is, so unlisted INFO fields still appear in the
// findings under their FourCC.
std::string infoName(const std::string &id)
{
    static const std::pair<const char *, const char *> kNames[] = {
        {"INAM", "Title"},    {"IART", "Artist"},    {"ISFT", "Software"}, {"ICRD", "Creation date"},
        {"ICMT", "Comment"},  {"ICOP", "Copyright"}, {"IGNR", "Genre"},    {"ISRC", "Source"},
        {"IENG", "Engineer"},
    };
    for (const auto &[code, name] : kNames) {
        if (id == code) return name;
    }
    return id;
}

uint64_t u64le(ByteView bytes, size_t pos)
{
    // The upper half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return uint64_t(u32le(bytes, pos)) | (uint64_t(u32le(bytes, pos + 4)) << 32);
}

void putU64le(Bytes &bytes, size_t pos, uint64_t value)
{
    for (int i = 0; i < 8; ++i) bytes[pos + size_t(i)] = uint8_t(value >> (8 * i));
}

// A range of the input that is left out of the output, padding byte included. Its offset counts
// from the start of the file, like the index positions it is compared with.
struct Removed {
    uint64_t offset;
    uint64_t length;
};

// A chunk that stays in place as JUNK of the same size: its FourCC and its data are overwritten.
struct Blanked {
    // Position of the FourCC in the whole input, not in the header copy; `process` subtracts the
    // start of the header list before it writes.
    size_t offset;
    size_t dataLength;
};

// The printable runs of binary vendor data (maker, model, serial number), as one line.
std::string printableRuns(ByteView bytes, size_t start, size_t end)
{
    // Shorter runs are mostly chance hits in binary data: "ABCDE" 00 "XY" 00 "1234" gives "ABCDE
    // 1234".
    constexpr size_t kShortestRun = 4;
    std::string out, run;
    const auto flush = [&] {
        if (run.size() >= kShortestRun) out += (out.empty() ? "" : " ") + run;
        run.clear();
    };
    for (size_t i = start; i < end && out.size() <= CleanerLimits::maxVideoText; ++i) {
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {
            run += char(bytes[i]);
        } else {
            flush();
        }
    }
    // A run that reaches the end of the data has met no unprintable byte that would have flushed
    // it.
    flush();
    return clipText(out);
}

MetadataFinding infoListFinding(ByteView bytes, size_t data, size_t dataEnd, uint64_t length)
{
    MetadataFinding f{MetadataCategory::container, "LIST INFO", int64_t(length), true, {}};
    // The list type takes the first 4 bytes, so callers pass only lists of at least that size;
    // with less, `dataEnd - sub` would wrap around.
    for (size_t sub = data + 4; dataEnd - sub >= 8 && f.entries.size() < CleanerLimits::maxAviInfoEntries;) {
        const uint32_t n = u32le(bytes, sub + 4);
        if (n > dataEnd - sub - 8) break;
        f.entries.push_back({infoName(fourcc(bytes, sub)), latin1Text(bytes, sub + 8, sub + 8 + n)});
        sub += 8 + size_t(n) + (n & 1);
        // An odd-sized last entry without its padding byte puts `sub` one past `dataEnd`, and the
        // subtraction in the loop condition would then wrap.
        if (sub > dataEnd) break;
    }
    return f;
}

// The header list keeps its layout, since players index into it: the capture date (IDIT), the
// stream vendor data (strd: camera make and serial numbers), stream names (strn) and INFO lists
// become JUNK in place.
// A sub-chunk that runs past its list ends the walk, as players stop there too.
void examineHeader(ByteView bytes, size_t from, size_t to, HandlerResult &result, std::vector<Blanked> &blanked,
                   bool inStream)
{
    for (size_t pos = from; to >= 8 && pos <= to - 8;) {
        const std::string id = fourcc(bytes, pos);
        const uint32_t size = u32le(bytes, pos + 4);
        if (size > to - pos - 8) return;
        const size_t data = pos + 8;
        const size_t dataEnd = data + size;
        // The padding byte may be missing at the end of the list, so the length is cut to what is
        // there: size 5 gives 14 with padding and 13 without.
        const uint64_t length = std::min<uint64_t>(8 + uint64_t(size) + (size & 1), to - pos);
        const bool list = id == "LIST" && size >= 4;
        // The nested call sets `inStream`, which keeps a "strl" inside a "strl" from being
        // entered, so the recursion goes one level deep.
        if (list && !inStream && startsWithAscii(bytes, int64_t(data), "strl")) {
            examineHeader(bytes, data + 4, dataEnd, result, blanked, true);
        } else if (list && startsWithAscii(bytes, int64_t(data), "INFO")) {
            result.findings.push_back(infoListFinding(bytes, data, dataEnd, length));
            blanked.push_back({pos, size});
        } else if (id == "IDIT") {
            const std::string date = latin1Text(bytes, data, dataEnd);
            result.findings.push_back({MetadataCategory::dateTime, "IDIT", int64_t(length), true, {{"IDIT", date}}});
            blanked.push_back({pos, size});
        } else if (id == "strn" && inStream) {
            result.findings.push_back({MetadataCategory::comment, "strn", int64_t(length), true,
                                       {{"Stream name", latin1Text(bytes, data, dataEnd)}}});
            blanked.push_back({pos, size});
        } else if (id == "strd") {
            MetadataFinding f{MetadataCategory::device, "strd", int64_t(length), true, {}};
            const std::string text = printableRuns(bytes, data, dataEnd);
            if (!text.empty()) f.entries.push_back({"strd", text});
            result.findings.push_back(std::move(f));
            blanked.push_back({pos, size});
        }
        pos = data + size + (size & 1);
    }
}

// The OpenDML super index ("indx" of type AVI_INDEX_OF_INDEXES in each stream list) holds
// absolute file positions of the "ix##" chunks inside "movi"; removing a chunk before them
// moves them, so those positions move by the bytes removed before each one. Returns whether
// anything changed.
bool shiftSuperIndexes(Bytes &hdrl, const std::vector<Removed> &removed)
{
    const auto shiftFor = [&](uint64_t offset) {
        uint64_t shift = 0;
        // Only ranges that end at or before the position count: with 200 bytes removed at 4096, a
        // position of 10000 becomes 9800 and one of 2000 stays.
        for (const Removed &r : removed)
            if (r.offset + r.length <= offset) shift += r.length;
        return shift;
    };
    bool changed = false;
    // The view looks into `hdrl` itself. It stays valid during the edits because `putU64le`
    // overwrites bytes in place and never resizes the vector.
    const ByteView view(hdrl.data(), hdrl.size());
    // hdrl is "LIST", size, "hdrl", then its chunks; stream lists are one level down.
    const auto walk = [&](size_t from, size_t to, auto &&self) -> void {
        for (size_t pos = from; to >= 8 && pos <= to - 8;) {
            const std::string id = fourcc(view, pos);
            const uint32_t size = u32le(view, pos + 4);
            if (size > to - pos - 8) return;
            const size_t data = pos + 8;
            if (id == "LIST" && size >= 4 && startsWithAscii(view, int64_t(data), "strl")) {
                self(data + 4, data + size, self);
            } else if (id == "indx" && size >= 24 && view[data + 3] == 0 && view[data] == 4 && view[data + 1] == 0) {
                // A super index has a 24-byte header followed by 16-byte entries, each starting
                // with a 64-bit position. The declared count is also bounded by the chunk size: a
                // size of 56 has room for two entries, whatever the count says.
                const uint32_t entries = u32le(view, data + 4);
                for (uint64_t i = 0; i < entries && 24 + (i + 1) * 16 <= size; ++i) {
                    const size_t at = data + 24 + size_t(i) * 16;
                    const uint64_t offset = u64le(view, at);
                    const uint64_t shift = offset ? shiftFor(offset) : 0;
                    if (shift && shift <= offset) {
                        putU64le(hdrl, at, offset - shift);
                        changed = true;
                    }
                }
            }
            pos = data + size + (size & 1);
        }
    };
    if (hdrl.size() >= 12) walk(12, hdrl.size(), walk);
    return changed;
}

}  // namespace

HandlerResult AviHandler::process(ByteView bytes, const CleanOptions &, ByteSink *out) const
{
    if (bytes.size() < 12 || !startsWithAscii(bytes, 0, "RIFF") || !startsWithAscii(bytes, 8, "AVI ")) {
        throw FormatError("Not an AVI");
    }
    // The RIFF size leaves out the 8 bytes of "RIFF" and the size field itself. A size that
    // reaches past the file is cut to the file's end.
    const size_t riffEnd = size_t(std::min<uint64_t>(uint64_t(u32le(bytes, 4)) + 8, bytes.size()));
    HandlerResult result;
    std::vector<ByteView> kept;
    std::vector<Removed> removed;
    std::vector<Blanked> blanked;
    size_t bodySize = 0;
    for (size_t pos = 12; riffEnd >= 8 && pos <= riffEnd - 8;) {
        const std::string id = fourcc(bytes, pos);
        const uint32_t size = u32le(bytes, pos + 4);
        const size_t data = pos + 8;
        // A chunk that overruns the RIFF is refused here, whereas `examineHeader` merely ends its
        // walk.
        if (size > riffEnd - data) throw FormatError("Truncated AVI");
        const size_t dataEnd = data + size;
        const uint64_t length = 8 + uint64_t(size) + (size & 1);
        const size_t end = size_t(std::min<uint64_t>(pos + length, riffEnd));

        if (id == "LIST" && size >= 4 && startsWithAscii(bytes, int64_t(data), "INFO")) {
            result.findings.push_back(infoListFinding(bytes, data, dataEnd, length));
            removed.push_back({pos, end - pos});
        } else if (id == "IDIT") {
            result.findings.push_back({MetadataCategory::dateTime, "IDIT", int64_t(length), true,
                                       {{"IDIT", latin1Text(bytes, data, dataEnd)}}});
            removed.push_back({pos, end - pos});
        } else {
            if (id == "LIST" && size >= 4 && startsWithAscii(bytes, int64_t(data), "hdrl")) {
                examineHeader(bytes, data + 4, dataEnd, result, blanked, false);
            }
            kept.push_back(bytes.subspan(pos, end - pos));
            bodySize += end - pos;
        }
        pos = end;
    }
    // Past 1 GB an OpenDML file goes on in "RIFF AVIX" extensions. Leaving them out would cut the
    // video short and moving them would break their absolute indexes: refused rather than cut.
    const size_t next = riffEnd + (riffEnd & 1);
    if (next < bytes.size() && bytes.size() - next >= 12 && startsWithAscii(bytes, int64_t(next), "RIFF")
        && startsWithAscii(bytes, int64_t(next + 8), "AVIX")) {
        throw UnsupportedContent("AVI files longer than 1 GB (OpenDML) cannot be cleaned yet");
    }
    // The checks above come before this return, so a scan refuses the same files as a cleaning
    // run.
    if (!out) return result;
    out->append(ascii4("RIFF"));
    // RIFF counts the form type "AVI " in its size, hence the 4: kept chunks of 1000 bytes give
    // 1004.
    out->append(le32(uint32_t(bodySize + 4)));
    out->borrow(bytes.subspan(8, 4));
    for (const ByteView piece : kept) {
        if ((!removed.empty() || !blanked.empty()) && piece.size() >= 12 && startsWithAscii(piece, 0, "LIST")
            && startsWithAscii(piece, 8, "hdrl")) {
            Bytes hdrl(piece.begin(), piece.end());
            const size_t start = size_t(piece.data() - bytes.data());
            bool changed = shiftSuperIndexes(hdrl, removed);
            for (const Blanked &b : blanked) {
                // `blanked` holds entries from every header list in the input, so those outside
                // this piece are skipped.
                if (b.offset < start || b.offset - start >= hdrl.size()) continue;
                const size_t at = b.offset - start;
                std::copy_n("JUNK", 4, hdrl.begin() + ptrdiff_t(at));
                // The size field at `at + 4` is left alone; it keeps the chunks behind this one at
                // their places.
                std::fill_n(hdrl.begin() + ptrdiff_t(at + 8), std::min(b.dataLength, hdrl.size() - at - 8), uint8_t(0));
                changed = true;
            }
            // An unchanged header falls through and is borrowed like the other pieces, and the
            // copy is discarded.
            if (changed) {
                out->adopt(std::move(hdrl));
                continue;
            }
        }
        out->borrow(piece);
    }
    return result;
}

}  // namespace blanqo
