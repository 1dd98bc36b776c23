#pragma once

#include <QString>

#include <cstddef>
#include <optional>

enum class UnicodeAlphabet { normal, bold, italic, boldItalic, monospace };

// The attributes a formatting button toggles.
enum class FormatAttr { bold, italic, underline, strike, code };

struct InlineStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool code = false;

    bool operator==(const InlineStyle &) const = default;
    InlineStyle copyWith(std::optional<bool> bold = std::nullopt, std::optional<bool> italic = std::nullopt,
                         std::optional<bool> underline = std::nullopt, std::optional<bool> strike = std::nullopt,
                         std::optional<bool> code = std::nullopt) const;
    // The style with one attribute flipped.
    InlineStyle toggled(FormatAttr attr) const;
    bool has(FormatAttr attr) const;
    bool any() const { return bold || italic || underline || strike || code; }
    // "InlineStyle(bold+strike)".
    QString toString() const;
};

size_t qHash(const InlineStyle &style, size_t seed = 0) noexcept;

// Styling that lives in the characters themselves: letters and digits from the Mathematical
// Alphanumeric Symbols block, strike-through and underline as combining marks after each
// character. Stateless; the reverse tables are built once on first use.
namespace UnicodeStyler {

UnicodeAlphabet alphabetFor(const InlineStyle &style);
QString transform(const QString &text, const InlineStyle &style);
QString plainify(const QString &text);
// Text for places that want no styling at all (a plain-text copy): styled letters back to their
// plain ones, the marks dropped, and accents split off by the styling composed again.
QString plainText(const QString &text);
QString restyle(const QString &text, const InlineStyle &style);
InlineStyle detectStyle(const QString &text);

} // namespace UnicodeStyler
