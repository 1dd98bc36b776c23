#pragma once

// Names and paths by Windows' rules, checked on every platform: a workspace made on Linux then
// opens on Windows with every entry under the name the library recorded. Qt-free, so that the
// assistant's tools and the Windows cross build use the same rules.

#include <string>
#include <string_view>

namespace tolvane::platform {

// Why Windows would refuse or silently change a single name (no separators).
enum class NameFault {
    none,
    reservedName,        // CON, PRN, AUX, NUL, COM1-9, LPT1-9, alone or before an extension
    trailingDotOrSpace,  // Windows drops them, so the file would not be the name recorded
    forbiddenCharacter,  // one of < > : " / \ | ? *
    controlCharacter,    // U+0000 to U+001F
};

// The first fault of `name`, in the order of the enum after `none`; `none` for an empty name,
// which callers handle themselves.
NameFault windowsNameFault(std::u16string_view name);

// `name` changed as little as needed to have no fault: forbidden and control characters become
// "_", trailing dots and spaces are dropped, a reserved name gets a leading "_"; "_" when nothing
// is left. A name without fault comes back unchanged.
std::u16string windowsSafeName(std::u16string_view name);

// The path with "/" separators (and "\" read as one where `windows`), "." and empty components
// dropped, ".." folded into its parent where there is one, no trailing separator but on a root
// ("/", "C:/"); on Windows the drive letter in upper case and a leading "//" (network share) kept.
// Two spellings of one folder clean to the same text.
std::u16string cleanPath(std::u16string_view path, bool windows);
std::u16string cleanPath(std::u16string_view path);

} // namespace tolvane::platform
