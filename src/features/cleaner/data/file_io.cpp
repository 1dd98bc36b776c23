#include "features/cleaner/data/file_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace blanqo {

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::FILE *openRaw(const std::filesystem::path &path, const char *mode)
{
#ifdef _WIN32
    std::wstring wmode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wmode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

[[noreturn]] void fail(int err, const std::string &what, const std::filesystem::path &path)
{
    throw std::system_error(err ? err : EIO, std::generic_category(), what + " " + path.string());
}

FilePtr open(const std::filesystem::path &path, const char *mode)
{
    errno = 0;
    FilePtr f(openRaw(path, mode));
    if (!f) fail(errno, "Cannot open", path);
    return f;
}

}  // namespace

uint64_t fileLength(const std::filesystem::path &path) { return std::filesystem::file_size(path); }

Bytes readFileHead(const std::filesystem::path &path, size_t maxBytes)
{
    FilePtr f = open(path, "rb");
    Bytes out(maxBytes);
    const size_t n = std::fread(out.data(), 1, maxBytes, f.get());
    if (n < maxBytes && std::ferror(f.get())) fail(errno, "Cannot read", path);
    out.resize(n);
    return out;
}

Bytes readFileBytes(const std::filesystem::path &path)
{
    FilePtr f = open(path, "rb");
    Bytes out;
    // The length is a hint only: a file that changes while it is read is still read to its end.
    std::error_code ec;
    const auto hint = std::filesystem::file_size(path, ec);
    if (!ec) out.reserve(size_t(hint) + 1);
    out.resize(out.capacity() > 0 ? out.capacity() : size_t(1) << 16);
    size_t used = 0;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        const size_t n = std::fread(out.data() + used, 1, out.size() - used, f.get());
        used += n;
        if (n == 0) break;
    }
    if (std::ferror(f.get())) fail(errno, "Cannot read", path);
    out.resize(used);
    return out;
}

void writeFileBytes(const std::filesystem::path &path, ByteView bytes)
{
    FilePtr f = open(path, "wb");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        fail(errno, "Cannot write", path);
    }
    if (std::fflush(f.get()) != 0) fail(errno, "Cannot write", path);
    std::FILE *raw = f.release();
    if (std::fclose(raw) != 0) fail(errno, "Cannot write", path);
}

bool createFileExclusive(const std::filesystem::path &path)
{
    errno = 0;
    std::FILE *f = openRaw(path, "wbx");
    if (f) {
        std::fclose(f);
        return true;
    }
    const int err = errno;
    std::error_code ec;
    if (err == EEXIST || std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return false;
    fail(err, "Cannot create", path);
}

}  // namespace blanqo
