#include "features/cleaner/data/formats/pdf/pdf_handler.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/jpeg_handler.h"

namespace blanqo {

namespace {

MetadataCategory infoCategory(const std::string &key, bool &known)
{
    known = true;
    if (key == "Title" || key == "Author" || key == "Subject" || key == "Keywords") return MetadataCategory::comment;
    if (key == "Creator" || key == "Producer") return MetadataCategory::device;
    if (key == "CreationDate" || key == "ModDate") return MetadataCategory::dateTime;
    if (key == "Trapped") return MetadataCategory::container;
    known = false;
    return MetadataCategory::container;
}

struct Edit {
    size_t start;
    size_t end;
    std::string text = " ";
};

struct Visit {
    std::vector<Edit> edits;
    bool jpeg = false;
};

class Cleaner {
public:
    Cleaner(ByteView file, const PdfScan &scan, HandlerResult &result) : file_(file), s_(scan), r_(result) {}

    void walkFrom(uint32_t catalog)
    {
        std::vector<uint64_t> stack{catalog};
        while (!stack.empty()) {
            const uint64_t number = stack.back();
            stack.pop_back();
            if (number > UINT32_MAX || visits_.count(uint32_t(number))) continue;
            const auto it = s_.objects.find(uint32_t(number));
            if (it == s_.objects.end()) {
                if (s_.damaged.count(uint32_t(number))) throw FormatError("Damaged PDF object " + std::to_string(number));
                continue;
            }
            const PdfObject &o = it->second;
            // The old file's own structure: copied, its trailer entries (Info, ID, Encrypt) and
            // packed objects would come back to life in the copy.
            if (o.typeXRef || o.typeObjStm) continue;
            Visit &visit = visits_[o.number];
            const ByteView buf = s_.bufferOf(file_, o);
            const PValue v = PdfParser(buf).parse(o.valueStart);
            walk(buf, v, visit, stack);
            if (o.hasStream) {
                visit.jpeg = isSingleName(v.get("Filter"), "DCTDecode");
                if (o.lengthWrong) {
                    // The copy's Length states the data it really holds.
                    const PValue *length = v.get("Length");
                    visit.edits.push_back({length->start, length->end, std::to_string(o.streamEnd - o.streamStart)});
                }
            }
        }
    }

    bool visited(uint32_t number) const { return visits_.count(number) != 0; }
    bool reportXmp(uint64_t number) { return xmpReported_.insert(number).second; }

    void write(ByteSink &out, const PdfObject &catalog, const std::string &version, const JpegHandler &jpeg)
    {
        std::vector<uint32_t> numbers;
        numbers.reserve(visits_.size());
        for (const auto &entry : visits_) numbers.push_back(entry.first);
        std::sort(numbers.begin(), numbers.end());
        const uint32_t highest = numbers.empty() ? 0 : numbers.back();
        if (highest > CleanerLimits::pdfMaxObjectNumber) throw UnsupportedContent("PDF object numbers are too large");

        out.append(text("%PDF-" + version + "\n%"));
        out.append({0xE2, 0xE3, 0xCF, 0xD3, '\n'});
        std::vector<uint64_t> offsets;
        offsets.reserve(numbers.size());
        for (uint32_t number : numbers) {
            const PdfObject &o = s_.objects.at(number);
            Visit &visit = visits_.at(number);
            offsets.push_back(out.size());
            out.append(text(std::to_string(o.number) + " " + std::to_string(o.generation) + " obj\n"));
            writeValue(out, o, visit.edits);
            if (o.hasStream) {
                out.append(text("\nstream\n"));
                const ByteView data = file_.subspan(o.streamStart, o.streamEnd - o.streamStart);
                int last = data.empty() ? -1 : data.back();
                if (!(visit.jpeg && writeCleanJpeg(out, data, jpeg, last))) out.borrow(data);
                // Scanning strips one CR before the line feed when the length is not trusted.
                out.append(text(last == '\r' ? "\r\nendstream" : "\nendstream"));
            }
            out.append(text("\nendobj\n"));
        }

        const uint64_t xrefAt = out.size();
        Bytes table;
        table.reserve(size_t(highest + 1) * 20 + 64);
        const auto put = [&table](std::string_view s) { table.insert(table.end(), s.begin(), s.end()); };
        put("xref\n0 " + std::to_string(highest + 1) + "\n0000000000 65535 f \n");
        char line[32];
        size_t next = 0;
        for (uint32_t n = 1; n <= highest; ++n) {
            if (next < numbers.size() && numbers[next] == n) {
                std::snprintf(line, sizeof line, "%010llu %05u n \n", static_cast<unsigned long long>(offsets[next]),
                              s_.objects.at(n).generation);
                put(line);
                ++next;
            } else {
                put("0000000000 00000 f \n");
            }
        }
        put("trailer\n<< /Size " + std::to_string(highest + 1) + " /Root " + std::to_string(catalog.number) + " "
            + std::to_string(catalog.generation) + " R >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n");
        out.adopt(std::move(table));
    }

private:
    static ByteView text(const std::string &s)
    {
        return ByteView(reinterpret_cast<const uint8_t *>(s.data()), s.size());
    }

