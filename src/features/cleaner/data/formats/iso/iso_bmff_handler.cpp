/*
 * Cleans MP4, QuickTime and HEIF files by rebuilding the small structural boxes in memory and
 * copying the bulk data. A planning step shared by scan and sanitize walks the top-level boxes,
 * builds the cleaned `moov` or `meta`, and gathers findings, byte ranges to zero, titles to blank
 * and video samples to scrub, with positions given as input offsets. Sanitize then computes the
 * new layout, moves the stored offsets, writes the boxes in order and finally zeroes and patches
 * the copy. Scan stops after the plan and a read of the video samples. Offsets may be mapped just
 * once, and after the rebuilt boxes have their final size.
 */
#include "features/cleaner/data/formats/iso/iso_bmff_handler.h"

#include <algorithm>
#include <bit>
#include <set>

#include "features/cleaner/data/byte_range.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/date_text.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/provenance.h"
#include "features/cleaner/data/formats/iso/iso_meta_reader.h"
#include "features/cleaner/data/formats/iso/iso_text_tracks.h"

namespace blanqo::iso {

namespace {

// Size of the zero buffer that writeZeros() reuses, so a long range is written in pieces without
// allocating its full length.
constexpr size_t kZeroPiece = size_t(1) << 20;
// Fragment headers are structural and small; a larger one is not read for its samples.

bool isOneOf(const std::string &type, std::initializer_list<const char *> types)
{
    return std::any_of(types.begin(), types.end(), [&](const char *t) { return type == t; });
}

bool contains(ByteView bytes, std::string_view text) { return indexOfBytes(bytes, text) >= 0; }

// Searches the raw bytes for telltale names instead of parsing them. The first match wins, so the
// order is a ranking: a box with both a place and a camera make is reported as gps.
MetadataCategory classify(ByteView content)
{
    // 3GPP files (and ffmpeg's MP4 muxer) keep the place in a `loci` box.
    if (contains(content, "\xA9xyz") || contains(content, "ISO6709") || contains(content, "location")
        || contains(content, "loci")) {
        return MetadataCategory::gps;
    }
    for (const char *t : {"\xA9mak", "\xA9mod", "quicktime.make", "quicktime.model", "quicktime.software", "\xA9swr"}) {
        if (contains(content, t)) return MetadataCategory::device;
    }
    // The literal is split because a hex escape takes in as many hex digits as follow, and the
    // "da" of "day" would be read as part of it.
    if (contains(content, "\xA9""day") || contains(content, "creationdate")) return MetadataCategory::dateTime;
    if (contains(content, "xmpmeta") || contains(content, "ns.adobe.com/xap")) return MetadataCategory::xmp;
    return MetadataCategory::container;
}

// A dropped box described by its content; `payload` is absent for boxes too large to read.
MetadataFinding describeDropped(const std::string &type, int64_t byteCount, const Bytes *payload)
{
    // Tested first because the generic search below knows nothing of manifests and would report
    // one under another category.
    if (payload && type == "uuid" && isC2paUuid(*payload)) return c2paFinding("C2PA manifest (ISO box)", byteCount, *payload);
    MetadataFinding f{payload ? classify(*payload) : MetadataCategory::container, type, byteCount, true, {}};
    if (payload && (type == "udta" || type == "meta")) f.entries = IsoMetaReader::read(type, *payload);
    return f;
}

// Does no range check, so the caller must know that pos + width lies inside the data. Bytes 00 00
// 01 00 with width 4 give 256.
uint64_t readBe(ByteView b, size_t pos, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v = v << 8 | b[pos + i];
    return v;
}

// Value 0x1234 with width 4 is stored as 00 00 12 34. Bits above the width are lost, so callers
// that write 32-bit fields test the value beforehand.
void writeBe(uint8_t *p, uint64_t v, size_t width)
{
    for (size_t i = 0; i < width; ++i) p[i] = uint8_t(v >> (8 * (width - 1 - i)));
}

// What later steps need to know about a track once its box is rebuilt or gone. Dropped metadata
// tracks get a note as well, because fragments may still hold samples of theirs. The video target
// is an index and not a pointer, since that list grows while tracks are read.
struct TrackNote {
    uint32_t trackId = 0;
    std::optional<size_t> target;  // index into the video targets
    bool timed = false;
    // Timed text: chapter titles (a track named by another's `chap` reference) or subtitles. Their
    // samples are gathered from the sample table and the fragments before they are looked at.
    bool chapter = false;
    bool subtitle = false;
    std::string entryType;
    int64_t boxSize = 0;
    // Counted among the kept children, which differs from the input position once something before
    // it is dropped. It has no meaning for a dropped track.
    size_t moovIndex = 0;  // of the rebuilt trak in moov's children
    std::vector<ByteRange> samples;

    bool needsSamples() const { return timed || chapter || subtitle; }
};

// Chapters are often written twice (a `chpl` list and a chapter track): the count is the largest
// list, the bytes are all that were blanked.
struct ChapterTally {
    // A list of 10 titles in `chpl` and a chapter track with the same 10 give a count of 10, while
    // the bytes of both are added up.
    size_t count = 0;
    int64_t bytes = 0;
    std::vector<std::string> titles;

    void add(const std::string &title, size_t length)
    {
        bytes += int64_t(length);
        // At most three different titles are kept as samples for the finding.
        if (titles.size() < 3 && std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
    }
    void endList(size_t titlesInList) { count = std::max(count, titlesInList); }
};

// Rebuilds `moov` level by level from lists of allowed children; other boxes are dropped with a
// finding. It writes into the context it was given and also leaves track notes, fragment defaults
// and chapter titles in its public fields, which the fragment and text steps use after clean() has
// run.
class MoovCleaner {
public:
    MoovCleaner(CleaningContext &ctx, const CleanOptions &options) : ctx_(ctx), options_(options) {}

    IsoNode clean(ByteView payload)
    {
        std::vector<IsoNode> children = IsoNode::parse(payload);
        // A separate pass is needed because a chapter track may stand before the track that refers
        // to it, and cleanTrak() must already know which ids are chapters.
        for (const IsoNode &child : children) {
            if (child.type == "trak") readChapterReferences(child);
        }
        std::vector<IsoNode> kept;
        for (IsoNode &child : children) {
            if (child.type == "mvhd") {
                zeroTimes(child);
                kept.push_back(std::move(child));
            } else if (child.type == "trak") {
                if (auto t = cleanTrak(child)) {
                    // cleanTrak() has just appended the note of this track, so the last note is
                    // the one to complete. The index is taken before the push and therefore equals
                    // the position of the new child.
                    tracks.back().moovIndex = kept.size();
                    kept.push_back(std::move(*t));
                }
            } else if (child.type == "udta") {
                if (auto u = cleanUdta(child)) kept.push_back(std::move(*u));
            } else if (isOneOf(child.type, {"mvex", "iods"})) {
                // The box itself stays because fragments depend on its defaults; they are also
                // read here to size fragment samples that state no size.
                if (child.type == "mvex") readTrex(child);
                kept.push_back(std::move(child));
            } else {
                drop(child);
            }
        }
        return IsoNode::branch(fourccCode("moov"), std::move(kept));
    }

