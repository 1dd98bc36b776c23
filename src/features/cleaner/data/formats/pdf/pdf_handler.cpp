/*
 * Rewrites a PDF as a new single-revision document that holds just the objects reachable from the
 * catalog. The input is scanned for objects and trailers, the Info dictionaries are reported, and
 * then Cleaner walks from the catalog, noting byte-range edits for the objects it reaches. Objects
 * that were not reached are counted as unused, and at the end the copy is written with a fresh
 * xref table and trailer. The walk must be complete before the counting and the writing, because
 * both rely on its set of visited objects. Without an output sink the same walk runs and yields
 * findings alone.
 */
#include "features/cleaner/data/formats/pdf/pdf_handler.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "features/cleaner/data/cleaner_limits.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/jpeg_handler.h"
#include "features/cleaner/data/formats/pdf/pdf_roles.h"

namespace blanqo {

namespace {

// The container category is returned both for Trapped and for a key that isn't in the lists, so
// the caller has to test `known` before it uses the result.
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

// Replaces the half-open range [start, end) of the buffer the object was parsed from. With start
// equal to end it inserts. The default text is one space, so that cutting an entry can't join the
// tokens on either side of it.
struct Edit {
    size_t start;
    size_t end;
    std::string text = " ";
};

// What the walk decided about one object. The edits may be in any order and may overlap;
// writeValue sorts them and resolves overlaps.
struct Visit {
    std::vector<Edit> edits;
    bool jpeg = false;
    std::optional<Bytes> data;  // stream data written in place of the original
};

// Names of scripts quoted in a finding.
constexpr size_t kScriptNamesShown = 20;

// Walks the object graph first and writes second. walkFrom fills visits_ and extraEdits_, and
// write then uses them up: it appends to the edits and moves replaced stream data into the sink,
// so it can run once per instance.
class Cleaner {
public:
    Cleaner(ByteView file, const PdfScan &scan, PdfRoleMap roles, const CleanOptions &options, PdfNesting &nesting,
            bool writing, HandlerResult &result)
        : file_(file), s_(scan), roles_(std::move(roles)), options_(options), nesting_(nesting), writing_(writing),
          r_(result)
    {
    }

