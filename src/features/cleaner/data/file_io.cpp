#include "features/cleaner/data/file_io.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <vector>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace blanqo {

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::FILE *openRaw(const std::filesystem::path &path, const char *mode)
{
#ifdef _WIN32
    std::wstring wmode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wmode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

[[noreturn]] void fail(int err, const std::string &what, const std::filesystem::path &path)
{
    throw std::system_error(err ? err : EIO, std::generic_category(), what + " " + path.string());
}

FilePtr open(const std::filesystem::path &path, const char *mode)
{
    errno = 0;
    FilePtr f(openRaw(path, mode));
    if (!f) fail(errno, "Cannot open", path);
    return f;
}

}  // namespace

uint64_t fileLength(const std::filesystem::path &path) { return std::filesystem::file_size(path); }

Bytes readFileHead(const std::filesystem::path &path, size_t maxBytes)
{
    FilePtr f = open(path, "rb");
    Bytes out(maxBytes);
    const size_t n = std::fread(out.data(), 1, maxBytes, f.get());
    if (n < maxBytes && std::ferror(f.get())) fail(errno, "Cannot read", path);
    out.resize(n);
    return out;
}

#ifndef _WIN32

namespace {

// Closes on every path; the caller checks close() itself where a late write error matters.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

Fd openFd(const std::filesystem::path &path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno, "Cannot open", path);
    return Fd(fd);
}

}  // namespace

Bytes readFileBytes(const std::filesystem::path &path)
{
    Fd fd = openFd(path, O_RDONLY);
    // The length is a hint only: a file that changes while it is read is still read to its end.
    struct stat st {};
    const size_t hint = ::fstat(fd.get(), &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
    Bytes out(hint + 1 > (size_t(1) << 16) ? hint + 1 : size_t(1) << 16);
    size_t used = 0;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd.get(), out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno, "Cannot read", path);
        }
        if (n == 0) break;
        used += size_t(n);
    }
    out.resize(used);
    return out;
}

void writeFilePieces(const std::filesystem::path &path, std::span<const ByteView> pieces)
{
    // Truncating an already empty file (a reserved copy) would make ext4 flush it on close as if
    // it replaced an older file; only a file with content is truncated.
    Fd fd = openFd(path, O_WRONLY | O_CREAT);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(errno, "Cannot write", path);
    if (st.st_size != 0 && ::ftruncate(fd.get(), 0) != 0) fail(errno, "Cannot write", path);
    std::vector<iovec> iov;
    iov.reserve(pieces.size());
    for (const ByteView piece : pieces) {
        if (!piece.empty()) iov.push_back({const_cast<uint8_t *>(piece.data()), piece.size()});
    }
    size_t next = 0;
    while (next < iov.size()) {
        const int count = int(std::min<size_t>(iov.size() - next, IOV_MAX));
        const ssize_t n = ::writev(fd.get(), iov.data() + next, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno, "Cannot write", path);
        }
        if (n == 0) fail(EIO, "Cannot write", path);
        // Skips what was written; a partial write leaves the rest of one piece for the next call.
        size_t done = size_t(n);
        while (done > 0 && done >= iov[next].iov_len) done -= iov[next++].iov_len;
        if (done > 0) {
            iov[next].iov_base = static_cast<uint8_t *>(iov[next].iov_base) + done;
            iov[next].iov_len -= done;
        }
    }
    if (::close(fd.release()) != 0) fail(errno, "Cannot write", path);
}

#else

Bytes readFileBytes(const std::filesystem::path &path)
{
    FilePtr f = open(path, "rb");
    Bytes out;
    // The length is a hint only: a file that changes while it is read is still read to its end.
    std::error_code ec;
    const auto hint = std::filesystem::file_size(path, ec);
    if (!ec) out.reserve(size_t(hint) + 1);
    out.resize(out.capacity() > 0 ? out.capacity() : size_t(1) << 16);
    size_t used = 0;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        const size_t n = std::fread(out.data() + used, 1, out.size() - used, f.get());
        used += n;
        if (n == 0) break;
    }
    if (std::ferror(f.get())) fail(errno, "Cannot read", path);
    out.resize(used);
    return out;
}

void writeFilePieces(const std::filesystem::path &path, std::span<const ByteView> pieces)
{
    FilePtr f = open(path, "wb");
    for (const ByteView piece : pieces) {
        if (!piece.empty() && std::fwrite(piece.data(), 1, piece.size(), f.get()) != piece.size()) {
            fail(errno, "Cannot write", path);
        }
    }
    if (std::fflush(f.get()) != 0) fail(errno, "Cannot write", path);
    std::FILE *raw = f.release();
    if (std::fclose(raw) != 0) fail(errno, "Cannot write", path);
}

#endif

void writeFileBytes(const std::filesystem::path &path, ByteView bytes)
{
    const ByteView pieces[] = {bytes};
    writeFilePieces(path, pieces);
}

bool createFileExclusive(const std::filesystem::path &path)
{
    errno = 0;
    std::FILE *f = openRaw(path, "wbx");
    if (f) {
        std::fclose(f);
        return true;
    }
    const int err = errno;
    std::error_code ec;
    if (err == EEXIST || std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return false;
    fail(err, "Cannot create", path);
}

}  // namespace blanqo
