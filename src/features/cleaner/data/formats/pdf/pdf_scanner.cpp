/*
 * Rebuilds a PDF's object table by searching the bytes for "obj" and "trailer", so it does not
 * depend on the file's own cross-reference table. Each hit with a valid header is parsed, given
 * its stream range and registered; an object stream is inflated at once and its contents go
 * through the same registration. Work runs in file order, which matters because a later definition
 * of a number replaces an earlier one. A shared budget pays for the bytes parsed and a running
 * total limits the inflated data, so damaged or hostile input ends in an exception instead of
 * endless work.
 */
#include "features/cleaner/data/formats/pdf/pdf_scanner.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

// Returns at most cap bytes, or throws. Input that ends before the zlib stream does is treated as
// corrupt; bytes after its end are ignored.
PdfBuffer inflatePdfStream(ByteView data, size_t cap)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw FormatError("Corrupt object stream data");
    // Frees zlib's state on every way out, including the exceptions thrown below.
    struct End {
        z_stream *zs;
        ~End() { inflateEnd(zs); }
    } end{&zs};
    zs.next_in = const_cast<Bytef *>(data.data());
    zs.avail_in = uInt(data.size());
    // Raw arrays: growing a vector of bytes costs a call per byte in unoptimised builds.
    PdfBuffer out;
    // Starts at four times the input, with at least 4096 bytes: 2000 bytes of input get 8000. The
    // one byte above cap is there to show that the data is too long.
    size_t capacity = std::min(std::max<size_t>(data.size() * 4, 4096), cap + 1);
    out.data.reset(new uint8_t[capacity]);
    while (true) {
        if (out.size == capacity) {
            // Capacity exceeds cap only once it has reached cap + 1. A full buffer of that size
            // proves the output is over the limit.
            if (capacity > cap) throw UnsupportedContent("Object stream expands too much");
            capacity = std::min(capacity * 2, cap + 1);
            std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
            std::memcpy(grown.get(), out.data.get(), out.size);
            out.data = std::move(grown);
        }
        // zlib counts free space in a uInt, so a larger gap is offered in pieces.
        const size_t room = std::min<size_t>(capacity - out.size, UINT_MAX);
        zs.next_out = out.data.get() + out.size;
        zs.avail_out = uInt(room);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // avail_out now holds what was left unused, so the difference is what this round wrote.
        out.size += room - zs.avail_out;
        if (rc == Z_STREAM_END) break;
        // Goes on while the output is full or input remains. With room left and no input, the data
        // was cut off and falls through to the exception.
        if (rc == Z_OK && (zs.avail_out == 0 || zs.avail_in > 0)) continue;
        if (rc == Z_BUF_ERROR && zs.avail_out == 0) continue;
        throw FormatError("Corrupt object stream data");
    }
    // The stream may end exactly on the extra byte, which leaves the loop before the capacity test
    // sees it.
    if (out.size > cap) throw UnsupportedContent("Object stream expands too much");
    return out;
}

namespace {

class Scanner {
public:
    // A file of 1,000,000 bytes gets 16,000,000 + 1,048,576 units. The fixed part gives very small
    // files room for repeated parses.
    Scanner(ByteView file, PdfScan &scan) : file_(file), s_(scan), budget_(16 * file.size() + (size_t(1) << 20)) {}

    // Merges two searches so that trailers and objects are handled in the order they stand in the
    // file.
    void run()
    {
        size_t pos = 0;
        int64_t trailer = indexOfBytes(file_, "trailer", 0);
        while (true) {
            const int64_t hit = indexOfBytes(file_, "obj", pos);
            // The last object may have ended beyond this trailer. The word then lay inside its
            // value or stream and is no trailer, so the search restarts after the object.
            if (trailer >= 0 && size_t(trailer) < pos) trailer = indexOfBytes(file_, "trailer", pos);
            while (trailer >= 0 && (hit < 0 || trailer < hit)) {
                // 7 is the length of "trailer"; parsing starts right after the word.
                readTrailer(size_t(trailer) + 7);
                trailer = indexOfBytes(file_, "trailer", size_t(trailer) + 7);
            }
            if (hit < 0) return;
            pos = readObject(size_t(hit));
        }
    }

private:
    // Positions after a failed or repeated parse are charged, so that damage that makes the
    // same bytes parse again and again (an unterminated string at every "obj") stays linear.
    void charge(size_t bytes)
    {
        // Tested before subtracting, since budget_ is unsigned and would wrap to a huge value. In
        // readObject() and unpack() the charges are not covered by a try block, so this exception
        // ends the scan.
        if (bytes > budget_) throw FormatError("PDF structure too damaged");
        budget_ -= bytes;
    }

