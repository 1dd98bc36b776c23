/*
 * Works out what each object is used for by following references from the catalog, and answers
 * questions about actions, attachments and name trees. The walk takes objects from a stack, parses
 * them and lets the dictionary's roles decide the roles of its entries; references go back on the
 * stack until no object gains a role. The helpers for actions and name trees work without the role
 * map and look at one value at a time. All of them resolve references through the scan's object
 * table and keep each value with its own buffer, because spans mean nothing in another one.
 */
#include "features/cleaner/data/formats/pdf/pdf_roles.h"

#include <algorithm>
#include <climits>
#include <unordered_set>
#include <vector>

#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

// Adds to the roles given by the path and never takes any away. A /Type that is missing, unknown
// or itself a reference adds nothing. The catalog role is not given here; it comes only from where
// the walk starts.
PdfRoles ownRoles(const PValue &dict)
{
    const PValue *type = dict.get("Type");
    if (!type || !type->is(PValue::Kind::name)) return 0;
    if (type->name == "Annot") return kPdfAnnotation;
    if (type->name == "Filespec") return kPdfFileSpec;
    if (type->name == "EmbeddedFile") return kPdfEmbeddedFile;
    if (type->name == "Page" || type->name == "Pages") return kPdfPageNode;
    return 0;
}

} // namespace

// The pop-up test is made here because child() receives only a key and cannot look into the
// dictionary.
PdfDictRoles::PdfDictRoles(PdfRoles reached, const PValue &dict) : roles_(reached | ownRoles(dict)), popup_(false)
{
    const PValue *subtype = dict.get("Subtype");
    popup_ = subtype && subtype->isName("Popup");
}

// Roles do not flow down by themselves: a value gets only what its key earns, and 0 is a normal
// answer. Several rules may match one key, so the bits are collected rather than returned at the
// first match.
PdfRoles PdfDictRoles::child(const std::string &key) const
{
    PdfRoles child = 0;
    // Whatever holds them, these keys always mean the same.
    if (key == "AA") child |= kPdfTriggers;
    if (key == "A") child |= kPdfClickAction;
    if (key == "OpenAction") child |= kPdfAutoAction;
    if (key == "AF") child |= kPdfFileSpec;
    if (roles_ & kPdfTriggers) child |= kPdfAutoAction;
    // /Names means different things by place: in the catalog it leads to the name dictionary, in a
    // node of the embedded files tree to file specifications.
    if (roles_ & kPdfCatalog) {
        if (key == "Pages") child |= kPdfPageNode;
        if (key == "Names") child |= kPdfNames;
    }
    if (roles_ & kPdfPageNode) {
        if (key == "Kids") child |= kPdfPageNode;
        if (key == "Annots") child |= kPdfAnnotation;
    }
    if (roles_ & kPdfAnnotation) {
        // A widget's /Parent is its form field, a pop-up's the annotation it belongs to.
        if (key == "Popup" || key == "IRT" || (key == "Parent" && popup_)) child |= kPdfAnnotation;
        if (key == "FS") child |= kPdfFileSpec;
    }
    if ((roles_ & kPdfNames) && key == "EmbeddedFiles") child |= kPdfEmbeddedTree;
    if (roles_ & kPdfEmbeddedTree) {
        if (key == "Kids") child |= kPdfEmbeddedTree;
        if (key == "Names") child |= kPdfFileSpec;
    }
    if ((roles_ & kPdfFileSpec) && (key == "EF" || key == "RF")) child |= kPdfEmbeddedFiles;
    // Holds for every key, since the entries of /EF differ only in which name they go with.
    if (roles_ & kPdfEmbeddedFiles) child |= kPdfEmbeddedFile;
    if ((roles_ & kPdfEmbeddedFile) && key == "Params") child |= kPdfFileParams;
    // A chained action runs the way the one before it does: what follows an /OpenAction is
    // automatic too, and what follows a click stays a click action.
    if (key == "Next") child |= roles_ & (kPdfAutoAction | kPdfClickAction);
    return child;
}

