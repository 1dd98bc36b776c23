#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace blanqo {

struct XmlAttr {
    std::string_view name;
    size_t start = 0;       // of the whitespace before the name, so removing [start, end) leaves a valid tag
    size_t end = 0;         // after the closing quote
    size_t valueStart = 0;  // inside the quotes
    size_t valueEnd = 0;
};

struct XmlTag {
    std::string_view name;
    size_t start = 0;  // the '<'
    size_t end = 0;    // after the '>'
    bool closing = false;
    bool selfClosing = false;
    std::vector<XmlAttr> attrs;

    const XmlAttr *attr(std::string_view attrName) const;
};

// Walks the tags of an XML text one by one, skipping declarations, comments and CDATA; every read
// is bounded by the text. A text that is not well-formed enough to find its tags throws
// FormatError("Damaged XML").
class XmlCursor {
public:
    explicit XmlCursor(std::string_view text) : text_(text) {}
    bool next();
    const XmlTag &tag() const { return tag_; }
    // Where the text before the current tag began (the end of the previous tag).
    size_t textStart() const { return textStart_; }
    std::string_view text() const { return text_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    size_t textStart_ = 0;
    XmlTag tag_;
};

// Byte ranges of a text to replace, collected in document order. A range that starts at or before
// ranges collected earlier replaces them (an element removed after its attributes were blanked).
class TextEdits {
public:
    void replace(size_t start, size_t end, std::string replacement);
    void remove(size_t start, size_t end) { replace(start, end, {}); }
    bool empty() const { return edits_.empty(); }
    std::string apply(std::string_view text) const;

private:
    struct Edit {
        size_t start, end;
        std::string replacement;
    };
    std::vector<Edit> edits_;
};

// The text with the five predefined entities and character references decoded.
std::string xmlUnescape(std::string_view text);
// The part of a qualified name after its prefix.
std::string_view localName(std::string_view name);

}  // namespace blanqo