    // Holds one note per `trak` that was cleaned, in input order, whether the track was kept or
    // dropped.
    std::vector<TrackNote> tracks;
    struct Trex {
        uint32_t trackId;
        uint32_t defaultSize;
    };
    std::vector<Trex> trex;
    ChapterTally chapters;

private:
    // Track ids named by `tref`/`chap` boxes: QuickTime and MP4 chapter tracks.
    void readChapterReferences(const IsoNode &trak)
    {
        try {
            const std::vector<IsoNode> children = IsoNode::parse(trak.bytes());
            const IsoNode *tref = IsoNode::find(children, "tref");
            if (!tref) return;
            for (const IsoNode &ref : IsoNode::parse(tref->bytes())) {
                if (ref.type != "chap") continue;
                // The position advances just after four bytes were available, so the subtraction
                // cannot wrap. One to three leftover bytes are ignored.
                for (size_t at = 0; ref.bytes().size() - at >= 4; at += 4) chapterIds_.insert(u32be(ref.bytes(), at));
            }
        } catch (const FormatError &) {
            // A trak that does not parse fails the run when it is cleaned.
        }
    }

    // Keeps only a Nero chapter list (`chpl`), titles blanked unless they are to stay; every other
    // child goes, described as the dropped udta.
    std::optional<IsoNode> cleanUdta(const IsoNode &udta)
    {
        std::vector<IsoNode> lists, rest;
        try {
            for (IsoNode &c : IsoNode::parse(udta.bytes())) (c.type == "chpl" ? lists : rest).push_back(std::move(c));
        } catch (const FormatError &) {
            // A box whose children cannot be told apart offers no chapter list to keep, so it goes
            // as a whole.
            drop(udta);
            return std::nullopt;
        }
        if (lists.empty()) {
            drop(udta);
            return std::nullopt;
        }
        if (!rest.empty()) {
            // Serialises the dropped children on their own so that they can be classified and
            // listed without the chapter list; the result is used for the finding and then
            // discarded.
            const Bytes remainder = IsoNode::branch(udta.typeCode, std::move(rest)).body();
            ctx_.findings.push_back(describeDropped(udta.type, int64_t(remainder.size()) + 8, &remainder));
        }
        for (IsoNode &list : lists) {
            Bytes &p = *list.payload;
            size_t count = 0;
            for (const ChplTitle &t : TextTracks::chplTitles(p)) {
                // Titles that are already blank do not count, so a list blanked earlier adds no
                // chapters to the report.
                if (t.blank) continue;
                ++count;
                chapters.add(t.text, t.length);
                // The bytes are overwritten in place, so the list keeps its size and the title
                // count and positions around them still fit.
                if (!options_.keepChapterTitles) TextTracks::blank(p.data() + t.start, t.length, TextEncoding::bytes);
            }
            chapters.endList(count);
        }
        return IsoNode::branch(udta.typeCode, std::move(lists));
    }

    // The 8 added to the payload stands for a box header, so the finding shows the size of the
    // whole box.
    void drop(const IsoNode &child)
    {
        ctx_.findings.push_back(describeDropped(child.type, int64_t(child.bytes().size()) + 8, &child.bytes()));
    }

    void readTrex(const IsoNode &mvex)
    {
        for (const IsoNode &c : IsoNode::parse(mvex.bytes())) {
            // The track id is at byte 4 and the default sample size at byte 16, which is why at
            // least 20 bytes are required. Shorter entries are passed over.
            if (c.type == "trex" && c.bytes().size() >= 20) trex.push_back({u32be(c.bytes(), 4), u32be(c.bytes(), 16)});
        }
    }

    // Serves `mvhd`, `tkhd` and `mdhd`, which all begin with version and flags followed by
    // creation and modification time. Version 1 stores them as 64-bit values at bytes 4 and 12,
    // other versions as 32-bit values at 4 and 8. The box keeps its size, and the fields after the
    // times are untouched.
    void zeroTimes(IsoNode &box)
    {
        Bytes &p = *box.payload;
        if (p.empty()) return;
        const size_t width = p[0] == 1 ? 8 : 4;
        if (p.size() < 4 + 2 * width) return;
        const uint64_t created = readBe(p, 4, width);
        const uint64_t modified = readBe(p, 4 + width, width);
        // Times that are already zero cause no finding, so a cleaned file does not report them
        // again.
        if (created == 0 && modified == 0) return;
        std::fill_n(p.begin() + 4, 2 * width, uint8_t(0));
        ctx_.findings.push_back({MetadataCategory::dateTime, box.type + " timestamps", int64_t(2 * width), true,
                                 {{box.type + " created", isoTimeText(created)},
                                  {box.type + " modified", isoTimeText(modified)}}});
    }

    // Shortens the box to 25 bytes: the first 12, which end with the handler type, then 12 zero
    // bytes and an empty name with its terminator. The payload may change length because the
    // enclosing sizes are computed later, when the tree is laid out.
    void blankHandlerName(IsoNode &hdlr)
    {
        Bytes &p = *hdlr.payload;
        if (p.size() <= 23) return;
        // This is the form produced below, so a handler already cleaned is left alone and not
        // reported.
        if (p.size() == 25 && std::all_of(p.begin() + 12, p.end(), [](uint8_t b) { return b == 0; })) return;
        if (p.size() > 25) {
            std::string name;
            const size_t counted = p[24];
            // QuickTime puts a length byte before the name and MP4 ends it with a zero, and the
            // bytes do not say which is used. A plausible length followed by that many printable
            // characters counts as the first form: 05 and then "Video" gives "Video". Otherwise
            // the text from byte 24 to the first zero is taken.
            const bool pascal = counted >= 1 && counted <= 63 && p.size() - 25 >= counted
                                && std::all_of(p.begin() + 25, p.begin() + 25 + ptrdiff_t(counted),
                                               [](uint8_t b) { return b >= 32 && b <= 126; });
            if (pascal) {
                name = latin1Text(p, 25, 25 + counted);
            } else {
                size_t end = 24;
                while (end < p.size() && p[end] != 0) ++end;
                name = latin1Text(p, 24, end);
            }
            ctx_.findings.push_back(
                {MetadataCategory::container, "handler name", int64_t(p.size()) - 24, false, {{"Handler name", name}}});
        }
        Bytes blank(p.begin(), p.begin() + 12);
        blank.resize(25, 0);
        std::fill(blank.begin() + 12, blank.end(), uint8_t(0));
        p = std::move(blank);
    }

