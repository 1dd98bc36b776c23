#ifdef _WIN32

#include "core/platform/file_platform.h"

#include <windows.h>

namespace tolvane::platform {

namespace {

// Backslashes only, as the Qt callers passed them: the \\?\ long-path form takes no other.
std::wstring native(const std::filesystem::path &path)
{
    std::filesystem::path copy = path;
    return copy.make_preferred().native();
}

} // namespace

int createExclusive(const std::filesystem::path &path)
{
    const HANDLE handle = CreateFileW(native(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return int(GetLastError());
    CloseHandle(handle);
    return 0;
}

bool isTakenNameError(int code)
{
    // A file that another process holds open, or locks, may be in the middle of being created.
    switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return true;
    default:
        return false;
    }
}

int replaceFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return int(GetLastError());
}

int movePath(const std::filesystem::path &from, const std::filesystem::path &to)
{
    return MoveFileExW(native(from).c_str(), native(to).c_str(), 0) ? 0 : int(GetLastError());
}

bool namesEqual(const std::filesystem::path &a, const std::filesystem::path &b)
{
    // Ordinal and case-insensitive, as NTFS compares names (no locale rules).
    const std::wstring &x = a.native();
    const std::wstring &y = b.native();
    return CompareStringOrdinal(x.c_str(), int(x.size()), y.c_str(), int(y.size()), TRUE) == CSTR_EQUAL;
}

} // namespace tolvane::platform

#endif
