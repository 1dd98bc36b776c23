// Platform-neutral comparisons, built on each platform's name comparison.
#include "core/platform/file_platform.h"

#include <vector>

namespace tolvane::platform {

namespace {

// Components of the normalised path; a trailing separator adds no component.
std::vector<std::filesystem::path> components(const std::filesystem::path &path)
{
    std::vector<std::filesystem::path> out;
    for (const auto &component : path.lexically_normal()) {
        if (!component.empty())
            out.push_back(component);
    }
    return out;
}

// Compares whole components rather than text, so "/a/bc" is not inside "/a/b". The work is
// lexical: symbolic links are not resolved and a relative path is not made absolute.
bool prefixMatches(const std::filesystem::path &outer, const std::filesystem::path &inner, bool whole)
{
    const auto a = components(outer);
    const auto b = components(inner);
    // Rejecting a longer `a` first keeps b[i] in range below. Without `whole`, an `outer` with no
    // components matches every `inner`.
    if (a.size() > b.size() || (whole && a.size() != b.size()))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!namesEqual(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

bool pathsEqual(const std::filesystem::path &a, const std::filesystem::path &b)
{
    return prefixMatches(a, b, true);
}

bool pathIsSameOrInside(const std::filesystem::path &outer, const std::filesystem::path &inner)
{
    return prefixMatches(outer, inner, false);
}

} // namespace tolvane::platform
