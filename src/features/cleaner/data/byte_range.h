#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "features/cleaner/data/format_error.h"

namespace blanqo {

// A window over bytes that can never read past its own end: every read is checked as
// `len <= size - pos`, so no position arithmetic can overflow, and sub-ranges are nested in it.
class ByteRange {
public:
    ByteRange(std::span<const uint8_t> bytes, const char *error) : data_(bytes.data()), size_(bytes.size()), error_(error) {}

    size_t size() const { return size_; }
    const uint8_t *data() const { return data_; }
    std::span<const uint8_t> span() const { return {data_, size_}; }

    bool has(size_t pos, size_t len) const { return pos <= size_ && len <= size_ - pos; }
    void require(size_t pos, size_t len) const
    {
        if (!has(pos, len)) throw FormatError(error_);
    }
    ByteRange sub(size_t pos, size_t len) const
    {
        require(pos, len);
        return ByteRange(std::span<const uint8_t>(data_ + pos, len), error_);
    }

    uint8_t u8(size_t pos) const
    {
        require(pos, 1);
        return data_[pos];
    }
    uint16_t u16(size_t pos, bool little) const
    {
        require(pos, 2);
        const uint8_t *p = data_ + pos;
        return little ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
    }
    uint32_t u32(size_t pos, bool little) const
    {
        require(pos, 4);
        const uint8_t *p = data_ + pos;
        return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                      : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    uint16_t u16be(size_t pos) const { return u16(pos, false); }
    uint32_t u32be(size_t pos) const { return u32(pos, false); }

private:
    const uint8_t *data_;
    size_t size_;
    const char *error_;
};

}  // namespace blanqo