// A value that is not a reference comes back with the caller's buffer. Only one step is followed,
// so an object that is itself a reference is returned as one. A FormatError from the parser passes
// to the caller.
std::optional<PdfResolved> resolvePdfValue(ByteView file, const PdfScan &scan, ByteView buffer, const PValue &value)
{
    if (!value.is(PValue::Kind::ref)) return PdfResolved{buffer, value};
    // The parser accepts ten digits. Without this check the cast would turn object 4294967297 into
    // object 1.
    if (value.objectNumber > UINT32_MAX) return std::nullopt;
    const auto it = scan.objects.find(uint32_t(value.objectNumber));
    if (it == scan.objects.end() || it->second.typeXRef || it->second.typeObjStm) return std::nullopt;
    const ByteView buf = scan.bufferOf(file, it->second);
    return PdfResolved{buf, PdfParser(buf).parse(it->second.valueStart)};
}

namespace {

// Crosses references with its own stack, so a long chain of objects cannot exhaust the call stack.
// Recursion in walk() stays inside one object, whose depth the parser limits. An instance serves
// one run, since the map is moved out at the end.
class RoleFinder {
public:
    RoleFinder(ByteView file, const PdfScan &scan) : file_(file), s_(scan) {}

    PdfRoleMap run(uint32_t catalog)
    {
        stack_.push_back({catalog, kPdfCatalog});
        while (!stack_.empty()) {
            // Copied out, because pop_back destroys the element.
            const auto [number, roles] = stack_.back();
            stack_.pop_back();
            const auto it = s_.objects.find(number);
            if (it == s_.objects.end() || it->second.typeXRef || it->second.typeObjStm) continue;
            // Many objects are reached with no role at all. They must still be walked once for
            // their references, so the first visit is told apart by the flag and not by the bits.
            auto [slot, fresh] = map_.roles.try_emplace(number, PdfRoles(0));
            // Walked again only when it gains a role: at most once per role.
            if (!fresh && (slot->second | roles) == slot->second) continue;
            slot->second |= roles;
            const ByteView buf = s_.bufferOf(file_, it->second);
            PValue v;
            try {
                v = PdfParser(buf).parse(it->second.valueStart);
            } catch (const FormatError &) {
                // The object keeps its entry and roles in the map, but nothing behind it is
                // followed from here.
                continue;
            }
            // The roles from its own /Type are stored as well, so reaching the object later by a
            // path that gives the same role does not walk it again.
            if (v.is(PValue::Kind::dict)) slot->second = PdfDictRoles(slot->second, v).roles();
            walk(buf, v, slot->second);
        }
        return std::move(map_);
    }

private:
    // References are queued with their roles and not followed here. Arrays hand the same roles to
    // each item; a dict works out new ones per key.
    void walk(ByteView buf, const PValue &v, PdfRoles roles)
    {
        switch (v.kind) {
        case PValue::Kind::ref:
            if (v.objectNumber <= UINT32_MAX) stack_.push_back({uint32_t(v.objectNumber), roles});
            return;
        case PValue::Kind::array:
            for (const PValue &item : v.items) walk(buf, item, roles);
            return;
        case PValue::Kind::dict: break;
        default: return;
        }
        const PdfDictRoles dict(roles, v);
        if (dict.roles() & kPdfFileSpec) nameAttachments(buf, v);
        for (const PEntry &e : v.entries) walk(buf, e.value, dict.child(e.key));
    }

    // Files the name under the object number of the stream, since the stream itself does not hold
    // it. A specification without /EF has nothing to name.
    void nameAttachments(ByteView buf, const PValue &spec)
    {
        const PValue *ef = spec.get("EF");
        if (!ef) return;
        PdfAttachmentName name;
        // Tried in order of preference, the Unicode name first. An empty name falls through to the
        // next key.
        for (const char *key : {"UF", "F", "Unix", "DOS", "Mac"}) {
            if (const PValue *v = spec.get(key); v && !v->is(PValue::Kind::dict)) {
                name.name = pdfValueText(buf, *v);
                if (!name.name.empty()) break;
            }
        }
        if (const PValue *desc = spec.get("Desc")) name.description = pdfValueText(buf, *desc);
        std::optional<PdfResolved> files;
        try {
            files = resolvePdfValue(file_, s_, buf, *ef);
        } catch (const FormatError &) {
            return;
        }
        if (!files || !files->value.is(PValue::Kind::dict)) return;
        for (const PEntry &e : files->value.entries) {
            if (e.value.is(PValue::Kind::ref) && e.value.objectNumber <= UINT32_MAX) {
                // /UF and /F often lead to the same stream. The first name stored is kept, also
                // when another specification points there or this one is walked again.
                map_.attachments.try_emplace(uint32_t(e.value.objectNumber), name);
            }
        }
    }