    // The handler type is at byte 8 of `hdlr`. An absent or short box gives an empty string, and
    // the track is then treated as neither metadata nor video.
    static std::string handlerTypeOf(const std::vector<IsoNode> &trak)
    {
        const IsoNode *mdia = IsoNode::find(trak, "mdia");
        if (!mdia) return "";
        const std::vector<IsoNode> children = IsoNode::parse(mdia->bytes());
        const IsoNode *hdlr = IsoNode::find(children, "hdlr");
        if (!hdlr || hdlr->bytes().size() <= 11) return "";
        return fourcc(hdlr->bytes(), 8);
    }

    // Returns the parsed children by value, because the lists of the levels passed through on the
    // way end with this call.
    static std::optional<std::vector<IsoNode>> stblOf(const std::vector<IsoNode> &trak)
    {
        const IsoNode *mdia = IsoNode::find(trak, "mdia");
        if (!mdia) return std::nullopt;
        const std::vector<IsoNode> mdiaChildren = IsoNode::parse(mdia->bytes());
        const IsoNode *minf = IsoNode::find(mdiaChildren, "minf");
        if (!minf) return std::nullopt;
        const std::vector<IsoNode> minfChildren = IsoNode::parse(minf->bytes());
        const IsoNode *stbl = IsoNode::find(minfChildren, "stbl");
        if (!stbl) return std::nullopt;
        return IsoNode::parse(stbl->bytes());
    }

    // The type of the first sample description.
    static std::string sampleEntryOf(const std::vector<IsoNode> &trak)
    {
        const auto stbl = stblOf(trak);
        if (!stbl) return "";
        const IsoNode *stsd = IsoNode::find(*stbl, "stsd");
        if (!stsd || stsd->bytes().size() < 16) return "";
        // In `stsd` the first entry follows 4 bytes of version and flags and a 4-byte count, so
        // its size is at byte 8 and its type at byte 12.
        return fourcc(stsd->bytes(), 12);
    }

    // The id follows the two times: 4 + 2 * 8 = 20 in version 1 and 4 + 2 * 4 = 12 otherwise. A
    // result of 0 stands for an id that could not be read.
    static uint32_t trackIdOf(const std::vector<IsoNode> &trak)
    {
        const IsoNode *tkhd = IsoNode::find(trak, "tkhd");
        if (!tkhd || tkhd->bytes().empty()) return 0;
        const Bytes &p = tkhd->bytes();
        const size_t at = p[0] == 1 ? 20 : 12;
        return p.size() >= at + 4 ? u32be(p, at) : 0;
    }

    // Returns nothing for a timed metadata track, which is to leave `moov`; otherwise returns the
    // rebuilt box. A note is appended in both cases, so later steps can match fragment samples to
    // the track by its id.
    std::optional<IsoNode> cleanTrak(const IsoNode &trak)
    {
        std::vector<IsoNode> children = IsoNode::parse(trak.bytes());
        const std::string handler = handlerTypeOf(children);
        if (isOneOf(handler, {"meta", "camm", "gpmd", "nrtm", "mebx"})) {
            if (auto stbl = stblOf(children)) {
                // Media data is copied as a whole, so removing the track would leave its samples
                // in the file. Their ranges are noted for zeroing; samples in fragments are added
                // by readFragment() through the note.
                for (const ByteRange &r : SampleTable::merged(*stbl)) ctx_.blankRanges.push_back(r);
            }
            TrackNote timed;
            timed.trackId = trackIdOf(children);
            timed.timed = true;
            tracks.push_back(std::move(timed));
            ctx_.findings.push_back({MetadataCategory::timedTrack, "timed metadata track (" + handler + ")",
                                     int64_t(trak.bytes().size()) + 8, true, {}});
            return std::nullopt;
        }
        TrackNote note;
        note.trackId = trackIdOf(children);
        const std::string entry = sampleEntryOf(children);
        // Either the handler or the sample entry is enough to make it a text track, since either
        // of them may be missing or unfamiliar.
        if (TextTracks::isTextHandler(handler) || TextTracks::isTextEntry(entry)) {
            // Being named as a chapter track takes precedence; other text tracks count as
            // subtitles and are searched for coordinates.
            note.chapter = chapterIds_.count(note.trackId) > 0;
            note.subtitle = !note.chapter;
            note.entryType = entry.empty() ? handler : entry;
            note.boxSize = int64_t(trak.bytes().size()) + 8;
            // Taken from the original table, so the samples are input offsets and can be read from
            // the source later.
            if (auto stbl = stblOf(children)) note.samples = SampleTable::samples(*stbl);
        }
        std::vector<IsoNode> kept;
        for (IsoNode &child : children) {
            if (child.type == "tkhd") {
                zeroTimes(child);
                kept.push_back(std::move(child));
            } else if (child.type == "mdia") {
                // The note goes along by reference because the sample description, four levels
                // down, fills in the video target. It is therefore appended to the list after this
                // loop.
                kept.push_back(cleanMdia(child, handler, note));
            } else if (isOneOf(child.type, {"tref", "edts", "trgr", "tapt"})) {
                kept.push_back(std::move(child));
            } else {
                drop(child);
            }
        }
        tracks.push_back(note);
        return IsoNode::branch(trak.typeCode, std::move(kept));
    }

    IsoNode cleanMdia(const IsoNode &mdia, const std::string &handler, TrackNote &note)
    {
        std::vector<IsoNode> kept;
        for (IsoNode &child : IsoNode::parse(mdia.bytes())) {
            if (child.type == "mdhd") {
                zeroTimes(child);
                kept.push_back(std::move(child));
            } else if (child.type == "hdlr") {
                blankHandlerName(child);
                kept.push_back(std::move(child));
            } else if (child.type == "minf") {
                kept.push_back(cleanMinf(child, handler, note));
            } else {
                drop(child);
            }
        }
        return IsoNode::branch(mdia.typeCode, std::move(kept));
    }

    IsoNode cleanMinf(const IsoNode &minf, const std::string &handler, TrackNote &note)
    {
        std::vector<IsoNode> kept;
        for (IsoNode &child : IsoNode::parse(minf.bytes())) {
            // QuickTime files can carry a second handler box at this level, with a name of its own
            // to clear.
            if (child.type == "hdlr") {
                blankHandlerName(child);
                kept.push_back(std::move(child));
            } else if (child.type == "stbl") {
                kept.push_back(cleanStbl(child, handler, note));
            } else if (isOneOf(child.type, {"vmhd", "smhd", "hmhd", "nmhd", "gmhd", "sthd", "dinf"})) {
                kept.push_back(std::move(child));
            } else {
                drop(child);
            }
        }
        return IsoNode::branch(minf.typeCode, std::move(kept));
    }

