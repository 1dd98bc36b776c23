/*
 * Records output as an ordered list of pieces that point either into caller memory, into adopted
 * buffers or, by offset, into one shared buffer of copied bytes. Neighbouring pieces are merged
 * where they touch, and addresses are resolved only when the output is flattened or written.
 */
#include "features/cleaner/data/byte_sink.h"

#include "features/cleaner/data/file_io.h"

namespace blanqo {

void ByteSink::append(ByteView bytes)
{
    if (bytes.empty()) return;
    if (!pieces_.empty() && !pieces_.back().borrowed && pieces_.back().offset + pieces_.back().size == owned_.size()) {
        pieces_.back().size += bytes.size();
    } else {
        // An offset is stored because owned_ may move as it grows. It is taken before the insert:
        // append 3 bytes, borrow some, append 2, and the last piece has offset 3.
        pieces_.push_back({nullptr, owned_.size(), bytes.size()});
    }
    owned_.insert(owned_.end(), bytes.begin(), bytes.end());
    size_ += bytes.size();
}

void ByteSink::borrow(ByteView bytes)
{
    if (bytes.empty()) return;
    if (!pieces_.empty() && pieces_.back().borrowed
        && pieces_.back().borrowed + pieces_.back().size == bytes.data()) {
        pieces_.back().size += bytes.size();
    } else {
        pieces_.push_back({bytes.data(), 0, bytes.size()});
    }
    size_ += bytes.size();
}

void ByteSink::adopt(Bytes &&bytes)
{
    if (bytes.empty()) return;
    adopted_.push_back(std::move(bytes));
    // Borrowed only after the move into adopted_, whose growth relocates the vector objects but
    // not their heap buffers.
    borrow(adopted_.back());
}

// The views into owned_ can dangle after a later append.
std::vector<ByteView> ByteSink::pieces() const
{
    std::vector<ByteView> out;
    out.reserve(pieces_.size());
    for (const Piece &p : pieces_) out.emplace_back(p.borrowed ? p.borrowed : owned_.data() + p.offset, p.size);
    return out;
}

Bytes ByteSink::toBytes() const
{
    Bytes out;
    out.reserve(size_);
    for (const ByteView piece : pieces()) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

void ByteSink::writeTo(const std::filesystem::path &path) const { writeFilePieces(path, pieces()); }

}  // namespace blanqo
