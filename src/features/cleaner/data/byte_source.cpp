/*
 * Gives files and memory the same positioned reads, and lets a copy be appended and then patched
 * through the same kind of interface. Reads on a source may come back short, and the exact
 * variants turn that into a FormatError. A SourceRange translates window positions into source
 * positions after checking them. FileTarget keeps its own length as the append position, so each
 * way of writing has to keep it current.
 */
#include "features/cleaner/data/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "features/cleaner/data/fd_io.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

namespace {

constexpr size_t kCopyPiece = size_t(1) << 20;
constexpr const char *kEndOfFile = "Unexpected end of file";

}  // namespace

Bytes ByteSource::readExactly(uint64_t offset, size_t size) const
{
    const uint64_t total = length();
    if (offset > total || size > total - offset) throw FormatError(kEndOfFile);
    Bytes out(size);
    // The length check alone is not enough, since a file can shrink after its length was taken.
    if (readAt(offset, out.data(), size) != size) throw FormatError(kEndOfFile);
    return out;
}

Bytes ByteSource::readSome(uint64_t offset, size_t size) const
{
    const uint64_t total = length();
    if (offset >= total) return {};
    Bytes out(size_t(std::min<uint64_t>(size, total - offset)));
    // Shrinks the buffer to what was really read.
    out.resize(readAt(offset, out.data(), out.size()));
    return out;
}

// Members initialise in declaration order, so the descriptor exists before its length is asked
// for. The length is taken once, and later growth of the file is not noticed.
FileSource::FileSource(const std::filesystem::path &path) : path_(path), fd_(fdio::openRead(path)), length_(fdio::length(fd_)) {}

FileSource::~FileSource() { fdio::close(fd_); }

size_t FileSource::readAt(uint64_t offset, uint8_t *dst, size_t size) const
{
    return fdio::readAt(fd_, offset, dst, size, path_);
}

size_t MemorySource::readAt(uint64_t offset, uint8_t *dst, size_t size) const
{
    if (offset >= bytes_.size()) return 0;
    const size_t n = size_t(std::min<uint64_t>(size, bytes_.size() - offset));
    if (n > 0) std::memcpy(dst, bytes_.data() + offset, n);
    return n;
}

void SourceRange::require(uint64_t pos, uint64_t len) const
{
    if (!has(pos, len)) throw FormatError(error_);
}

// Positions are relative to this window: in one that begins at 100, sub(10, 20) covers source
// bytes 110 to 129. The error text is inherited.
SourceRange SourceRange::sub(uint64_t pos, uint64_t len) const
{
    require(pos, len);
    return SourceRange(source_, begin_ + pos, len, error_);
}

// Clipped to the window first, because the source itself would happily read on beyond it.
size_t SourceRange::readSome(uint64_t pos, uint8_t *dst, size_t len) const
{
    if (pos >= size_) return 0;
    return source_->readAt(begin_ + pos, dst, size_t(std::min<uint64_t>(len, size_ - pos)));
}

void SourceRange::read(uint64_t pos, uint8_t *dst, size_t len) const
{
    require(pos, len);
    if (source_->readAt(begin_ + pos, dst, len) != len) throw FormatError(error_);
}

Bytes SourceRange::bytes(uint64_t pos, size_t len) const
{
    // Checked before the allocation, so a hostile length costs nothing.
    require(pos, len);
    Bytes out(len);
    read(pos, out.data(), len);
    return out;
}

// A short read just advances by what arrived; 2.5 MiB normally takes three rounds. Zero bytes must
// throw, or the loop would never end.
void ByteTarget::appendFrom(const ByteSource &source, uint64_t offset, uint64_t size)
{
    Bytes buffer(size_t(std::min<uint64_t>(size, kCopyPiece)));
    while (size > 0) {
        const size_t piece = size_t(std::min<uint64_t>(size, kCopyPiece));
        const size_t n = source.readAt(offset, buffer.data(), piece);
        if (n == 0) throw FormatError(kEndOfFile);
        append(ByteView(buffer.data(), n));
        offset += n;
        size -= n;
    }
}

FileTarget::FileTarget(const std::filesystem::path &path) : path_(path), fd_(fdio::openOutput(path, true)) {}

FileTarget::~FileTarget()
{
    if (fd_ >= 0) fdio::close(fd_);
}

size_t FileTarget::readAt(uint64_t offset, uint8_t *dst, size_t size) const
{
    return fdio::readAt(fd_, offset, dst, size, path_);
}

void FileTarget::append(ByteView bytes)
{
    fdio::writeAt(fd_, length_, bytes, path_);
    // Advanced only after the write has returned, so a throwing write leaves the append position
    // where it was.
    length_ += bytes.size();
}

void FileTarget::appendFrom(const ByteSource &source, uint64_t offset, uint64_t size)
{
    // The kernel copies file to file without passing the bytes through user space; with no buffer
    // of ours involved, large pieces cost no memory and save most of the per-call work.
    if (source.handle() >= 0) {
        // The copied count may be less than size, and the buffered loop below does the rest. That
        // loop appends at length_, which is why its address is passed along: it has to include the
        // copied bytes by then.
        const uint64_t copied = kernelCopy(source.handle(), offset, fd_, &length_, size, path_);
        offset += copied;
        size -= copied;
    }
    ByteTarget::appendFrom(source, offset, size);
}

void FileTarget::writeAt(uint64_t offset, ByteView bytes)
{
    fdio::writeAt(fd_, offset, bytes, path_);
    // A patch inside the file leaves the length alone, while one that crosses the end extends it:
    // 10 bytes at 95 in a 100-byte file make 105.
    length_ = std::max<uint64_t>(length_, offset + bytes.size());
}

void FileTarget::finish()
{
    const int fd = fd_;
    // Cleared before closing, so the destructor does not close the descriptor again when fail
    // throws. Unlike the destructor, this reports a failed close, and the target cannot be read or
    // written afterwards.
    fd_ = -1;
    if (fdio::close(fd) != 0) fdio::fail(errno, "Cannot write", path_);
}

size_t MemoryTarget::readAt(uint64_t offset, uint8_t *dst, size_t size) const
{
    return MemorySource(bytes_).readAt(offset, dst, size);
}

// Only overwrites existing bytes; unlike FileTarget, a patch reaching past the end throws instead
// of growing the data.
void MemoryTarget::writeAt(uint64_t offset, ByteView bytes)
{
    if (offset > bytes_.size() || bytes.size() > bytes_.size() - offset) throw FormatError(kEndOfFile);
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + ptrdiff_t(offset));
}

}  // namespace blanqo