    void readTrailer(size_t pos)
    {
        PdfParser parser(file_);
        try {
            const PValue v = parser.parse(pos);
            charge(v.end - pos);
            if (v.is(PValue::Kind::dict)) addTrailer(v);
        } catch (const FormatError &) {
            // A trailer that cannot be parsed is passed over, but the bytes looked at still count.
            charge(parser.reach() - pos);
        }
    }

    // Also used for cross-reference streams, whose dictionary carries the same keys. /Root and
    // /Info are taken only when they are references.
    void addTrailer(const PValue &dict)
    {
        PdfTrailer t;
        t.encrypted = dict.get("Encrypt") != nullptr;
        t.hasId = dict.get("ID") != nullptr;
        if (const PValue *root = dict.get("Root"); root && root->is(PValue::Kind::ref)) t.root = *root;
        if (const PValue *info = dict.get("Info"); info && info->is(PValue::Kind::ref)) t.info = info->objectNumber;
        s_.trailers.push_back(std::move(t));
    }

    // The object number and generation before "obj" at i, or false for any other "obj".
    bool header(size_t i, uint32_t &number, uint32_t &generation) const
    {
        // Reads backwards from the word. The shortest header, "1 0 obj", puts it at offset 4. The
        // test for a space also turns away "endobj", where a 'd' comes before.
        if (i < 4 || !PdfParser::isSpace(file_[i - 1])) return false;
        size_t j = i;
        while (j > 0 && PdfParser::isSpace(file_[j - 1])) --j;
        const size_t genEnd = j;
        while (j > 0 && PdfParser::isDigit(file_[j - 1]) && genEnd - j < 6) --j;
        // The loop stops after six digits, so another digit in front means the number is too long.
        if (j == genEnd || (j > 0 && PdfParser::isDigit(file_[j - 1]))) return false;
        uint32_t gen = 0;
        for (size_t k = j; k < genEnd; ++k) gen = gen * 10 + (file_[k] - '0');
        // The new table writes generations in five digits.
        if (gen > 65535) return false;
        if (j == 0 || !PdfParser::isSpace(file_[j - 1])) return false;
        while (j > 0 && PdfParser::isSpace(file_[j - 1])) --j;
        const size_t numEnd = j;
        while (j > 0 && PdfParser::isDigit(file_[j - 1]) && numEnd - j < 10) --j;
        // Up to nine digits are accepted, so the value is at most 999,999,999 and fits uint32_t.
        // The loop reads a tenth only to notice that it is there.
        if (numEnd - j < 1 || numEnd - j > 9 || (j > 0 && PdfParser::isDigit(file_[j - 1]))) return false;
        uint32_t num = 0;
        for (size_t k = j; k < numEnd; ++k) num = num * 10 + (file_[k] - '0');
        number = num;
        generation = gen;
        return true;
    }

    // After a search from 100 that found 500, a start at 300 gets 500 at once; if nothing was
    // found, no later start can find anything either. Without this, many streams with bad lengths
    // would each search the rest of the file.
    int64_t findEndstream(size_t from)
    {
        // One answer serves every search that starts between its start and what it found.
        if (from >= endSearchFrom_ && (endFound_ < 0 || from <= size_t(endFound_))) return endFound_;
        endSearchFrom_ = from;
        endFound_ = indexOfBytes(file_, "endstream", from);
        return endFound_;
    }

