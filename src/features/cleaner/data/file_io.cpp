/*
 * Reads files whole or by their head, and writes them from byte pieces or from new bytes mixed
 * with ranges of a source. Whole-file reads and piecewise writes use descriptors on POSIX and
 * stdio streams on Windows, under the same names. The writers close the file themselves and check
 * the result, because a write error may surface only then; on an earlier failure an owning object
 * closes it. Removing a partly written file is left to the caller.
 */
#include "features/cleaner/data/file_io.h"

#include "features/cleaner/data/format_error.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <vector>
#include <string>
#include <system_error>

#include "core/platform/file_platform.h"
#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/fd_io.h"

#ifndef _WIN32
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace blanqo {

using fdio::fail;

namespace {

struct FileCloser {
    // The result of fclose is lost here, so a writer releases the stream and closes it itself.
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

FilePtr open(const std::filesystem::path &path, const char *mode)
{
    // Cleared so that a stale value is not reported as the cause; fail() turns a remaining 0 into
    // EIO.
    errno = 0;
    FilePtr f(openRaw(path, mode));
    if (!f) fail(errno, "Cannot open", path);
    return f;
}

}  // namespace

void copyModificationTime(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // Both calls throw on failure. This has to follow the last write to the target, since a later
    // write would set a new time.
    std::filesystem::last_write_time(to, std::filesystem::last_write_time(from));
}

uint64_t fileLength(const std::filesystem::path &path) { return std::filesystem::file_size(path); }

Bytes readFileHead(const std::filesystem::path &path, size_t maxBytes)
{
    FilePtr f = open(path, "rb");
    Bytes out(maxBytes);
    const size_t n = std::fread(out.data(), 1, maxBytes, f.get());
    // A short count alone only means that the file is smaller than maxBytes; the stream's error
    // flag tells a failed read apart.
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
    // A copy would close the same descriptor a second time, by when the number may belong to
    // another file.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller and leaves -1 behind, so the destructor closes nothing.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace

Bytes readFileBytes(const std::filesystem::path &path)
{
    Fd fd(fdio::openRead(path));
    // The length is a hint only: a file that changes while it is read is still read to its end.
    struct stat st {};
    const size_t hint = ::fstat(fd.get(), &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
    // The byte beyond the hint lets the read that meets the end happen without growing the buffer:
    // a file of 100000 bytes gets 100001, and the second read returns 0 into the spare one. The 64
    // KiB minimum serves files whose length is zero or unknown.
    Bytes out(hint + 1 > (size_t(1) << 16) ? hint + 1 : size_t(1) << 16);
    size_t used = 0;
    for (;;) {
        // Also keeps the request from being zero bytes long, whose result of 0 would pass for the
        // end of the file.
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
    Fd fd(fdio::openOutput(path, false));
    std::vector<iovec> iov;
    iov.reserve(pieces.size());
    for (const ByteView piece : pieces) {
        // Empty pieces are dropped because a call with nothing but empty ones would return 0,
        // which is treated as an error below. The const_cast is needed for iovec's type; writev
        // only reads the bytes.
        if (!piece.empty()) iov.push_back({const_cast<uint8_t *>(piece.data()), piece.size()});
    }
    size_t next = 0;
    while (next < iov.size()) {
        // The system refuses more than IOV_MAX entries in one call.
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
        // With pieces of 5 and 8 bytes and 9 written, the loop above uses up the first and leaves
        // 4, so the second piece now starts 4 bytes in with 4 bytes left.
        if (done > 0) {
            iov[next].iov_base = static_cast<uint8_t *>(iov[next].iov_base) + done;
            iov[next].iov_len -= done;
        }
    }
    // Released before closing, so the destructor does not close it again when this call fails and
    // throws.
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
    // Uses the whole reserved capacity, which has room for one byte past the hint, or 64 KiB if
    // the length could not be read.
    out.resize(out.capacity() > 0 ? out.capacity() : size_t(1) << 16);
    size_t used = 0;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        const size_t n = std::fread(out.data() + used, 1, out.size() - used, f.get());
        used += n;
        if (n == 0) break;
    }
    // fread returns 0 both at the end and on an error, so the flag is checked before the bytes are
    // accepted.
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
    // fclose ends the stream even when it reports an error, so the owner must let go of it first.
    std::FILE *raw = f.release();
    if (std::fclose(raw) != 0) fail(errno, "Cannot write", path);
}

#endif

// Copies inside the kernel and returns the number of bytes done. Fewer than size is not an error:
// the caller copies the rest itself. A null outOffset writes at the output's file position and
// moves it; otherwise *outOffset advances with each piece. Outside Linux the result is 0.
uint64_t kernelCopy(int inFd, uint64_t inOffset, int outFd, uint64_t *outOffset, uint64_t size,
                    const std::filesystem::path &output)
{
    uint64_t done = 0;
#ifdef __linux__
    while (done < size) {
        // Passing offsets by pointer leaves the input descriptor's own position untouched; they
        // are worked out again from done on each round.
        loff_t in = loff_t(inOffset + done);
        loff_t out = outOffset ? loff_t(*outOffset) : 0;
        const size_t piece = size_t(std::min<uint64_t>(size - done, uint64_t(1) << 30));
        const ssize_t n = ::copy_file_range(inFd, &in, outFd, outOffset ? &out : nullptr, piece, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The kernel cannot copy between these files (another file system, an old kernel).
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF) break;
            fail(errno, "Cannot write", output);
        }
        // The input ended before size bytes; the short count tells the caller.
        if (n == 0) break;
        done += uint64_t(n);
        if (outOffset) *outOffset += uint64_t(n);
    }
#else
    (void)inFd;
    (void)inOffset;
    (void)outFd;
    (void)outOffset;
    (void)size;
    (void)output;
#endif
    return done;
}

void writeFileRuns(const std::filesystem::path &path, const ByteSource &source, std::span<const OutputRun> runs)
{
    int fd = fdio::openOutput(path, false);
    // Holds a reference to fd, so setting fd to -1 further down disarms it.
    struct Closer {
        int &fd;
        ~Closer()
        {
            if (fd >= 0) fdio::close(fd);
        }
    } closer{fd};
    auto writeAll = [&](const uint8_t *data, size_t size) { fdio::write(fd, ByteView(data, size), path); };
    bool kernel = true;  // until the kernel refuses these two files
    Bytes buffer;
    for (const OutputRun &run : runs) {
        // A run with bytes is new data; one without names a range of the source.
        if (!run.bytes.empty()) {
            writeAll(run.bytes.data(), run.bytes.size());
            continue;
        }
        uint64_t offset = run.offset, size = run.size;
        if (kernel && source.handle() >= 0) {
            const uint64_t copied = kernelCopy(source.handle(), offset, fd, nullptr, size, path);
            // One short copy switches the kernel path off for the remaining runs. If 40 of 100
            // bytes were copied, the buffer loop takes the other 60 from offset + 40; both ways
            // write at the file position, so the output continues without a gap.
            kernel = copied == size;
            offset += copied;
            size -= copied;
        }
        // The 1 MiB buffer is allocated once, and only if the kernel left something to copy.
        if (size > 0 && buffer.empty()) buffer.resize(size_t(1) << 20);
        while (size > 0) {
            const size_t got = source.readAt(offset, buffer.data(), size_t(std::min<uint64_t>(size, buffer.size())));
            // The source ended inside the run; without this the loop would never finish.
            if (got == 0) throw FormatError("Unexpected end of file");
            writeAll(buffer.data(), got);
            offset += got;
            size -= got;
        }
    }
    // fd is cleared before closing so that Closer does not close it again if fail() throws.
    const int done = fd;
    fd = -1;
    if (fdio::close(done) != 0) fail(errno, "Cannot write", path);
}

void writeFileBytes(const std::filesystem::path &path, ByteView bytes)
{
    const ByteView pieces[] = {bytes};
    writeFilePieces(path, pieces);
}

bool createFileExclusive(const std::filesystem::path &path)
{
    const int code = tolvane::platform::createExclusive(path);
    if (code == 0) return true;
    std::error_code ec;
    // If the code does not say that the name is taken, the path itself is looked up. The symlink
    // is not followed, so a link whose target is gone counts as taken too. An error with nothing
    // at the path is a real failure and throws.
    if (tolvane::platform::isTakenNameError(code) || std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        return false;
    }
#ifdef _WIN32
    throw std::system_error(code, std::system_category(), "Cannot create " + pathToUtf8(path));
#else
    fail(code, "Cannot create", path);
#endif
}

std::string pathToUtf8(const std::filesystem::path &path)
{
    // u8string() gives UTF-8 on every platform, while string() on Windows would convert to the
    // system's narrow encoding.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path utf8Path(std::string_view text)
{
    // The char8_t text marks the bytes as UTF-8; plain char would be read in the native narrow
    // encoding on Windows.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace blanqo
