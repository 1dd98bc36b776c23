/*
 * Finds tags in a text without building a tree, so that a caller can cut or replace byte ranges
 * and leave the rest as it was. XmlCursor::next() moves from tag to tag and records offsets and
 * views into the text, which must therefore outlive the cursor. Those offsets feed TextEdits,
 * which collects replacements and splices them in one pass over the same text. Values stay escaped
 * in the tags until a caller passes them to xmlUnescape().
 */
#include "features/cleaner/data/formats/zip/xml_scan.h"

#include <cstring>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

constexpr const char *kDamaged = "Damaged XML";

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Anything but a delimiter counts, so a prefix with its colon stays in the name, and non-ASCII
// bytes pass unchecked.
bool nameChar(char c) { return !space(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\''; }

size_t findOrThrow(std::string_view text, std::string_view what, size_t from)
{
    const size_t at = text.find(what, from);
    if (at == std::string_view::npos) throw FormatError(kDamaged);
    return at;
}

}  // namespace

// The name must match with its prefix, and the first match wins. The pointer leads into this tag's
// own list, so a cursor's next call to next() invalidates it.
const XmlAttr *XmlTag::attr(std::string_view attrName) const
{
    for (const XmlAttr &a : attrs) {
        if (a.name == attrName) return &a;
    }
    return nullptr;
}

bool XmlCursor::next()
{
    while (true) {
        // Set again after each skipped comment, CDATA section or declaration, so the text before
        // one of these is not counted with the next tag.
        textStart_ = pos_;
        const size_t lt = text_.find('<', pos_);
        if (lt == std::string_view::npos) return false;
        std::string_view rest = text_.substr(lt);
        if (rest.starts_with("<?")) {
            pos_ = findOrThrow(text_, "?>", lt + 2) + 2;
            continue;
        }
        if (rest.starts_with("<!--")) {
            pos_ = findOrThrow(text_, "-->", lt + 4) + 3;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            pos_ = findOrThrow(text_, "]]>", lt + 9) + 3;
            continue;
        }
        if (rest.starts_with("<!")) {
            // An internal subset holds '>' characters of its own, as in <!DOCTYPE a [<!ENTITY b
            // "c">]>, so a '[' before the first '>' moves the search past ']' first. With no '['
            // the position is npos, which is never below gt.
            const size_t bracket = text_.find('[', lt);
            const size_t gt = findOrThrow(text_, ">", lt);
            pos_ = bracket < gt ? findOrThrow(text_, "]", bracket) : gt;
            pos_ = findOrThrow(text_, ">", pos_) + 1;
            continue;
        }
        tag_ = XmlTag{};
        tag_.start = lt;
        size_t p = lt + 1;
        if (p < text_.size() && text_[p] == '/') {
            tag_.closing = true;
            ++p;
        }
        const size_t nameStart = p;
        while (p < text_.size() && nameChar(text_[p])) ++p;
        if (p == nameStart) throw FormatError(kDamaged);
        tag_.name = text_.substr(nameStart, p - nameStart);
        while (true) {
            const size_t attrStart = p;
            while (p < text_.size() && space(text_[p])) ++p;
            if (p >= text_.size()) throw FormatError(kDamaged);
            if (text_[p] == '>') {
                tag_.end = p + 1;
                break;
            }
            if (text_[p] == '/') {
                if (p + 1 >= text_.size() || text_[p + 1] != '>' || tag_.closing) throw FormatError(kDamaged);
                tag_.selfClosing = true;
                tag_.end = p + 2;
                break;
            }
            // An attribute needs whitespace before it, so a="1"b="2" is refused, as is a closing
            // tag with attributes.
            if (tag_.closing || p == attrStart) throw FormatError(kDamaged);
            XmlAttr a;
            a.start = attrStart;
            const size_t an = p;
            while (p < text_.size() && nameChar(text_[p])) ++p;
            if (p == an) throw FormatError(kDamaged);
            a.name = text_.substr(an, p - an);
            while (p < text_.size() && space(text_[p])) ++p;
            if (p >= text_.size() || text_[p] != '=') throw FormatError(kDamaged);
            ++p;
            while (p < text_.size() && space(text_[p])) ++p;
            if (p >= text_.size() || (text_[p] != '"' && text_[p] != '\'')) throw FormatError(kDamaged);
            const char quote = text_[p];
            a.valueStart = p + 1;
            a.valueEnd = findOrThrow(text_, std::string_view(&quote, 1), a.valueStart);
            // A raw '<' is not allowed in a value; it often means a missing quote let the value
            // swallow the tags after it.
            if (text_.substr(a.valueStart, a.valueEnd - a.valueStart).find('<') != std::string_view::npos) {
                throw FormatError(kDamaged);
            }
            p = a.valueEnd + 1;
            a.end = p;
            tag_.attrs.push_back(a);
        }
        pos_ = tag_.end;
        return true;
    }
}

// Keeps the edits sorted and disjoint, which apply() relies on. Edits starting at or after the new
// start are dropped first; if the one left still reaches past that start, it wins. So [5,40)
// replaces an earlier [10,14), while [20,25) after [10,30) is ignored.
void TextEdits::replace(size_t start, size_t end, std::string replacement)
{
    while (!edits_.empty() && edits_.back().start >= start) edits_.pop_back();
    if (!edits_.empty() && edits_.back().end > start) return;
    edits_.push_back({start, end, std::move(replacement)});
}

std::string TextEdits::apply(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (const Edit &e : edits_) {
        out.append(text.substr(pos, e.start - pos));
        out += e.replacement;
        pos = e.end;
    }
    out.append(text.substr(pos));
    return out;
}

// Decodes once, so "&amp;lt;" becomes "&lt;" and not "<". Unknown or malformed references are
// copied unchanged.
std::string xmlUnescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const size_t semi = text.find(';', i);
        if (semi == std::string_view::npos || semi - i > 12) {
            out += text[i++];
            continue;
        }
        const std::string_view ref = text.substr(i + 1, semi - i - 1);
        if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "amp") out += '&';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            uint32_t cp = 0;
            bool ok = ref.size() > (hex ? 2u : 1u);
            for (size_t k = hex ? 2 : 1; ok && k < ref.size(); ++k) {
                const char c = ref[k];
                int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                       : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                // Testing cp before it grows keeps the product within 32 bits; the check after the
                // loop catches a last digit that passes the limit.
                if (d < 0 || cp > 0x10FFFF) ok = false;
                else cp = cp * (hex ? 16 : 10) + uint32_t(d);
            }
            if (ok && cp <= 0x10FFFF) appendUtf8(out, cp);
            else out.append(text.substr(i, semi - i + 1));
        } else {
            out.append(text.substr(i, semi - i + 1));
        }
        i = semi + 1;
    }
    return out;
}

std::string_view localName(std::string_view name)
{
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace blanqo