    ByteView file_;
    const PdfScan &s_;
    std::vector<std::pair<uint32_t, PdfRoles>> stack_;
    PdfRoleMap map_;
};

} // namespace

PdfRoleMap findPdfRoles(ByteView file, const PdfScan &scan, uint32_t catalog)
{
    return RoleFinder(file, scan).run(catalog);
}

// Null means the action may stay. A script counts however it is started, while an outward action
// counts only when automatic: a /URI behind a click gives null, the same one in /OpenAction is
// returned with type "URI".
std::optional<PdfRemovedAction> pdfRemovedAction(ByteView file, const PdfScan &scan, ByteView buffer,
                                                 const PValue &value, bool automatic)
{
    const std::optional<PdfResolved> action = resolvePdfValue(file, scan, buffer, value);
    if (!action || !action->value.is(PValue::Kind::dict)) return std::nullopt;
    const PValue &d = action->value;
    const PValue *s = d.get("S");
    std::string type = s && s->is(PValue::Kind::name) ? s->name : "";
    const PValue *script = d.get("JS");
    static const char *const kOutward[] = {"SubmitForm", "Launch", "GoToR", "GoToE", "URI", "ImportData"};
    const bool outward =
        std::any_of(std::begin(kOutward), std::end(kOutward), [&](const char *t) { return type == t; });
    // A /JS entry is enough by itself, whatever /S says. If /S is missing, the type is then
    // reported as JavaScript.
    if (type != "JavaScript" && !script && !(automatic && outward)) return std::nullopt;
    if (type.empty()) type = "JavaScript";

    PdfRemovedAction removed{type, "", type == "JavaScript" || script != nullptr};
    const PValue *target = script ? script : type == "URI" ? d.get("URI") : d.get("F");
    if (target && target->is(PValue::Kind::dict)) {
        // A file specification: its file name.
        target = target->get("UF") ? target->get("UF") : target->get("F");
    }
    // A script kept in a stream is not read for the report.
    if (target && (target->is(PValue::Kind::atom) || target->is(PValue::Kind::name))) {
        // The action may come from another object, so its text must be read from the resolved
        // buffer and not from the one passed in.
        removed.detail = pdfValueText(action->buffer, *target);
    }
    return removed;
}

// Walks the tree depth first without recursion and stops as soon as the limit is reached, so a
// limit of 0 gives an empty list.
std::vector<std::string> pdfNameTreeKeys(ByteView file, const PdfScan &scan, ByteView buffer, const PValue &root,
                                         size_t limit)
{
    std::vector<std::string> keys;
    std::unordered_set<uint64_t> seen;
    std::vector<std::pair<ByteView, PValue>> nodes{{buffer, root}};
    while (!nodes.empty() && keys.size() < limit) {
        auto [buf, node] = std::move(nodes.back());
        nodes.pop_back();
        // Keeps a tree whose /Kids lead back to a node already seen from looping. Only the root
        // can be a direct value, and it has no number to remember.
        if (node.is(PValue::Kind::ref) && !seen.insert(node.objectNumber).second) continue;
        const std::optional<PdfResolved> r = resolvePdfValue(file, scan, buf, node);
        if (!r || !r->value.is(PValue::Kind::dict)) continue;
        if (const PValue *names = r->value.get("Names"); names && names->is(PValue::Kind::array)) {
            // The array alternates key and value, so every second item is a key.
            for (size_t i = 0; i < names->items.size() && keys.size() < limit; i += 2) {
                keys.push_back(pdfValueText(r->buffer, names->items[i]));
            }
        }
        if (const PValue *kids = r->value.get("Kids"); kids && kids->is(PValue::Kind::array)) {
            // Pushed in reverse so that the first kid is popped first: for kids 5 and 6 the stack
            // gets 6, then 5, and the keys come out in tree order.
            for (auto it = kids->items.rbegin(); it != kids->items.rend(); ++it) {
                if (it->is(PValue::Kind::ref)) nodes.emplace_back(r->buffer, *it);
            }
        }
    }
    return keys;
}

} // namespace blanqo