    // References go on an explicit stack and only directly nested values recurse, so a long chain
    // of objects doesn't deepen the call stack. An object already in visits_ is skipped, which
    // ends cycles such as a page and its parent pointing at each other.
    void walkFrom(uint32_t catalog)
    {
        std::vector<uint64_t> stack{catalog};
        while (!stack.empty()) {
            const uint64_t number = stack.back();
            stack.pop_back();
            if (number > UINT32_MAX || visits_.count(uint32_t(number))) continue;
            const auto it = s_.objects.find(uint32_t(number));
            if (it == s_.objects.end()) {
                // A reference to an absent object counts as null in PDF and is passed over. A
                // damaged object is different: the document refers to content that the copy would
                // lack, so the whole run fails.
                if (s_.damaged.count(uint32_t(number))) throw FormatError("Damaged PDF object " + std::to_string(number));
                continue;
            }
            const PdfObject &o = it->second;
            // The old file's own structure: copied, its trailer entries (Info, ID, Encrypt) and
            // packed objects would come back to life in the copy.
            if (o.typeXRef || o.typeObjStm) continue;
            // The entry is made before the object is walked, so a reference back to itself finds
            // it visited. It also puts the object on the list of those to be written.
            Visit &visit = visits_[o.number];
            const ByteView buf = s_.bufferOf(file_, o);
            const PValue v = PdfParser(buf).parse(o.valueStart);
            const auto role = roles_.roles.find(o.number);
            const PdfRoles roles = role == roles_.roles.end() ? 0 : role->second;
            const bool attachment = o.hasStream && v.is(PValue::Kind::dict) && (roles & kPdfEmbeddedFile);
            // When embed returns true it has dealt with the stream's dictionary and data, so the
            // JPEG and Length steps below must not run for it. When it returns false, the
            // attachment is walked here like other streams.
            if (attachment && embed(o, buf, v, roles, visit, stack)) continue;
            walk(buf, v, roles, visit, stack);
            if (o.hasStream) {
                // A kept attachment is excluded because its finding says it was kept as it is. The
                // filter must be DCTDecode alone; behind a further filter the stored bytes would
                // not be a JPEG.
                visit.jpeg = !attachment && isSingleName(v.get("Filter"), "DCTDecode");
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

    // Writes the visited objects in ascending number order under their old numbers and
    // generations, so references inside them stay valid without being changed. Objects that came
    // out of an inflated buffer are written as plain objects like the rest.
    void write(ByteSink &out, const PdfObject &catalog, const std::string &version, const JpegHandler &jpeg)
    {
        std::vector<uint32_t> numbers;
        numbers.reserve(visits_.size());
        for (const auto &entry : visits_) numbers.push_back(entry.first);
        std::sort(numbers.begin(), numbers.end());
        const uint32_t highest = numbers.empty() ? 0 : numbers.back();
        if (highest > CleanerLimits::pdfMaxObjectNumber) throw UnsupportedContent("PDF object numbers are too large");

        out.append(text("%PDF-" + version + "\n%"));
        // Four bytes above 127 in a comment line tell transfer tools that the file is binary.
        out.append({0xE2, 0xE3, 0xCF, 0xD3, '\n'});
        std::vector<uint64_t> offsets;
        offsets.reserve(numbers.size());
        for (uint32_t number : numbers) {
            const PdfObject &o = s_.objects.at(number);
            Visit &visit = visits_.at(number);
            // Taken before the object header is written, because an xref entry must point at the
            // object's number. offsets runs parallel to numbers.
            offsets.push_back(out.size());
            out.append(text(std::to_string(o.number) + " " + std::to_string(o.generation) + " obj\n"));
            // Merged only now, since a shared object may have been walked before the attachment
            // that adds edits to it was met.
            if (const auto extra = extraEdits_.find(number); extra != extraEdits_.end()) {
                visit.edits.insert(visit.edits.end(), extra->second.begin(), extra->second.end());
            }
            writeValue(out, o, visit.edits);
            if (o.hasStream) {
                out.append(text("\nstream\n"));
                const ByteView data = file_.subspan(o.streamStart, o.streamEnd - o.streamStart);
                // Tracks the final byte of whichever data gets written, or -1 for none. Data
                // ending in CR gets a second CR before the line feed, so that a reader that strips
                // one still leaves the data whole.
                int last = data.empty() ? -1 : data.back();
                if (visit.data) {
                    // Read before the move below empties the buffer.
                    last = visit.data->empty() ? -1 : visit.data->back();
                    out.adopt(std::move(*visit.data));
                } else if (!(visit.jpeg && writeCleanJpeg(out, data, jpeg, last))) {
                    out.borrow(data);
                }
                // Scanning strips one CR before the line feed when the length is not trusted.
                out.append(text(last == '\r' ? "\r\nendstream" : "\nendstream"));
            }
            out.append(text("\nendobj\n"));
        }

        // Both the offset for startxref and the end of the objects; nothing may be appended
        // between here and the table.
        const uint64_t xrefAt = out.size();
        Bytes table;
        table.reserve(size_t(highest + 1) * 20 + 64);
        const auto put = [&table](std::string_view s) { table.insert(table.end(), s.begin(), s.end()); };
        // Entry 0 is the head of the free list, which the format requires with generation 65535.
        put("xref\n0 " + std::to_string(highest + 1) + "\n0000000000 65535 f \n");
        char line[32];
        size_t next = 0;
        for (uint32_t n = 1; n <= highest; ++n) {
            if (next < numbers.size() && numbers[next] == n) {
                // An entry must be exactly 20 bytes, as readers find entry n by multiplying: 10
                // digits, a space, 5 digits, a space, the letter, a space and a line feed. Offset
                // 17 gives "0000000017 00000 n ".
                std::snprintf(line, sizeof line, "%010llu %05u n \n", static_cast<unsigned long long>(offsets[next]),
                              s_.objects.at(n).generation);
                put(line);
                ++next;
            } else {
                // Fills gaps in the numbering, since the table is one run from 0 to highest. With
                // objects 1 and 4 written, 2 and 3 become free entries and Size is 5.
                put("0000000000 00000 f \n");
            }
        }
        // Only Size and Root are written, which is how the old Info, ID and Prev entries stay out
        // of the copy.
        put("trailer\n<< /Size " + std::to_string(highest + 1) + " /Root " + std::to_string(catalog.number) + " "
            + std::to_string(catalog.generation) + " R >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n");
        out.adopt(std::move(table));
    }

private:
    static ByteView text(const std::string &s)
    {
        return ByteView(reinterpret_cast<const uint8_t *>(s.data()), s.size());
    }

    // Collects cuts in `visit` and pushes references on `stack`. An entry that is cut is not
    // walked, so what it refers to is never pushed from there and reaches the copy only if
    // something kept refers to it too. Offsets in `v` belong to `buf`, the buffer of the object
    // being visited.
    void walk(ByteView buf, const PValue &v, PdfRoles roles, Visit &visit, std::vector<uint64_t> &stack)
    {
        switch (v.kind) {
        case PValue::Kind::ref: stack.push_back(v.objectNumber); return;
        case PValue::Kind::array:
            for (const PValue &item : v.items) walk(buf, item, roles, visit, stack);
            return;
        case PValue::Kind::dict: break;
        default: return;
        }
        const PdfDictRoles dict(roles, v);
        // The roles handed down by the parent are replaced by the dictionary's own before any key
        // is judged, because the same key means different things in different places.
        roles = dict.roles();
        const PValue *subtype = v.get("Subtype");
        const bool annotation = roles & kPdfAnnotation;
        // On a Widget, T is the name of the form field and has to stay; on other annotations it
        // names the author and is removed.
        const bool field = subtype && subtype->isName("Widget");
        const bool attachmentDates = roles & (kPdfFileSpec | kPdfFileParams);
        const bool signature = isSignature(v);
        // Called ahead of the loop so that the signer's details land in one finding, instead of
        // one per entry cut.
        if (signature) reportSignature(buf, v);
        for (const PEntry &e : v.entries) {
            const std::string &k = e.key;
            if (signature && isSignerEntry(k)) {
                visit.edits.push_back({e.keyStart, e.value.end});
                continue;
            }
            const bool removed = k == "Metadata" || k == "PieceInfo" || k == "Thumb" || k == "LastModified"
                                 || (annotation && (k == "M" || k == "CreationDate" || k == "NM"))
                                 || (annotation && !field && k == "T")
                                 || (attachmentDates && (k == "CreationDate" || k == "ModDate"));
            if (removed) {
                visit.edits.push_back({e.keyStart, e.value.end});
                reportRemoved(buf, e, annotation);
                continue;
            }
            // Cuts the whole name tree of document scripts, and with it the references to them.
            // The finding quotes at most kScriptNamesShown names.
            if ((roles & kPdfNames) && k == "JavaScript") {
                visit.edits.push_back({e.keyStart, e.value.end});
                MetadataFinding f{MetadataCategory::container, "document JavaScript", 0, true, {}};
                for (std::string &name : pdfNameTreeKeys(file_, s_, buf, e.value, kScriptNamesShown)) {
                    f.entries.push_back({"Script name", std::move(name)});
                }
                r_.findings.push_back(std::move(f));
                continue;
            }
            // Automatic actions run without a click: those in a trigger dictionary, OpenAction,
            // and a Next that follows an automatic one. Next inherits the kind of the action
            // before it, because the same action may be judged differently in the two contexts.
            const bool automatic =
                (roles & kPdfTriggers) || k == "OpenAction" || (k == "Next" && (roles & kPdfAutoAction));
            const bool click = k == "A" || (k == "Next" && (roles & kPdfClickAction));
            const PdfRoles childRoles = dict.child(k);
            if (automatic || click) {
                // For key O inside a trigger dictionary this gives "AA O"; elsewhere the key
                // stands alone, as in "OpenAction".
                const std::string trigger = (roles & kPdfTriggers) ? "AA " + k : k;
                // Next may hold several actions. Each is judged alone and just its own range is
                // cut, so the harmless neighbours and the array itself remain.
                if (k == "Next" && e.value.is(PValue::Kind::array)) {
                    for (const PValue &item : e.value.items) {
                        if (removeAction(buf, item, {item.start, item.end}, automatic, trigger, visit)) continue;
                        walk(buf, item, childRoles, visit, stack);
                    }
                    continue;
                }
                // Here the range starts at the key, so key and value go together. An action that
                // stays falls through to the walk, which reaches the values inside it.
                if (removeAction(buf, e.value, {e.keyStart, e.value.end}, automatic, trigger, visit)) continue;
            }
            walk(buf, e.value, childRoles, visit, stack);
        }
    }

    // A signature dictionary. Its certificate (in /Contents) and its own entries name the signer, and
    // say when, where and why it was signed. The copy's bytes are not those that were signed, so the
    // signature could no longer be verified anyway: what identifies the signer goes, the field stays.
    static bool isSignature(const PValue &dict)
    {
        // Type is optional in a signature dictionary. Without it, ByteRange, Contents and Filter
        // must all be present; with another Type the dictionary is not taken for a signature.
        const PValue *type = dict.get("Type");
        if (type && type->isName("Sig")) return true;
        return !type && dict.get("ByteRange") && dict.get("Contents") && dict.get("Filter");
    }

    // Entries outside this set, such as Filter and ByteRange, stay in the signature dictionary.
    static bool isSignerEntry(const std::string &k)
    {
        static const std::unordered_set<std::string> kSigner = {"Name",     "M",          "Location",      "Reason",
                                                      "ContactInfo", "Contents", "Cert",          "Prop_Build",
                                                      "Prop_AuthTime", "Prop_AuthType"};
        return kSigner.count(k) > 0;
    }

    void reportSignature(ByteView buf, const PValue &dict)
    {
        MetadataFinding f{MetadataCategory::provenance, "digital signature", 0, true, {}};
        for (const auto &[key, label] : {std::pair<const char *, const char *>{"Name", "Signer"},
                                         {"M", "Signing date"},
                                         {"Location", "Signing place"},
                                         {"Reason", "Signing reason"},
                                         {"ContactInfo", "Signer contact"}}) {
            if (const PValue *value = dict.get(key)) f.entries.push_back({label, pdfValueText(buf, *value)});
        }
        bool present = false;
        for (const PEntry &e : dict.entries) present |= isSignerEntry(e.key);
        // A signature dictionary without signer entries loses nothing, so it gets no finding.
        if (!present) return;
        if (dict.get("Contents") || dict.get("Cert")) f.entries.push_back({"Signer certificate", "removed"});
        r_.findings.push_back(std::move(f));
    }

    // Called for entries that walk has just marked for removal, so T, NM and M arrive here from
    // annotations only. The order of the tests matters: the last branch takes what is left, the
    // CreationDate and ModDate of an attachment.
    void reportRemoved(ByteView buf, const PEntry &e, bool annotation)
    {
        const std::string &k = e.key;
        if (k == "Metadata") {
            // Many pages can share one XMP stream; reportXmp lets the first reference through and
            // later ones add no finding. The size is 0 when the referenced object doesn't exist.
            if (e.value.is(PValue::Kind::ref) && reportXmp(e.value.objectNumber)) {
                const uint64_t n = e.value.objectNumber;
                const auto it = n <= UINT32_MAX ? s_.objects.find(uint32_t(n)) : s_.objects.end();
                const int64_t size = it == s_.objects.end() ? 0 : it->second.size();
                r_.findings.push_back({MetadataCategory::xmp, "XMP stream", size, true, {}});
            }
        } else if (k == "Thumb") {
            r_.findings.push_back({MetadataCategory::thumbnail, "page thumbnail", 0, true, {}});
        } else if (k == "T") {
            r_.findings.push_back({MetadataCategory::comment, "annotation author", 0, true,
                                   {{"Annotation author", pdfValueText(buf, e.value)}}});
        } else if (k == "NM") {
            r_.findings.push_back({MetadataCategory::container, "annotation name", 0, true,
                                   {{"Annotation name", pdfValueText(buf, e.value)}}});
        } else if (k == "PieceInfo") {
            r_.findings.push_back({MetadataCategory::container, "PieceInfo", 0, true, {}});
        } else if (annotation || k == "LastModified") {
            r_.findings.push_back({MetadataCategory::dateTime, k, 0, true,
                                   {{k == "M" ? "Annotation date" : k, pdfValueText(buf, e.value)}}});
        } else {
            r_.findings.push_back({MetadataCategory::dateTime, "attachment " + k, 0, true,
                                   {{"Attachment " + k, pdfValueText(buf, e.value)}}});
        }
    }

    // Cuts `span` out when `value` is an action to be removed. An action object is judged and
    // reported once, however many places refer to it.
    bool removeAction(ByteView buf, const PValue &value, Edit span, bool automatic, const std::string &trigger,
                      Visit &visit)
    {
        std::optional<PdfRemovedAction> action;
        if (value.is(PValue::Kind::ref)) {
            // The key packs the object number and the context into one integer: object 7 is 15
            // when automatic and 14 when clicked, so the two verdicts don't mix. On a repeat the
            // range is still cut, but no finding is added, so the finding names the first trigger
            // met.
            const auto [known, fresh] = actions_.try_emplace(value.objectNumber * 2 + automatic);
            if (!fresh) {
                if (known->second) visit.edits.push_back(std::move(span));
                return known->second;
            }
            action = pdfRemovedAction(file_, s_, buf, value, automatic);
            known->second = action.has_value();
        } else {
            action = pdfRemovedAction(file_, s_, buf, value, automatic);
        }
        if (!action) return false;
        visit.edits.push_back(std::move(span));
        MetadataFinding f{
            MetadataCategory::container, action->type + " action", 0, true, {{"Action trigger", trigger}}};
        if (!action->detail.empty()) {
            f.entries.push_back({action->script ? "Action script" : "Action target", action->detail});
        }
        r_.findings.push_back(std::move(f));
        return true;
    }

    // An embedded file: reported by name, and cleaned by its own handler when its format allows.
    // False when it is kept as it is, to be walked like any stream.
    bool embed(const PdfObject &o, ByteView buf, const PValue &v, PdfRoles roles, Visit &visit,
               std::vector<uint64_t> &stack)
    {
        const ByteView data = file_.subspan(o.streamStart, o.streamEnd - o.streamStart);
        // Runs in full during analysis as well; writing_ only decides whether the compressed
        // result is kept.
        PdfAttachment a = cleanPdfAttachment(data, v, options_, nesting_, writing_);
        const auto named = roles_.attachments.find(o.number);
        // Falls back to the object number when no name is known or it is empty, for instance
        // "embedded file 12".
        const std::string name = named != roles_.attachments.end() && !named->second.name.empty()
                                     ? named->second.name
                                     : "embedded file " + std::to_string(o.number);
        // The listing itself is not marked sensitive, because an attachment is content. What was
        // found inside it follows as separate findings that keep their own sensitivity.
        MetadataFinding listed{
            MetadataCategory::container, "attachment: " + name, int64_t(data.size()), false, {{"Attachment", name}}};
        if (named != roles_.attachments.end() && !named->second.description.empty()) {
            listed.entries.push_back({"Attachment description", named->second.description});
        }
        if (a.format != MediaFormat::unknown) {
            listed.entries.push_back({"Attachment format", std::string(mediaFormatName(a.format))});
        }
        listed.entries.push_back(
            {"Attachment check", a.keptBecause.empty() ? "cleaned" : "kept as it is: " + a.keptBecause});
        r_.findings.push_back(std::move(listed));
        for (const MetadataFinding &f : a.result.findings) {
            MetadataFinding copy{f.category, "attachment " + name + ": " + f.label, f.byteCount, f.sensitive, {}};
            for (const MetadataEntry &e : f.entries) copy.entries.push_back({"Attachment " + e.key, e.value});
            r_.findings.push_back(std::move(copy));
        }
        for (CleanCaveat c : a.result.caveats) r_.caveats.add(c);
        if (!a.keptBecause.empty()) {
            r_.caveats.add(CleanCaveat::unsupportedAttachment);
            return false;
        }

        // The entries that describe the old encoding are rewritten below, not walked.
        PValue rest = v;
        // Works on a copy of the dictionary, since `v` is still needed for the edits. Leaving
        // these entries out also keeps an indirect value from being pushed: with Length given as
        // 15 0 R, object 15 would be copied although nothing refers to it any more.
        std::erase_if(rest.entries, [](const PEntry &e) {
            return e.key == "Length" || e.key == "Filter" || e.key == "DecodeParms" || e.key == "DL";
        });
        // Needed in analysis too: it finds removals inside the dictionary and marks the referenced
        // objects as visited.
        walk(buf, rest, roles, visit, stack);
        if (!writing_) return true;

        const size_t end = v.end - 2;  // before the closing ">>"
        // Replaces the value of an existing key or inserts the pair before the closing brackets.
        // Several insertions share that one position and are written in the order they were added.
        const auto set = [&](const char *key, const std::string &value) {
            if (const PValue *old = v.get(key)) {
                visit.edits.push_back({old->start, old->end, value});
            } else {
                visit.edits.push_back({end, end, std::string(" /") + key + " " + value});
            }
        };
        set("Length", std::to_string(a.deflated.size()));
        set("Filter", "/FlateDecode");
        for (const PEntry &e : v.entries) {
            if (e.key == "DecodeParms" || e.key == "DL") visit.edits.push_back({e.keyStart, e.value.end});
        }
        const std::string size = std::to_string(a.cleanedSize);
        // Params can be missing, a direct dictionary, a reference to one, or something unusable.
        // In the last case it is replaced by a new dictionary with just the size.
        const PValue *params = v.get("Params");
        if (!params) {
            visit.edits.push_back({end, end, " /Params << /Size " + size + " >>"});
        } else if (params->is(PValue::Kind::dict)) {
            paramsEdits(*params, size, visit.edits);
        } else {
            const std::optional<PdfResolved> shared = resolvePdfValue(file_, s_, buf, *params);
            if (shared && shared->value.is(PValue::Kind::dict)) {
                // These offsets count in the buffer of the shared object, not in that of the
                // attachment, so they must be filed under the shared object's number.
                paramsEdits(shared->value, size, extraEdits_[uint32_t(params->objectNumber)]);
            } else {
                visit.edits.push_back({params->start, params->end, "<< /Size " + size + " >>"});
            }
        }
        visit.data = std::move(a.deflated);
        return true;
    }

    // The checksum of the old bytes goes, the size becomes the new one; the dates go with the walk.
    static void paramsEdits(const PValue &params, const std::string &size, std::vector<Edit> &edits)
    {
        for (const PEntry &e : params.entries) {
            if (e.key == "CheckSum") edits.push_back({e.keyStart, e.value.end});
        }
        // Size is the length of the cleaned file before compression, unlike Length, which counts
        // the compressed bytes.
        if (const PValue *old = params.get("Size")) {
            edits.push_back({old->start, old->end, size});
        } else {
            edits.push_back({params.end - 2, params.end - 2, " /Size " + size});
        }
    }

    // Copies the object's value from valueStart to valueEnd with the edits applied, without
    // parsing it again. Text between two edits is carried over byte for byte.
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
        // The sort has to be stable: insertions at the same offset keep the order they were added
        // in, so " /Length 512" stays ahead of " /Filter /FlateDecode".
        std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start < b.start; });
        size_t cursor = o.valueStart;
        for (const Edit &e : edits) {
            // An edit inside a range already replaced is dropped. With cuts of 10 to 50 and 20 to
            // 30, the cursor stands at 50 after the first, and the second is skipped. An insertion
            // exactly at the cursor still counts.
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
        // Zero bytes at the end are taken as padding and hidden from the JPEG handler. The full
        // length is still what the output is padded to.
        size_t len = data.size();
        while (len > 0 && data[len - 1] == 0) --len;
        HandlerResult image;
        ByteSink cleaned;
        try {
            image = jpeg.process(data.first(len), CleanOptions{false, true, false}, &cleaned);
        } catch (const FormatError &) {
            // An image that can't be parsed isn't an error for the document; the caller then
            // writes the original data.
            return false;
        }
        const bool sensitive = std::any_of(image.findings.begin(), image.findings.end(),
                                           [](const MetadataFinding &f) { return f.sensitive; });
        // The cleaned image must fit into the old length, and without a sensitive finding there is
        // no reason to replace the original.
        if (!sensitive || cleaned.size() > data.size()) return false;
        for (const MetadataFinding &f : image.findings) {
            if (!f.sensitive) continue;
            MetadataFinding copy{f.category, "image: " + f.label, f.byteCount, f.sensitive, {}};
            for (const MetadataEntry &e : f.entries) copy.entries.push_back({"Image " + e.key, e.value});
            r_.findings.push_back(std::move(copy));
        }
        Bytes bytes = cleaned.toBytes();
        // Padded with zeros to the old length, so the Length in the dictionary, already written by
        // now, remains true. Data of 5000 bytes cleaned to 4200 gets 800 zeros.
        bytes.resize(data.size(), 0);
        last = bytes.empty() ? -1 : bytes.back();
        out.adopt(std::move(bytes));
        return true;
    }

    // Must outlive the sink passed to write, which borrows runs of it instead of copying them.
    ByteView file_;
    const PdfScan &s_;
    const PdfRoleMap roles_;
    const CleanOptions options_;
    PdfNesting &nesting_;
    const bool writing_;
    // Grows during the walk and again in write, where image findings are added, so it is complete
    // only after both.
    HandlerResult &r_;
    // Serves as the visited set, the list of objects to write and the store of their edits.
    // Walking an object adds no entries here, so the reference held in walkFrom stays good.
    std::unordered_map<uint32_t, Visit> visits_;
    // Edits of an object made while another one was walked (an embedded file's shared /Params).
    std::unordered_map<uint32_t, std::vector<Edit>> extraEdits_;
    // By object number and context: whether the action there is removed.
    std::unordered_map<uint64_t, bool> actions_;
    std::unordered_set<uint64_t> xmpReported_;
};

}  // namespace

HandlerResult PdfHandler::process(ByteView bytes, const CleanOptions &options, ByteSink *out) const
{
    // A top-level document starts with depth 0 and the full budget; attachments reach
    // processNested directly with the state of their parent.
    PdfNesting nesting;
    return processNested(bytes, options, out, nesting);
}

HandlerResult PdfHandler::processNested(ByteView bytes, const CleanOptions &options, ByteSink *out, PdfNesting &nesting)
{
    if (bytes.size() > CleanerLimits::pdfMaxFileBytes) throw FormatError("PDF too large");
    // The header may stand after other bytes, as long as it begins and ends within the window.
    const int64_t header = indexOfBytes(bytes.first(std::min(bytes.size(), CleanerLimits::pdfHeaderWindow)), "%PDF-");
    if (header < 0) throw FormatError("Not a PDF");
    // Skips the five characters of "%PDF-". From "%PDF-1.4" the version becomes "1.4"; a header
    // cut short or not of the form digit, dot, digit falls back to "1.7".
    const size_t versionAt = size_t(header) + 5;
    std::string version(reinterpret_cast<const char *>(bytes.data()) + versionAt,
                        std::min<size_t>(3, bytes.size() - versionAt));
    if (version.size() != 3 || !PdfParser::isDigit(uint8_t(version[0])) || version[1] != '.'
        || !PdfParser::isDigit(uint8_t(version[2]))) {
        version = "1.7";
    }

    const PdfScan scan = scanPdfObjects(bytes);
    // Checked before anything is read from the objects, because strings and streams would be
    // ciphertext.
    for (const PdfTrailer &t : scan.trailers) {
        if (t.encrypted) throw UnsupportedContent("Encrypted PDFs are not supported");
    }
    const PValue *root = nullptr;
    std::vector<uint64_t> infos;
    for (const PdfTrailer &t : scan.trailers) {
        // The last trailer with a Root wins, whereas Info is gathered from all of them: if two
        // revisions name objects 3 and 9, both dictionaries are reported.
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
        // Remembered so that the count of unused objects below doesn't include what is reported
        // here.
        infoNumbers.insert(it->first);
        const ByteView buf = scan.bufferOf(bytes, it->second);
        const PValue dict = PdfParser(buf).parse(it->second.valueStart);
        for (const PEntry &e : dict.entries) {
            bool known = false;
            const MetadataCategory c = infoCategory(e.key, known);
            if (!known) continue;
            auto cat = std::find_if(categories.begin(), categories.end(), [c](const Category &x) { return x.category == c; });
            if (cat == categories.end()) cat = categories.insert(categories.end(), Category{c, {}, {}});
            // A key is listed once in the label, but each value is kept. Two revisions with
            // different authors give "Info: Author" with two entries.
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

    Cleaner cleaner(bytes, scan, findPdfRoles(bytes, scan, catalog->first), options, nesting, out != nullptr, result);
    cleaner.walkFrom(catalog->first);

    // Sorted so that the findings come out in a fixed order by object number.
    std::vector<uint32_t> numbers;
    numbers.reserve(scan.objects.size());
    for (const auto &entry : scan.objects) numbers.push_back(entry.first);
    std::sort(numbers.begin(), numbers.end());
    // Starts from the older versions of objects that the scan already set aside. With 3 of those
    // and 2 objects never reached, the finding speaks of 5.
    int64_t unused = scan.supersededCount;
    int64_t unusedBytes = scan.supersededBytes;
    for (uint32_t number : numbers) {
        if (cleaner.visited(number) || infoNumbers.count(number)) continue;
        const PdfObject &o = scan.objects.at(number);
        if (o.typeXRef || o.typeObjStm) continue;
        if (o.typeMetadata) {
            // Metadata that the walk didn't meet, for example from an old revision. reportXmp is
            // false when the walk has already reported the stream.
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

    // Comes last because write empties the stored attachment data and needs the completed walk.
    if (out) {
        static const JpegHandler jpeg;
        cleaner.write(*out, catalog->second, version, jpeg);
    }
    return result;
}

}  // namespace blanqo
