#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/cleaner_limits.h"

namespace blanqo {

struct PEntry;

// One parsed value and the byte span of its text (end exclusive).
struct PValue {
    enum class Kind : uint8_t { dict, array, name, number, ref, atom };
    Kind kind = Kind::atom;
    size_t start = 0;
    size_t end = 0;
    std::string name;             // name: decoded text
    double number = 0;            // number
    bool integer = false;         // number: written without a fraction
    uint64_t objectNumber = 0;    // ref
    uint32_t generation = 0;      // ref
    std::vector<PValue> items;    // array
    std::vector<PEntry> entries;  // dict

    bool is(Kind k) const { return kind == k; }
    bool isName(const char *text) const { return kind == Kind::name && name == text; }
    // The entry's value, or null.
    const PValue *get(const char *key) const;
    // A non-negative integer number, or -1.
    int64_t count() const;
};

// A name, directly or as the only element of an array.
bool isSingleName(const PValue *v, const char *name);

struct PEntry {
    std::string key;
    size_t keyStart = 0;
    PValue value;
};

// A tolerant parser of PDF objects over a byte buffer; format errors throw FormatError.
class PdfParser {
public:
    explicit PdfParser(ByteView buffer) : buf_(buffer) {}

    PValue parse(size_t position, int depth = 0);
    size_t skipSpace(size_t position) const;
    // The furthest position the last parse looked at, also when it failed: the scan charges
    // it against its work budget.
    size_t reach() const { return reach_; }

    static bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
    static bool isSpace(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
    static bool isDelimiter(uint8_t c)
    {
        return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
               || c == '%';
    }
    static bool isRegular(uint8_t c) { return !isSpace(c) && !isDelimiter(c); }

private:
    bool tryReference(size_t pos, PValue &out) const;
    size_t nameEnd(size_t pos, std::string &name) const;
    void count();
    void touch(size_t pos)
    {
        if (pos > reach_) reach_ = pos;
    }

    ByteView buf_;
    size_t nodes_ = 0;
    size_t reach_ = 0;
};

// The value as a person reads it: strings decoded (UTF-16 with a byte-order mark, else Latin-1),
// names and numbers as text, references as "object N", anything else its raw text; clipped.
std::string pdfValueText(ByteView buffer, const PValue &value);

}  // namespace blanqo
