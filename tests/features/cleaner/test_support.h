#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include "features/cleaner/data/binary.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/domain/clean_report.h"

#ifdef _WIN32
#include <process.h>
// std::system returns the program's exit code itself here.
#define WIFEXITED(status) true
#define WEXITSTATUS(status) (status)
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace blanqo {

inline void PrintTo(MediaFormat f, std::ostream *os) { *os << mediaFormatName(f); }
inline void PrintTo(CleanStatus s, std::ostream *os) { *os << cleanStatusName(s); }
inline void PrintTo(MetadataCategory c, std::ostream *os) { *os << metadataCategoryName(c); }
inline void PrintTo(CleanCaveat c, std::ostream *os) { *os << cleanCaveatName(c); }
inline void PrintTo(const MetadataFinding &f, std::ostream *os) { *os << f.toJson(); }

namespace test {

namespace fs = std::filesystem;

inline long processId()
{
#ifdef _WIN32
    return long(::_getpid());
#else
    return long(::getpid());
#endif
}

// A fresh folder under the system temporary folder, removed with everything in it. With
// BLANQO_KEEP_TEST_FILES naming a folder, it is moved there instead, so that the files the tests
// made can be cleaned again by another build of the engine and the copies compared.
class TempDir {
public:
    TempDir()
    {
        static int counter = 0;
        const auto stamp = std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                           + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" + std::to_string(++counter);
        path_ = fs::temp_directory_path() / ("blanqo-test-" + std::to_string(processId()) + "-" + stamp);
        fs::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        if (const char *keep = std::getenv("BLANQO_KEEP_TEST_FILES"); keep && *keep) {
            fs::rename(path_, fs::path(keep) / path_.filename(), ec);
            if (!ec) return;
        }
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const fs::path &path() const { return path_; }
    fs::path operator/(const std::string &name) const { return path_ / name; }

private:
    fs::path path_;
};

// The external tools are Linux programs driven through a POSIX shell: none counts on Windows.
inline bool haveTool(const std::string &name)
{
#ifdef _WIN32
    (void)name;
    return false;
#endif
    const char *path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::error_code ec;
        if (!dir.empty() && fs::exists(fs::path(dir) / name, ec)) return true;
    }
    return false;
}

inline std::string quote(const fs::path &p)
{
#ifdef _WIN32
    return "\"" + pathToUtf8(p) + "\"";
#endif
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; returns its exit status.
inline int shell(const std::string &command) { return std::system(command.c_str()) == 0 ? 0 : 1; }

// Runs a shell command and returns its standard output.
inline std::string capture(const std::string &command, int *status = nullptr)
{
    std::string out;
#ifdef _WIN32
    // cmd.exe /c drops the first and the last quote of the line: a spare pair keeps the quoted
    // program path and arguments intact. Wide, so that names outside the ANSI code page survive.
    const std::string line = "\"" + command + "\"";
    FILE *pipe = ::_wpopen(utf8Path(line).c_str(), L"rt");
#else
    FILE *pipe = ::popen(command.c_str(), "r");
#endif
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
#ifdef _WIN32
    const int rc = ::_pclose(pipe);
    if (status) *status = rc;
#else
    const int rc = ::pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
#endif
    return out;
}

inline Bytes slurp(const fs::path &p) { return readFileBytes(p); }

inline Bytes bytesFrom(std::string_view s) { return Bytes(s.begin(), s.end()); }

#ifdef _WIN32
#define BLANQO_REQUIRE_TOOLS(...) GTEST_SKIP() << "the reference tools run on Linux only"
#else
#define BLANQO_REQUIRE_TOOLS(...)                                                                  \
    for (const char *tool_ : {__VA_ARGS__}) {                                                      \
        if (!::blanqo::test::haveTool(tool_)) GTEST_FAIL() << tool_ << " is not on PATH (scripts/bootstrap installs it)"; \
    }
#endif

// A photo-like test image made by ImageMagick and encoded by cjpeg with the given options.
inline fs::path makeJpeg(const fs::path &dir, const std::string &name, int width, int height,
                         const std::string &cjpegOptions = "")
{
    const fs::path ppm = dir / (name + ".ppm");
    const fs::path jpg = dir / (name + ".jpg");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (shell("convert -seed 7 -size " + size + " plasma:fractal -depth 8 " + quote("ppm:" + ppm.string())) != 0) {
        ADD_FAILURE() << "convert failed";
    }
    if (shell("cjpeg " + cjpegOptions + " -outfile " + quote(jpg) + " " + quote(ppm)) != 0) {
        ADD_FAILURE() << "cjpeg failed";
    }
    fs::remove(ppm);
    return jpg;
}

// Decoded pixels as djpeg writes them (PPM/PGM), for exact comparisons.
inline std::string decodePixels(const fs::path &jpg)
{
    int status = 0;
    std::string out = capture("djpeg -pnm " + quote(jpg) + " 2>/dev/null", &status);
    if (status != 0) return "djpeg failed";
    return out;
}

}  // namespace test
}  // namespace blanqo
