/*
 * Finds titles in text samples and chapter lists, overwrites them with blanks of equal length, and
 * looks for written positions in text. Samples are first reduced to printable ASCII, and that text
 * goes to the coordinate search, which tries number pairs and keywords before degrees and minutes.
 * Title positions are relative to the bytes passed in, while the ranges given to the writing step
 * are input offsets that it maps to the output. Blanking leaves lengths alone, so sizes and
 * offsets recorded elsewhere stay valid.
 */
#include "features/cleaner/data/formats/iso/iso_text_tracks.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "features/cleaner/data/format_error.h"

namespace blanqo::iso {

namespace {

// Characters between a keyword and its number ("[latitude : "), and the longest separator of a pair.
constexpr size_t kKeywordWindow = 24;
// Six characters just admit "47.5361° N, 18.9137° E": the degree sign is two UTF-8 bytes and reads
// as two spaces, followed by " N, ".
constexpr size_t kPairGap = 6;
// A latitude and a longitude further apart than this are not taken as one position.
constexpr size_t kKeywordSpan = 256;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// A number with its place in the text. The digit counts are kept beside the value because they
// show the written precision: 47.50 has two decimals.
struct Number {
    double value = 0;
    int digits = 0;    // before the point
    int decimals = 0;  // after it
    size_t begin = 0;
    size_t end = 0;

    bool degrees() const { return digits <= 3; }
};

std::vector<Number> numbersIn(std::string_view t)
{
    std::vector<Number> out;
    const size_t n = t.size();
    size_t i = 0;
    while (i < n) {
        size_t p = i;
        // A sign counts only directly before a digit, and the start test below refuses it right
        // after another digit: in "2024-05" the second number is 05, without a minus.
        const bool sign = (t[p] == '-' || t[p] == '+') && p + 1 < n && isDigit(t[p + 1]);
        if (sign) ++p;
        // A number starts at a digit that does not continue another number ("1.2.3", "v2").
        const bool starts = isDigit(t[p]) && (i == 0 || (!isDigit(t[i - 1]) && t[i - 1] != '.'));
        if (!starts) {
            ++i;
            continue;
        }
        Number num;
        num.begin = i;
        double value = 0;
        for (; p < n && isDigit(t[p]); ++p) {
            // Digits past the sixth no longer change the value but are still counted, so degrees()
            // turns such a number away.
            if (num.digits < 6) value = value * 10 + (t[p] - '0');
            ++num.digits;
        }
        // The point belongs to the number only when a digit follows, so "47." at the end of a
        // sentence gives 47 with no decimals.
        if (p + 1 < n && t[p] == '.' && isDigit(t[p + 1])) {
            double scale = 0.1;
            for (++p; p < n && isDigit(t[p]); ++p) {
                if (num.decimals < 12) value += (t[p] - '0') * scale;
                scale /= 10;
                ++num.decimals;
            }
        }
        num.value = t[i] == '-' ? -value : value;
        num.end = p;
        out.push_back(num);
        i = p;
    }
    return out;
}

bool plausible(const Number &lat, const Number &lon)
{
    // Only both values at zero count as an unset position; a point on the equator or the prime
    // meridian still passes.
    const bool zero = std::fabs(lat.value) < 1e-9 && std::fabs(lon.value) < 1e-9;
    return lat.degrees() && lon.degrees() && std::fabs(lat.value) <= 90 && std::fabs(lon.value) <= 180 && !zero;
}

// Separators of a written pair: "47.5361, 18.9137", "47.5361N 18.9137E", "N 47.5361 E 18.9137".
bool joinsPair(std::string_view gap)
{
    if (gap.size() > kPairGap) return false;
    int letters = 0, marks = 0;
    for (const char c : gap) {
        if (c == ' ') continue;
        if (c == ',' || c == ';' || c == '/') {
            ++marks;
        } else if (std::string_view("NSEWnsew").find(c) != std::string_view::npos) {
            ++letters;
        } else {
            return false;
        }
    }
    // Two letters allow "47.5361N, E18.9137", where the gap holds one hemisphere for each number.
    return letters <= 2 && marks <= 1;
}

enum class Keyword { none, latitude, longitude };

// The keyword nearest before a number, looking back only over text that holds no other number.
Keyword keywordBefore(std::string_view window)
{
    std::string low(window.size(), ' ');
    std::transform(window.begin(), window.end(), low.begin(), lower);
    const size_t lat = low.rfind("lat");
    size_t lon = low.rfind("lon");
    const size_t lng = low.rfind("lng");
    // From here lon holds the later of "lon" and "lng"; the later of that and "lat" then decides.
    if (lon == std::string::npos || (lng != std::string::npos && lng > lon)) lon = lng;
    if (lat == std::string::npos && lon == std::string::npos) return Keyword::none;
    if (lon == std::string::npos || (lat != std::string::npos && lat > lon)) return Keyword::latitude;
    return Keyword::longitude;
}

// Gives one character per byte, so distances in the text equal distances in the sample. A mask of
// 0x7F drops the top bit: 0xC1 then reads as "A".
std::string printable(ByteView bytes, uint8_t mask)
{
    std::string out(bytes.size(), ' ');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t c = bytes[i] & mask;
        if (c >= 32 && c <= 126) out[i] = char(c);
    }
    return out;
}

// The low byte of every UTF-16 unit that is ASCII; others become spaces.
std::string utf16Printable(ByteView bytes, TextEncoding encoding)
{
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint8_t high = encoding == TextEncoding::utf16be ? bytes[i] : bytes[i + 1];
        const uint8_t low = encoding == TextEncoding::utf16be ? bytes[i + 1] : bytes[i];
        out += high == 0 && low >= 32 && low <= 126 ? char(low) : ' ';
    }
    return out;
}

