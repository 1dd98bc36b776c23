#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "features/cleaner/data/binary.h"

namespace blanqo {

// Random-access input of the handlers that read their file piece by piece, never whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t length() const = 0;
    // Fills at most `size` bytes from `offset`; fewer only at the end of the data.
    virtual size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const = 0;
    // The open file behind the bytes, for copies inside the kernel; -1 when there is none.
    virtual int handle() const { return -1; }

    // Reads exactly `size` bytes or throws FormatError "Unexpected end of file"; a size beyond
    // the data is refused before the buffer is allocated.
    Bytes readExactly(uint64_t offset, size_t size) const;
    // At most `size` bytes, fewer at the end of the data.
    Bytes readSome(uint64_t offset, size_t size) const;
};

// Closed on every path.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path &path);
    ~FileSource() override;
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    uint64_t length() const override { return length_; }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override;
    int handle() const override { return fd_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    uint64_t length_ = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(ByteView bytes) : bytes_(bytes) {}
    uint64_t length() const override { return bytes_.size(); }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override;

private:
    ByteView bytes_;
};

// A window of a source that can never read past its own end, nor a nested window past its
// parent: bounds are checked as `len <= size - pos`, so no position arithmetic can overflow.
class SourceRange {
public:
    SourceRange(const ByteSource &source, const char *error) : source_(&source), size_(source.length()), error_(error) {}

    uint64_t begin() const { return begin_; }
    uint64_t size() const { return size_; }
    bool has(uint64_t pos, uint64_t len) const { return pos <= size_ && len <= size_ - pos; }
    void require(uint64_t pos, uint64_t len) const;
    SourceRange sub(uint64_t pos, uint64_t len) const;

    // At most `len` bytes from `pos`, fewer at the end of the window or of the source.
    size_t readSome(uint64_t pos, uint8_t *dst, size_t len) const;
    // Exactly `len` bytes or the window's error.
    void read(uint64_t pos, uint8_t *dst, size_t len) const;
    Bytes bytes(uint64_t pos, size_t len) const;

private:
    SourceRange(const ByteSource *source, uint64_t begin, uint64_t size, const char *error)
        : source_(source), begin_(begin), size_(size), error_(error)
    {
    }

    const ByteSource *source_;
    uint64_t begin_ = 0;
    uint64_t size_;
    const char *error_;
};

// A copy being written: once in order, then patched in place (blanking, SEI filler), and read
// back by the patching.
class ByteTarget : public ByteSource {
public:
    virtual void append(ByteView bytes) = 0;
    // Appends `size` bytes of the source from `offset`, in pieces of at most 1 MiB.
    virtual void appendFrom(const ByteSource &source, uint64_t offset, uint64_t size);
    virtual void writeAt(uint64_t offset, ByteView bytes) = 0;
    // Makes the written bytes durable enough to be read again by another reader; closes files.
    virtual void finish() {}
};

// Creates or truncates the file; it is closed on every path.
class FileTarget final : public ByteTarget {
public:
    explicit FileTarget(const std::filesystem::path &path);
    ~FileTarget() override;
    FileTarget(const FileTarget &) = delete;
    FileTarget &operator=(const FileTarget &) = delete;

    uint64_t length() const override { return length_; }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override;
    int handle() const override { return fd_; }
    void append(ByteView bytes) override;
    void appendFrom(const ByteSource &source, uint64_t offset, uint64_t size) override;
    void writeAt(uint64_t offset, ByteView bytes) override;
    void finish() override;

private:
    std::filesystem::path path_;
    int fd_ = -1;
    uint64_t length_ = 0;
};

class MemoryTarget final : public ByteTarget {
public:
    uint64_t length() const override { return bytes_.size(); }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override;
    void append(ByteView bytes) override { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void writeAt(uint64_t offset, ByteView bytes) override;
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

}  // namespace blanqo
