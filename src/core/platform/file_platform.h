#pragma once

// The few file operations whose behaviour differs between POSIX and Windows, without Qt so that
// the cleaner engine and plain tests use them too. Error codes are the system's own: errno on
// POSIX, GetLastError() on Windows.

#include <filesystem>
#include <vector>

namespace tolvane::platform {

// Creates an empty file only when nothing exists at the path: 0, else the error code.
int createExclusive(const std::filesystem::path &path);

// Whether a code from createExclusive means that the name is taken (or held by another process).
bool isTakenNameError(int code);

// Renames `from` over `to`, replacing an existing file in one step: 0, else the error code.
// On Windows the rename reaches the disk before it returns.
int replaceFile(const std::filesystem::path &from, const std::filesystem::path &to);

// Renames `from` to `to`: 0, else the error code. On Windows an existing target is an error;
// rename(2) replaces a file target on POSIX.
int movePath(const std::filesystem::path &from, const std::filesystem::path &to);

// A single folder, its parent existing: 0, else the error code.
int makeFolder(const std::filesystem::path &path);

// Removes a file, or an empty folder: 0, else the error code.
int removeFile(const std::filesystem::path &path);
int removeFolder(const std::filesystem::path &path);

// The names in `folder`, "." and ".." left out, in the system's order: 0, else the error code.
int listFolder(const std::filesystem::path &folder, std::vector<std::filesystem::path> &names);

// The spelling the system calls get. On Windows an absolute path too long for the classic limit
// gets the extended-length prefix (\\?\, or \\?\UNC\ for a share) after lexical normalisation,
// which the prefix turns off; everything else, and every path elsewhere, is passed as it is.
std::filesystem::path systemPath(const std::filesystem::path &path);

// Whether two single names are the same name here: letter case is ignored on Windows.
bool namesEqual(const std::filesystem::path &a, const std::filesystem::path &b);

// The same path, or `inner` inside `outer`, compared component by component after lexical
// normalisation; letter case is ignored on Windows, as its file systems do.
bool pathsEqual(const std::filesystem::path &a, const std::filesystem::path &b);
bool pathIsSameOrInside(const std::filesystem::path &outer, const std::filesystem::path &inner);

} // namespace tolvane::platform
