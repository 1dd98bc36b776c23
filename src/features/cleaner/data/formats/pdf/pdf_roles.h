#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "features/cleaner/data/formats/pdf/pdf_scanner.h"

namespace blanqo {

// What a dictionary is for, as far as cleaning goes. Many producers leave out /Type, so a role comes
// from the key that leads to a value (a page's /Annots holds annotations whatever they say) as well
// as from the value's own /Type. An array passes its roles on to its elements.
enum PdfRole : uint16_t {
    kPdfCatalog = 1 << 0,
    kPdfPageNode = 1 << 1, // page tree node or page
    kPdfAnnotation = 1 << 2,
    kPdfNames = 1 << 3,        // the catalog's /Names
    kPdfEmbeddedTree = 1 << 4, // node of the /EmbeddedFiles name tree
    kPdfFileSpec = 1 << 5,
    kPdfEmbeddedFiles = 1 << 6, // a file specification's /EF or /RF
    kPdfEmbeddedFile = 1 << 7,  // embedded file stream
    kPdfFileParams = 1 << 8,    // an embedded file's /Params
    kPdfTriggers = 1 << 9,      // an /AA dictionary: every value is an action run without a click
    kPdfAutoAction = 1 << 10,   // an action run when something opens, closes, gets focus...
    kPdfClickAction = 1 << 11,  // an action run when the user clicks
};
using PdfRoles = uint16_t;

// The roles of one dictionary: those it is reached with and those its /Type gives, and what they
// give the values of its entries. Made once per dictionary, so that a long one costs no more than
// a short one per entry.
class PdfDictRoles {
public:
    PdfDictRoles(PdfRoles reached, const PValue &dict);

    PdfRoles roles() const { return roles_; }
    PdfRoles child(const std::string &key) const;

private:
    PdfRoles roles_;
    bool popup_;
};

// The names a file specification gives its embedded file; both are the user's own words.
struct PdfAttachmentName {
    std::string name;
    std::string description;
};

struct PdfRoleMap {
    std::unordered_map<uint32_t, PdfRoles> roles;                // of each reachable object's value
    std::unordered_map<uint32_t, PdfAttachmentName> attachments; // by embedded file stream
};

// Every object reachable from the catalog with the union of the roles it is reached with.
// Damaged or missing objects are passed over: the cleaner's own walk reports them.
PdfRoleMap findPdfRoles(ByteView file, const PdfScan &scan, uint32_t catalog);

// A value with the buffer its spans index, after following one reference.
struct PdfResolved {
    ByteView buffer;
    PValue value;
};
// Null for a reference to nothing (or to cross-reference and object streams).
std::optional<PdfResolved> resolvePdfValue(ByteView file, const PdfScan &scan, ByteView buffer, const PValue &value);

// An action to be removed: one that runs a script, or (when it runs unasked) submits, launches or
// goes out of the document. `type` is the action's /S; `detail` the script or target when written
// as text.
struct PdfRemovedAction {
    std::string type;
    std::string detail;
    bool script = false;
};
std::optional<PdfRemovedAction> pdfRemovedAction(ByteView file, const PdfScan &scan, ByteView buffer,
                                                 const PValue &value, bool automatic);

// The keys of a name tree (strings, as text), at most `limit` of them.
std::vector<std::string> pdfNameTreeKeys(ByteView file, const PdfScan &scan, ByteView buffer, const PValue &root,
                                         size_t limit);

} // namespace blanqo
