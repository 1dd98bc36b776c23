/*
 * Puts the descriptor calls of Windows and POSIX behind one set of functions. The raw open, read
 * and write helpers exist once for each platform with equal signatures, and the shared loops above
 * them carry partial transfers through to the end. A null offset pointer means writing at the
 * descriptor's current position. Positioned calls on Windows seek first and so move that position,
 * while on POSIX they leave it alone.
 */
#include "features/cleaner/data/fd_io.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "features/cleaner/data/file_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace blanqo::fdio {

namespace {

#ifdef _WIN32
int openRaw(const std::filesystem::path &path, int flags)
{
    // Binary mode stops the runtime from translating line ends, which would alter media bytes; the
    // descriptor is also kept from child processes. The permission bits count only when a file is
    // created.
    return ::_wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
int64_t readRaw(int fd, uint64_t offset, uint8_t *dst, size_t size)
{
    if (::_lseeki64(fd, int64_t(offset), SEEK_SET) < 0) return -1;
    // The runtime takes an unsigned count and returns an int, so one call is capped at 1 GiB and
    // the loop in readAt() asks for the rest.
    return ::_read(fd, dst, unsigned(std::min<size_t>(size, 1u << 30)));
}
int64_t writeRaw(int fd, const uint64_t *offset, const uint8_t *src, size_t size)
{
    if (offset && ::_lseeki64(fd, int64_t(*offset), SEEK_SET) < 0) return -1;
    return ::_write(fd, src, unsigned(std::min<size_t>(size, 1u << 30)));
}
#else
int openRaw(const std::filesystem::path &path, int flags)
{
    int fd;
    do {
        // The mode applies only when O_CREAT makes a new file, and the process's umask narrows it.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
int64_t readRaw(int fd, uint64_t offset, uint8_t *dst, size_t size)
{
    ssize_t n;
    do {
        // A signal that arrives before any byte was read gives EINTR, which says nothing about the
        // file, so the call is repeated.
        n = ::pread(fd, dst, size, off_t(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}
int64_t writeRaw(int fd, const uint64_t *offset, const uint8_t *src, size_t size)
{
    ssize_t n;
    do {
        n = offset ? ::pwrite(fd, src, size, off_t(*offset)) : ::write(fd, src, size);
    } while (n < 0 && errno == EINTR);
    return n;
}
#endif

void writeFrom(int fd, const uint64_t *offset, ByteView bytes, const std::filesystem::path &path)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // Continues after a partial write: with 10 bytes for offset 100 and 4 written, the next
        // call writes 6 bytes at 104.
        const uint64_t at = offset ? *offset + done : 0;
        const int64_t n = writeRaw(fd, offset ? &at : nullptr, bytes.data() + done, bytes.size() - done);
        // Zero bytes written for a non-empty request would repeat forever, so it counts as an I/O
        // error. errno is meaningful only for a negative result.
        if (n <= 0) fail(n < 0 ? errno : EIO, "Cannot write", path);
        done += size_t(n);
    }
}

}  // namespace

void fail(int err, const std::string &what, const std::filesystem::path &path)
{
    // Code 0 would describe the failure as a success, so it is replaced by EIO.
    throw std::system_error(err ? err : EIO, std::generic_category(), what + " " + pathToUtf8(path));
}

int openRead(const std::filesystem::path &path)
{
#ifdef _WIN32
    const int fd = openRaw(path, _O_RDONLY);
#else
    const int fd = openRaw(path, O_RDONLY);
#endif
    if (fd < 0) fail(errno, "Cannot open", path);
    return fd;
}

int openOutput(const std::filesystem::path &path, bool readable)
{
#ifdef _WIN32
    const int fd = openRaw(path, (readable ? _O_RDWR : _O_WRONLY) | _O_CREAT | _O_TRUNC);
    if (fd < 0) fail(errno, "Cannot open", path);
#else
    const int fd = openRaw(path, (readable ? O_RDWR : O_WRONLY) | O_CREAT);
    if (fd < 0) fail(errno, "Cannot open", path);
    // Truncating an already empty file (a reserved copy) would make ext4 flush it on close as if
    // it replaced an older file; only a file with content is truncated.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_size != 0 && ::ftruncate(fd, 0) != 0)) {
        // Closing may change errno, so the cause is saved first.
        const int err = errno;
        ::close(fd);
        fail(err, "Cannot write", path);
    }
#endif
    return fd;
}

// Returns the system's result instead of throwing, so cleanup code can ignore it and writers can
// check it for a late write error.
int close(int fd)
{
#ifdef _WIN32
    return ::_close(fd);
#else
    return ::close(fd);
#endif
}

// Returns 0 for an empty file and also when the query fails; unlike the open, read and write
// functions it does not throw.
uint64_t length(int fd)
{
#ifdef _WIN32
    struct _stat64 st {};
    return ::_fstat64(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
#else
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
#endif
}

size_t readAt(int fd, uint64_t offset, uint8_t *dst, size_t size, const std::filesystem::path &path)
{
    size_t done = 0;
    while (done < size) {
        const int64_t n = readRaw(fd, offset + done, dst + done, size - done);
        if (n < 0) fail(errno, "Cannot read", path);
        if (n == 0) break;
        done += size_t(n);
    }
    return done;
}

void writeAt(int fd, uint64_t offset, ByteView bytes, const std::filesystem::path &path)
{
    writeFrom(fd, &offset, bytes, path);
}

void write(int fd, ByteView bytes, const std::filesystem::path &path) { writeFrom(fd, nullptr, bytes, path); }

}  // namespace blanqo::fdio
