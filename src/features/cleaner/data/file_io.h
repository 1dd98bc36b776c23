#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "features/cleaner/data/binary.h"

namespace blanqo {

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

}  // namespace blanqo