    // The sample tables stay complete, and just the descriptions of video tracks are edited. Chunk
    // offsets still refer to the input here; sanitize moves them once the layout is known.
    IsoNode cleanStbl(const IsoNode &stbl, const std::string &handler, TrackNote &note)
    {
        std::vector<IsoNode> children = IsoNode::parse(stbl.bytes());
        if (handler == "vide") {
            if (IsoNode *stsd = IsoNode::find(children, "stsd")) cleanStsd(*stsd, children, note);
        }
        return IsoNode::branch(stbl.typeCode, std::move(children));
    }

    // Clears the compressor names and the encoder text in the codec configuration, then registers
    // the samples of the track for scrubbing. One full-length entry of another codec is enough to
    // skip that registration and add a caveat, because a sample is not matched to its entry here.
    void cleanStsd(IsoNode &stsd, const std::vector<IsoNode> &stbl, TrackNote &note)
    {
        const Bytes &p = stsd.bytes();
        if (p.size() <= 31) return;
        Bytes out(p.begin(), p.begin() + 8);
        const uint32_t count = u32be(p, 4);
        size_t pos = 8;
        std::optional<std::string> name;
        std::optional<VideoCodec> codec;
        bool unsupported = false;
        int lengthSize = 4;
        // The size test below keeps pos inside the payload, so the subtraction does not wrap even
        // when the declared count is too high.
        for (uint32_t i = 0; i < count && p.size() - pos >= 8; ++i) {
            const uint32_t size = u32be(p, pos);
            if (size < 8 || size > p.size() - pos) throw FormatError("Corrupt stsd entry");
            Bytes entry(p.begin() + ptrdiff_t(pos), p.begin() + ptrdiff_t(pos + size));
            pos += size;
            // The fixed part of a video entry is 86 bytes with its header, and child boxes start
            // right after it. A shorter entry has no room for these fields and is copied as it is.
            if (size <= 85) {
                out.insert(out.end(), entry.begin(), entry.end());
                continue;
            }
            const auto nameField = entry.begin() + 50;
            if (std::any_of(nameField, nameField + 32, [](uint8_t b) { return b != 0; })) {
                // The field is 32 bytes with its text length in the first one, so no more than 31
                // characters can follow. The first name found is the one reported.
                if (!name) name = latin1Text(entry, 51, 51 + std::min<size_t>(entry[50], 31));
            }
            // Cleared for unsupported codecs as well, because this happens before the codec is
            // looked at.
            std::fill_n(nameField, 32, uint8_t(0));
            const std::string type = fourcc(entry, 4);
            std::optional<VideoCodec> entryCodec;
            if (isOneOf(type, {"avc1", "avc3", "dvav", "dva1"})) entryCodec = VideoCodec::avc;
            else if (isOneOf(type, {"hvc1", "hev1", "dvhe", "dvh1"})) entryCodec = VideoCodec::hevc;
            if (!entryCodec) {
                unsupported = true;
                out.insert(out.end(), entry.begin(), entry.end());
                continue;
            }
            codec = entryCodec;
            std::vector<IsoNode> boxes = IsoNode::parse(entry, 86, entry.size());
            size_t removed = 0;
            for (IsoNode &box : boxes) {
                const size_t n = box.bytes().size();
                // The low two bits hold the length of the NAL size prefix minus one: 3 means
                // 4-byte prefixes, 1 means 2-byte ones. The field is byte 4 in `avcC` and byte 21
                // in `hvcC`. A wrong value would make the scrub lose its place in the samples.
                if (box.type == "avcC" && n >= 5) lengthSize = (box.bytes()[4] & 3) + 1;
                if (box.type == "hvcC" && n >= 22) lengthSize = (box.bytes()[21] & 3) + 1;
                if (box.type == "avcC" || box.type == "hvcC") {
                    removed += VideoScrub::cleanConfig(*box.payload, box.type == "avcC" ? VideoCodec::avc : VideoCodec::hevc,
                                                       ctx_.configSeiTexts);
                }
            }
            if (removed > 0) {
                // Encoder text kept beside the parameter sets: the entry is written again without it.
                Bytes rebuilt(entry.begin(), entry.begin() + 86);
                for (const IsoNode &box : boxes) box.writeTo(rebuilt);
                // The first four bytes are the entry's own size, which still has the old value
                // after the copy.
                writeBe(rebuilt.data(), rebuilt.size(), 4);
                entry = std::move(rebuilt);
            }
            out.insert(out.end(), entry.begin(), entry.end());
        }
        // Bytes behind the last entry read are carried over, so nothing is lost if the loop ended
        // early.
        out.insert(out.end(), p.begin() + ptrdiff_t(pos), p.end());
        if (name) ctx_.findings.push_back({MetadataCategory::container, "codec compressor name", 0, false, {{"Compressor name", *name}}});
        stsd.payload = std::move(out);
        if (unsupported) {
            ctx_.caveats.add(CleanCaveat::unsupportedCodecStream);
            return;
        }
        if (!codec) return;
        try {
            // If the sample table cannot be read, the exception comes before the push, so no
            // half-made target is left and the track keeps an empty target index.
            ctx_.videoTargets.push_back({*codec, lengthSize, SampleTable::samples(stbl)});
            note.target = ctx_.videoTargets.size() - 1;
        } catch (const FormatError &) {
            ctx_.caveats.add(CleanCaveat::unsupportedCodecStream);
        }
    }

