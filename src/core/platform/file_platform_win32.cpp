#ifdef _WIN32

#include "core/platform/file_platform.h"

#include <windows.h>

namespace tolvane::platform {

namespace {

// Below the classic MAX_PATH: CreateDirectoryW leaves room for an 8.3 name (260 - 12).
constexpr size_t kClassicLimit = 248;

std::wstring native(const std::filesystem::path &path)
{
    return systemPath(path).native();
}

} // namespace

std::filesystem::path systemPath(const std::filesystem::path &path)
{
    // Backslashes only: the \\?\ form takes no other separator, nor "." or "..".
    std::filesystem::path copy = path;
    copy.make_preferred();
    const std::wstring &text = copy.native();
    // Drive-absolute (C:\...) or a share (\\server\...); path::is_absolute is not relied on, as
    // libstdc++ does not count a share as absolute.
    const bool onDrive = text.size() > 2 && text[1] == L':' && text[2] == L'\\';
    const bool onShare = text.starts_with(L"\\\\") && !text.starts_with(L"\\\\?\\");
    if (text.size() < kClassicLimit || !(onDrive || onShare))
        return copy;
    if (onShare) {
        // The root name "\\server" is left out of the normalisation.
        const std::filesystem::path rest = std::filesystem::path(text.substr(2)).lexically_normal();
        return std::filesystem::path(L"\\\\?\\UNC\\" + rest.native());
    }
    return std::filesystem::path(L"\\\\?\\" + copy.lexically_normal().native());
}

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

int makeFolder(const std::filesystem::path &path)
{
    return CreateDirectoryW(native(path).c_str(), nullptr) ? 0 : int(GetLastError());
}

int removeFile(const std::filesystem::path &path)
{
    return DeleteFileW(native(path).c_str()) ? 0 : int(GetLastError());
}

int removeFolder(const std::filesystem::path &path)
{
    return RemoveDirectoryW(native(path).c_str()) ? 0 : int(GetLastError());
}

int listFolder(const std::filesystem::path &folder, std::vector<std::filesystem::path> &names)
{
    names.clear();
    const std::wstring pattern = native(folder / L"*");
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return int(GetLastError());
    do {
        const std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..")
            names.emplace_back(std::wstring(name));
    } while (FindNextFileW(find, &data));
    const DWORD code = GetLastError();
    FindClose(find);
    return code == ERROR_NO_MORE_FILES ? 0 : int(code);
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
