#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/cleaner/data/byte_source.h"
#include "features/cleaner/data/format_handler.h"

namespace blanqo::audio {

// The audio handlers stream: tags are read in bounded pieces and the audio goes file to file, so
// a cleaning run holds a few buffers whatever the size of the file.
class AudioHandler : public FormatHandler {
public:
    HandlerResult sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                           const CleanOptions &options) const override;
    HandlerResult scan(const std::filesystem::path &input, const CleanOptions &options) const override;

    // The same over any source and target, for the fuzz harnesses and tests.
    HandlerResult sanitize(const ByteSource &input, ByteTarget &output) const { return run(input, &output); }
    HandlerResult scan(const ByteSource &input) const { return run(input, nullptr); }

protected:
    // Writes the cleaned copy to `out` when given; without it only analyses, with the same findings.
    virtual HandlerResult run(const ByteSource &input, ByteTarget *out) const = 0;
};

// Sequential reads of small structures (frame and page headers) without one system call each.
class Window {
public:
    explicit Window(const ByteSource &source) : source_(source) {}
    uint64_t length() const { return source_.length(); }
    // `len` bytes at `pos` (at most kSpan), or null when they run past the end of the source.
    const uint8_t *at(uint64_t pos, size_t len);

    static constexpr size_t kSpan = size_t(1) << 16;

private:
    const ByteSource &source_;
    Bytes buffer_;
    uint64_t start_ = 0;
};

// A piece of the copy: a run of the input, or bytes made for the copy.
struct Piece {
    uint64_t offset = 0;
    uint64_t length = 0;
    Bytes literal;  // used instead of the input run when not empty
};

void writePieces(const ByteSource &source, const std::vector<Piece> &pieces, ByteTarget &out);

// The report category of a tag by its key (frame id, field or chunk name), any letter case.
MetadataCategory tagCategory(std::string_view key);

// Entries of one tag block, reported as one finding per category, each carrying the block's size.
class TagFindings {
public:
    TagFindings(std::string label, uint64_t byteCount) : label_(std::move(label)), byteCount_(int64_t(byteCount)) {}
    void add(std::string_view key, std::string value) { add(tagCategory(key), key, std::move(value)); }
    void add(MetadataCategory category, std::string_view key, std::string value);
    // A block without readable entries is still reported.
    void flush(std::vector<MetadataFinding> &out, MetadataCategory fallback = MetadataCategory::comment);

private:
    std::string label_;
    int64_t byteCount_;
    std::vector<MetadataFinding> findings_;
    size_t entries_ = 0;
};

// The total length of the ID3v2 tag (header, body, footer) whose 10-byte header is given, or
// nothing when the bytes are not a well-formed header.
std::optional<uint64_t> id3v2Length(ByteView header);
// Reports the frames of a whole ID3v2 tag (header included); damaged frames end the listing.
void readId3v2(ByteView tag, uint64_t byteCount, std::vector<MetadataFinding> &out);
// Reads at most the tag bound of an ID3v2 tag at `pos` of `length` bytes and reports it.
void reportId3v2(const ByteSource &source, uint64_t pos, uint64_t length, std::vector<MetadataFinding> &out);

// Reports the fields of a Vorbis comment block that starts at `pos` (its vendor length) and gives
// the vendor string; throws FormatError when a length runs past the block.
std::string readVorbisComments(ByteView bytes, size_t pos, TagFindings &found);

// The text of a fixed-size field, up to its first zero byte.
std::string fixedText(const uint8_t *p, size_t n);
// Reports the 128-byte ID3v1 tag at `t`.
void reportId3v1(const uint8_t *t, std::vector<MetadataFinding> &findings);

uint32_t le32At(const uint8_t *p);
uint64_t le64At(const uint8_t *p);
void putLe32(uint8_t *p, uint32_t value);
void putLe64(uint8_t *p, uint64_t value);

}  // namespace blanqo::audio