    // Returns where the search goes on.
    size_t readObject(size_t i)
    {
        PdfObject o;
        // Not an object header, so only the word itself is stepped over.
        if (!header(i, o.number, o.generation)) return i + 3;
        PdfParser parser(file_);
        PValue v;
        try {
            v = parser.parse(i + 3);
            if (v.is(PValue::Kind::dict)) findStream(parser, v, o);
        } catch (const FormatError &) {
            charge(parser.reach() - i);
            s_.damaged.insert(o.number);
            // Goes on right after "obj" and not after the damaged stretch, so that intact objects
            // inside it are still found.
            return i + 3;
        }
        o.valueStart = v.start;
        o.valueEnd = v.end;
        // Continuing after the stream data keeps bytes in it that happen to spell "obj" from being
        // taken for objects.
        const size_t next = o.hasStream ? o.streamEnd : v.end;
        charge(next - i);
        registerObject(o, v, file_);
        return next;
    }

    // Trusts /Length only if "endstream" really follows there; otherwise it searches for the word.
    // Leaves the object untouched when no stream follows the dict, and throws when a stream has no
    // end.
    void findStream(const PdfParser &parser, const PValue &v, PdfObject &o)
    {
        const size_t n = file_.size();
        const size_t p = parser.skipSpace(v.end);
        if (!startsWithAscii(file_, int64_t(p), "stream")) return;
        size_t start = p + 6;
        // Takes CR LF, LF or a lone CR as the line end after the keyword.
        if (start < n && file_[start] == '\r') ++start;
        if (start < n && file_[start] == '\n') ++start;
        const PValue *length = v.get("Length");
        // A /Length given as a reference counts as -1 here, so such a stream is measured by the
        // search.
        const int64_t len = length ? length->count() : -1;
        // Compared with the bytes left instead of adding first, so a huge length cannot overflow
        // the sum.
        if (len >= 0 && uint64_t(len) <= n - start) {
            size_t q = start + size_t(len);
            // Bounded: a long run of blanks is no reason to trust the length.
            const size_t limit = std::min(n, q + 4096);
            while (q < limit && PdfParser::isSpace(file_[q])) ++q;
            if (startsWithAscii(file_, int64_t(q), "endstream")) {
                o.hasStream = true;
                o.streamStart = start;
                o.streamEnd = start + size_t(len);
                return;
            }
        }
        const int64_t e = findEndstream(start);
        if (e < 0) throw FormatError("Unterminated stream");
        size_t end = size_t(e);
        // One line end before "endstream" is not part of the data: in "abc\r\nendstream" the end
        // moves back over both bytes to just after the c.
        if (end > start && file_[end - 1] == '\n') --end;
        if (end > start && file_[end - 1] == '\r') --end;
        o.hasStream = true;
        o.streamStart = start;
        o.streamEnd = end;
        // Set only for a number written in the dict itself. A reference was never looked up, so
        // nothing is known about its value.
        o.lengthWrong = length && length->is(PValue::Kind::number);
    }

    // The last definition of a number wins. If object 7 appears twice, the first is added to the
    // superseded count and bytes before the second overwrites it.
    void registerObject(PdfObject o, const PValue &v, ByteView buffer)
    {
        if (v.is(PValue::Kind::dict)) {
            o.isDict = true;
            const PValue *type = v.get("Type");
            o.typeXRef = type && type->isName("XRef");
            o.typeObjStm = type && type->isName("ObjStm");
            o.typeMetadata = type && type->isName("Metadata");
            o.linearized = v.get("Linearized") != nullptr;
        }
        auto [it, fresh] = s_.objects.try_emplace(o.number, o);
        if (!fresh) {
            ++s_.supersededCount;
            s_.supersededBytes += it->second.size();
            it->second = o;
        } else if (s_.objects.size() > CleanerLimits::pdfMaxObjectNumber + 1) {
            // So many distinct numbers cannot all lie at or below the largest that is written.
            throw UnsupportedContent("PDF object numbers are too large");
        }
        if (o.typeXRef) addTrailer(v);
        // Unpacked at once, so its objects take the container's place in file order: they replace
        // earlier definitions and can be replaced by later ones. Objects from inside never pass
        // through findStream(), so this does not nest.
        if (o.typeObjStm && o.hasStream) unpack(v, buffer.subspan(o.streamStart, o.streamEnd - o.streamStart));
    }

