#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "features/cleaner/data/binary.h"

// The descriptor calls under the engine's file readers and writers, one set for each platform.
// Failures throw std::system_error whose text names the path and the cause.
namespace blanqo::fdio {

[[noreturn]] void fail(int err, const std::string &what, const std::filesystem::path &path);

int openRead(const std::filesystem::path &path);
// Creates the file or empties it; `readable` also opens it for reading back what was written.
int openOutput(const std::filesystem::path &path, bool readable);
int close(int fd);
uint64_t length(int fd);

// Fills at most `size` bytes from `offset`; fewer only at the end of the file.
size_t readAt(int fd, uint64_t offset, uint8_t *dst, size_t size, const std::filesystem::path &path);
void writeAt(int fd, uint64_t offset, ByteView bytes, const std::filesystem::path &path);
// Writes at the file position.
void write(int fd, ByteView bytes, const std::filesystem::path &path);

}  // namespace blanqo::fdio