    void walk(ByteView buf, const PValue &v, Visit &visit, std::vector<uint64_t> &stack)
    {
        switch (v.kind) {
        case PValue::Kind::ref: stack.push_back(v.objectNumber); return;
        case PValue::Kind::array:
            for (const PValue &item : v.items) walk(buf, item, visit, stack);
            return;
        case PValue::Kind::dict: break;
        default: return;
        }
        const PValue *type = v.get("Type");
        const PValue *subtype = v.get("Subtype");
        const bool annotation = type && type->isName("Annot");
        const bool field = subtype && subtype->isName("Widget");
        for (const PEntry &e : v.entries) {
            const std::string &k = e.key;
            const bool removed = k == "Metadata" || k == "PieceInfo" || k == "Thumb" || k == "LastModified"
                                 || (annotation && (k == "M" || k == "CreationDate")) || (annotation && !field && k == "T");
            if (!removed) {
                walk(buf, e.value, visit, stack);
                continue;
            }
            visit.edits.push_back({e.keyStart, e.value.end});
            if (k == "Metadata") {
                if (e.value.is(PValue::Kind::ref) && reportXmp(e.value.objectNumber)) {
                    const uint64_t n = e.value.objectNumber;
                    const auto it = n <= UINT32_MAX ? s_.objects.find(uint32_t(n)) : s_.objects.end();
                    r_.findings.push_back({MetadataCategory::xmp, "XMP stream", it == s_.objects.end() ? 0 : it->second.size(), true, {}});
                }
            } else if (k == "Thumb") {
                r_.findings.push_back({MetadataCategory::thumbnail, "page thumbnail", 0, true, {}});
            } else if (k == "T") {
                r_.findings.push_back({MetadataCategory::comment, "annotation author", 0, true,
                                       {{"Annotation author", pdfValueText(buf, e.value)}}});
            } else if (k == "PieceInfo") {
                r_.findings.push_back({MetadataCategory::container, "PieceInfo", 0, true, {}});
            } else {
                r_.findings.push_back({MetadataCategory::dateTime, k, 0, true,
                                       {{k == "M" ? "Annotation date" : k, pdfValueText(buf, e.value)}}});
            }
        }
    }

    void writeValue(ByteSink &out, const PdfObject &o, std::vector<Edit> &edits)
    {
        const ByteView buf = s_.bufferOf(file_, o);
        const auto emit = [&](size_t from, size_t to) {
            if (to <= from) return;
            // Runs of the file outlive the sink; inflated buffers do not.
            if (o.buffer == 0) {
                out.borrow(buf.subspan(from, to - from));
            } else {
                out.append(buf.subspan(from, to - from));
            }
        };
        std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start < b.start; });
        size_t cursor = o.valueStart;
        for (const Edit &e : edits) {
            if (e.start < cursor) continue;
            emit(cursor, e.start);
            out.append(text(e.text));
            cursor = e.end;
        }
        emit(cursor, o.valueEnd);
    }

    // `last` becomes the last byte written.
    bool writeCleanJpeg(ByteSink &out, ByteView data, const JpegHandler &jpeg, int &last)
    {
        size_t len = data.size();
        while (len > 0 && data[len - 1] == 0) --len;
        HandlerResult image;
        ByteSink cleaned;
        try {
            image = jpeg.process(data.first(len), CleanOptions{false, true, false}, &cleaned);
        } catch (const FormatError &) {
            return false;
        }
        const bool sensitive = std::any_of(image.findings.begin(), image.findings.end(),
                                           [](const MetadataFinding &f) { return f.sensitive; });
        if (!sensitive || cleaned.size() > data.size()) return false;
        for (const MetadataFinding &f : image.findings) {
            if (!f.sensitive) continue;
            MetadataFinding copy{f.category, "image: " + f.label, f.byteCount, f.sensitive, {}};
            for (const MetadataEntry &e : f.entries) copy.entries.push_back({"Image " + e.key, e.value});
            r_.findings.push_back(std::move(copy));
        }
        Bytes bytes = cleaned.toBytes();
        bytes.resize(data.size(), 0);
        last = bytes.empty() ? -1 : bytes.back();
        out.adopt(std::move(bytes));
        return true;
    }

    ByteView file_;
    const PdfScan &s_;
    HandlerResult &r_;
    std::unordered_map<uint32_t, Visit> visits_;
    std::unordered_set<uint64_t> xmpReported_;
};

}  // namespace

