#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace blanqo {

// Leaves bytes uninitialised on resize: whole files are read into buffers that are about to be
// overwritten, and zero-filling them first costs as much as the copy itself.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U> &) noexcept {}

    template <typename U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void *>(p)) U;
    }
    // GCC 12 at -O3 takes the element-wise copy loop it vectorises for a write past the buffer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
};

using Bytes = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;
using ByteView = std::span<const uint8_t>;

Bytes be16(uint32_t value);
Bytes be32(uint32_t value);
Bytes le32(uint32_t value);

// Reads outside the array throw FormatError("oob").
uint16_t u16be(ByteView bytes, size_t pos);
uint32_t u32be(ByteView bytes, size_t pos);
uint32_t u32le(ByteView bytes, size_t pos);
std::string fourcc(ByteView bytes, size_t pos);

Bytes ascii4(std::string_view text);
bool startsWithAscii(ByteView bytes, int64_t pos, std::string_view text);
int64_t indexOfBytes(ByteView bytes, ByteView pattern, size_t start = 0);
int64_t indexOfBytes(ByteView bytes, std::string_view pattern, size_t start = 0);

// Both decode into UTF-8 and pass the text through clipText; positions are clamped to the array.
std::string latin1Text(ByteView bytes, size_t start, size_t end);
std::string utf8Text(ByteView bytes, size_t start, size_t end);
std::string clipText(std::string_view text);

std::string sizeLabel(int64_t byteCount);
uint32_t crc32(ByteView bytes);

// Appends the code point as UTF-8.
void appendUtf8(std::string &out, uint32_t codePoint);

}  // namespace blanqo
