#ifndef _WIN32

#include "core/platform/file_platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tolvane::platform {

int createExclusive(const std::filesystem::path &path)
{
    int fd;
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

bool namesEqual(const std::filesystem::path &a, const std::filesystem::path &b)
{
    return a.native() == b.native();
}

} // namespace tolvane::platform

#endif