HandlerResult PdfHandler::process(ByteView bytes, const CleanOptions &, ByteSink *out) const
{
    if (bytes.size() > CleanerLimits::pdfMaxFileBytes) throw FormatError("PDF too large");
    const int64_t header = indexOfBytes(bytes.first(std::min(bytes.size(), CleanerLimits::pdfHeaderWindow)), "%PDF-");
    if (header < 0) throw FormatError("Not a PDF");
    const size_t versionAt = size_t(header) + 5;
    std::string version(reinterpret_cast<const char *>(bytes.data()) + versionAt,
                        std::min<size_t>(3, bytes.size() - versionAt));
    if (version.size() != 3 || !PdfParser::isDigit(uint8_t(version[0])) || version[1] != '.'
        || !PdfParser::isDigit(uint8_t(version[2]))) {
        version = "1.7";
    }

    const PdfScan scan = scanPdfObjects(bytes);
    for (const PdfTrailer &t : scan.trailers) {
        if (t.encrypted) throw UnsupportedContent("Encrypted PDFs are not supported");
    }
    const PValue *root = nullptr;
    std::vector<uint64_t> infos;
    for (const PdfTrailer &t : scan.trailers) {
        if (t.root) root = &*t.root;
        if (t.info && std::find(infos.begin(), infos.end(), *t.info) == infos.end()) infos.push_back(*t.info);
    }
    const auto catalog = root && root->objectNumber <= UINT32_MAX ? scan.objects.find(uint32_t(root->objectNumber))
                                                                   : scan.objects.end();
    if (catalog == scan.objects.end() || catalog->second.typeXRef || catalog->second.typeObjStm) {
        throw FormatError("PDF has no catalog");
    }

    HandlerResult result;
    struct Category {
        MetadataCategory category;
        std::vector<std::string> keys;
        std::vector<MetadataEntry> entries;
    };
    std::vector<Category> categories;
    std::unordered_set<uint32_t> infoNumbers;
    for (uint64_t number : infos) {
        const auto it = number <= UINT32_MAX ? scan.objects.find(uint32_t(number)) : scan.objects.end();
        if (it == scan.objects.end()) continue;
        infoNumbers.insert(it->first);
        const ByteView buf = scan.bufferOf(bytes, it->second);
        const PValue dict = PdfParser(buf).parse(it->second.valueStart);
        for (const PEntry &e : dict.entries) {
            bool known = false;
            const MetadataCategory c = infoCategory(e.key, known);
            if (!known) continue;
            auto cat = std::find_if(categories.begin(), categories.end(), [c](const Category &x) { return x.category == c; });
            if (cat == categories.end()) cat = categories.insert(categories.end(), Category{c, {}, {}});
            if (std::find(cat->keys.begin(), cat->keys.end(), e.key) == cat->keys.end()) cat->keys.push_back(e.key);
            cat->entries.push_back({e.key, pdfValueText(buf, e.value)});
        }
    }
    for (Category &c : categories) {
        std::string label = "Info: ";
        for (size_t i = 0; i < c.keys.size(); ++i) label += (i ? ", " : "") + c.keys[i];
        result.findings.push_back({c.category, std::move(label), 0, true, std::move(c.entries)});
    }
    if (std::any_of(scan.trailers.begin(), scan.trailers.end(), [](const PdfTrailer &t) { return t.hasId; })) {
        result.findings.push_back({MetadataCategory::container, "trailer /ID", 0, false, {}});
    }

    Cleaner cleaner(bytes, scan, result);
    cleaner.walkFrom(catalog->first);

    std::vector<uint32_t> numbers;
    numbers.reserve(scan.objects.size());
    for (const auto &entry : scan.objects) numbers.push_back(entry.first);
    std::sort(numbers.begin(), numbers.end());
    int64_t unused = scan.supersededCount;
    int64_t unusedBytes = scan.supersededBytes;
    for (uint32_t number : numbers) {
        if (cleaner.visited(number) || infoNumbers.count(number)) continue;
        const PdfObject &o = scan.objects.at(number);
        if (o.typeXRef || o.typeObjStm) continue;
        if (o.typeMetadata) {
            if (cleaner.reportXmp(number)) result.findings.push_back({MetadataCategory::xmp, "XMP stream", o.size(), true, {}});
            continue;
        }
        if (o.linearized) continue;
        ++unused;
        unusedBytes += o.size();
    }
    if (unused > 0) {
        result.findings.push_back({MetadataCategory::trailingData,
                                   std::to_string(unused) + " unused or superseded objects (old revisions)", unusedBytes,
                                   true, {}});
    }

    if (out) {
        static const JpegHandler jpeg;
        cleaner.write(*out, catalog->second, version, jpeg);
    }
    return result;
}

}  // namespace blanqo