// Accepts what blank() writes in any of the encodings, so a title already blanked is recognised.
// Empty text counts as blank.
bool isBlank(ByteView text)
{
    return std::all_of(text.begin(), text.end(), [](uint8_t b) { return b == 0 || b == 0x20; });
}

}  // namespace

bool TextTracks::isTextHandler(std::string_view handler)
{
    for (const char *t : {"text", "sbtl", "subt", "clcp"}) {
        if (handler == t) return true;
    }
    return false;
}

bool TextTracks::isTextEntry(std::string_view entryType)
{
    for (const char *t : {"tx3g", "text", "wvtt", "stpp", "c608", "c708", "sbtt", "stxt"}) {
        if (entryType == t) return true;
    }
    return false;
}

// Reads a sample made of a 2-byte length and its text. For 00 06 FE FF 00 41 00 42 the result is
// start 4, length 4 and the text "AB".
SampleTitle TextTracks::titleOf(ByteView sample)
{
    SampleTitle title;
    title.start = std::min<size_t>(2, sample.size());
    if (sample.size() < 2) return title;
    // A declared length beyond the sample is cut to the bytes present.
    title.length = std::min<size_t>(u16be(sample, 0), sample.size() - 2);
    const ByteView text = sample.subspan(2, title.length);
    if (text.size() >= 2 && ((text[0] == 0xFE && text[1] == 0xFF) || (text[0] == 0xFF && text[1] == 0xFE))) {
        title.encoding = text[0] == 0xFE ? TextEncoding::utf16be : TextEncoding::utf16le;
        // The byte order mark stays outside the title range, so blanking keeps it and the spaces
        // are still read in the right byte order.
        title.start += 2;
        title.length -= 2;
        title.text = clipText(utf16Printable(text.subspan(2), title.encoding));
    } else {
        title.text = utf8Text(sample, 2, 2 + title.length);
    }
    title.blank = isBlank(sample.subspan(title.start, title.length));
    return title;
}

