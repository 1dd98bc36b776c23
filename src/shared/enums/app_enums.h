/*
 * Converts enum values to their stored names and back through arrays indexed by the enum value. An
 * enum and its array must therefore change together, in the same order.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

// Declaration order matters: names are stored in files and indexes feed drop-downs.
enum class ThemeMode { system, light, dark };
enum class ViewMode { grid, list };
enum class AppMode { clipboard, reseller };

namespace enum_names {

inline constexpr std::array<std::string_view, 3> themeMode{"system", "light", "dark"};
inline constexpr std::array<std::string_view, 2> viewMode{"grid", "list"};
inline constexpr std::array<std::string_view, 2> appMode{"clipboard", "reseller"};

} // namespace enum_names

inline QString enumName(ThemeMode v) { return QString::fromLatin1(enum_names::themeMode[size_t(v)]); }
inline QString enumName(ViewMode v) { return QString::fromLatin1(enum_names::viewMode[size_t(v)]); }
inline QString enumName(AppMode v) { return QString::fromLatin1(enum_names::appMode[size_t(v)]); }

// Exact, case-sensitive match of a stored name.
template <typename E, size_t N>
std::optional<E> enumByName(const std::array<std::string_view, N> &names, std::string_view name)
{
    // The position found is the value: "light" sits at index 1 of themeMode, which casts to
    // ThemeMode::light.
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<E>(i);
    // An unknown name, including "Light" with a capital, leaves the fallback to the caller.
    return std::nullopt;
}
