#include "features/cleaner/data/provenance.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace blanqo {

namespace {

constexpr size_t kIccHeader = 128;
// Bounds the loop over the tag table, since the count in a damaged profile can be any 32-bit
// number.
constexpr uint32_t kMaxIccTags = 1024;
constexpr size_t kMaxTagText = 400;

std::string lower(std::string_view text)
{
    std::string out(text);
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can have.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string trimmed(std::string_view text)
{
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The text up to the first NUL of [start, end), as Latin-1.
std::string asciiUpToNul(ByteView b, size_t start, size_t end)
{
    // Three limits apply: the caller's end, the end of the data and the text cap. If start is
    // already past them, the loop does not run and the text is empty.
    end = std::min({end, b.size(), start + kMaxTagText});
    size_t stop = start;
    while (stop < end && b[stop] != 0) ++stop;
    return trimmed(latin1Text(b, start, stop));
}

// The first record of a `mluc` tag at [tag, tagEnd), preferring English.
std::string mlucText(ByteView b, size_t tag, size_t tagEnd)
{
    if (tagEnd - tag < 16) return "";
    const uint32_t count = u32be(b, tag + 8);
    const uint32_t recordSize = u32be(b, tag + 12);
    // A record takes 12 bytes: language, country, length and offset. A smaller step, such as 0,
    // would make the records overlap.
    if (recordSize < 12) return "";
    std::string first;
    for (uint32_t i = 0; i < count && i < 64; ++i) {
        const size_t record = tag + 16 + size_t(i) * recordSize;
        if (record > tagEnd || tagEnd - record < 12) break;
        const uint32_t length = u32be(b, record + 4);
        const uint32_t offset = u32be(b, record + 8);
        // Offsets count from the start of the tag. Comparing by subtraction avoids an overflowing
        // offset + length. When record 0 is skipped here, only an English record can still supply
        // the text.
        if (offset > tagEnd - tag || length > tagEnd - tag - offset) continue;
        std::string text;
        // Reads UTF-16 units of two bytes; a length of 7 gives three units and leaves the odd byte
        // unread.
        for (size_t p = tag + offset; p + 1 < tag + offset + length && text.size() < kMaxTagText; p += 2) {
            const uint32_t unit = u16be(b, p);
            if (unit == 0) break;
            // Each unit is decoded alone, so a surrogate pair becomes two replacement characters
            // instead of invalid UTF-8.
            appendUtf8(text, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
        }
        text = trimmed(clipText(text));
        // Only the language is compared, so every English region counts, and the first such record
        // ends the search.
        if (b[record] == 'e' && b[record + 1] == 'n') return text;
        if (i == 0) first = std::move(text);
    }
    return first;
}

// Chooses the layout by the type stored in the tag data, not by the signature in the tag table, so
// a description tag may hold any of the three types.
std::string tagText(ByteView b, size_t tag, size_t tagEnd)
{
    if (tagEnd - tag < 12) return "";
    const std::string type = fourcc(b, tag);
    if (type == "desc") {
        const uint32_t count = u32be(b, tag + 8);
        // The stored count is cut to what the tag holds: a count of 20 in a 24-byte tag reads at
        // most 12 bytes.
        return asciiUpToNul(b, tag + 12, tag + 12 + std::min<size_t>(count, tagEnd - tag - 12));
    }
    if (type == "text") return asciiUpToNul(b, tag + 8, tagEnd);
    if (type == "mluc") return mlucText(b, tag, tagEnd);
    return "";
}

// Descriptions of the colour spaces that cameras, phones, editors and operating systems embed.
constexpr std::array<std::string_view, 28> kStandardDescriptions = {
    "srgb", "srgb iec61966-2.1", "srgb iec61966-2-1", "srgb iec61966-2-1 black scaled", "srgb built-in",
    "srgb2014", "srgb v4 icc preference perceptual intent beta", "display p3", "p3", "dci-p3", "dci(p3) rgb",
    "p3 d65", "adobe rgb (1998)", "adobergb1998", "compatible with adobe rgb (1998)", "prophoto rgb",
    "romm-rgb", "rec. 2020", "rec.2020", "itu-r bt.2020", "bt.2020", "rec. 709", "itu-r bt.709",
    "generic rgb profile", "generic gray profile", "generic gray gamma 2.2 profile", "dot gain 20%",
    "apple wide color sharing profile",
};

// Makers whose copyright lines accompany those standard profiles.
constexpr std::array<std::string_view, 14> kProfileMakers = {
    "apple", "adobe", "international color consortium", "hewlett-packard", "microsoft", "google",
    "kodak", "eastman kodak", "color.org", "facebook", "meta platforms", "samsung", "lcms", "littlecms",
};

bool isStandardCopyright(const std::string &text)
{
    if (text.empty()) return true;
    const std::string l = lower(text);
    for (std::string_view phrase : {"no copyright", "public domain", "cc0", "creative commons zero"}) {
        if (l.find(phrase) != std::string::npos) return true;
    }
    // rfind with position 0 can match only at the start, so it works as a prefix test.
    const bool claim = l.rfind("copyright", 0) == 0 || l.rfind("(c)", 0) == 0 || l.rfind("\xC2\xA9", 0) == 0;
    return claim && std::any_of(kProfileMakers.begin(), kProfileMakers.end(),
                                [&](std::string_view maker) { return l.find(maker) != std::string::npos; });
}

constexpr uint8_t kC2paUuid[16] = {0xD8, 0xFE, 0xC3, 0xD6, 0x1B, 0x0E, 0x48, 0x3C,
                                   0x92, 0x97, 0x58, 0x28, 0x87, 0x7E, 0xC4, 0x81};
// The JUMBF description box's type for a C2PA manifest store: "c2pa" then the ISO suffix.
constexpr uint8_t kC2paJumbfType[16] = {'c', '2', 'p', 'a', 0x00, 0x11, 0x00, 0x10,
                                        0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

constexpr std::string_view kSourceTypeVocabulary = "digitalsourcetype/";

// Design, editing and image-generation programs whose name in CreatorTool says how the image was made.
constexpr std::array<std::string_view, 30> kDesignTools = {
    "photoshop", "illustrator", "firefly", "adobe express", "indesign", "lightroom", "canva", "figma",
    "affinity", "gimp", "inkscape", "krita", "coreldraw", "pixelmator", "sketch", "picsart", "midjourney",
    "dall-e", "dall\xC2\xB7" "e", "openai", "chatgpt", "stable diffusion", "stablediffusion", "comfyui",
    "automatic1111", "leonardo", "imagen", "gemini", "microsoft designer", "image creator",
};

// A property's value in XMP, written as an attribute (prefix:name="v") or an element
// (<prefix:name>v</prefix:name>, or an rdf:li inside it); empty when absent.
std::string xmpProperty(std::string_view xmp, std::string_view name)
{
    // The colon lets any namespace prefix match. A longer name that merely begins with this one is
    // followed by neither = nor > and is passed over below.
    const std::string needle = ":" + std::string(name);
    for (size_t at = xmp.find(needle); at != std::string_view::npos; at = xmp.find(needle, at + 1)) {
        size_t p = at + needle.size();
        while (p < xmp.size() && (xmp[p] == ' ' || xmp[p] == '\t' || xmp[p] == '\r' || xmp[p] == '\n')) ++p;
        if (p >= xmp.size()) break;
        std::string_view value;
        if (xmp[p] == '=' && p + 1 < xmp.size() && (xmp[p + 1] == '"' || xmp[p + 1] == '\'')) {
            const size_t close = xmp.find(xmp[p + 1], p + 2);
            if (close == std::string_view::npos) break;
            value = xmp.substr(p + 2, close - p - 2);
        } else if (xmp[p] == '>') {
            size_t start = p + 1;
            // Skip nested container elements (rdf:Alt, rdf:li) to reach the text.
            while (true) {
                while (start < xmp.size() && std::isspace(static_cast<unsigned char>(xmp[start]))) ++start;
                // Stops at text or at a closing tag, so an empty element gives an empty value
                // instead of running on through its own end tag.
                if (start >= xmp.size() || xmp[start] != '<' || start + 1 >= xmp.size() || xmp[start + 1] == '/') break;
                const size_t close = xmp.find('>', start);
                if (close == std::string_view::npos) break;
                start = close + 1;
            }
            const size_t end = xmp.find('<', start);
            value = xmp.substr(start, (end == std::string_view::npos ? xmp.size() : end) - start);
        } else {
            continue;
        }
        if (const std::string v = trimmed(value); !v.empty()) return v.substr(0, kMaxTagText);
    }
    return "";
}

std::string_view sourceTypeCode(std::string_view value)
{
    // Reduces a vocabulary URI to its last segment: "digitalsourcetype/trainedAlgorithmicMedia"
    // gives "trainedAlgorithmicMedia". A bare code is returned unchanged.
    const size_t slash = value.rfind('/');
    return slash == std::string_view::npos ? value : value.substr(slash + 1);
}

// The text string that follows `key` in CBOR (the claim map of a C2PA manifest).
std::string cborTextAfter(ByteView bytes, std::string_view key)
{
    // Only the first occurrence of the key is tried; if no text string follows it, the result is
    // empty.
    const int64_t at = indexOfBytes(bytes, key);
    if (at < 0) return "";
    size_t p = size_t(at) + key.size();
    if (p >= bytes.size()) return "";
    const uint8_t head = bytes[p++];
    size_t length = 0;
    // In CBOR a text string of up to 23 bytes has its length in the head byte, so 0x6A means 10
    // bytes. Heads 0x78 and 0x79 put the length in the next one or two bytes. Other heads,
    // including longer or indefinite strings, give an empty result.
    if (head >= 0x60 && head <= 0x77) {
        length = head - 0x60u;
    } else if (head == 0x78 && p < bytes.size()) {
        length = bytes[p++];
    } else if (head == 0x79 && bytes.size() - p >= 2) {
        length = u16be(bytes, p);
        p += 2;
    } else {
        return "";
    }
    // Checked with the full length before the text cap applies, so a string running past the data
    // is rejected, not shortened.
    if (length > bytes.size() - p) return "";
    return utf8Text(bytes, p, p + std::min(length, kMaxTagText));
}

}  // namespace

IccTexts readIccTexts(ByteView b)
{
    IccTexts texts;
    // Texts read before an exception are still returned.
    try {
        // The tag count directly follows the 128-byte header, hence the 4 extra bytes; "acsp" at
        // offset 36 is the ICC file signature.
        if (b.size() < kIccHeader + 4 || fourcc(b, 36) != "acsp") return texts;
        const uint32_t count = u32be(b, kIccHeader);
        for (uint32_t i = 0; i < count && i < kMaxIccTags; ++i) {
            const size_t entry = kIccHeader + 4 + size_t(i) * 12;
            // Later entries lie even further on, so the walk ends here, whereas a bad offset or
            // size below skips just its own entry.
            if (entry > b.size() || b.size() - entry < 12) break;
            const std::string sig = fourcc(b, entry);
            const uint32_t offset = u32be(b, entry + 4);
            const uint32_t size = u32be(b, entry + 8);
            if (offset > b.size() || size > b.size() - offset) continue;
            // With duplicate tags the last readable entry wins.
            if (sig == "desc") texts.description = tagText(b, offset, offset + size);
            if (sig == "cprt") texts.copyright = tagText(b, offset, offset + size);
        }
    } catch (...) {
        // A damaged profile says nothing more about itself.
    }
    return texts;
}

// The description must equal a listed name apart from letter case, so one extra word makes it
// non-standard. Two empty texts count as standard, which is why an unreadable profile gets no text
// finding.
bool isStandardIccText(const IccTexts &texts)
{
    const std::string d = lower(texts.description);
    const bool standardName = d.empty() || std::find(kStandardDescriptions.begin(), kStandardDescriptions.end(), d)
                                               != kStandardDescriptions.end();
    return standardName && isStandardCopyright(texts.copyright);
}

void addIccFindings(std::vector<MetadataFinding> &findings, ByteView profile, int64_t byteCount, bool kept)
{
    const IccTexts texts = readIccTexts(profile);
    MetadataFinding f{MetadataCategory::colorProfile, "ICC profile", byteCount, false, {}};
    if (!texts.description.empty()) f.entries.push_back({"Profile description", texts.description});
    findings.push_back(std::move(f));
    if (isStandardIccText(texts)) return;
    // The byte count is 0 because the finding above already carries the size of the profile.
    MetadataFinding text{MetadataCategory::colorProfile, "ICC profile text", 0, !kept, {}};
    if (!texts.description.empty()) text.entries.push_back({"Profile description", texts.description});
    if (!texts.copyright.empty()) text.entries.push_back({"Profile copyright", texts.copyright});
    findings.push_back(std::move(text));
}

MetadataFinding c2paFinding(std::string label, int64_t byteCount, ByteView store)
{
    MetadataFinding f{MetadataCategory::provenance, std::move(label), byteCount, true,
                      {{"C2PA manifest", sizeLabel(byteCount)}}};
    std::string generator = cborTextAfter(store, "claim_generator");
    // 0x64 is the CBOR head of a 4-byte text string, so this matches the whole key "name" and not
    // the end of a longer key. The search above comes up empty on "claim_generator_info", because
    // the underscore after the match is no text head.
    if (generator.empty()) generator = cborTextAfter(store, "\x64name");  // claim_generator_info's first name
    if (!generator.empty()) f.entries.push_back({"Claim generator", generator});
    for (std::string_view code : kAiSourceTypes) {
        // After the slash, so the shorter code never matches inside the longer one.
        if (indexOfBytes(store, std::string(kSourceTypeVocabulary) + std::string(code)) >= 0) {
            f.entries.push_back({"DigitalSourceType", std::string(code)});
        }
    }
    return f;
}

int jumbfInstance(ByteView p)
{
    // The "JP", instance and sequence fields take 8 bytes and the box length 4 more, which puts
    // the box type at 12. An instance is 0 to 65535, so -1 cannot be mistaken for one.
    if (p.size() < kJumbfSegmentHeader || p[0] != 'J' || p[1] != 'P' || !startsWithAscii(p, 12, "jumb")) return -1;
    return int(u16be(p, 2));
}

bool isC2paJumbfSegment(ByteView p)
{
    // After the segment header, the description box: length, "jumd", its 16-byte content type.
    if (p.size() < 36 || jumbfInstance(p) < 0 || !startsWithAscii(p, 20, "jumd")) return false;
    return std::equal(std::begin(kC2paJumbfType), std::end(kC2paJumbfType), p.begin() + 24);
}

bool isC2paUuid(ByteView userType)
{
    // Only the first 16 bytes are compared, so a longer view may be passed.
    return userType.size() >= 16 && std::equal(std::begin(kC2paUuid), std::end(kC2paUuid), userType.begin());
}

std::optional<MetadataFinding> xmpProvenanceFinding(ByteView bytes)
{
    // A view over the caller's bytes, without a copy; the entries below get strings of their own.
    const std::string_view xmp(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    MetadataFinding f{MetadataCategory::provenance, "XMP provenance", 0, true, {}};
    if (const std::string source = xmpProperty(xmp, "DigitalSourceType"); !source.empty()) {
        f.entries.push_back({"DigitalSourceType", clipText(sourceTypeCode(source))});
    }
    if (const std::string tool = xmpProperty(xmp, "CreatorTool"); !tool.empty()) {
        // The names are matched as lowercase substrings, so a version or vendor around them does
        // no harm: "Adobe Photoshop 25.0" matches "photoshop". Other tools are left out of the
        // finding.
        const std::string l = lower(tool);
        if (std::any_of(kDesignTools.begin(), kDesignTools.end(),
                        [&](std::string_view t) { return l.find(t) != std::string::npos; })) {
            f.entries.push_back({"CreatorTool", clipText(tool)});
        }
    }
    if (f.entries.empty()) return std::nullopt;
    return f;
}

}  // namespace blanqo
