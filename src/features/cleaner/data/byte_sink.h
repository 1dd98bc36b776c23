#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "features/cleaner/data/binary.h"

namespace blanqo {

// The growing output of a handler. Runs of the input that are kept as they are can be borrowed
// instead of copied, so a cleaned copy is written straight from the input's bytes, one write
// per run of kept bytes, and is never assembled in memory.
class ByteSink {
public:
    ByteSink() = default;
    // Pieces point into adopted buffers, which a move keeps in place and a copy would not.
    ByteSink(const ByteSink &) = delete;
    ByteSink &operator=(const ByteSink &) = delete;
    ByteSink(ByteSink &&) = default;
    ByteSink &operator=(ByteSink &&) = default;

    // Copies the bytes.
    void append(ByteView bytes);
    void append(std::initializer_list<uint8_t> bytes) { append(ByteView(bytes.begin(), bytes.size())); }
    // Refers to the bytes, which must stay alive and unchanged until the sink is written or
    // flattened; a run that continues the previous borrowed one extends it.
    void borrow(ByteView bytes);
    // Takes over a buffer made for the output (a re-encoded image) without copying it.
    void adopt(Bytes &&bytes);

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The pieces in order, borrowed and copied alike.
    std::vector<ByteView> pieces() const;
    Bytes toBytes() const;
    // Creates or truncates the file and writes the pieces to it.
    void writeTo(const std::filesystem::path &path) const;

private:
    struct Piece {
        const uint8_t *borrowed;  // null: `offset` indexes owned_
        size_t offset;
        size_t size;
    };
    std::vector<Piece> pieces_;
    Bytes owned_;
    std::vector<Bytes> adopted_;
    size_t size_ = 0;
};

}  // namespace blanqo
