/*
 * Pure functions for the host's start-up: window placement, text conversion, argument preparation
 * and the dark title bar value. Both moduleArguments overloads yield UTF-8, one by converting
 * UTF-16 and the other by checking the bytes it was given. Input that cannot be used becomes an
 * empty string or nothing instead of an exception.
 */
#include "host/host_logic.h"

namespace host {

Rect initialWindowRect(unsigned dpi)
{
    const double scale = dpi / 96.0;
    // Truncates toward zero: at 120 dpi the scale is 1.25, so the origin 10 becomes 12 and 1280 x
    // 720 becomes 1600 x 900.
    const auto scaled = [scale](int v) { return static_cast<int>(v * scale); };
    return {scaled(kOriginX), scaled(kOriginY), scaled(kWidth), scaled(kHeight)};
}

std::optional<std::string> utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // Enough for the worst case: one unit gives at most three bytes, and a surrogate pair gives
    // four for two units.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= text.size())
                return std::nullopt;
            const std::uint32_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600,
            // written below as F0 9F 98 80. The extra increment skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::nullopt;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Compared with the bytes left, so a sequence cut off at the end is refused before the
        // loop reads past it.
        if (len > text.size() - i)
            return false;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by sequence length, the smallest code point that needs it. C0 80 decodes to 0,
        // below 0x80, and is refused as overlong.
        static constexpr std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::vector<std::string> moduleArguments(const std::vector<std::u16string> &wideArgs)
{
    std::vector<std::string> out;
    // Starts at 1 to skip the program path. A bad argument leaves an empty string, so those after
    // it keep their positions.
    for (size_t i = 1; i < wideArgs.size(); ++i)
        out.push_back(utf16ToUtf8(wideArgs[i]).value_or(std::string()));
    return out;
}

std::vector<std::string> moduleArguments(int argc, const char *const *argv)
{
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as empty, because a string_view must not be built from a null
        // pointer.
        const std::string_view arg(argv[i] ? argv[i] : "");
        out.emplace_back(isValidUtf8(arg) ? std::string(arg) : std::string());
    }
    return out;
}

std::optional<std::uint32_t> immersiveDarkModeAttribute(bool readSucceeded, std::uint32_t appsUseLightTheme)
{
    // Nothing is kept apart from 0, so the caller can tell an unknown setting from a light one.
    if (!readSucceeded)
        return std::nullopt;
    return appsUseLightTheme == 0 ? 1u : 0u;
}

} // namespace host
