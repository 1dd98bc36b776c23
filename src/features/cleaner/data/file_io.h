#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "features/cleaner/data/binary.h"

namespace blanqo {

class ByteSource;

// File-system failures throw std::system_error whose text names the path and the cause.
Bytes readFileBytes(const std::filesystem::path &path);
// At most `maxBytes` from the start of the file; the file is closed again on every path.
Bytes readFileHead(const std::filesystem::path &path, size_t maxBytes);
// Creates or truncates the file, writes the bytes and flushes them.
void writeFileBytes(const std::filesystem::path &path, ByteView bytes);
// Creates or truncates the file and writes the pieces one after another, without joining them.
void writeFilePieces(const std::filesystem::path &path, std::span<const ByteView> pieces);
// Creates an empty file only when nothing exists at the path; false when the name is taken.
bool createFileExclusive(const std::filesystem::path &path);
uint64_t fileLength(const std::filesystem::path &path);
// Gives `to` the modification time of `from`.
void copyModificationTime(const std::filesystem::path &from, const std::filesystem::path &to);

// Paths as UTF-8 text (reports, messages, names built from parts). path::string() uses the ANSI
// code page on Windows, which loses or refuses most names; on POSIX both are the bytes as they are.
std::string pathToUtf8(const std::filesystem::path &path);
std::filesystem::path utf8Path(std::string_view text);

// Copies up to `size` bytes of `inFd` from `inOffset` to `outFd` (at `*outOffset`, which advances,
// or at its file position when null) inside the kernel, so they never pass through user space.
// Returns the count copied: fewer when the input ends or when the kernel cannot copy between these
// files (always 0 off Linux), and the caller copies the rest itself. Other failures throw.
uint64_t kernelCopy(int inFd, uint64_t inOffset, int outFd, uint64_t *outOffset, uint64_t size,
                    const std::filesystem::path &output);

// One run of an output file: `bytes` when not empty, otherwise `size` bytes of the source from `offset`.
struct OutputRun {
    ByteView bytes;
    uint64_t offset = 0;
    uint64_t size = 0;
};
// Creates or truncates the file and writes the runs in order; source ranges go file to file,
// by the kernel where it can. A source that ends early throws FormatError.
void writeFileRuns(const std::filesystem::path &path, const ByteSource &source, std::span<const OutputRun> runs);

}  // namespace blanqo
