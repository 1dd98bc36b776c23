/*
 * Cleans office, OpenDocument and EPUB archives of what names their author, machine or editing
 * history; without an output sink it just reports the findings. Detection picks the kind of
 * document, then a cleaner object made for one run opens each entry as a part, marks whole parts
 * for removal and cleans the rest in three rounds. The order matters: removed names must be known
 * before relationships are rewritten, and removed relationship ids before the parts that use them.
 * XML edits are collected as ranges and applied at the end of a walk, while embedded media and
 * nested documents go through handlers of their own. Parts without a change are written back in
 * their original compressed form.
 */
#include "features/cleaner/data/formats/zip/zip_document_handler.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/format_detector.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/zip/xml_scan.h"
#include "features/cleaner/data/formats/zip/zip_archive.h"

namespace blanqo {

namespace fs = std::filesystem;

namespace {

// Dates that documents require are set to the earliest the archive itself can hold.
constexpr std::string_view kFixedDate = "1980-01-01T00:00:00";
// EPUB's modification date has to be in UTC with the closing Z, so the package document cannot
// share the constant above.
constexpr std::string_view kFixedEpubDate = "1980-01-01T00:00:00Z";
// Caps what is listed, not what is removed: a finding with 100 printer files lists 40 of them,
// while its byte count still covers all 100.
constexpr size_t kMaxEntriesPerFinding = 40;
// Pictures keep what they need to show the same in the document: colour profile, orientation.
constexpr CleanOptions kEmbeddedOptions{true, true, false};

// Ends in a dot because it is compared as a prefix, so text, spreadsheet and presentation types,
// and the templates of each, all match.
constexpr std::string_view kOdfPrefix = "application/vnd.oasis.opendocument.";
constexpr std::string_view kEpubType = "application/epub+zip";

// A properties part with a root element and no properties. It takes the place of the old part
// instead of the part being dropped, so the content type and relationship that point to it stay
// true.
constexpr std::string_view kMinimalCore =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
    "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>";

// A view without a copy: the text holds only as long as the bytes behind it.
std::string_view asText(ByteView b) { return {reinterpret_cast<const char *>(b.data()), b.size()}; }
Bytes toBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

bool endsWith(std::string_view s, std::string_view tail) { return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail; }

// Folds ASCII letters only and ignores the locale, so bytes of UTF-8 names above 0x7F pass through
// unchanged.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

std::string extensionOf(std::string_view name)
{
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder, so "a.b/c" has no extension, while
    // "_rels/.rels" gives ".rels" and thereby counts as markup.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return lower(name.substr(dot));
}

bool isMarkup(std::string_view name)
{
    // Decides which way a part takes in clean(): these names are treated as text, all others go to
    // media().
    static constexpr std::array<std::string_view, 10> kMarkup = {".xml", ".rels", ".opf", ".ncx", ".xhtml",
                                                                 ".html", ".htm", ".css", ".txt", ".svg"};
    const std::string ext = extensionOf(name);
    return std::find(kMarkup.begin(), kMarkup.end(), ext) != kMarkup.end();
}

// Extensions of pictures and videos; one of them that cannot be cleaned is reported, never kept silently.
bool isMediaName(std::string_view name)
{
    static constexpr std::array<std::string_view, 22> kMedia = {
        ".jpg", ".jpeg", ".png", ".gif", ".webp", ".tif", ".tiff", ".bmp", ".heic", ".heif", ".avif",
        ".mp4", ".mov",  ".m4v", ".mkv", ".webm", ".avi", ".wdp", ".jxr", ".emf",  ".wmf",  ".3gp"};
    const std::string ext = extensionOf(name);
    return std::find(kMedia.begin(), kMedia.end(), ext) != kMedia.end();
}

// Collects findings by category and label, each value listed once.
class Findings {
public:
    // Finds or creates the finding for a category and label. The byte count is used only on
    // creation; a later call with another count does not change it. The returned reference holds
    // until the next new finding, because the list may then move its elements.
    MetadataFinding &of(MetadataCategory category, const std::string &label, int64_t byteCount = 0)
    {
        for (MetadataFinding &f : list_) {
            if (f.category == category && f.label == label) return f;
        }
        list_.push_back({category, label, byteCount, true, {}});
        return list_.back();
    }
    void add(MetadataCategory category, const std::string &label, std::string key, std::string value)
    {
        // The value is clipped before it is compared, so two long texts that clip to the same
        // string count as one entry. An empty value returns early and does not leave an empty
        // finding behind.
        value = clipText(value);
        if (value.empty()) return;
        MetadataFinding &f = of(category, label);
        const MetadataEntry e{std::move(key), std::move(value)};
        if (f.entries.size() < kMaxEntriesPerFinding && std::find(f.entries.begin(), f.entries.end(), e) == f.entries.end()) {
            f.entries.push_back(e);
        }
    }
    std::vector<MetadataFinding> take() { return std::move(list_); }
    void push(MetadataFinding f) { list_.push_back(std::move(f)); }

private:
    std::vector<MetadataFinding> list_;
};

// Walks the tags with the depth of each element (the same for its start and end tag), checking
// that they nest. `onLeaf` gets elements that hold text only.
template <typename OnTag, typename OnLeaf>
void walkXml(std::string_view text, OnTag onTag, OnLeaf onLeaf)
{
    XmlCursor cursor(text);
    // Names of the elements open at this point, outermost first; its size is the depth handed to
    // the callbacks.
    std::vector<std::string_view> open;
    XmlTag leaf;
    bool leafOpen = false;
    while (cursor.next()) {
        const XmlTag &t = cursor.tag();
        if (t.closing) {
            // An end tag must match the innermost open element, so "<a><b></a>" is refused here.
            // The removers rely on this, since they match an end tag by depth and not by name.
            if (open.empty() || open.back() != t.name) throw FormatError("Damaged XML");
            open.pop_back();
            // The pop above comes first, so the end tag reports the depth its start tag had: the
            // root is 0 for both, its children 1. onTag runs before onLeaf for the same end tag,
            // so a remover has already closed an element by the time its text is reported.
            onTag(t, open.size());
            // leafOpen is set by a start tag and cleared by any end tag or self-closing tag. In
            // "<a><b>x</b></a>" only b is a leaf: the end of b clears the flag before the end of a
            // arrives.
            if (leafOpen && leaf.name == t.name) onLeaf(leaf, t, text.substr(leaf.end, t.start - leaf.end));
            leafOpen = false;
        } else {
            onTag(t, open.size());
            if (t.selfClosing) {
                leafOpen = false;
            } else {
                // Bounds the stack against endlessly nested input. Self-closing elements are not
                // pushed and do not count.
                if (open.size() >= size_t(CleanerLimits::zipMaxXmlDepth)) throw FormatError("Damaged XML");
                open.push_back(t.name);
                // Copied, because the start tag is needed again at the end tag, after the cursor
                // has moved on.
                leaf = t;
                leafOpen = true;
            }
        }
    }
    // Text that stops with elements still open is refused as well, so a walk that returns normally
    // has seen the end of each element it started.
    if (!open.empty()) throw FormatError("Damaged XML");
}

// The raw value as it stands in the text, with entities still escaped. Callers unescape it for
// reports and compare or copy it raw where the markup itself matters.
std::string_view valueOf(std::string_view text, const XmlAttr &a) { return text.substr(a.valueStart, a.valueEnd - a.valueStart); }

// Removes an element from its start tag to its end tag, whatever it holds.
class ElementRemover {
public:
    void start(const XmlTag &t, size_t depth, TextEdits &edits)
    {
        // A self-closing element has no end tag to wait for, so it is removed at once and the
        // remover stays inactive. While an element is being removed, further start tags are
        // ignored, as the outer range already covers them.
        if (t.selfClosing) edits.remove(t.start, t.end);
        else if (!active_) {
            active_ = true;
            depth_ = depth;
            start_ = t.start;
        }
    }
    // True when the tag closed the element being removed.
    bool close(const XmlTag &t, size_t depth, TextEdits &edits)
    {
        // The depth tells the right end tag from those of nested elements with the same name: a
        // removal started at depth 2 passes over an end tag at depth 3.
        if (!active_ || !t.closing || depth != depth_) return false;
        edits.remove(start_, t.end);
        active_ = false;
        return true;
    }
    // Callers skip their other edits while this is true, so that no edit lands inside the range
    // that goes as a whole.
    bool active() const { return active_; }

private:
    bool active_ = false;
    size_t depth_ = 0;
    size_t start_ = 0;
};

std::string randomUuid()
{
    // Sixteen random bytes are drawn as four 32-bit words, lowest byte first.
    std::random_device device;
    std::array<uint8_t, 16> b{};
    for (size_t i = 0; i < b.size(); i += 4) {
        const uint32_t v = device();
        for (size_t k = 0; k < 4; ++k) b[i + k] = uint8_t(v >> (8 * k));
    }
    // Sets the version to 4 and, on the next line, the variant bits to binary 10: a byte 0xAB
    // becomes 0x4B, and 0xFF becomes 0xBF. publicIdentifier() accepts such a value, so cleaning a
    // cleaned book again keeps its identifier.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < b.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 0xF];
    }
    return out;
}

// A random (version 4) UUID or an ISBN says nothing about who made the book.
bool publicIdentifier(std::string_view value)
{
    const std::string v = lower(value);
    if (v.starts_with("urn:isbn:") || v.starts_with("isbn:")) return true;
    // A bare number: digits, dashes and x, with at least ten digits. "978-0-306-40615-7" has 13
    // and passes; "12345" consists of the right characters but is too short, and the answer is
    // final without trying the UUID form.
    if (!v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == 'x'; })) {
        return std::count_if(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) >= 10;
    }
    std::string_view u = v;
    if (u.starts_with("urn:uuid:")) u.remove_prefix(9);
    // In the 36-character form, position 14 is the first digit of the third group and holds the
    // version. Other versions can carry a time or a network address, so only version 4 passes.
    if (u.size() != 36 || u[14] != '4') return false;
    for (size_t i = 0; i < u.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? u[i] != '-' : !((u[i] >= '0' && u[i] <= '9') || (u[i] >= 'a' && u[i] <= 'f'))) return false;
    }
    // The first digit of the fourth group holds the variant; the two fixed top bits leave 8, 9, a
    // and b.
    return u[19] == '8' || u[19] == '9' || u[19] == 'a' || u[19] == 'b';
}