std::vector<ChplTitle> TextTracks::chplTitles(ByteView payload)
{
    std::vector<ChplTitle> titles;
    if (payload.size() < 5) return titles;
    // Version 1 (the one writers use) has 4 more reserved bytes before the count.
    size_t pos = payload[0] >= 1 ? 8 : 4;
    if (pos >= payload.size()) return titles;
    const size_t count = payload[pos++];
    // Each entry needs at least 9 bytes: 8 for the time and 1 for the title length.
    for (size_t i = 0; i < count && payload.size() - pos >= 9; ++i) {
        pos += 8;  // start time, 100 ns units
        const size_t length = payload[pos++];
        // A title running past the payload ends the list; the ones before it are kept.
        if (length > payload.size() - pos) break;
        titles.push_back({pos, length, isBlank(payload.subspan(pos, length)), utf8Text(payload, pos, pos + length)});
        pos += length;
    }
    return titles;
}

void TextTracks::blank(uint8_t *text, size_t length, TextEncoding encoding)
{
    if (encoding == TextEncoding::bytes) {
        std::fill_n(text, length, uint8_t(0x20));
        return;
    }
    const bool bigEndian = encoding == TextEncoding::utf16be;
    for (size_t i = 0; i < length; ++i) {
        const bool unpaired = length % 2 == 1 && i + 1 == length;
        // Writes UTF-16 spaces: 00 20 for big-endian, 20 00 for little-endian. The last byte of an
        // odd length has no partner and becomes 0x20.
        text[i] = !unpaired && (i % 2 == 0) == bigEndian ? 0x00 : 0x20;
    }
}

std::string TextTracks::searchableText(ByteView sample, std::string_view entryType)
{
    if (entryType == "tx3g" || entryType == "text") {
        // Only the title itself is searched; bytes after the declared length are left out.
        const SampleTitle title = titleOf(sample);
        const ByteView text = sample.subspan(title.start, title.length);
        return title.encoding == TextEncoding::bytes ? printable(text, 0xFF) : utf16Printable(text, title.encoding);
    }
    // WebVTT and TTML samples are boxes or XML around the text; their markup never joins a pair.
    return printable(sample, entryType == "c608" || entryType == "c708" ? 0x7F : 0xFF);
}

