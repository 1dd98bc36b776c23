/*
 * Gives the ISO code random-access reading and writing over files and memory. Small per-platform
 * wrappers make single system calls at explicit offsets; readFully and writeFully repeat them
 * until the request is met, and turn errors into std::system_error with the path. Requests beyond
 * the data throw FormatError instead. A file target tracks its own length, which decides where
 * append writes. It is filled, optionally patched with writeAt, and then closed by finish, after
 * which it can no longer be read or written.
 */
#include "features/cleaner/data/formats/iso_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/format_error.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace blanqo::iso {

namespace {

constexpr size_t kCopyPiece = size_t(1) << 20;

// An err of 0 would read as success in the exception, so it is reported as EIO.
[[noreturn]] void fail(int err, const std::string &what, const std::filesystem::path &path)
{
    throw std::system_error(err ? err : EIO, std::generic_category(), what + " " + pathToUtf8(path));
}

#ifdef _WIN32
int openFile(const std::filesystem::path &path, int flags)
{
    // Binary mode stops the C runtime from translating line ends, which would corrupt media data.
    return ::_wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
int64_t readFd(int fd, uint64_t offset, uint8_t *dst, size_t size)
{
    if (::_lseeki64(fd, int64_t(offset), SEEK_SET) < 0) return -1;
    // _read takes an unsigned count but returns an int, so one call is held to 1 GiB and readFully
    // asks for the rest.
    return ::_read(fd, dst, unsigned(std::min<size_t>(size, 1u << 30)));
}
int64_t writeFd(int fd, uint64_t offset, const uint8_t *src, size_t size)
{
    if (::_lseeki64(fd, int64_t(offset), SEEK_SET) < 0) return -1;
    return ::_write(fd, src, unsigned(std::min<size_t>(size, 1u << 30)));
}
int closeFd(int fd) { return ::_close(fd); }
uint64_t fdLength(int fd)
{
    struct _stat64 st {};
    return ::_fstat64(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}
#else
int openFile(const std::filesystem::path &path, int flags)
{
    int fd;
    do {
        // A signal can interrupt the call before it does anything; it is then simply repeated.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
int64_t readFd(int fd, uint64_t offset, uint8_t *dst, size_t size)
{
    ssize_t n;
    do {
        // pread takes the offset with the call and leaves the descriptor's own position alone.
        n = ::pread(fd, dst, size, off_t(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}
int64_t writeFd(int fd, uint64_t offset, const uint8_t *src, size_t size)
{
    ssize_t n;
    do {
        n = ::pwrite(fd, src, size, off_t(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}
int closeFd(int fd) { return ::close(fd); }
uint64_t fdLength(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}
#endif

// A single read may return less than asked even before the end, so it loops. A result below size
// therefore means the end of the file, never an error.
size_t readFully(int fd, uint64_t offset, uint8_t *dst, size_t size, const std::filesystem::path &path)
{
    size_t done = 0;
    while (done < size) {
        const int64_t n = readFd(fd, offset + done, dst + done, size - done);
        if (n < 0) fail(errno, "Cannot read", path);
        if (n == 0) break;
        done += size_t(n);
    }
    return done;
}

void writeFully(int fd, uint64_t offset, ByteView bytes, const std::filesystem::path &path)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const int64_t n = writeFd(fd, offset + done, bytes.data() + done, bytes.size() - done);
        // A write that accepts nothing also counts as a failure, or the loop would never end.
        if (n <= 0) fail(n < 0 ? errno : EIO, "Cannot write", path);
        done += size_t(n);
    }
}

}  // namespace

Bytes IsoSource::readExactly(uint64_t offset, size_t size) const
{
    // A size beyond the data is refused before the buffer is allocated.
    const uint64_t total = length();
    // Subtracting after the first test avoids the overflow that offset + size could cause.
    if (offset > total || size > total - offset) throw FormatError("Unexpected end of file");
    Bytes out(size);
    if (readAt(offset, out.data(), size) != size) throw FormatError("Unexpected end of file");
    return out;
}

Bytes IsoSource::readSome(uint64_t offset, size_t size) const
{
    const uint64_t total = length();
    if (offset >= total) return {};
    Bytes out(size_t(std::min<uint64_t>(size, total - offset)));
    // Trims the buffer to what was actually read, in case the data ends sooner than length() said.
    out.resize(readAt(offset, out.data(), out.size()));
    return out;
}

void IsoTarget::appendFrom(const IsoSource &source, uint64_t offset, uint64_t size)
{
    Bytes buffer(size_t(std::min<uint64_t>(size, kCopyPiece)));
    while (size > 0) {
        const size_t piece = size_t(std::min<uint64_t>(size, kCopyPiece));
        const size_t n = source.readAt(offset, buffer.data(), piece);
        // Bytes already appended stay in the target when the source runs out here.
        if (n == 0) throw FormatError("Unexpected end of file");
        append(ByteView(buffer.data(), n));
        offset += n;
        size -= n;
    }
}

IsoFileSource::IsoFileSource(const std::filesystem::path &path) : path_(path)
{
#ifdef _WIN32
    fd_ = openFile(path, _O_RDONLY);
#else
    fd_ = openFile(path, O_RDONLY);
#endif
    if (fd_ < 0) fail(errno, "Cannot open", path);
    length_ = fdLength(fd_);
}

IsoFileSource::~IsoFileSource()
{
    if (fd_ >= 0) closeFd(fd_);
}

size_t IsoFileSource::readAt(uint64_t offset, uint8_t *dst, size_t size) const
{
    return readFully(fd_, offset, dst, size, path_);
}

IsoFileTarget::IsoFileTarget(const std::filesystem::path &path) : path_(path)
{
#ifdef _WIN32
    fd_ = openFile(path, _O_RDWR | _O_CREAT | _O_TRUNC);
    if (fd_ < 0) fail(errno, "Cannot open", path);
#else
    fd_ = openFile(path, O_RDWR | O_CREAT);
    if (fd_ < 0) fail(errno, "Cannot open", path);
    // Truncating an empty reserved copy would make ext4 flush it on close as if it replaced a file.
    if (fdLength(fd_) != 0 && ::ftruncate(fd_, 0) != 0) {
        // Closing may overwrite errno, so it is saved first. The close is done by hand because a
        // destructor does not run for an object whose constructor throws.
        const int err = errno;
        closeFd(fd_);
        fd_ = -1;
        fail(err, "Cannot write", path);
    }
#endif
}

IsoFileTarget::~IsoFileTarget()
{
    if (fd_ >= 0) closeFd(fd_);
}

size_t IsoFileTarget::readAt(uint64_t offset, uint8_t *dst, size_t size) const
{
    return readFully(fd_, offset, dst, size, path_);
}

void IsoFileTarget::append(ByteView bytes)
{
    // length_ grows only after every byte is written, so a failed append leaves it unchanged and
    // the next one would start at the same offset.
    writeFully(fd_, length_, bytes, path_);
    length_ += bytes.size();
}

void IsoFileTarget::appendFrom(const IsoSource &source, uint64_t offset, uint64_t size)
{
    // The kernel copies file to file without passing the bytes through user space; with no buffer
    // of ours involved, large pieces cost no memory and save most of the per-call work.
    if (const auto *file = dynamic_cast<const IsoFileSource *>(&source)) {
        // The returned count covers what was copied this way; the base version handles the
        // remainder and does nothing if that is zero.
        const uint64_t copied = kernelCopy(file->handle(), offset, fd_, &length_, size, path_);
        offset += copied;
        size -= copied;
    }
    IsoTarget::appendFrom(source, offset, size);
}

void IsoFileTarget::writeAt(uint64_t offset, ByteView bytes)
{
    writeFully(fd_, offset, bytes, path_);
    // Patching inside the file keeps the length; writing past its end extends it. With length 100,
    // 20 bytes at 90 make it 110.
    length_ = std::max<uint64_t>(length_, offset + bytes.size());
}

// Closes explicitly because some write errors only surface on close, and the destructor ignores
// that result.
void IsoFileTarget::finish()
{
    const int fd = fd_;
    // Cleared before closing, so the destructor does not close the descriptor again even when this
    // throws.
    fd_ = -1;
    if (closeFd(fd) != 0) fail(errno, "Cannot write", path_);
}

size_t IsoMemorySource::readAt(uint64_t offset, uint8_t *dst, size_t size) const
{
    if (offset >= bytes_.size()) return 0;
    const size_t n = size_t(std::min<uint64_t>(size, bytes_.size() - offset));
    // memcpy must not be given a null pointer even for zero bytes, which an empty view could
    // supply.
    if (n > 0) std::memcpy(dst, bytes_.data() + offset, n);
    return n;
}

size_t IsoMemoryTarget::readAt(uint64_t offset, uint8_t *dst, size_t size) const
{
    return IsoMemorySource(bytes_).readAt(offset, dst, size);
}

void IsoMemoryTarget::writeAt(uint64_t offset, ByteView bytes)
{
    // Unlike the file target, this one cannot grow through writeAt; a range that reaches past the
    // end is refused before anything changes.
    if (offset > bytes_.size() || bytes.size() > bytes_.size() - offset) throw FormatError("Unexpected end of file");
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + ptrdiff_t(offset));
}

}  // namespace blanqo::iso
