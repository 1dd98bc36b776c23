#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "features/cleaner/data/binary.h"

namespace blanqo::iso {

// Random-access input of the ISO handler: media files are read piece by piece, never whole.
class IsoSource {
public:
    virtual ~IsoSource() = default;
    virtual uint64_t length() const = 0;
    // Fills at most `size` bytes from `offset`; fewer only at the end of the data.
    virtual size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const = 0;

    // Reads exactly `size` bytes or throws FormatError "Unexpected end of file".
    Bytes readExactly(uint64_t offset, size_t size) const;
    // At most `size` bytes, fewer at the end of the data.
    Bytes readSome(uint64_t offset, size_t size) const;
};

// The cleaned copy: written once in order, then patched in place (blanking, SEI filler).
class IsoTarget : public IsoSource {
public:
    virtual void append(ByteView bytes) = 0;
    // Appends `size` bytes of the source from `offset`, in pieces of at most 1 MiB.
    virtual void appendFrom(const IsoSource &source, uint64_t offset, uint64_t size);
    virtual void writeAt(uint64_t offset, ByteView bytes) = 0;
    // Makes the written bytes durable enough to be read again by another reader; closes files.
    virtual void finish() {}
};

class IsoFileSource : public IsoSource {
public:
    explicit IsoFileSource(const std::filesystem::path &path);
    ~IsoFileSource() override;
    IsoFileSource(const IsoFileSource &) = delete;
    IsoFileSource &operator=(const IsoFileSource &) = delete;

    uint64_t length() const override { return length_; }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override;
    int handle() const { return fd_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    uint64_t length_ = 0;
};

// Creates or truncates the file; it is closed on every path.
class IsoFileTarget : public IsoTarget {
public:
    explicit IsoFileTarget(const std::filesystem::path &path);
    ~IsoFileTarget() override;
    IsoFileTarget(const IsoFileTarget &) = delete;
    IsoFileTarget &operator=(const IsoFileTarget &) = delete;

    uint64_t length() const override { return length_; }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override;
    void append(ByteView bytes) override;
    void appendFrom(const IsoSource &source, uint64_t offset, uint64_t size) override;
    void writeAt(uint64_t offset, ByteView bytes) override;
    void finish() override;

private:
    std::filesystem::path path_;
    int fd_ = -1;
    uint64_t length_ = 0;
};

// In-memory source and target, for the fuzz harness and tests.
class IsoMemorySource : public IsoSource {
public:
    explicit IsoMemorySource(ByteView bytes) : bytes_(bytes) {}
    uint64_t length() const override { return bytes_.size(); }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override;

private:
    ByteView bytes_;
};

class IsoMemoryTarget : public IsoTarget {
public:
    uint64_t length() const override { return bytes_.size(); }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t size) const override;
    void append(ByteView bytes) override { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void writeAt(uint64_t offset, ByteView bytes) override;
    const Bytes &bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

}  // namespace blanqo::iso
