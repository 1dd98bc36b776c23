/*
 * Checks Windows file name rules and path cleaning as pure string work, so the same tables run on
 * every platform. windowsNameFault names one fault, windowsSafeName repairs the name, and the
 * repaired name is put through the fault check again. cleanPath takes a flag for the path style
 * and falls back to the build platform without it. Results are compared as UTF-8 so that failures
 * print readable text.
 */
#include "core/platform/file_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvane::platform;

namespace {

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate and the unit after it make one code point, and the increment consumes
        // both. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The second unit isn't
        // checked to be a low surrogate, so the input must be well-formed.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+65E5 becomes E6 97 A5.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

TEST(FileNames, WindowsRulesOnEveryPlatform)
{
    struct Row {
        std::u16string name;
        NameFault fault;
        std::u16string safe;
    };
    // Where two faults meet, the reserved name is reported first: "CON." counts as reserved, yet
    // its repair also drops the dot and gives _CON. A repair that leaves nothing, as for "..",
    // yields a single underscore. The empty name has no fault but is still replaced. The name with
    // an embedded NUL needs its length spelled out, or it would end at the NUL.
    const Row rows[] = {
        // Reserved device names, alone, before an extension, in any case.
        {u"CON", NameFault::reservedName, u"_CON"},
        {u"con", NameFault::reservedName, u"_con"},
        {u"Prn.txt", NameFault::reservedName, u"_Prn.txt"},
        {u"aux.tar.gz", NameFault::reservedName, u"_aux.tar.gz"},
        {u"nUl", NameFault::reservedName, u"_nUl"},
        {u"COM1", NameFault::reservedName, u"_COM1"},
        {u"com9.md", NameFault::reservedName, u"_com9.md"},
        {u"LPT1.json", NameFault::reservedName, u"_LPT1.json"},
        {u"lpt9", NameFault::reservedName, u"_lpt9"},
        {u"CON .md", NameFault::reservedName, u"_CON .md"},
        {u"CON.", NameFault::reservedName, u"_CON"},
        // Near misses are ordinary names.
        {u"COM0", NameFault::none, u"COM0"},
        {u"COM10", NameFault::none, u"COM10"},
        {u"LPT", NameFault::none, u"LPT"},
        {u"CONSOLE.md", NameFault::none, u"CONSOLE.md"},
        {u"my CON.md", NameFault::none, u"my CON.md"},
        {u"_CON", NameFault::none, u"_CON"},
        // Trailing dots and spaces, which Windows drops.
        {u"Réunion.", NameFault::trailingDotOrSpace, u"Réunion"},
        {u"notes ", NameFault::trailingDotOrSpace, u"notes"},
        {u"a. . .", NameFault::trailingDotOrSpace, u"a"},
        {u"..", NameFault::trailingDotOrSpace, u"_"},
        {u" ", NameFault::trailingDotOrSpace, u"_"},
        // Characters Windows refuses, then control characters.
        {u"a<b", NameFault::forbiddenCharacter, u"a_b"},
        {u"a>b", NameFault::forbiddenCharacter, u"a_b"},
        {u"12:30", NameFault::forbiddenCharacter, u"12_30"},
        {u"say \"hi\"", NameFault::forbiddenCharacter, u"say _hi_"},
        {u"1/2", NameFault::forbiddenCharacter, u"1_2"},
        {u"a\\b", NameFault::forbiddenCharacter, u"a_b"},
        {u"a|b", NameFault::forbiddenCharacter, u"a_b"},
        {u"why?", NameFault::forbiddenCharacter, u"why_"},
        {u"*.md", NameFault::forbiddenCharacter, u"_.md"},
        {u"tab\there", NameFault::controlCharacter, u"tab_here"},
        {std::u16string(u"nul\0byte", 8), NameFault::controlCharacter, u"nul_byte"},
        {u"line\u001f", NameFault::controlCharacter, u"line_"},
        // Names outside ASCII are fine, and DEL is not a control character to Windows.
        {u"Réunion d'été", NameFault::none, u"Réunion d'été"},
        {u"日本語のメモ.md", NameFault::none, u"日本語のメモ.md"},
        {u"Фото 😀.jpg", NameFault::none, u"Фото 😀.jpg"},
        {u"Fanamarihana", NameFault::none, u"Fanamarihana"},
        {u".hidden", NameFault::none, u".hidden"},
        {u"a\u007fb", NameFault::none, u"a\u007fb"},
        {u"", NameFault::none, u"_"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(utf8(r.name));
        EXPECT_EQ(windowsNameFault(r.name), r.fault);
        const std::u16string safe = windowsSafeName(r.name);
        EXPECT_EQ(utf8(safe), utf8(r.safe));
        // A repaired name must pass the check itself, so one repair is enough.
        EXPECT_EQ(windowsNameFault(safe), NameFault::none);
    }
}

TEST(FileNames, CleanPathGivesOneSpellingPerFolder)
{
    struct Row {
        std::u16string path;
        bool windows;
        std::u16string clean;
    };
    // A root keeps its slash, and going up from it stays there, while a relative path keeps the
    // ".." it can't resolve: a/../../b gives ../b. "C:" gets no slash because on Windows it means
    // the current folder of that drive, not its root. The drive letter becomes upper case, and the
    // double slash of a network share survives.
    const Row rows[] = {
        {u"C:\\", true, u"C:/"},
        {u"C:/", true, u"C:/"},
        {u"c:\\Users\\Bob\\", true, u"C:/Users/Bob"},
        {u"C:\\Users\\.\\Bob\\..\\Éa", true, u"C:/Users/Éa"},
        {u"C:\\..", true, u"C:/"},
        {u"C:", true, u"C:"},
        {u"\\\\server\\share\\x", true, u"//server/share/x"},
        {u"D:\\a\\\\b", true, u"D:/a/b"},
        {u"/home/bob/", false, u"/home/bob"},
        {u"/home//bob/./x/..", false, u"/home/bob"},
        {u"/", false, u"/"},
        {u"/..", false, u"/"},
        {u"a/../../b", false, u"../b"},
        {u"", false, u"."},
        // A backslash is an ordinary character in a POSIX name.
        {u"/tmp/a\\b", false, u"/tmp/a\\b"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(utf8(r.path) + (r.windows ? " (windows)" : " (posix)"));
        EXPECT_EQ(utf8(cleanPath(r.path, r.windows)), utf8(r.clean));
        // Cleaning a clean path must change nothing, or one folder could have two spellings.
        EXPECT_EQ(utf8(cleanPath(r.clean, r.windows)), utf8(r.clean));
    }
#ifdef _WIN32
    // Without the flag the function follows the platform it was built for.
    EXPECT_EQ(utf8(cleanPath(u"c:\\Users\\")), "C:/Users");
#else
    EXPECT_EQ(utf8(cleanPath(u"/home/./bob/")), "/home/bob");
#endif
}