namespace {

// Degrees, minutes and optional seconds with a hemisphere, as some cameras and phones write a
// position ("47 32'10.2"N", "S 18 54.823'"); the degree sign reads as spaces in searchable text.
// A minute mark is required, so that plain numbers next to a letter never count.
std::optional<std::string> findDegreesMinutes(std::string_view text)
{
    // Groups are degrees, minutes, seconds, hemisphere. The closing word boundary keeps the first
    // letter of a word such as "North" from matching.
    static const std::regex after(R"((\d{1,3})\s*(?:deg|d)?\s+(\d{1,2}(?:\.\d+)?)\s*'\s*(?:(\d{1,2}(?:\.\d+)?)\s*(?:"|'')\s*)?([NSEW])\b)");
    // Here the hemisphere is group 1 and the numbers move up by one, which is why the reads below
    // depend on the pattern. The leading boundary keeps out the last letter of a longer word.
    static const std::regex before(R"(\b([NSEW])\s*(\d{1,3})\s*(?:deg|d)?\s+(\d{1,2}(?:\.\d+)?)\s*'(?:\s*(\d{1,2}(?:\.\d+)?)\s*(?:"|''))?)");
    struct Found {
        size_t begin;
        std::string written;
        bool latitude;
    };
    // The matches hold iterators into this copy, so it must outlive them.
    const std::string subject(text);
    // The hemisphere-first reading goes first: in "S 18 54' E 47 32'" the E belongs to 47.
    for (const std::regex *pattern : {&before, &after}) {
        const bool hemisphereFirst = pattern == &before;
        // Starts empty for each pattern, so both halves of a position must be written the same
        // way.
        std::vector<Found> found;
        for (auto it = std::sregex_iterator(subject.begin(), subject.end(), *pattern); it != std::sregex_iterator(); ++it) {
            const std::smatch &m = *it;
            const char hemisphere = m.str(hemisphereFirst ? 1 : 4)[0];
            // At most three digits match here, so the conversion cannot overflow.
            const int degrees = std::stoi(m.str(hemisphereFirst ? 2 : 1));
            const double minutes = std::stod(m.str(hemisphereFirst ? 3 : 2));
            const bool latitude = hemisphere == 'N' || hemisphere == 'S';
            if (minutes >= 60 || degrees > (latitude ? 90 : 180) || (degrees == 0 && minutes == 0)) continue;
            std::string written = m.str(0);
            // Squeezes runs of spaces, such as those left by a degree sign, to one.
            written.erase(std::unique(written.begin(), written.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                          written.end());
            found.push_back({size_t(m.position(0)), std::move(written), latitude});
        }
        for (const Found &a : found) {
            for (const Found &b : found) {
                const size_t distance = a.begin > b.begin ? a.begin - b.begin : b.begin - a.begin;
                // Latitude comes first in the result even when the longitude was written first.
                if (a.latitude && !b.latitude && distance <= kKeywordSpan) return a.written + ", " + b.written;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Returns the first position found, as written in the text. At each number a pair with its
// successor is tried first, then a keyword before it. "lat: 47.53 lon: 18.91" has too few decimals
// for a pair, so the keywords set latitude at the first number and longitude at the second, giving
// "47.53, 18.91".
std::optional<std::string> TextTracks::findCoordinates(std::string_view text)
{
    const std::vector<Number> numbers = numbersIn(text);
    const auto written = [&](const Number &a, const Number &b) {
        return std::string(text.substr(a.begin, a.end - a.begin)) + ", " + std::string(text.substr(b.begin, b.end - b.begin));
    };
    std::optional<Number> latitude, longitude;
    for (size_t k = 0; k < numbers.size(); ++k) {
        const Number &a = numbers[k];
        // The window starts no earlier than the end of the previous number, so a keyword is not
        // applied to two numbers in a row.
        const size_t from = std::max(k ? numbers[k - 1].end : 0, a.begin > kKeywordWindow ? a.begin - kKeywordWindow : 0);
        const std::string_view before = text.substr(from, a.begin - from);

        if (k + 1 < numbers.size()) {
            const Number &b = numbers[k + 1];
            std::string low(before.size(), ' ');
            std::transform(before.begin(), before.end(), low.begin(), lower);
            // Plain pairs need the precision of a position; after "GPS" fewer decimals do.
            const int precision = low.find("gps") != std::string::npos ? 2 : 4;
            // Either order may be the plausible one: 118.2437, 34.0522 passes only as longitude
            // first. The result keeps the order of the text.
            if (a.decimals >= precision && b.decimals >= precision && joinsPair(text.substr(a.end, b.begin - a.end))
                && (plausible(a, b) || plausible(b, a))) {
                return written(a, b);
            }
        }

        if (a.decimals < 2 || !a.degrees()) continue;
        const Keyword keyword = keywordBefore(before);
        // A later match replaces an earlier one, so a latitude too far from its longitude does not
        // block a closer one.
        if (keyword == Keyword::latitude && std::fabs(a.value) <= 90) latitude = a;
        if (keyword == Keyword::longitude && std::fabs(a.value) <= 180) longitude = a;
        if (latitude && longitude && plausible(*latitude, *longitude)) {
            const size_t distance = latitude->begin > longitude->begin ? latitude->begin - longitude->begin
                                                                        : longitude->begin - latitude->begin;
            if (distance <= kKeywordSpan) return written(*latitude, *longitude);
        }
    }
    return findDegreesMinutes(text);
}

void TextTracks::write(ByteTarget &out, const std::vector<TextBlank> &blanks, const OffsetMapping &mapping)
{
    Bytes text;
    for (const TextBlank &b : blanks) {
        // An empty range has no last byte, and length - 1 below would wrap.
        if (b.range.length == 0) continue;
        const uint64_t first = mapping.map(b.range.offset);
        // Maps the last byte rather than the end: for a range closing its box, the end offset
        // already lies outside that box and could throw.
        const uint64_t last = mapping.map(b.range.offset + (b.range.length - 1));
        // Both ends can map and still land in different boxes. Unless their distance is unchanged,
        // writing one run would overwrite bytes that are not part of the title.
        if (last - first != b.range.length - 1) throw FormatError("Blanked range spans several boxes");
        text.assign(size_t(b.range.length), 0);
        blank(text.data(), text.size(), b.encoding);
        out.writeAt(first, text);
    }
}

}  // namespace blanqo::iso
