/*
 * Checks and repairs single names by Windows' rules and reduces paths to one spelling, working on
 * text alone without asking the file system. The check and the repair share the forbidden set, the
 * reserved-name test and the trailing test, so a repaired name passes the check. Paths are handled
 * separately: the root is split off first, then the components are folded and joined again behind
 * it.
 */
#include "core/platform/file_names.h"

#include <array>
#include <vector>

namespace tolvane::platform {

namespace {

constexpr std::u16string_view kForbidden = u"<>:\"/\\|?*";

// Folds ASCII letters only, so the result does not depend on the locale.
char16_t upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

bool isReserved(std::u16string_view name)
{
    // Windows reads the part before the first dot, trailing spaces ignored, as the device.
    std::u16string_view stem = name.substr(0, name.find(u'.'));
    while (!stem.empty() && stem.back() == u' ')
        stem.remove_suffix(1);
    std::u16string up;
    for (const char16_t c : stem)
        up.push_back(upper(c));
    static constexpr std::array<std::u16string_view, 4> plain{u"CON", u"PRN", u"AUX", u"NUL"};
    for (const auto device : plain) {
        if (up == device)
            return true;
    }
    // The exact length keeps up[3] in range and leaves COM10 unreserved; COM0 fails the digit
    // range.
    return up.size() == 4 && (up.starts_with(u"COM") || up.starts_with(u"LPT")) && up[3] >= u'1' && up[3] <= u'9';
}

bool endsWithDotOrSpace(std::u16string_view name)
{
    return !name.empty() && (name.back() == u'.' || name.back() == u' ');
}

} // namespace

NameFault windowsNameFault(std::u16string_view name)
{
    if (name.empty())
        return NameFault::none;
    // Tested before the trailing characters, so "CON." is reported as reserved.
    if (isReserved(name))
        return NameFault::reservedName;
    if (endsWithDotOrSpace(name))
        return NameFault::trailingDotOrSpace;
    for (const char16_t c : name) {
        if (kForbidden.find(c) != std::u16string_view::npos)
            return NameFault::forbiddenCharacter;
    }
    for (const char16_t c : name) {
        if (c < 0x20)
            return NameFault::controlCharacter;
    }
    return NameFault::none;
}

std::u16string windowsSafeName(std::u16string_view name)
{
    std::u16string out(name);
    for (char16_t &c : out) {
        if (c < 0x20 || kForbidden.find(c) != std::u16string_view::npos)
            c = u'_';
    }
    // A name such as "..." loses everything here, which is why the empty case follows.
    while (endsWithDotOrSpace(out))
        out.pop_back();
    if (out.empty())
        return u"_";
    // The underscore changes the stem, so "nul.txt" becomes "_nul.txt" and no longer matches a
    // device.
    if (isReserved(out))
        out.insert(out.begin(), u'_');
    return out;
}

std::u16string cleanPath(std::u16string_view path, bool windows)
{
    std::u16string text(path);
    if (windows) {
        for (char16_t &c : text) {
            if (c == u'\\')
                c = u'/';
        }
    }
    // The root: "/", "//" before a network share, "C:/" or "C:" (relative to the drive).
    std::u16string root;
    size_t pos = 0;
    if (windows && text.size() >= 2 && text[1] == u':'
        && ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z'))) {
        root = {upper(text[0]), u':'};
        pos = 2;
    }
    // Exactly two slashes mark a share; with three or more, one becomes the root and the rest are
    // dropped as empty components.
    if (windows && pos == 0 && text.starts_with(u"//") && !text.starts_with(u"///")) {
        root += u"//";
        pos = 2;
    } else if (pos < text.size() && text[pos] == u'/') {
        root += u'/';
        ++pos;
    }
    // "C:" without a slash is not absolute, so "C:../a" keeps its "..".
    const bool absolute = !root.empty() && root.back() == u'/';

    // The parts are views into `text`, which must stay unchanged until they are joined.
    std::vector<std::u16string_view> parts;
    const std::u16string_view rest = std::u16string_view(text).substr(pos);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = rest.size();
        const std::u16string_view part = rest.substr(start, end - start);
        if (part == u"..") {
            // A relative "a/../../b" drops "a", keeps the second ".." and gives "../b"; the
            // absolute "/a/../../b" gives "/b", as nothing lies above the root.
            if (!parts.empty() && parts.back() != u"..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::u16string out = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += u'/';
        out += parts[i];
    }
    // A relative path that folds away entirely, such as "a/..", still names the current folder.
    if (out.empty())
        return u".";
    return out;
}

std::u16string cleanPath(std::u16string_view path)
{
#ifdef _WIN32
    return cleanPath(path, true);
#else
    return cleanPath(path, false);
#endif
}

} // namespace tolvane::platform