    // The data starts with /N pairs of object number and offset; the values follow, with offsets
    // counted from /First. With /First 11, the header "12 0 15 40" puts object 12 at byte 11 and
    // object 15 at byte 51.
    void unpack(const PValue &dict, ByteView data)
    {
        if (!isSingleName(dict.get("Filter"), "FlateDecode") || dict.get("DecodeParms")) {
            throw UnsupportedContent("Unsupported object stream encoding");
        }
        const PValue *countValue = dict.get("N");
        const PValue *firstValue = dict.get("First");
        if (!countValue || !firstValue || !countValue->is(PValue::Kind::number) || !firstValue->is(PValue::Kind::number)) {
            throw FormatError("Corrupt object stream");
        }
        const int64_t count = countValue->count();
        const int64_t first = firstValue->count();
        if (count < 0 || first < 0) throw FormatError("Corrupt object stream");
        // The smaller of the limit for one stream and what is left of the total. The subtraction
        // cannot wrap, because each stream adds at most its own cap.
        const size_t cap = std::min(CleanerLimits::pdfMaxInflatedBytes, CleanerLimits::pdfMaxTotalInflatedBytes - inflatedTotal_);
        s_.inflated.push_back(inflatePdfStream(data, cap));
        // Taken after the push, so the first inflated buffer has index 1.
        const uint32_t index = uint32_t(s_.inflated.size());
        const ByteView buf = s_.inflated.back().view();
        inflatedTotal_ += buf.size();
        // The new bytes will be parsed too, so the budget grows at the same rate as for the file.
        budget_ += 16 * buf.size();

        // The whole header is read before any object is registered, so a corrupt header adds none
        // of its objects to the table.
        std::vector<std::pair<uint32_t, int64_t>> pairs;
        PdfParser parser(buf);
        size_t pos = 0;
        for (int64_t k = 0; k < count; ++k) {
            PValue a, b;
            try {
                a = parser.parse(pos);
                b = parser.parse(a.end);
            } catch (const FormatError &) {
                throw FormatError("Corrupt object stream header");
            }
            const int64_t number = a.count();
            if (number < 0 || number > 999999999 || !b.is(PValue::Kind::number) || !b.integer) {
                throw FormatError("Corrupt object stream header");
            }
            // A negative or oversized offset becomes -1 and is refused in the next loop.
            pairs.emplace_back(uint32_t(number), b.number < 0 ? -1 : b.count());
            pos = b.end;
        }
        for (const auto &[number, offset] : pairs) {
            // Neither number exceeds 9.0e15, so the sum cannot overflow.
            if (offset < 0 || uint64_t(first) + uint64_t(offset) >= buf.size()) {
                throw FormatError("Object stream offset out of range");
            }
            const size_t at = size_t(first + offset);
            PdfObject o;
            o.number = number;
            o.buffer = index;
            PValue v;
            try {
                v = parser.parse(at);
            } catch (const FormatError &) {
                // One damaged object is noted and skipped; the others in the stream have their own
                // offsets and are still read.
                charge(parser.reach() - at);
                s_.damaged.insert(number);
                continue;
            }
            charge(v.end - at);
            o.valueStart = v.start;
            o.valueEnd = v.end;
            registerObject(o, v, buf);
        }
    }

    ByteView file_;
    PdfScan &s_;
    size_t budget_;
    size_t inflatedTotal_ = 0;
    // The highest possible start makes the first call to findEndstream() search, since no real
    // position reaches it.
    size_t endSearchFrom_ = SIZE_MAX;
    int64_t endFound_ = -1;
};

}  // namespace

// The result holds positions, not a copy of the file, so the same bytes are needed again to read
// any object. An exception from the scan leaves the caller without a partial result.
PdfScan scanPdfObjects(ByteView file)
{
    PdfScan scan;
    Scanner(file, scan).run();
    return scan;
}

}  // namespace blanqo
