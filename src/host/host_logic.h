#pragma once

// Platform-neutral decisions of the host executable, kept apart so every platform's tests
// cover them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

inline constexpr const char *kWindowTitle = "Tolvane";
inline constexpr const char *kVersion = "1.0.0+4004";
inline constexpr int kOriginX = 10;
inline constexpr int kOriginY = 10;
inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect &) const = default;
};

// Origin and size in physical pixels on a monitor of `dpi` (96 is 100 %).
Rect initialWindowRect(unsigned dpi);

// Strict UTF-16 -> UTF-8; an unpaired surrogate makes the result nothing.
std::optional<std::string> utf16ToUtf8(std::u16string_view text);

// Strict UTF-8 check (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// The arguments handed to the application module: the program path dropped, each argument
// converted, an argument that does not convert replaced by an empty one.
std::vector<std::string> moduleArguments(const std::vector<std::u16string> &wideArgs);
std::vector<std::string> moduleArguments(int argc, const char *const *argv);

// The title bar's immersive-dark-mode attribute (DWM attribute 20) for a read of
// "AppsUseLightTheme": 1 when the value is 0, else 0; nothing when the read failed.
std::optional<std::uint32_t> immersiveDarkModeAttribute(bool readSucceeded, std::uint32_t appsUseLightTheme);

} // namespace host
