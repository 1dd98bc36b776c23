/*
 * Implements the file operations as thin wrappers over POSIX calls, turning each failure into the
 * errno value that the caller receives. Paths go to the system unchanged.
 */
#ifndef _WIN32

#include "core/platform/file_platform.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane::platform {

// O_EXCL makes the existence test and the creation one step, so two callers cannot both create the
// same name. The umask still narrows the 0666 mode.
int createExclusive(const std::filesystem::path &path)
{
    int fd;
    // A signal can interrupt the open before it finishes; only that error is retried.
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

bool isTakenNameError(int code)
{
    return code == EEXIST;
}

int replaceFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // rename(2) replaces the target atomically.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int movePath(const std::filesystem::path &from, const std::filesystem::path &to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int makeFolder(const std::filesystem::path &path)
{
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int removeFile(const std::filesystem::path &path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int removeFolder(const std::filesystem::path &path)
{
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

int listFolder(const std::filesystem::path &folder, std::vector<std::filesystem::path> &names)
{
    names.clear();
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return errno;
    // readdir returns null both at the end and on failure, so errno must be zero before each call
    // to tell them apart.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(std::string(name));
        errno = 0;
    }
    // Saved before closedir, which may overwrite errno. On a read error, `names` keeps the entries
    // found so far.
    const int code = errno;
    ::closedir(dir);
    return code;
}

std::filesystem::path systemPath(const std::filesystem::path &path)
{
    return path;
}

bool namesEqual(const std::filesystem::path &a, const std::filesystem::path &b)
{
    // Compares exact bytes, so "A" and "a" differ.
    return a.native() == b.native();
}

} // namespace tolvane::platform

#endif
