/*
 * Reads PDF syntax from a byte buffer by recursive descent and returns a tree of values, each with
 * the byte span it came from. The parser branches on the first byte of a value; containers call it
 * again for each entry and go on from the end of the value just read. Strings are only measured
 * while parsing and stay atoms, so decoding costs nothing until someone asks for their text. One
 * node counter and one furthest-position mark cover an outermost parse and its nested calls.
 * Anything malformed throws FormatError, and no partial value is returned.
 */
#include "features/cleaner/data/formats/pdf/pdf_parser.h"

#include <charconv>
#include <cmath>

#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

// The negative result doubles as the test for "not a hex digit", so callers check the sign before
// they combine digits.
int hexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Sign, digits, at most one dot, at least one digit.
bool parseNumber(std::string_view s, double &value, bool &integer)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false, dot = false;
    for (; i < s.size(); ++i) {
        if (PdfParser::isDigit(uint8_t(s[i]))) {
            digits = true;
        } else if (s[i] == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    // A dot makes the number non-integer even with nothing after it: "12" is an integer, "12." and
    // "12.0" are not, and count() then answers -1 for them.
    integer = !dot;
    // strtod needs a terminated string and accepts forms PDF does not; the grammar is checked above.
    std::string text(s[0] == '+' ? s.substr(1) : s);
    // ".5" becomes "0.5" here, and "-.5" becomes "-0.5" on the next line.
    if (text.size() > 1 && text[0] == '.') text.insert(text.begin(), '0');
    if (text.size() > 2 && text[0] == '-' && text[1] == '.') text.insert(text.begin() + 1, '0');
    value = std::strtod(text.c_str(), nullptr);
    // A run of digits too long for a double comes back as infinity. Storing 0 keeps later
    // comparisons and integer casts on finite values.
    if (!std::isfinite(value)) value = 0;
    return true;
}

// Expects the span of a complete string with its delimiters, as parse() returns it. The first pass
// undoes the escapes or hex digits into raw bytes; the second turns those bytes into UTF-8.
std::string decodeString(ByteView b, const PValue &v)
{
    std::string raw;
    if (b[v.start] == '(') {
        for (size_t i = v.start + 1; i + 1 < v.end; ++i) {
            uint8_t c = b[i];
            if (c != '\\') {
                raw.push_back(char(c));
                continue;
            }
            // Steps onto the escaped byte and stops if that would be the closing parenthesis, so
            // the code below can read b[i] as content.
            if (++i + 1 > v.end - 1) break;
            c = b[i];
            switch (c) {
            case 'b': raw.push_back('\b'); break;
            case 'f': raw.push_back('\f'); break;
            case 'n': raw.push_back('\n'); break;
            case 'r': raw.push_back('\r'); break;
            case 't': raw.push_back('\t'); break;
            default:
                if (c >= '0' && c <= '7') {
                    int code = 0;
                    size_t n = 0;
                    // Takes one to three octal digits: \101 gives 1*64 + 0*8 + 1 = 65, the letter
                    // A, and \53 gives 43, a plus sign.
                    for (; n < 3 && i + n < v.end - 1 && b[i + n] >= '0' && b[i + n] <= '7'; ++n) code = code * 8 + (b[i + n] - '0');
                    raw.push_back(char(code & 0xFF));
                    // The loop's own ++i steps over the last digit, so only n - 1 is added. n is
                    // at least 1 because c was already seen to be an octal digit.
                    i += n - 1;
                } else {
                    raw.push_back(char(c));
                }
            }
        }
    } else {
        // Holds the first digit of a pair, or -1 while none is waiting. Blanks and the closing '>'
        // are skipped as non-digits, so <48 69> gives "Hi".
        int high = -1;
        for (size_t i = v.start + 1; i < v.end; ++i) {
            const int d = hexDigit(b[i]);
            if (d < 0) continue;
            if (high < 0) {
                high = d;
            } else {
                raw.push_back(char(high << 4 | d));
                high = -1;
            }
        }
    }
    std::string text;
    if (raw.size() >= 2 && uint8_t(raw[0]) == 0xFE && uint8_t(raw[1]) == 0xFF) {
        for (size_t i = 2; i + 1 < raw.size(); i += 2) {
            uint32_t unit = uint32_t(uint8_t(raw[i])) << 8 | uint8_t(raw[i + 1]);
            // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600. The extra i += 2 steps over the low half.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < raw.size()) {
                const uint32_t low = uint32_t(uint8_t(raw[i + 2])) << 8 | uint8_t(raw[i + 3]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            // Only an unpaired half can still be in this range. UTF-8 has no form for it, so the
            // replacement character is written.
            if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
            appendUtf8(text, unit);
        }
    } else {
        // Latin-1 byte values equal their code points. The cast keeps bytes above 127 from turning
        // negative where char is signed.
        for (char c : raw) appendUtf8(text, uint8_t(c));
    }
    return text;
}

}  // namespace

// With a repeated key the first entry wins. Other kinds have no entries and give null. The pointer
// leads into this value and lasts only as long as its entries stay unchanged.
const PValue *PValue::get(const char *key) const
{
    for (const PEntry &e : entries) {
        if (e.key == key) return &e.value;
    }
    return nullptr;
}

int64_t PValue::count() const
{
    // The upper bound lies below 2^53, so every integer let through is held exactly by the double
    // and fits int64_t.
    if (kind != Kind::number || !integer || number < 0 || number > 9.0e15) return -1;
    return int64_t(number);
}

// A comment is skipped up to its line end, which the next round takes as a space. The result may
// equal the buffer size, so callers must check it before reading.
size_t PdfParser::skipSpace(size_t pos) const
{
    while (pos < buf_.size()) {
        const uint8_t c = buf_[pos];
        if (isSpace(c)) {
            ++pos;
        } else if (c == '%') {
            while (pos < buf_.size() && buf_[pos] != '\n' && buf_[pos] != '\r') ++pos;
        } else {
            break;
        }
    }
    return pos;
}

// Bounds the memory of one outermost parse. Nested calls add to the same counter, so many small
// values count as much as deep ones.
void PdfParser::count()
{
    if (++nodes_ > CleanerLimits::pdfMaxValueNodes) throw FormatError("PDF object too large");
}

// Appends the decoded name and returns the position after it. "#70" stands for 'p', so /Ty#70e and
// /Type give the same key; a '#' without two hex digits stays as it is.
size_t PdfParser::nameEnd(size_t pos, std::string &name) const
{
    // pos is the slash.
    size_t i = pos + 1;
    while (i < buf_.size() && isRegular(buf_[i])) {
        const uint8_t c = buf_[i];
        if (c == '#' && i + 2 < buf_.size() && hexDigit(buf_[i + 1]) >= 0 && hexDigit(buf_[i + 2]) >= 0
            && isRegular(buf_[i + 1]) && isRegular(buf_[i + 2])) {
            name.push_back(char(hexDigit(buf_[i + 1]) << 4 | hexDigit(buf_[i + 2])));
            i += 3;
        } else {
            name.push_back(char(c));
            ++i;
        }
    }
    return i;
}

// Writes to out only on success, so parse() can go on with the same value as a plain number. The
// digit limits keep both numbers within their types; a longer run fails the test for a space.
bool PdfParser::tryReference(size_t pos, PValue &out) const
{
    const size_t n = buf_.size();
    size_t i = pos;
    uint64_t number = 0;
    while (i < n && i - pos < 10 && PdfParser::isDigit(buf_[i])) number = number * 10 + (buf_[i++] - '0');
    if (i == pos || i >= n || !isSpace(buf_[i])) return false;
    while (i < n && isSpace(buf_[i])) ++i;
    const size_t genStart = i;
    uint32_t generation = 0;
    while (i < n && i - genStart < 6 && PdfParser::isDigit(buf_[i])) generation = generation * 10 + (buf_[i++] - '0');
    if (i == genStart || i >= n || !isSpace(buf_[i])) return false;
    while (i < n && isSpace(buf_[i])) ++i;
    // The R must stand alone: "1 0 RG" is no reference. In "[1 0 0 R]" the first 1 fails here
    // because a 0 follows, becomes a number, and "0 0 R" is read next.
    if (i >= n || buf_[i] != 'R' || (i + 1 < n && isRegular(buf_[i + 1]))) return false;
    out.kind = PValue::Kind::ref;
    out.start = pos;
    out.end = i + 1;
    out.objectNumber = number;
    out.generation = generation;
    return true;
}

PValue PdfParser::parse(size_t position, int depth)
{
    // Only the outermost call resets the counters. A caller that passes another depth would carry
    // on with the counts of an earlier parse.
    if (depth == 0) {
        nodes_ = 0;
        reach_ = position;
    }
    // Each level of nesting uses a level of the call stack, so this limit keeps deep input from
    // exhausting it.
    if (depth > CleanerLimits::pdfMaxDepth) throw FormatError("PDF nesting too deep");
    const size_t n = buf_.size();
    size_t pos = skipSpace(position);
    touch(pos);
    if (pos >= n) throw FormatError("Unexpected end of PDF");
    count();
    PValue v;
    v.start = pos;
    const uint8_t c = buf_[pos];
    // Must come before the test for a single '<' below, or every dict would be read as a hex
    // string.
    if (c == '<' && pos + 1 < n && buf_[pos + 1] == '<') {
        v.kind = PValue::Kind::dict;
        size_t p = pos + 2;
        while (true) {
            p = skipSpace(p);
            touch(p);
            if (p >= n) throw FormatError("Unterminated dict");
            if (buf_[p] == '>' && p + 1 < n && buf_[p + 1] == '>') {
                v.end = p + 2;
                return v;
            }
            if (buf_[p] != '/') throw FormatError("Dict key is not a name");
            PEntry e;
            e.keyStart = p;
            p = nameEnd(p, e.key);
            touch(p);
            if (skipSpace(p) >= n) throw FormatError("Unterminated dict");
            e.value = parse(p, depth + 1);
            p = e.value.end;
            // Repeated keys are all kept, in the order they are written.
            v.entries.push_back(std::move(e));
        }
    }
    if (c == '(') {
        int open = 1;
        size_t p = pos + 1;
        while (p < n && open > 0) {
            const uint8_t d = buf_[p];
            if (d == '\\') {
                // An escaped parenthesis must not change the depth. A backslash as the last byte
                // moves p past n, which ends the loop with open still above 0 and so throws.
                p += 2;
                continue;
            }
            if (d == '(') ++open;
            if (d == ')') --open;
            ++p;
        }
        touch(p);
        if (open > 0 || p > n) throw FormatError("Unterminated PDF string");
        v.end = p;
        return v;
    }
    if (c == '/') {
        v.kind = PValue::Kind::name;
        v.end = nameEnd(pos, v.name);
        return v;
    }
    // A reference and a number both start with a digit, so the longer form is tried first. On
    // failure the token code at the end reads the number.
    if (PdfParser::isDigit(c) && tryReference(pos, v)) return v;
    if (c == '<') {
        size_t p = pos + 1;
        while (p < n && buf_[p] != '>') ++p;
        touch(p);
        if (p >= n) throw FormatError("Unterminated PDF string");
        v.end = p + 1;
        return v;
    }
    if (c == '[') {
        v.kind = PValue::Kind::array;
        size_t p = pos + 1;
        while (true) {
            p = skipSpace(p);
            touch(p);
            if (p >= n) throw FormatError("Unterminated array");
            if (buf_[p] == ']') {
                v.end = p + 1;
                return v;
            }
            v.items.push_back(parse(p, depth + 1));
            p = v.items.back().end;
        }
    }
    size_t p = pos;
    while (p < n && isRegular(buf_[p])) ++p;
    touch(p);
    // A stray delimiter such as ')' consumes nothing. Returning it as an empty value would leave
    // the array loop on the same byte forever. This also refuses a dict key with no value before
    // ">>".
    if (p == pos) throw FormatError("Unexpected byte " + std::to_string(c) + " in PDF object");
    v.end = p;
    const std::string_view token(reinterpret_cast<const char *>(buf_.data()) + pos, p - pos);
    // Words such as true and null fail the number grammar and stay atoms.
    if (parseNumber(token, v.number, v.integer)) v.kind = PValue::Kind::number;
    return v;
}

// The buffer must be the one the value was parsed from, since its span holds offsets into it.
// Numbers that are not integers keep their written form, so 7.50 is shown as "7.50".
std::string pdfValueText(ByteView b, const PValue &v)
{
    switch (v.kind) {
    case PValue::Kind::name: return clipText(v.name);
    case PValue::Kind::ref: return "object " + std::to_string(v.objectNumber);
    case PValue::Kind::number:
        if (v.integer && std::fabs(v.number) < 9.0e15) return std::to_string(int64_t(v.number));
        break;
    case PValue::Kind::atom:
        if (v.end > v.start && (b[v.start] == '(' || b[v.start] == '<')) return clipText(decodeString(b, v));
        break;
    default: break;
    }
    return latin1Text(b, v.start, v.end);
}

// Accepts null, so the result of get() can be passed straight in. /FlateDecode and [/FlateDecode]
// both match, but an array of two filters does not.
bool isSingleName(const PValue *v, const char *name)
{
    if (!v) return false;
    if (v->isName(name)) return true;
    return v->is(PValue::Kind::array) && v->items.size() == 1 && v->items[0].isName(name);
}

}  // namespace blanqo