    CleaningContext &ctx_;
    const CleanOptions &options_;
    std::set<uint32_t> chapterIds_;
};

// Samples of track fragments: the video ones join their track's target, those of dropped metadata
// tracks are blanked, those of text tracks are gathered for a look at their text, and absolute base offsets are remembered so that they follow the layout.
void readFragment(ByteView moof, uint64_t moofStart, MoovCleaner &moov, CleaningContext &ctx, uint64_t &budget)
{
    // Start of data for a fragment that states no base. The first track fragment counts from the
    // `moof`, and a later one continues where the data of the one before it ended.
    uint64_t previousEnd = moofStart;
    for (const IsoNode &traf : IsoNode::parse(moof)) {
        if (traf.type != "traf") continue;
        const std::vector<IsoNode> parts = IsoNode::parse(traf.bytes());
        const IsoNode *tfhd = IsoNode::find(parts, "tfhd");
        if (!tfhd || tfhd->bytes().size() < 8) continue;
        const blanqo::ByteRange h(tfhd->bytes(), "Corrupt track fragment");
        const uint32_t flags = h.u32be(0) & 0xFFFFFF;
        const uint32_t trackId = h.u32be(4);
        size_t at = 8;
        // Three rules in rising priority: the end of the previous data, the start of the `moof` if
        // flag 0x20000 is set, and the explicit 64-bit offset of flag 0x1 read below.
        uint64_t base = (flags & 0x20000) ? moofStart : previousEnd;
        if (flags & 0x1) {
            base = uint64_t(h.u32be(at)) << 32 | h.u32be(at + 4);
            at += 8;
        }
        // The optional fields come in flag order, so the sample description index and the default
        // duration must be stepped over to reach the default size.
        if (flags & 0x2) at += 4;
        if (flags & 0x8) at += 4;
        uint32_t defaultSize = 0;
        for (const auto &t : moov.trex) {
            if (t.trackId == trackId) defaultSize = t.defaultSize;
        }
        // A size given in the fragment replaces the one from `trex`; the latter applies when the
        // fragment has none.
        if (flags & 0x10) defaultSize = h.u32be(at);

        const auto note = std::find_if(moov.tracks.begin(), moov.tracks.end(),
                                       [&](const TrackNote &n) { return n.trackId == trackId; });
        std::vector<ByteRange> samples;
        uint64_t next = base;
        for (const IsoNode &trun : parts) {
            if (trun.type != "trun") continue;
            const blanqo::ByteRange r(trun.bytes(), "Corrupt track fragment");
            const uint32_t tflags = r.u32be(0) & 0xFFFFFF;
            const uint32_t sampleCount = r.u32be(4);
            size_t pos = 8;
            if (tflags & 0x1) {
                // The offset is signed, and unsigned addition handles that by wrapping: base 1000
                // with offset -8 gives 992. A run without an offset starts where the previous run
                // ended.
                next = base + uint64_t(int64_t(int32_t(r.u32be(pos))));
                pos += 4;
            }
            // Steps over the flags of the first sample, which would otherwise be taken for the
            // first table entry.
            if (tflags & 0x4) pos += 4;
            // The bits 0x100 to 0x800 each add one 4-byte field per sample. Flags 0x301 have two
            // of them set, so a sample takes 8 bytes.
            const size_t stride = size_t(std::popcount(tflags & 0xF00u)) * 4;
            // The whole table is checked here once, which covers the reads inside the loop.
            r.require(pos, size_t(sampleCount) * stride);
            // Runs without per-sample fields take no bytes, so the box size alone does not bound them.
            if (sampleCount > budget) throw FormatError("Implausible sample count");
            budget -= sampleCount;
            for (uint32_t i = 0; i < sampleCount; ++i) {
                // The size comes after the duration, so it moves by four bytes when a duration is
                // present.
                size_t field = pos + size_t(i) * stride + ((tflags & 0x100) ? 4 : 0);
                const uint64_t size = (tflags & 0x200) ? r.u32be(field) : defaultSize;
                samples.push_back({next, size});
                next += size;
            }
        }
        // Has to be set before unknown tracks are skipped, or the next fragment without a base
        // would start at the wrong place.
        previousEnd = next;
        if (note == moov.tracks.end()) continue;
        if (note->target) {
            auto &target = ctx.videoTargets[*note->target].samples;
            target.insert(target.end(), samples.begin(), samples.end());
        } else if (note->timed) {
            for (const ByteRange &s : samples) {
                if (s.length > 0) ctx.blankRanges.push_back(s);
            }
        } else if (note->chapter || note->subtitle) {
            note->samples.insert(note->samples.end(), samples.begin(), samples.end());
        }
    }
}

// Input offsets of the 64-bit base data offsets in the track fragment headers of a moof.
void findBaseFields(ByteView moof, uint64_t payloadStart, std::vector<uint64_t> &fields)
{
    size_t pos = 0;
    while (moof.size() - pos >= 8) {
        const uint32_t size = u32be(moof, pos);
        if (size < 8 || size > moof.size() - pos) return;
        if (startsWithAscii(moof, int64_t(pos + 4), "traf")) {
            const ByteView traf = moof.subspan(pos + 8, size - 8);
            size_t q = 0;
            while (traf.size() - q >= 8) {
                const uint32_t s = u32be(traf, q);
                if (s < 8 || s > traf.size() - q) break;
                if (startsWithAscii(traf, int64_t(q + 4), "tfhd") && s >= 24 && (u32be(traf, q + 8) & 1)) {
                    // The field is 8 bytes of `traf` header plus 16 bytes into `tfhd`: its header,
                    // version and flags, and the track id. With a payload at 108, pos 16 and q 0
                    // that is 108 + 16 + 8 + 0 + 16 = 148. The size test of 24 leaves room for the
                    // 8-byte value.
                    fields.push_back(payloadStart + pos + 8 + q + 16);
                }
                q += s;
            }
        }
        pos += size;
    }
}

// The headline counts all occurrences, while the entries show at most three different texts, so
// the two numbers can differ.
MetadataFinding seiFinding(size_t count, const std::vector<std::string> &texts)
{
    MetadataFinding f{MetadataCategory::device, "encoder user-data SEI x" + std::to_string(count), 0, true, {}};
    std::vector<std::string> seen;
    for (const std::string &t : texts) {
        if (seen.size() == 3) break;
        if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
        seen.push_back(t);
        f.entries.push_back({"Encoder SEI", t.empty() ? "<binary data>" : t});
    }
    return f;
}

// Collects pointers into the tree so that the tables can be edited where they are. They hold as
// long as no child is added or removed. The depth says which name to look for next, and at depth 4
// the node is an `stbl`.
void collectChunkOffsets(IsoNode &node, int depth, std::vector<IsoNode *> &out)
{
    // moov > trak > mdia > minf > stbl > stco/co64, of the tracks that were kept.
    static const char *const kPath[] = {"trak", "mdia", "minf", "stbl"};
    if (!node.children) return;
    for (IsoNode &child : *node.children) {
        if (depth == 4) {
            if (child.type == "stco" || child.type == "co64") out.push_back(&child);
        } else if (child.type == kPath[depth]) {
            collectChunkOffsets(child, depth + 1, out);
        }
    }
}

// Replaces the offsets in place and leaves the box size alone, since the layout the mapping stands
// for was computed from that size. For the same reason a 32-bit table cannot be widened here, and
// a position that no longer fits is an error.
void rewriteChunkOffsets(IsoNode &box, const OffsetMapping &mapping)
{
    Bytes &p = *box.payload;
    if (p.size() < 8) throw FormatError("Corrupt chunk offset box");
    const uint32_t count = u32be(p, 4);
    const size_t width = box.type == "co64" ? 8 : 4;
    // Dividing the available space avoids a product of count and width that could overflow.
    if (size_t(count) > (p.size() - 8) / width) throw FormatError("Corrupt chunk offset table");
    for (size_t i = 0; i < count; ++i) {
        uint8_t *field = p.data() + 8 + i * width;
        const uint64_t mapped = mapping.map(readBe(p, 8 + i * width, width));
        if (width == 4 && mapped > 0xFFFFFFFFull) throw FormatError("Chunk offset exceeds 32 bits");
        writeBe(field, mapped, width);
    }
}

void writeZeros(ByteTarget &out, uint64_t at, uint64_t length)
{
    static const Bytes zeros(kZeroPiece, 0);
    while (length > 0) {
        const size_t n = size_t(std::min<uint64_t>(length, kZeroPiece));
        out.writeAt(at, ByteView(zeros.data(), n));
        at += n;
        length -= n;
    }
}

// Reads every chapter sample and blanks its title text in place, unless titles are kept.
size_t blankChapterTrack(ByteSource &input, const TrackNote &note, bool keep, CleaningContext &ctx, ChapterTally &tally)
{
    // Chapters that cannot all be read cannot all be blanked, so the file is refused instead of
    // being cleaned in part.
    if (note.samples.size() > CleanerLimits::maxChapterSamples) throw UnsupportedContent("Too many chapters to clean safely");
    uint64_t budget = CleanerLimits::maxChapterBytes;
    size_t count = 0;
    for (const ByteRange &s : note.samples) {
        if (s.length == 0) continue;
        ByteRange *run = ctx.chapterRuns.empty() ? nullptr : &ctx.chapterRuns.back();
        // Neighbouring samples are joined so that sanitize can check a whole run at once: (100,
        // 20) and (120, 30) become (100, 50), while a sample at 200 starts a new run.
        if (run && run->offset + run->length == s.offset) {
            run->length += s.length;
        } else {
            ctx.chapterRuns.push_back(s);
        }
    }
    for (const ByteRange &s : note.samples) {
        // The title length takes two bytes, so a shorter sample cannot hold a title.
        if (s.length < 2) continue;
        // The 16-bit length bounds the title; boxes after it are not needed.
        const size_t n = size_t(std::min<uint64_t>(s.length, 2 + 0xFFFF));
        if (n > budget) throw UnsupportedContent("Too many chapters to clean safely");
        budget -= n;
        const SampleTitle title = TextTracks::titleOf(input.readSome(s.offset, n));
        if (title.blank) continue;
        ++count;
        tally.add(title.text, title.length);
        // The blank is noted as an input offset and written at the very end of sanitize; nothing
        // is changed while planning.
        if (!keep) ctx.textBlanks.push_back({{s.offset + title.start, title.length}, title.encoding});
    }
    return count;
}

// The samples a subtitle track is searched in: the first ones, then as many spread over the rest,
// since a drone writes zeros until its receiver has a fix.
std::vector<ByteRange> probeSamples(const std::vector<ByteRange> &samples)
{
    const size_t half = CleanerLimits::textProbeSamples;
    if (samples.size() <= 2 * half) return samples;
    std::vector<ByteRange> out(samples.begin(), samples.begin() + ptrdiff_t(half));
    const size_t rest = samples.size() - half;
    // Spreads the second half of the probes evenly. If the limit were 10 and there were 110
    // samples, the first 10 are taken and then 10, 20 and so on up to 100, because 10 + i * 100 /
    // 10 grows by 10.
    for (size_t i = 0; i < half; ++i) out.push_back(samples[half + i * rest / half]);
    return out;
}

std::optional<std::string> coordinatesIn(ByteSource &input, const TrackNote &note)
{
    for (const ByteRange &s : probeSamples(note.samples)) {
        if (s.length == 0) continue;
        // Text beyond the byte limit of a sample is not searched, which bounds the work for odd or
        // very large samples.
        const Bytes sample = input.readSome(s.offset, size_t(std::min<uint64_t>(s.length, CleanerLimits::textProbeBytes)));
        // One position is enough to decide about the track, so the search ends at the first hit.
        if (auto found = TextTracks::findCoordinates(TextTracks::searchableText(sample, note.entryType))) return found;
    }
    return std::nullopt;
}

// Chapter titles are blanked and reported once; subtitle tracks that carry positions go the way of
// timed metadata tracks, others stay as visible text with a caveat.
void resolveTextTracks(ByteSource &input, IsoPlan &plan, MoovCleaner &moov, const CleanOptions &options)
{
    CleaningContext &ctx = plan.context;
    ChapterTally &tally = moov.chapters;
    std::vector<size_t> dropped;
    for (const TrackNote &note : moov.tracks) {
        if (note.chapter) {
            // Each chapter track is closed as its own list, so several of them, or a `chpl` list
            // beside them, do not add up in the count.
            tally.endList(blankChapterTrack(input, note, options.keepChapterTitles, ctx, tally));
        } else if (note.subtitle) {
            if (const auto position = coordinatesIn(input, note)) {
                // The box is not erased yet, since that would shift the indices stored in the
                // notes of later tracks.
                dropped.push_back(note.moovIndex);
                for (const ByteRange &s : note.samples) {
                    if (s.length > 0) ctx.blankRanges.push_back(s);
                }
                ctx.findings.push_back({MetadataCategory::gps, "subtitle track with coordinates (" + note.entryType + ")",
                                        note.boxSize, true, {{"Coordinates", *position}}});
            } else if (!note.samples.empty()) {
                ctx.findings.push_back({MetadataCategory::comment, "subtitle track (" + note.entryType + "), kept",
                                        note.boxSize, false, {}});
                ctx.caveats.add(CleanCaveat::subtitlesKept);
            }
        }
    }
    // Erasing from the highest index down keeps the remaining ones valid: with 2 and 4 to go,
    // removing 4 first leaves 2 where it was.
    std::sort(dropped.rbegin(), dropped.rend());
    for (const size_t index : dropped) plan.moov.children->erase(plan.moov.children->begin() + ptrdiff_t(index));
    if (tally.count > 0) {
        const bool keep = options.keepChapterTitles;
        MetadataFinding f{MetadataCategory::comment, "chapter titles x" + std::to_string(tally.count) + (keep ? ", kept" : ""),
                          tally.bytes, !keep, {}};
        for (const std::string &t : tally.titles) f.entries.push_back({"Chapter title", t});
        ctx.findings.push_back(std::move(f));
    }
}

}  // namespace

// Zero is shown as a dash because these boxes use it for a time that is not set. For example 86461
// seconds are one day and 61 seconds, which gives 2 January 1904, 00:01:01.
std::string isoTimeText(uint64_t seconds)
{
    using namespace std::chrono;
    if (seconds == 0) return "-";
    // Counted from 1904; whole days first, since the count may exceed chrono's signed seconds.
    constexpr sys_days kEpoch = sys_days{year{1904} / January / 1};
    return dateTimeText(kEpoch + days{int64_t(seconds / 86400)}, std::chrono::seconds{int64_t(seconds % 86400)});
}

// Null means that the box is copied from the input unchanged. The pointer leads into the plan
// itself, so the plan must stay in place while it is used.
IsoNode *IsoPlan::rebuilt(size_t keptIndex)
{
    if (moovIndex && *moovIndex == keptIndex) return &moov;
    if (metaIndex && *metaIndex == keptIndex && heif) return &heif->metaNode;
    return nullptr;
}

// Reads headers and skips over the contents, so even very large files need little reading here. Up
// to seven bytes after the last box are left over without an error, and plan() reports them as
// trailing data.
std::vector<TopBox> IsoBmffHandler::walk(ByteSource &input)
{
    std::vector<TopBox> boxes;
    const uint64_t length = input.length();
    uint64_t pos = 0;
    uint8_t head[16];
    while (length - pos >= 8) {
        const size_t n = input.readAt(pos, head, 16);
        if (n < 8) break;
        const ByteView h(head, n);
        TopBox box;
        box.typeCode = u32be(h, 4);
        box.type = fourccText(box.typeCode);
        box.start = pos;
        const uint32_t size32 = u32be(h, 0);
        box.size = size32;
        // A size of 1 means that a 64-bit size follows the type and makes the header 16 bytes
        // long. A size of 0 means that the box runs to the end of the file.
        if (size32 == 1) {
            if (n < 16) throw FormatError("Truncated box");
            box.size = uint64_t(u32be(h, 8)) << 32 | u32be(h, 12);
            box.headerSize = 16;
        } else if (size32 == 0) {
            box.size = length - pos;
        }
        // A size below that of the header would stall the walk or send it into the header itself,
        // and one past the end would make the subtraction in the loop condition wrap.
        if (box.size < uint64_t(box.headerSize) || box.size > length - pos) {
            throw FormatError("Truncated or corrupt box \"" + box.type + "\"");
        }
        boxes.push_back(box);
        pos += box.size;
    }
    return boxes;
}

// Does not write anything, which is why scan can use it too. The order is fixed: top-level boxes
// first, then `moov` for the tracks, then the fragments that add samples to those tracks, and last
// the text tracks, which need their full list of samples.
IsoPlan IsoBmffHandler::plan(ByteSource &input, const CleanOptions &options) const
{
    const std::vector<TopBox> boxes = walk(input);
    if (boxes.empty()) throw FormatError("Empty media file");
    if (image_ && boxes.front().type != "ftyp") throw FormatError("Missing ftyp box");

    IsoPlan plan;
    CleaningContext &ctx = plan.context;
    const auto payloadOf = [&](const TopBox &b) {
        return input.readExactly(b.start + uint64_t(b.headerSize), size_t(b.size - uint64_t(b.headerSize)));
    };
    for (const TopBox &box : boxes) {
        // Boxes outside this list are dropped. `meta` stays at the top level just for images,
        // where it holds the item tables.
        const bool kept = isOneOf(box.type, {"ftyp", "styp", "moov", "mdat", "moof", "sidx", "ssix"})
                          || (image_ && box.type == "meta");
        if (kept) {
            if (box.type == "moov") {
                if (plan.moovIndex) throw FormatError("Two moov boxes");
                // Taken before the push below, so it is the position the box is about to get in
                // the kept list.
                plan.moovIndex = plan.kept.size();
            }
            if (box.type == "meta") {
                if (plan.metaIndex) throw FormatError("Two meta boxes");
                plan.metaIndex = plan.kept.size();
            }
            plan.kept.push_back(box);
        } else if (isOneOf(box.type, {"free", "skip", "wide", "mfra", "pnot"})) {
            // Padding and index boxes are left out like the others, but reported as not sensitive
            // and without reading their content.
            ctx.findings.push_back({MetadataCategory::container, box.type, int64_t(box.size), false, {}});
        } else if (box.size <= CleanerLimits::maxClassifiedBox) {
            const Bytes payload = payloadOf(box);
            ctx.findings.push_back(describeDropped(box.type, int64_t(box.size), &payload));
        } else {
            ctx.findings.push_back(describeDropped(box.type, int64_t(box.size), nullptr));
        }
    }
    const TopBox &last = boxes.back();
    if (const uint64_t end = last.start + last.size; end < input.length()) {
        ctx.findings.push_back({MetadataCategory::trailingData, "bytes after last box", int64_t(input.length() - end), true, {}});
    }

    if (image_) {
        if (!plan.metaIndex) throw FormatError("HEIF without meta");
        const Bytes payload = payloadOf(plan.kept[*plan.metaIndex]);
        plan.heif = HeifMeta::clean(payload, ctx.findings,
                                    [&](uint64_t offset, size_t count) { return input.readSome(offset, count); });
    } else if (!plan.moovIndex) {
        throw FormatError("Missing moov box");
    }

    if (plan.moovIndex) {
        const Bytes payload = payloadOf(plan.kept[*plan.moovIndex]);
        MoovCleaner cleaner(ctx, options);
        plan.moov = cleaner.clean(payload);
        // The cleaner drops children it does not know, so an unusual `moov` could come out nearly
        // empty; this test refuses it instead of writing an unplayable copy.
        if (!IsoNode::find(*plan.moov.children, "mvhd")) throw FormatError("moov has no mvhd (compressed moov?)");
        // One budget for all fragments together, since readFragment() lowers it through the
        // reference.
        uint64_t budget = CleanerLimits::maxSamples;
        for (const TopBox &box : plan.kept) {
            if (box.type != "moof") continue;
            // Its absolute offsets could not be moved with the layout, nor its metadata samples found.
            if (box.size - uint64_t(box.headerSize) > CleanerLimits::maxFragmentHeader) {
                throw UnsupportedContent("Fragment header too large to clean safely");
            }
            const Bytes moof = payloadOf(box);
            // Done before the samples are read because that step may fail and be tolerated, while
            // the base offsets must follow the new layout in any case.
            findBaseFields(moof, box.start + uint64_t(box.headerSize), ctx.fragmentBaseFields);
            try {
                readFragment(moof, box.start, cleaner, ctx, budget);
            } catch (const FormatError &) {
                // Samples of a dropped metadata track that cannot be found cannot be zeroed either.
                const bool needed = std::any_of(cleaner.tracks.begin(), cleaner.tracks.end(),
                                                [](const TrackNote &n) { return n.needsSamples(); });
                if (needed) throw;
                // With just video affected, the cleaned structure is still good and the samples
                // that were not found are covered by the caveat.
                if (!ctx.videoTargets.empty()) ctx.caveats.add(CleanCaveat::unsupportedCodecStream);
            }
        }
        resolveTextTracks(input, plan, cleaner, options);
    }
    return plan;
}

// First computes where each kept box will land, then moves the offsets in the rebuilt boxes,
// writes the boxes, and edits the copy last. Errors can surface at each of these steps, also after
// output was written, so a copy is complete just when this returns normally.
HandlerResult IsoBmffHandler::sanitize(ByteSource &input, ByteTarget &output, const CleanOptions &options) const
{
    IsoPlan plan = this->plan(input, options);
    CleaningContext &ctx = plan.context;

    std::vector<OffsetMapping::Box> layout;
    uint64_t next = 0;
    for (size_t i = 0; i < plan.kept.size(); ++i) {
        const TopBox &box = plan.kept[i];
        const IsoNode *node = plan.rebuilt(i);
        layout.push_back({box.start, box.size, next, node == nullptr});
        // A rebuilt box counts with its new size. With a 32-byte `ftyp`, a dropped 8-byte `free`
        // and a `moov` shrunk from 1000 to 900, `mdat` moves from 1040 to 932.
        next += node ? node->size() : box.size;
    }
    // Only media data may be zeroed or patched: a metadata sample table that points at ftyp, at a
    // fragment header or at an mdat's own header would otherwise damage the copy's structure without
    // anything noticing.
    std::vector<OffsetMapping::Box> mediaLayout = layout;
    for (size_t i = 0; i < mediaLayout.size(); ++i) {
        OffsetMapping::Box &box = mediaLayout[i];
        // The size of the entry is reduced by the header as well, so positions in this layout
        // cover payload bytes alone.
        box.copied = box.copied && plan.kept[i].type == "mdat";
        const uint64_t header = std::min<uint64_t>(uint64_t(plan.kept[i].headerSize), box.size);
        box.oldStart += header;
        box.newStart += header;
        box.size -= header;
    }
    // The first mapping translates pointers stored in the file; the second one is for places that
    // are going to be overwritten.
    const OffsetMapping mapping(std::move(layout));
    const OffsetMapping media(std::move(mediaLayout));

    if (plan.moovIndex) {
        std::vector<IsoNode *> chunkOffsetBoxes;
        collectChunkOffsets(plan.moov, 0, chunkOffsetBoxes);
        // Changes values and not sizes, so the layout computed above still holds afterwards.
        for (IsoNode *box : chunkOffsetBoxes) rewriteChunkOffsets(*box, mapping);
    }
    if (plan.heif) plan.heif->remap(mapping);

    // Boxes are written in the same order in which the layout was added up, so each lands at the
    // start that the mapping assumes.
    for (size_t i = 0; i < plan.kept.size(); ++i) {
        const TopBox &box = plan.kept[i];
        if (const IsoNode *node = plan.rebuilt(i)) {
            output.append(node->serialize());
        } else {
            output.appendFrom(input, box.start, box.size);
        }
    }

    for (const uint64_t field : ctx.fragmentBaseFields) {
        uint8_t raw[8];
        if (input.readAt(field, raw, 8) != 8) throw FormatError("Unexpected end of file");
        // Both the value and its own place move: the offset is read from the input, mapped, and
        // stored where the copied fragment header now has that field.
        writeBe(raw, mapping.map(readBe(ByteView(raw, 8), 0, 8)), 8);
        output.writeAt(mapping.map(field), ByteView(raw, 8));
    }

    for (const ByteRange &r : ctx.chapterRuns) {
        // First and last byte must stay as far apart as before: a run of 50 at 100 has its ends at
        // 100 and 149, and mapped to 40 and 89 they still differ by 49. A run has at least one
        // byte, as empty samples were left out of it.
        if (media.map(r.offset + (r.length - 1)) - media.map(r.offset) != r.length - 1) {
            throw FormatError("Chapter samples span several boxes");
        }
    }

    std::vector<ByteRange> blanks = ctx.blankRanges;
    if (plan.heif) blanks.insert(blanks.end(), plan.heif->ranges.begin(), plan.heif->ranges.end());
    for (const ByteRange &r : blanks) {
        // An empty range has no last byte, and length - 1 would wrap to a huge number.
        if (r.length == 0) continue;
        const uint64_t first = media.map(r.offset);
        const uint64_t last = media.map(r.offset + (r.length - 1));
        if (last - first != r.length - 1) throw FormatError("Blanked range spans several boxes");
        writeZeros(output, first, r.length);
    }

    std::vector<std::string> texts = ctx.configSeiTexts;
    // Runs on the finished copy, with input offsets translated by the media mapping. The count
    // also includes the texts already removed from the codec configuration, which is why the list
    // starts as a copy of those.
    const size_t count = ctx.configSeiTexts.size() + VideoScrub::run(output, ctx.videoTargets, media, texts, true);
    // Titles go last, so that no later write into bytes they share with another track makes them
    // readable again.
    TextTracks::write(output, ctx.textBlanks, media);
    if (count > 0) ctx.findings.push_back(seiFinding(count, texts));
    output.finish();
    return {std::move(ctx.findings), std::move(ctx.caveats)};
}

// Uses the same plan as sanitize and the identity mapping, since the samples are looked up in the
// input itself. No layout is computed, so errors about offsets that no longer fit can appear just
// when the file is really cleaned.
HandlerResult IsoBmffHandler::scan(ByteSource &input, const CleanOptions &options) const
{
    IsoPlan plan = this->plan(input, options);
    CleaningContext &ctx = plan.context;
    std::vector<std::string> texts = ctx.configSeiTexts;
    const size_t count =
        ctx.configSeiTexts.size() + VideoScrub::run(input, ctx.videoTargets, OffsetMapping::identity(), texts, false);
    if (count > 0) ctx.findings.push_back(seiFinding(count, texts));
    return {std::move(ctx.findings), std::move(ctx.caveats)};
}

// Source and target live in this function, so both stay valid for the whole run and are released
// when it returns or throws.
HandlerResult IsoBmffHandler::sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                                       const CleanOptions &options) const
{
    FileSource source(input);
    FileTarget target(output);
    return sanitize(source, target, options);
}

HandlerResult IsoBmffHandler::scan(const std::filesystem::path &input, const CleanOptions &options) const
{
    FileSource source(input);
    return scan(source, options);
}

}  // namespace blanqo::iso