// Escapes both kinds of quote, because the result goes into an attribute value whose own quote
// character the caller does not look at.
std::string xmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Keeps the closing slash, so a file name or relative target can be appended directly. A name at
// the root gives an empty string.
std::string dirOf(std::string_view name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

// A relationship target resolved against the folder of its source part.
std::string resolveTarget(std::string_view base, std::string_view target)
{
    // A leading slash means the root of the package and drops the base. With base "word/" and
    // target "../customXml/item1.xml" the joined path loses "word" at the ".." and comes out as
    // "customXml/item1.xml", the form in which entry names are stored.
    std::string joined = target.starts_with("/") ? std::string(target.substr(1)) : std::string(base) + std::string(target);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        // At the last piece the search finds nothing and the end becomes the length of the path;
        // start then moves one past it and ends the loop. An empty path goes round once and gives
        // an empty result.
        const size_t end = std::min(joined.find('/', start), joined.size());
        const std::string piece = joined.substr(start, end - start);
        if (piece == "..") {
            // A ".." at the root has nothing to take away and is ignored, so the result cannot
            // climb out of the archive.
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

// The source part of a relationships part: "word/_rels/document.xml.rels" belongs to "word/document.xml".
std::string relsSource(std::string_view rels)
{
    const std::string dir = dirOf(rels);
    if (!endsWith(dir, "_rels/") || !endsWith(rels, ".rels")) return {};
    // Five characters for ".rels" here and six for "_rels/" below. The package's own "_rels/.rels"
    // gives an empty source, whose folder is the root, and that is what its targets are relative
    // to.
    const std::string file(rels.substr(dir.size(), rels.size() - dir.size() - 5));
    return dir.substr(0, dir.size() - 6) + file;
}

enum class Kind { office, openDocument, epub };

// One entry on its way through the run. `entry` points into the cleaner's entry list, so that list
// must not change once the parts exist, and `data` may point into `owned`, so the two have to be
// replaced together.
struct Part {
    const ZipEntry *entry;
    ByteView data;   // the content now: in the input, or in `owned`
    Bytes owned;
    std::unique_ptr<ByteSink> cleaned;  // a picture's cleaned copy, when the archive is written
    bool removed = false;
    bool changed = false;
    bool store = false;  // the changed data is written stored
};

class DocumentCleaner {
public:
    // Borrows the archive's bytes, which have to outlive the cleaner and also the output, as
    // unchanged members are written as views into them.
    DocumentCleaner(ByteView bytes, Kind kind, int depth) : bytes_(bytes), kind_(kind), depth_(depth) {}

    // Does the whole job and hands its collected state over at the end, so a cleaner is good for
    // one run. A null `out` means analysis: parts are examined just the same, but no archive is
    // written.
    HandlerResult run(ByteSink *out)
    {
        writing_ = out != nullptr;
        entries_ = readZipDirectory(bytes_);
        // The media type that made the archive a document must be the one the copy starts with.
        if (kind_ != Kind::office && std::none_of(entries_.begin(), entries_.end(), [](const ZipEntry &e) {
                return e.name == "mimetype" && e.localOffset == 0;
            })) {
            throw FormatError("Not a document archive");
        }
        // Reported here and gone from the copy without further work, since the writer does not
        // write archive comments.
        if (const std::string comment = zipArchiveComment(bytes_); !comment.empty()) {
            findings_.add(MetadataCategory::comment, "archive comment", "Comment", utf8Text(toBytes(comment), 0, comment.size()));
        }
        // Room for all parts up front, so none of them moves while their views and owned data are
        // being set up.
        parts_.reserve(entries_.size());
        for (const ZipEntry &e : entries_) {
            Part &p = parts_.emplace_back();
            p.entry = &e;
            p.data = zipEntryView(bytes_, e, p.owned);
        }
        // Has to see every part before the first one is cleaned, because a relationship or content
        // type may name a part that comes later in the archive.
        markRemovals();
        // Relationships first, so that parts know which of their references went; the package
        // document before the navigation file that repeats its identifier.
        for (int round = 0; round < 3; ++round) {
            for (Part &p : parts_) {
                if (p.removed || roundOf(p.entry->name) != round) continue;
                try {
                    clean(p);
                } catch (const UnsupportedContent &) {
                    // Passed on unchanged, so the caller still sees its type and its own message.
                    // Other format errors are thrown again with the part's name added.
                    throw;
                } catch (const FormatError &e) {
                    throw FormatError(e.message() + " in " + p.entry->name);
                }
            }
        }
        // Counts removed attributes and elements, not different ids: two w:rsidR attributes and
        // one w:rsids list, however long, make "3 removed".
        if (editingSessions_ > 0) {
            findings_.add(MetadataCategory::documentProperties, "editing session ids", "Session ids",
                          std::to_string(editingSessions_) + " removed");
        }
        // The document's own findings come first, those of embedded files after them.
        result_.findings = findings_.take();
        for (MetadataFinding &f : embedded_) result_.findings.push_back(std::move(f));
        if (out) write(*out);
        return std::move(result_);
    }

private:
    int roundOf(const std::string &name) const
    {
        // Files of round 0 fill removedRels_ and the package document of round 1 sets the old and
        // new identifier; the content parts of round 2 read both.
        if (endsWith(name, ".rels")) return 0;
        if (endsWith(lower(name), ".opf")) return 1;
        return 2;
    }

    void markRemovals()
    {
        // The branches are tried in order and the first that fits decides, so each part is
        // removed, and counted, at most once.
        for (Part &p : parts_) {
            const std::string &n = p.entry->name;
            const int64_t size = int64_t(p.entry->size);
            if (kind_ == Kind::office && n.starts_with("docProps/thumbnail")) {
                remove(p, {MetadataCategory::thumbnail, "document thumbnail", size, true, {{"Thumbnail", n}}});
            } else if (kind_ == Kind::openDocument && n.starts_with("Thumbnails/")) {
                MetadataFinding f{MetadataCategory::thumbnail, "document thumbnail", size, true, {{"Thumbnail", n}}};
                // A folder entry goes with the thumbnails but is not listed as one.
                if (n.back() == '/') f.entries.clear();
                remove(p, f);
            } else if (kind_ == Kind::office && n.find("printerSettings/") != std::string::npos) {
                remove(p, {MetadataCategory::device, "printer settings", size, true, {{"Printer settings", n}}});
            } else if (kind_ == Kind::office && n == "docProps/custom.xml") {
                customProperties(p);
            } else if (kind_ == Kind::office && n.starts_with("customXml/")) {
                // Server and content-type metadata (SharePoint: editors, e-mail addresses).
                MetadataFinding f{MetadataCategory::documentProperties, "custom XML data", size, true, {}};
                // The folder's relationships and item properties are removed like the rest, but
                // only the items themselves are read for the report.
                if (!n.starts_with("customXml/_rels/") && !n.starts_with("customXml/itemProps") && isMarkup(n)) {
                    leafValues(p, f.entries);
                }
                remove(p, f);
            } else if (kind_ == Kind::office && n.starts_with("[trash]/")) {
                // Parts Office deleted but kept in the archive: old pictures and texts.
                remove(p, {MetadataCategory::trailingData, "deleted parts kept by Office", size, true, {{"Deleted part", n}}});
            } else if (kind_ == Kind::office && n == "ppt/revisionInfo.xml") {
                remove(p, {MetadataCategory::device, "revision info", size, true, {{"Revision info", n}}});
            } else if (kind_ == Kind::epub && (n == "META-INF/calibre_bookmarks.txt" || n == "iTunesMetadata.plist" ||
                                               n == "iTunesMetadata-original.plist")) {
                // Reading positions and purchase records of the reader's own copy.
                MetadataFinding f{MetadataCategory::documentProperties, "reader data", size, true, {{"Reader file", n}}};
                // Purchase records are property lists, so their values can be shown beside the
                // file's name.
                if (endsWith(n, ".plist")) leafValues(p, f.entries);
                remove(p, f);
            } else if (kind_ == Kind::openDocument && n == "META-INF/manifest.xml") {
                // Looked for before any part is cleaned: the parts of an encrypted document could
                // not be read as XML, and the error would then speak of damage instead of
                // encryption.
                walkXml(asText(p.data), [](const XmlTag &t, size_t) {
                    if (!t.closing && (t.name == "manifest:encryption-data" || t.name == "manifest:key-derivation")) {
                        throw UnsupportedContent("Encrypted documents are not supported");
                    }
                }, [](const XmlTag &, const XmlTag &, std::string_view) {});
            }
        }
    }

    void remove(Part &p, MetadataFinding finding)
    {
        p.removed = true;
        // relationships(), contentTypes() and odfManifest() look names up here to drop their
        // references. Without this record the copy would still announce a part that it no longer
        // holds.
        removedNames_.insert(p.entry->name);
        if (finding.label.empty()) return;
        // Created with zero bytes so that the next line can add up: two printer settings of 1000
        // and 500 bytes become one finding of 1500.
        MetadataFinding &f = findings_.of(finding.category, finding.label, 0);
        f.byteCount += finding.byteCount;
        for (MetadataEntry &e : finding.entries) {
            if (f.entries.size() < kMaxEntriesPerFinding) f.entries.push_back(std::move(e));
        }
    }

    // The texts of a removed XML part, for the report; one that does not parse is removed unread.
    void leafValues(const Part &p, std::vector<MetadataEntry> &entries)
    {
        const std::string_view text = asText(p.data);
        std::string key;
        try {
            walkXml(text, [](const XmlTag &, size_t) {}, [&](const XmlTag &open, const XmlTag &, std::string_view value) {
                const std::string v = clipText(xmlUnescape(value));
                // Property lists pair each value with the key before it.
                if (open.name == "key") key = v;
                else if (!v.empty() && entries.size() < kMaxEntriesPerFinding) {
                    // "<key>name</key><string>x</string>" gives the entry name and x, after which
                    // the key is used up. XML without such keys takes the element's own name. An
                    // empty value makes no entry, and its key is replaced by the next one.
                    entries.push_back({key.empty() ? std::string(localName(open.name)) : key, v});
                    key.clear();
                }
            });
        } catch (const FormatError &) {
        }
    }

    void customProperties(Part &p)
    {
        MetadataFinding f{MetadataCategory::documentProperties, "custom properties", int64_t(p.entry->size), true, {}};
        std::string name;
        const std::string_view text = asText(p.data);
        walkXml(text, [&](const XmlTag &t, size_t) {
            if (!t.closing && localName(t.name) == "property") {
                const XmlAttr *a = t.attr("name");
                // The value sits in a typed child element, so the name is remembered until the
                // next property starts. A property without a name resets it, so that its value is
                // not listed under the name of the one before.
                name = a ? xmlUnescape(valueOf(text, *a)) : std::string();
            }
        }, [&](const XmlTag &, const XmlTag &, std::string_view value) {
            if (!name.empty() && f.entries.size() < kMaxEntriesPerFinding) {
                f.entries.push_back({clipText(name), clipText(xmlUnescape(value))});
            }
        });
        remove(p, f);
    }

    // Cleans one remaining part by its name and kind of document. The specific names are tested
    // before the general ".xml" case, which would otherwise take them.
    void clean(Part &p)
    {
        const std::string &n = p.entry->name;
        // Folder entries hold nothing, and the media type has to stay exactly as it is for the
        // copy to be recognised.
        if (n.empty() || n.back() == '/' || n == "mimetype") return;
        if (!isMarkup(n)) {
            media(p);
            return;
        }
        std::string cleaned;
        const std::string_view text = asText(p.data);
        if (kind_ == Kind::office) {
            if (n == "docProps/core.xml") cleaned = coreProperties(text);
            else if (n == "docProps/app.xml") cleaned = appProperties(text);
            else if (n == "[Content_Types].xml") cleaned = contentTypes(text);
            else if (endsWith(n, ".rels")) cleaned = relationships(n, text);
            else if (endsWith(n, ".xml")) cleaned = officePart(n, text);
            else return;
        } else if (kind_ == Kind::openDocument) {
            // Embedded objects ("Object 1/") carry properties and settings of their own.
            if (n == "meta.xml" || endsWith(n, "/meta.xml")) cleaned = odfMeta(text);
            else if (n == "settings.xml" || endsWith(n, "/settings.xml")) cleaned = odfSettings(text);
            else if (n == "META-INF/manifest.xml") cleaned = odfManifest(text);
            else if (endsWith(n, ".xml")) cleaned = odfPart(text);
            else return;
        } else {
            // Chosen by extension in any case, as a book may name and place its files freely,
            // whereas the office and OpenDocument parts above have fixed names.
            const std::string ext = extensionOf(n);
            if (ext == ".opf") cleaned = epubPackage(text);
            else if (ext == ".ncx") cleaned = epubNavigation(text);
            else if (ext == ".xhtml" || ext == ".html" || ext == ".htm") cleaned = epubContent(p, text);
            else return;
        }
        // An equal result leaves the part unchanged, and write() can then copy its compressed
        // bytes instead of deflating them again.
        if (cleaned != text) {
            // `text` may point into `owned`, so it must not be used from here on. `cleaned` is a
            // string of its own and survives the replacement.
            p.owned = toBytes(cleaned);
            p.data = p.owned;
            p.changed = true;
            p.store = p.entry->method == 0;
        }
    }

    // ---- Office Open XML

    std::string coreProperties(std::string_view text)
    {
        // Called before the walk so that the finding starts with the size of the part; add() would
        // create it with zero bytes.
        MetadataFinding &props = findings_.of(MetadataCategory::documentProperties, "core properties", int64_t(text.size()));
        walkXml(text, [](const XmlTag &, size_t) {}, [&](const XmlTag &open, const XmlTag &, std::string_view value) {
            const std::string_view key = localName(open.name);
            const bool date = key == "created" || key == "modified" || key == "lastPrinted";
            findings_.add(date ? MetadataCategory::dateTime : MetadataCategory::documentProperties,
                          date ? "core properties: dates" : "core properties", std::string(key), xmlUnescape(value));
        });
        (void)props;
        // A part that held only dates, or nothing at all, leaves the finding made above without
        // entries, and it is taken out again here.
        dropEmpty();
        // The result does not depend on the input, so an already cleaned part compares equal and
        // counts as unchanged.
        return std::string(kMinimalCore);
    }

    // Removes the listed elements whole and leaves the others, such as page and word counts, in
    // place.
    std::string appProperties(std::string_view text)
    {
        static constexpr std::array<std::string_view, 7> kPersonal = {"Company",  "Manager",     "Template",   "TotalTime",
                                                                      "HyperlinkBase", "Application", "AppVersion"};
        TextEdits edits;
        ElementRemover remover;
        walkXml(text, [&](const XmlTag &t, size_t depth) {
            // close() has to come first, because it is what notices the end tag of the element
            // being removed. Tested after t.closing it would not be reached, and the removal would
            // never end.
            if (remover.close(t, depth, edits) || t.closing || remover.active()) return;
            if (std::find(kPersonal.begin(), kPersonal.end(), localName(t.name)) != kPersonal.end()) remover.start(t, depth, edits);
        }, [&](const XmlTag &open, const XmlTag &, std::string_view value) {
            const std::string_view key = localName(open.name);
            if (std::find(kPersonal.begin(), kPersonal.end(), key) == kPersonal.end()) return;
            const MetadataCategory c = key == "Application" || key == "AppVersion" ? MetadataCategory::device
                                       : key == "TotalTime"                          ? MetadataCategory::dateTime
                                                                                     : MetadataCategory::documentProperties;
            // Reported although the element is already marked for removal: edits change nothing
            // until apply(), so the value still points into the intact text.
            findings_.add(c, "application properties", std::string(key), xmlUnescape(value));
        });
        return edits.apply(text);
    }

    std::string contentTypes(std::string_view text)
    {
        TextEdits edits;
        walkXml(text, [&](const XmlTag &t, size_t) {
            if (t.closing || t.name != "Override" || !t.selfClosing) return;
            const XmlAttr *part = t.attr("PartName");
            // Part names start with a slash here and entry names do not; resolving
            // "/docProps/custom.xml" against an empty base gives "docProps/custom.xml", as
            // removedNames_ has it.
            if (part && removedNames_.count(resolveTarget("", valueOf(text, *part)))) edits.remove(t.start, t.end);
        }, [](const XmlTag &, const XmlTag &, std::string_view) {});
        return edits.apply(text);
    }

    std::string relationships(const std::string &name, std::string_view text)
    {
        // Needed twice: its folder is the base for relative targets, and its name is the key under
        // which officePart() looks up the ids that went.
        const std::string source = relsSource(name);
        const std::string base = dirOf(source);
        TextEdits edits;
        walkXml(text, [&](const XmlTag &t, size_t) {
            if (t.closing || t.name != "Relationship" || !t.selfClosing) return;
            const XmlAttr *target = t.attr("Target");
            const XmlAttr *mode = t.attr("TargetMode");
            const XmlAttr *type = t.attr("Type");
            if (!target) return;
            // A template is linked by its path on the author's disk, user name included.
            const bool templateLink = type && valueOf(text, *type).ends_with("/attachedTemplate");
            const bool external = mode && valueOf(text, *mode) == "External";
            // A workbook linked from another keeps the file's name, not the folders of the author's disk.
            if (external && type && valueOf(text, *type).find("xternalLinkPath") != std::string_view::npos) {
                // "C:\Work\Plans/Book1.xlsx" is cut after the last slash or backslash of either
                // kind and leaves "Book1.xlsx". A target without a folder is neither reported nor
                // changed. The relationship itself stays, so references to its id remain valid.
                const std::string path = xmlUnescape(valueOf(text, *target));
                const size_t cut = path.find_last_of("/\\");
                if (cut != std::string::npos) {
                    findings_.add(MetadataCategory::documentProperties, "links and connections", "Path", path);
                    edits.replace(target->valueStart, target->valueEnd, xmlEscape(path.substr(cut + 1)));
                }
                return;
            }
            if (templateLink) {
                // A template link goes even though it is external. Other external targets, such as
                // web links, stay, and internal ones go only when their part was removed.
                findings_.add(MetadataCategory::documentProperties, "application properties", "Template",
                              xmlUnescape(valueOf(text, *target)));
            } else if (external ||
                       !removedNames_.count(resolveTarget(base, xmlUnescape(valueOf(text, *target))))) {
                return;
            }
            edits.remove(t.start, t.end);
            // Id rId1 dropped from "word/_rels/settings.xml.rels" is recorded under
            // "word/settings.xml". When that part is cleaned in a later round, its element with
            // r:id="rId1" goes too and does not point to nothing.
            if (const XmlAttr *id = t.attr("Id")) removedRels_[source].insert(std::string(valueOf(text, *id)));
        }, [](const XmlTag &, const XmlTag &, std::string_view) {});
        return edits.apply(text);
    }

    enum class Action {
        blankAuthor,  // a person: blanked
        removeDate,   // an optional date: removed
        fixDate,      // a date the schema requires: set to the fixed date
        blankLink,    // a path or connection string naming the author's disk, server or account
    };
    // One attribute to clean: where it stands, what happens to it, and under which key the report
    // shows it. Its views point to string literals, which lets the whole table be constexpr.
    struct AttrRule {
        std::string_view element;  // empty: any element
        std::string_view attr;
        Action action;
        std::string_view key;
    };

    // Spreadsheet parts name their elements without a prefix, but tools may give them one.
    static bool ruleElement(const AttrRule &rule, std::string_view element)
    {
        if (rule.element.empty() || rule.element == element) return true;
        // A rule without a prefix matches under any prefix: "person" fits "person" and "x:person".
        // A rule with one, such as "w:permStart", matches only as written.
        return rule.element.find(':') == std::string_view::npos && rule.element == localName(element);
    }

    // Reports the old value and records the edit for one attribute. Dates lose the whole attribute
    // or get the fixed value; names and links keep the attribute with nothing in it, so
    // w:author="me" becomes w:author="".
    void applyRule(const AttrRule &rule, const XmlAttr &a, std::string_view text, TextEdits &edits)
    {
        const std::string value = xmlUnescape(valueOf(text, a));
        switch (rule.action) {
        case Action::removeDate:
            findings_.add(MetadataCategory::dateTime, "comment and revision dates", std::string(rule.key), value);
            edits.remove(a.start, a.end);
            break;
        case Action::fixDate:
            // Already fixed, so cleaning a cleaned file again reports and changes nothing. The
            // test for an empty value below does the same for names and links.
            if (value == kFixedDate) break;
            findings_.add(MetadataCategory::dateTime, "comment and revision dates", std::string(rule.key), value);
            edits.replace(a.valueStart, a.valueEnd, std::string(kFixedDate));
            break;
        case Action::blankAuthor:
        case Action::blankLink:
            if (a.valueEnd == a.valueStart) break;
            if (rule.action == Action::blankAuthor) {
                findings_.add(MetadataCategory::revisionAuthors, "comment and revision authors", std::string(rule.key), value);
            } else {
                findings_.add(MetadataCategory::documentProperties, "links and connections", std::string(rule.key), value);
            }
            edits.remove(a.valueStart, a.valueEnd);
            break;
        }
    }

    std::string officePart(const std::string &name, std::string_view text)
    {
        using A = Action;
        static constexpr std::array<AttrRule, 36> kRules = {{
            {"", "w:author", A::blankAuthor, "Author"},
            {"", "w16du:dateUtc", A::removeDate, "Date"},
            {"", "w:initials", A::blankAuthor, "Initials"},
            {"", "w:date", A::removeDate, "Date"},
            {"w15:person", "w15:author", A::blankAuthor, "Author"},
            {"w15:presenceInfo", "w15:userId", A::blankAuthor, "Account"},
            {"w15:presenceInfo", "w15:providerId", A::blankAuthor, "Account"},
            {"w:permStart", "w:ed", A::blankAuthor, "Editor"},
            {"person", "displayName", A::blankAuthor, "Author"},
            {"person", "userId", A::blankAuthor, "Account"},
            {"person", "providerId", A::blankAuthor, "Account"},
            {"threadedComment", "dT", A::removeDate, "Date"},
            {"header", "userName", A::blankAuthor, "Author"},
            {"header", "dateTime", A::fixDate, "Date"},
            {"userInfo", "name", A::blankAuthor, "Author"},
            {"userInfo", "dateTime", A::fixDate, "Date"},
            {"fileSharing", "userName", A::blankAuthor, "Author"},
            {"pivotCacheDefinition", "refreshedBy", A::blankAuthor, "Author"},
            {"pivotCacheDefinition", "refreshedDate", A::removeDate, "Date"},
            {"pivotCacheDefinition", "refreshedDateIso", A::removeDate, "Date"},
            {"dbPr", "connection", A::blankLink, "Connection"},
            {"connection", "odbcFile", A::blankLink, "Path"},
            {"connection", "sourceFile", A::blankLink, "Path"},
            {"textPr", "sourceFile", A::blankLink, "Path"},
            {"webPr", "url", A::blankLink, "Path"},
            {"p:cmAuthor", "name", A::blankAuthor, "Author"},
            {"p:cmAuthor", "initials", A::blankAuthor, "Initials"},
            {"p:cm", "dt", A::removeDate, "Date"},
            {"p188:author", "name", A::blankAuthor, "Author"},
            {"p188:author", "initials", A::blankAuthor, "Initials"},
            {"p188:author", "userId", A::blankAuthor, "Account"},
            {"p188:author", "providerId", A::blankAuthor, "Account"},
            {"p188:cm", "created", A::removeDate, "Date"},
            {"p188:reply", "created", A::removeDate, "Date"},
            {"w16cex:commentExtensible", "w16cex:dateUtc", A::removeDate, "Date"},
            {"", "w15:dateUtc", A::removeDate, "Date"},
        }};
        // Ids of the relationships that relationships() removed for this very part, or null when
        // none went. The map is complete by now, because all relationship files were done in round
        // 0.
        const std::set<std::string> *gone = nullptr;
        if (const auto it = removedRels_.find(name); it != removedRels_.end()) gone = &it->second;
        const bool excelComments = name.starts_with("xl/comments");
        TextEdits edits;
        ElementRemover remover;
        bool inDocVar = false;
        walkXml(text, [&](const XmlTag &t, size_t depth) {
            if (remover.close(t, depth, edits)) {
                // Safe to reset for any removed element, since only one can be open at a time and
                // docVars sets the flag again when it starts.
                inDocVar = false;
                return;
            }
            if (t.closing) return;
            if (remover.active()) {
                // Macros and add-ins leave values in the document's variables.
                if (inDocVar && t.name == "w:docVar") {
                    const XmlAttr *n = t.attr("w:name");
                    const XmlAttr *v = t.attr("w:val");
                    if (n && v) {
                        findings_.add(MetadataCategory::documentProperties, "document variables", xmlUnescape(valueOf(text, *n)),
                                      xmlUnescape(valueOf(text, *v)));
                    }
                }
                return;
            }
            if (t.name == "x15ac:absPath" || t.name == "w:printerSettings") {
                if (const XmlAttr *url = t.attr("url")) {
                    findings_.add(MetadataCategory::documentProperties, "saved file path", "Path", xmlUnescape(valueOf(text, *url)));
                }
                // Removing the whole element also takes any relationship id it carries, so the
                // reference to a removed printer settings part goes with it.
                remover.start(t, depth, edits);
                return;
            }
            // Editing-session ids are shared by every document edited in the same session.
            if (t.name == "w:rsids" || t.name == "w:rsid") {
                ++editingSessions_;
                remover.start(t, depth, edits);
                return;
            }
            if (t.name == "w:docVars") {
                // Set only when an end tag will follow, because that is where the flag is cleared.
                // A self-closing element has no variables to report.
                inDocVar = !t.selfClosing;
                remover.start(t, depth, edits);
                return;
            }
            for (const XmlAttr &a : t.attrs) {
                if (gone && a.name == "r:id" && gone->count(std::string(valueOf(text, a)))) {
                    // An element that is nothing but the reference goes with it.
                    if (t.attrs.size() == 1) {
                        // With just one attribute no earlier edit can lie inside this element, so
                        // removing all of it cannot overlap another range.
                        remover.start(t, depth, edits);
                        return;
                    }
                    // An element with other attributes keeps them: pageSetup with an orientation
                    // and an r:id loses only the r:id, and the page settings survive.
                    edits.remove(a.start, a.end);
                    continue;
                }
                // The prefix covers the whole family, such as w:rsidR, w:rsidRPr and
                // w:rsidRDefault. The continue keeps each attribute to one edit.
                if (a.name.starts_with("w:rsid")) {
                    ++editingSessions_;
                    edits.remove(a.start, a.end);
                    continue;
                }
                for (const AttrRule &rule : kRules) {
                    if (a.name != rule.attr || !ruleElement(rule, t.name)) continue;
                    applyRule(rule, a, text, edits);
                    // The first rule that fits settles the attribute; a second match would record
                    // another edit for the same range.
                    break;
                }
            }
        }, [&](const XmlTag &open, const XmlTag &close, std::string_view value) {
            // "tc=" authors link a note to its threaded comment and name nobody.
            if (excelComments && open.name == "author" && !value.empty() && !value.starts_with("tc=")) {
                findings_.add(MetadataCategory::revisionAuthors, "comment and revision authors", "Author", xmlUnescape(value));
                // Only the text goes. The empty element stays, because comments refer to authors
                // by their position in the list, and dropping one would shift the rest.
                edits.remove(open.end, close.start);
            }
        });
        return edits.apply(text);
    }

    // ---- OpenDocument

    std::string odfMeta(std::string_view text)
    {
        // Of the old part, only this version reaches the result. The properties are read for the
        // report, and a new document with an empty office:meta is built below.
        std::string version;
        walkXml(text, [&](const XmlTag &t, size_t) {
            if (t.closing) return;
            if (t.name == "office:document-meta") {
                // Taken over raw, without unescaping, which is why its characters are checked
                // before it is written again.
                if (const XmlAttr *v = t.attr("office:version")) version = std::string(valueOf(text, *v));
            } else if (t.name == "meta:template") {
                if (const XmlAttr *h = t.attr("xlink:href")) {
                    findings_.add(MetadataCategory::documentProperties, "document properties", "Template", xmlUnescape(valueOf(text, *h)));
                }
                if (const XmlAttr *d = t.attr("meta:date")) {
                    findings_.add(MetadataCategory::dateTime, "document properties: dates", "Template date", xmlUnescape(valueOf(text, *d)));
                }
            }
        }, [&](const XmlTag &open, const XmlTag &, std::string_view value) {
            const std::string_view key = localName(open.name);
            if (key == "language") return;
            std::string label(key);
            if (key == "user-defined") {
                const XmlAttr *n = open.attr("meta:name");
                // Properties the user defined are listed under the name they were given; without
                // one the element's own name serves.
                label = n ? xmlUnescape(valueOf(text, *n)) : label;
            }
            const bool date = key == "creation-date" || key == "date" || key == "print-date" || key == "editing-duration";
            const MetadataCategory c = date ? MetadataCategory::dateTime
                                       : key == "generator" ? MetadataCategory::device
                                                            : MetadataCategory::documentProperties;
            findings_.add(c, date ? "document properties: dates" : "document properties", label, xmlUnescape(value));
        });
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta "
                          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"";
        // The value goes straight into new markup, so anything but digits and dots leaves the
        // attribute out. "1.3" passes; a value with a quote in it could otherwise break out of the
        // attribute.
        if (!version.empty() && version.find_first_not_of("0123456789.") == std::string::npos) {
            out += " office:version=\"" + version + "\"";
        }
        out += "><office:meta/></office:document-meta>";
        return out;
    }

    // Removes single settings that tie the document to a machine and keeps the others, such as the
    // view and layout options.
    std::string odfSettings(std::string_view text)
    {
        // The printers and the database (a name on the author's machine) the document was last used with.
        static constexpr std::array<std::string_view, 5> kMachine = {"PrinterName", "PrinterSetup", "PrintFaxName",
                                                                     "CurrentDatabaseDataSource", "CurrentDatabaseCommand"};
        // Gives the setting's name when it is one of these, otherwise an empty view. Both
        // callbacks use it, so what is removed and what is reported follow the same test.
        auto machine = [&](const XmlTag &t) {
            const XmlAttr *n = t.attr("config:name");
            if (!n || t.name != "config:config-item") return std::string_view();
            const std::string_view name = valueOf(text, *n);
            return std::find(kMachine.begin(), kMachine.end(), name) != kMachine.end() ? name : std::string_view();
        };
        TextEdits edits;
        ElementRemover remover;
        walkXml(text, [&](const XmlTag &t, size_t depth) {
            if (remover.close(t, depth, edits) || t.closing || remover.active()) return;
            if (!machine(t).empty()) remover.start(t, depth, edits);
        }, [&](const XmlTag &open, const XmlTag &, std::string_view value) {
            const std::string_view name = machine(open);
            if (name.empty() || value.empty()) return;
            if (name == "PrinterSetup") {
                // The setup is printer data and not readable text, so the report gives the length
                // of its text in the file.
                findings_.add(MetadataCategory::device, "printer settings", "Printer setup", sizeLabel(int64_t(value.size())));
            } else if (name.starts_with("Print")) {
                // PrinterSetup was handled above, so a name starting with "Print" is here either
                // the printer or the fax.
                findings_.add(MetadataCategory::device, "printer settings", name == "PrinterName" ? "Printer" : "Fax",
                              xmlUnescape(value));
            } else {
                findings_.add(MetadataCategory::documentProperties, "links and connections",
                              name == "CurrentDatabaseDataSource" ? "Data source" : "Data command", xmlUnescape(value));
            }
        });
        return edits.apply(text);
    }

    std::string odfManifest(std::string_view text)
    {
        TextEdits edits;
        walkXml(text, [&](const XmlTag &t, size_t) {
            if (t.closing || t.name != "manifest:file-entry" || !t.selfClosing) return;
            const XmlAttr *path = t.attr("manifest:full-path");
            if (!path) return;
            const std::string p = xmlUnescape(valueOf(text, *path));
            // The folder may have a line in the manifest without an entry in the archive, so it is
            // matched by name as well as through the removed names.
            if (removedNames_.count(p) || p == "Thumbnails/") edits.remove(t.start, t.end);
        }, [](const XmlTag &, const XmlTag &, std::string_view) {});
        return edits.apply(text);
    }

    // Serves content, styles and the other XML parts alike. Author and date elements of comments
    // and tracked changes keep their place and only their text is changed, which leaves the
    // structure around them intact.
    std::string odfPart(std::string_view text)
    {
        TextEdits edits;
        walkXml(text, [](const XmlTag &, size_t) {}, [&](const XmlTag &open, const XmlTag &close, std::string_view value) {
            if ((open.name == "dc:creator" || open.name == "meta:creator-initials") && !value.empty()) {
                findings_.add(MetadataCategory::revisionAuthors, "comment and revision authors",
                              open.name == "dc:creator" ? "Author" : "Initials", xmlUnescape(value));
                edits.remove(open.end, close.start);
            } else if (open.name == "dc:date" && value != kFixedDate) {
                findings_.add(MetadataCategory::dateTime, "comment and revision dates", "Date", xmlUnescape(value));
                edits.replace(open.end, close.start, std::string(kFixedDate));
            }
        });
        return edits.apply(text);
    }

    // ---- EPUB

    std::string epubPackage(std::string_view text)
    {
        // Three walks over the same text: the first finds which identifier is the book's own, the
        // second collects the ids of elements that go, and the third edits. The second needs the
        // result of the first, because personal() depends on it.
        std::string unique;
        std::set<std::string> goneIds;
        auto idOf = [&](const XmlTag &t) {
            const XmlAttr *id = t.attr("id");
            return id ? std::string(valueOf(text, *id)) : std::string();
        };
        auto personal = [&](const XmlTag &t) {
            if (t.name == "dc:creator" || t.name == "dc:contributor" || t.name == "dc:date") return true;
            // The identifier that the package element points to has to stay, at most with a new
            // value. Others are extra and go. If the package names none, every identifier counts
            // as extra.
            return t.name == "dc:identifier" && (unique.empty() || idOf(t) != unique);
        };
        // First the ids of the elements that go, so that refinements before them go too.
        walkXml(text, [&](const XmlTag &t, size_t) {
            if (t.closing) return;
            if (localName(t.name) == "package") {
                if (const XmlAttr *u = t.attr("unique-identifier")) unique = std::string(valueOf(text, *u));
            }
        }, [](const XmlTag &, const XmlTag &, std::string_view) {});
        walkXml(text, [&](const XmlTag &t, size_t) {
            if (!t.closing && personal(t) && !idOf(t).empty()) goneIds.insert(idOf(t));
        }, [](const XmlTag &, const XmlTag &, std::string_view) {});

        TextEdits edits;
        ElementRemover remover;
        walkXml(text, [&](const XmlTag &t, size_t depth) {
            if (remover.close(t, depth, edits) || t.closing || remover.active()) return;
            const XmlAttr *refines = t.attr("refines");
            // refines="#creator1" points to the element with id "creator1". If that creator goes,
            // its role or sorting name, which may repeat the person's name, goes as well.
            const bool refinesGone = refines && valueOf(text, *refines).starts_with("#") &&
                                     goneIds.count(std::string(valueOf(text, *refines).substr(1)));
            if (personal(t) || (localName(t.name) == "meta" && refinesGone)) {
                remover.start(t, depth, edits);
            } else if (const std::string_view c = calibreKey(t, text); !c.empty()) {
                // The name form carries its value in `content`; the property form in its text.
                if (const XmlAttr *content = t.attr("content")) calibreFinding(c, xmlUnescape(valueOf(text, *content)));
                remover.start(t, depth, edits);
            }
        }, [&](const XmlTag &open, const XmlTag &close, std::string_view value) {
            const std::string v = xmlUnescape(value);
            // A name form written with an end tag also arrives here, but its text is empty and
            // add() ignores it, so it is not reported twice.
            if (const std::string_view c = calibreKey(open, text); !c.empty()) calibreFinding(c, v);
            if (open.name == "dc:creator") findings_.add(MetadataCategory::documentProperties, "package metadata", "Creator", v);
            else if (open.name == "dc:contributor") findings_.add(MetadataCategory::documentProperties, "package metadata", "Contributor", v);
            else if (open.name == "dc:date") findings_.add(MetadataCategory::dateTime, "package metadata: dates", "Date", v);
            else if (open.name == "dc:identifier") {
                // Only the book's own identifier can be replaced, and only when it is not public.
                // A random UUID or an ISBN stays, oldIdentifier_ remains empty, and the navigation
                // file is left alone.
                if (!personal(open) && !publicIdentifier(v)) {
                    findings_.add(MetadataCategory::documentProperties, "package metadata", "Identifier", v);
                    // Kept raw, with entities unescaped nowhere, because epubNavigation() compares
                    // it with the raw attribute value.
                    oldIdentifier_ = std::string(value);
                    newIdentifier_ = "urn:uuid:" + randomUuid();
                    edits.replace(open.end, close.start, newIdentifier_);
                } else if (personal(open)) {
                    findings_.add(MetadataCategory::documentProperties, "package metadata", "Identifier", v);
                }
            } else if (localName(open.name) == "meta") {
                const XmlAttr *property = open.attr("property");
                if (property && valueOf(text, *property) == "dcterms:modified" && value != kFixedEpubDate) {
                    findings_.add(MetadataCategory::dateTime, "package metadata: dates", "Modified", v);
                    // EPUB 3 requires this date, so it is set to the fixed one and not removed
                    // like dc:date.
                    edits.replace(open.end, close.start, std::string(kFixedEpubDate));
                }
            }
        });
        return edits.apply(text);
    }

    // Calibre's notes about the reader's own library: when the book was added, their rating and
    // categories, where the authors' pages are. Series and sort titles describe the book and stay.
    static std::string_view calibreKey(const XmlTag &t, std::string_view text)
    {
        if (localName(t.name) != "meta") return {};
        // Older packages write the key in `name`, newer ones in `property`.
        const XmlAttr *a = t.attr("name");
        if (!a) a = t.attr("property");
        if (!a) return {};
        const std::string_view key = valueOf(text, *a);
        // Matched by prefix at the end, because each user-defined column adds its own name to the
        // key.
        if (key == "calibre:timestamp" || key == "calibre:rating" || key == "calibre:user_categories" ||
            key == "calibre:author_link_map" || key.starts_with("calibre:user_metadata")) {
            return key;
        }
        return {};
    }

    void calibreFinding(std::string_view key, const std::string &value)
    {
        if (key == "calibre:timestamp") findings_.add(MetadataCategory::dateTime, "package metadata: dates", std::string(key), value);
        else findings_.add(MetadataCategory::documentProperties, "package metadata", std::string(key), value);
    }

    // Content files: the author named in a page's head. Old books hold HTML that is not XML: such a
    // page is cleaned up to where it stops parsing, and reported with a caveat.
    std::string epubContent(Part &p, std::string_view text)
    {
        static constexpr std::array<std::string_view, 6> kPersonal = {"author", "creator", "dc.creator", "dcterms.creator",
                                                                      "dc.contributor", "dcterms.contributor"};
        // Declared outside the try so that edits recorded before a parse error are still applied
        // after it.
        TextEdits edits;
        try {
            // Reads tags one by one without walkXml(), so elements that do not nest, common in old
            // pages, are no error here.
            XmlCursor cursor(text);
            while (cursor.next()) {
                const XmlTag &t = cursor.tag();
                // The metadata stands in the head. Stopping here also means that damage further
                // down is not met and does not lead to a caveat.
                if (localName(t.name) == "body") break;
                if (t.closing || lower(localName(t.name)) != "meta") continue;
                const XmlAttr *n = t.attr("name");
                const XmlAttr *c = t.attr("content");
                if (!n || !c || c->valueEnd == c->valueStart) continue;
                const std::string key = lower(valueOf(text, *n));
                if (std::find(kPersonal.begin(), kPersonal.end(), key) == kPersonal.end()) continue;
                findings_.add(MetadataCategory::documentProperties, "page metadata", "Author", xmlUnescape(valueOf(text, *c)));
                // Only the value goes and the tag stays. Tags that are already empty were skipped
                // above, so a second cleaning finds nothing.
                edits.remove(c->valueStart, c->valueEnd);
            }
        } catch (const FormatError &) {
            // What came before the damage is cleaned all the same; the rest is kept and reported.
            keep(p, "page is not well-formed XML", MediaFormat::unknown);
        }
        return edits.apply(text);
    }

    std::string epubNavigation(std::string_view text)
    {
        TextEdits edits;
        ElementRemover remover;
        // True between the start and end tag of docAuthor. The name stands in a child element, so
        // its text arrives while this is still set.
        bool inAuthor = false;
        walkXml(text, [&](const XmlTag &t, size_t depth) {
            if (remover.close(t, depth, edits)) {
                inAuthor = false;
                return;
            }
            if (t.closing || remover.active()) return;
            if (localName(t.name) == "docAuthor") {
                inAuthor = !t.selfClosing;
                remover.start(t, depth, edits);
            } else if (localName(t.name) == "meta" && !oldIdentifier_.empty()) {
                const XmlAttr *n = t.attr("name");
                const XmlAttr *c = t.attr("content");
                // The navigation file repeats the book's identifier, and the two are meant to
                // agree. Left as it was, it would also keep the old value that the package
                // document just lost.
                if (n && c && valueOf(text, *n) == "dtb:uid" && valueOf(text, *c) == oldIdentifier_) {
                    edits.replace(c->valueStart, c->valueEnd, newIdentifier_);
                }
            }
        }, [&](const XmlTag &, const XmlTag &, std::string_view value) {
            if (inAuthor) findings_.add(MetadataCategory::documentProperties, "package metadata", "Creator", xmlUnescape(value));
        });
        return edits.apply(text);
    }

    // ---- Embedded pictures, videos and documents

    void media(Part &p)
    {
        const std::string &n = p.entry->name;
        const ByteView data(p.data);
        // The type is read from the first bytes, not from the name, so a picture with the wrong
        // extension still reaches its proper handler.
        MediaFormat format = FormatDetector::detectBytes(data.first(std::min(data.size(), FormatDetector::kHeadLength)));
        // A ZIP that the head does not identify may still be a document, which shows only in its
        // central directory.
        if (format == MediaFormat::unknown && data.size() >= 4 && data[0] == 'P' && data[1] == 'K') format = detectZipDocument(data);
        if (format == MediaFormat::unknown) {
            // OLE objects and macro projects (compound files) hold properties of their own.
            static constexpr std::array<uint8_t, 8> kCompound = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
            const bool compound = data.size() >= kCompound.size() && std::equal(kCompound.begin(), kCompound.end(), data.begin());
            // Unknown data is reported when it is a compound file or carries the name of a picture
            // or video. Anything else is left as it is without an entry.
            if (compound) keep(p, "OLE compound file not supported", format);
            else if (isMediaName(n)) keep(p, "format not supported", format);
            return;
        }
        const FormatHandler *handler = HandlerTable::standard().handlerFor(format);
        const bool document = format == MediaFormat::officeDocument || format == MediaFormat::openDocument || format == MediaFormat::epub;
        if (!handler) {
            keep(p, "format not supported", format);
            return;
        }
        // The outermost document has depth 0 and each nested run adds one, so a limit of N allows
        // N levels of embedded documents. This bounds the recursion for archives packed into each
        // other.
        if (document && depth_ >= CleanerLimits::zipMaxNestedDepth) {
            keep(p, "document nested too deep", format);
            return;
        }
        HandlerResult r;
        Bytes cleaned;
        std::unique_ptr<ByteSink> sink;
        try {
            if (document) {
                // The nested copy borrows from this part's data, which dies with this run.
                ByteSink nested;
                r = ZipDocumentHandler::processNested(data, &nested, depth_ + 1);
                cleaned = nested.toBytes();
            } else if (const auto *bytesHandler = dynamic_cast<const ByteFormatHandler *>(handler)) {
                // Analysing alone gives the same findings without building the copy.
                if (writing_) sink = std::make_unique<ByteSink>();
                r = bytesHandler->process(data, kEmbeddedOptions, sink.get());
            } else {
                r = throughFiles(*handler, data, extensionOf(n), cleaned);
            }
        } catch (const FormatError &e) {
            // An embedded file that cannot be cleaned does not fail the document: the part stays
            // as it was and the report says why.
            keep(p, e.message(), format);
            return;
        }
        for (const MetadataFinding &f : r.findings) {
            // The part's name goes in front at each level, so a picture in an embedded document
            // reads "word/embeddings/a.docx: word/media/image1.png: " and then its own label.
            embedded_.push_back({f.category, n + ": " + f.label, f.byteCount, f.sensitive, f.entries});
        }
        for (CleanCaveat c : r.caveats) result_.caveats.add(c);
        // Pictures that did not compress are stored, which costs nothing and saves the deflate.
        const bool store = p.entry->method == 0 || p.entry->compressedSize / 32 * 31 >= p.entry->size / 32 * 30;
        // The test above means a ratio of about 30/31, or 96.8 percent. For 32000 bytes the right
        // side is 30000: 30976 compressed bytes give 30008 and are stored, 30944 give 29977 and
        // are deflated. Dividing first keeps large sizes from overflowing; below 32 bytes both
        // sides can be 0 and the part is stored.
        if (sink) {
            // A handler may return what it was given. The part then counts as unchanged, and its
            // original compressed bytes are used.
            if (!sameContent(*sink, p.data)) {
                p.changed = true;
                p.store = store;
                // `data` and `owned` are left alone, because pieces of the sink may be views into
                // them until the archive is written.
                p.cleaned = std::move(sink);
            }
        } else if (writing_ && !std::equal(cleaned.begin(), cleaned.end(), p.data.begin(), p.data.end())) {
            p.owned = std::move(cleaned);
            p.data = p.owned;
            p.changed = true;
            p.store = store;
        }
    }

    // Handlers that stream from files get a temporary pair of them, removed on every path.
    static HandlerResult throughFiles(const FormatHandler &handler, ByteView data, const std::string &ext, Bytes &cleaned)
    {
        const fs::path dir = fs::temp_directory_path();
        // The random stem keeps runs that share the temporary folder from writing to each other's
        // files.
        const std::string stem = "blanqo-embedded-" + randomCopyStem();
        const fs::path in = dir / utf8Path(stem + ext), out = dir / utf8Path(stem + "-clean" + ext);
        struct Cleanup {
            fs::path a, b;
            ~Cleanup()
            {
                std::error_code ec;
                fs::remove(a, ec);
                fs::remove(b, ec);
            }
        } cleanup{in, out};
        writeFileBytes(in, data);
        HandlerResult r = handler.sanitize(in, out, kEmbeddedOptions);
        // Read into memory now, since the file is deleted when this function returns.
        cleaned = readFileBytes(out);
        return r;
    }

    static bool sameContent(const ByteSink &sink, ByteView data)
    {
        // Equal sizes also guarantee that no piece below runs past the end of the data.
        if (sink.size() != data.size()) return false;
        size_t at = 0;
        for (ByteView piece : sink.pieces()) {
            if (!std::equal(piece.begin(), piece.end(), data.begin() + at)) return false;
            at += piece.size();
        }
        return true;
    }

    // Reports a part that stays uncleaned, or only partly cleaned, and adds the caveat for the
    // caller. It does not touch the part, and its finding is marked as not sensitive, as nothing
    // was removed.
    void keep(Part &p, const std::string &why, MediaFormat format)
    {
        MetadataFinding f{MetadataCategory::container, "embedded file: " + p.entry->name, int64_t(p.entry->size), false,
                          {{"Embedded file", p.entry->name}}};
        if (format != MediaFormat::unknown) f.entries.push_back({"Embedded format", std::string(mediaFormatName(format))});
        f.entries.push_back({"Embedded check", "kept as it is: " + why});
        embedded_.push_back(std::move(f));
        result_.caveats.add(CleanCaveat::unsupportedAttachment);
    }

    void dropEmpty()
    {
        // take() empties the list, so the remaining findings are pushed back in their old order.
        std::vector<MetadataFinding> all = findings_.take();
        std::erase_if(all, [](const MetadataFinding &f) { return f.entries.empty() && f.label == "core properties"; });
        for (MetadataFinding &f : all) findings_.push(std::move(f));
    }

    // ---- The rewritten archive

    void write(ByteSink &out)
    {
        ZipWriter writer(out);
        auto put = [&](const Part &p, bool forceStore) {
            // Unchanged parts are copied in compressed form, without inflating them. The exception
            // is a member that must be stored but was not; it falls through and is written from
            // its inflated data.
            if (!p.changed && (!forceStore || p.entry->method == 0)) {
                writer.addRaw(*p.entry, bytes_.subspan(p.entry->dataOffset, p.entry->compressedSize));
            } else if (p.cleaned && p.store) {
                // The sink's pieces that lie in the input are borrowed and not copied, which saves
                // memory for large pictures.
                writer.addStored(*p.entry, *p.cleaned, bytes_);
            } else if (p.cleaned) {
                // Deflating needs the content in one piece, so the sink is joined first.
                writer.addData(*p.entry, p.cleaned->toBytes(), false);
            } else {
                writer.addData(*p.entry, Bytes(p.data.begin(), p.data.end()), forceStore || p.store);
            }
        };
        // OpenDocument and EPUB readers expect the media type first and stored.
        const bool typed = kind_ != Kind::office;
        // The media type is written in a pass of its own and skipped in the next. The other parts
        // keep their order from the input.
        if (typed) {
            for (const Part &p : parts_) {
                if (p.entry->name == "mimetype") put(p, true);
            }
        }
        for (const Part &p : parts_) {
            if (p.removed || (typed && p.entry->name == "mimetype")) continue;
            put(p, false);
        }
        writer.finish();
    }

    ByteView bytes_;
    // Lets media() skip building cleaned pictures when only the findings are wanted.
    bool writing_ = false;
    Kind kind_;
    int depth_;
    std::vector<ZipEntry> entries_;
    std::vector<Part> parts_;
    // Filled by markRemovals() and only read afterwards.
    std::set<std::string> removedNames_;
    // From a source part's name to the ids of its removed relationships.
    std::map<std::string, std::set<std::string>> removedRels_;
    // Both stay empty unless the package document had an identifier that was replaced. The old one
    // is raw text.
    std::string oldIdentifier_, newIdentifier_;
    uint64_t editingSessions_ = 0;
    Findings findings_;
    std::vector<MetadataFinding> embedded_;
    HandlerResult result_;
};

}  // namespace

// The options are not used: a document is cleaned in one way, and its embedded files get fixed
// options. The output may hold views into `bytes`, which therefore have to live until it has been
// written out.
HandlerResult ZipDocumentHandler::process(ByteView bytes, const CleanOptions &, ByteSink *out) const
{
    return processNested(bytes, out, 0);
}

HandlerResult ZipDocumentHandler::processNested(ByteView bytes, ByteSink *out, int depth)
{
    // Detected anew from the bytes, so the kind does not depend on what the caller believed. With
    // unknown excluded, detection can return three formats, and the last branch below is EPUB.
    const MediaFormat format = detectZipDocument(bytes);
    if (format == MediaFormat::unknown) throw FormatError("Not a document archive");
    const Kind kind = format == MediaFormat::officeDocument ? Kind::office
                      : format == MediaFormat::openDocument ? Kind::openDocument
                                                            : Kind::epub;
    DocumentCleaner cleaner(bytes, kind, depth);
    return cleaner.run(out);
}

MediaFormat detectZipDocument(const ByteSource &source)
{
    // Enough for the first local header with its short name and media type; larger reads wait
    // until they are needed.
    const Bytes head = source.readSome(0, 128);
    ZipFirstEntry first;
    if (!readZipFirstEntry(head, first)) return MediaFormat::unknown;
    // A first entry called mimetype with some other type is not refused here but goes on to the
    // office test below.
    if (first.name == "mimetype") {
        std::string_view type = first.storedText;
        while (!type.empty() && (type.back() == '\n' || type.back() == '\r' || type.back() == ' ')) type.remove_suffix(1);
        if (type.starts_with(kOdfPrefix)) return MediaFormat::openDocument;
        // Compared as a whole, after trailing line breaks and spaces were cut off above, so
        // "application/epub+zip" with a newline still matches.
        if (type == kEpubType) return MediaFormat::epub;
    }
    // Office files have no media type entry and may start with any part, so the directory is
    // searched for the one part they all need.
    return zipListsName(source, "[Content_Types].xml") ? MediaFormat::officeDocument : MediaFormat::unknown;
}

MediaFormat detectZipDocument(ByteView bytes)
{
    // Wraps the bytes as a source so that files and memory share the same detection.
    const MemorySource source(bytes);
    return detectZipDocument(source);
}

}  // namespace blanqo
