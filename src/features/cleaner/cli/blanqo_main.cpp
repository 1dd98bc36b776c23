// blanqo: the cleaner engine's batch interface.
//   blanqo clean FILE... [--out DIR] [--json] [--keep-chapter-titles]
//   blanqo inspect FILE [--json]
// Exit status: 0 when every file is verified clean or cleaned with caveats (inspect: read
// without error), 1 otherwise, 2 on usage errors.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/domain/json_text.h"

namespace fs = std::filesystem;
using namespace blanqo;

namespace {

constexpr const char *kUsage =
    "usage: blanqo clean FILE... [--out DIR] [--json] [--keep-chapter-titles]\n"
    "       blanqo inspect FILE [--json]\n";

int usage(const std::string &problem)
{
    std::cerr << "blanqo: " << problem << "\n" << kUsage;
    return 2;
}

// Gives the copy the name DIR/base + "_clean" + ext, or "base_clean (n).ext" when taken, never
// replacing a file. A hard link claims a free name and moves the copy in one step; replacing a
// placeholder by rename instead would make ext4 flush the copy to disk at once, so that is only
// the fallback for file systems without links.
fs::path moveToCleanName(const fs::path &folder, const fs::path &input, const fs::path &copy)
{
    const std::string base = pathToUtf8(input.stem()) + "_clean";
    const std::string ext = pathToUtf8(copy.extension());
    for (int n = 0; n < 2000; ++n) {
        const fs::path candidate = folder / utf8Path(n == 0 ? base + ext : base + " (" + std::to_string(n) + ")" + ext);
        std::error_code ec;
        fs::create_hard_link(copy, candidate, ec);
        if (!ec) {
            fs::remove(copy, ec);
            return candidate;
        }
        if (ec == std::errc::file_exists) continue;
        if (!createFileExclusive(candidate)) continue;
        try {
            fs::rename(copy, candidate);
        } catch (...) {
            fs::remove(candidate, ec);
            throw;
        }
        return candidate;
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists), "No free name for " + base + ext);
}

// Moves a verified copy to its final name; a copy that is not to be kept is deleted.
void settle(CleanReport &report, const fs::path &input, const fs::path &folder)
{
    if (!report.outputPath) return;
    const fs::path copy = utf8Path(*report.outputPath);
    std::error_code ec;
    if (report.status != CleanStatus::verifiedClean && report.status != CleanStatus::cleanedWithCaveats) {
        fs::remove(copy, ec);
        report.outputPath.reset();
        return;
    }
    try {
        report.outputPath = pathToUtf8(moveToCleanName(folder, input, copy));
    } catch (const std::exception &e) {
        fs::remove(copy, ec);
        report.outputPath.reset();
        report.status = CleanStatus::failed;
        report.error = e.what();
    }
}

std::string findingsJson(const std::vector<MetadataFinding> &findings)
{
    std::string out = "[";
    for (size_t i = 0; i < findings.size(); ++i) {
        if (i) out += ',';
        out += findings[i].toJson();
    }
    out += ']';
    return out;
}

// Appends ,"key":value where value is already JSON.
void appendField(std::string &out, const char *key, const std::string &json)
{
    out += ",\"";
    out += key;
    out += "\":";
    out += json;
}

std::string optionalJson(const std::optional<std::string> &text) { return text ? jsonString(*text) : "null"; }

std::string cleanJson(const fs::path &input, const CleanReport &r)
{
    std::string out = "{\"file\":" + jsonString(pathToUtf8(input));
    appendField(out, "status", jsonString(cleanStatusName(r.status)));
    appendField(out, "format", jsonString(mediaFormatName(r.format)));
    appendField(out, "output", optionalJson(r.outputPath));
    appendField(out, "removed", findingsJson(r.removed()));
    appendField(out, "remaining", findingsJson(r.remaining()));
    std::string caveats = "[";
    for (CleanCaveat c : r.caveats) {
        if (caveats.size() > 1) caveats += ',';
        caveats += jsonString(cleanCaveatName(c));
    }
    caveats += ']';
    appendField(out, "caveats", caveats);
    appendField(out, "error", optionalJson(r.error));
    out += '}';
    return out;
}

void printFindings(const char *title, const std::vector<MetadataFinding> &findings)
{
    if (findings.empty()) return;
    std::cout << "  " << title << ":\n";
    for (const auto &f : findings) {
        std::cout << "    " << f.toString();
        if (f.byteCount > 0) std::cout << "  " << sizeLabel(f.byteCount);
        if (!f.sensitive) std::cout << "  (not sensitive)";
        std::cout << "\n";
        for (const auto &e : f.entries) std::cout << "      " << e.toString() << "\n";
    }
}

void printClean(const fs::path &input, const CleanReport &r)
{
    std::cout << pathToUtf8(input) << ": " << cleanStatusName(r.status) << " (" << mediaFormatName(r.format) << ")\n";
    if (r.outputPath) std::cout << "  output: " << *r.outputPath << "\n";
    printFindings("removed", r.removed());
    printFindings("remaining", r.remaining());
    if (!r.caveats.empty()) {
        std::cout << "  caveats:";
        for (CleanCaveat c : r.caveats) std::cout << " " << cleanCaveatName(c);
        std::cout << "\n";
    }
    if (r.error) std::cout << "  error: " << *r.error << "\n";
}

int runClean(const std::vector<std::string> &files, const std::string &outDir, bool json, const CleanOptions &options)
{
    if (!outDir.empty()) {
        std::error_code ec;
        fs::create_directories(utf8Path(outDir), ec);
        if (ec) {
            std::cerr << "blanqo: cannot create " << outDir << ": " << ec.message() << "\n";
            return 1;
        }
    }
    const CleanPipeline pipeline;
    bool allClean = true;
    if (json) std::cout << "[";
    for (size_t i = 0; i < files.size(); ++i) {
        const fs::path input = utf8Path(files[i]);
        fs::path folder = outDir.empty() ? input.parent_path() : utf8Path(outDir);
        if (folder.empty()) folder = ".";
        CleanReport report = pipeline.run(input, folder, options);
        settle(report, input, folder);
        allClean = allClean
                   && (report.status == CleanStatus::verifiedClean || report.status == CleanStatus::cleanedWithCaveats);
        if (json) {
            std::cout << (i ? "," : "") << cleanJson(input, report);
        } else {
            printClean(input, report);
        }
    }
    if (json) std::cout << "]\n";
    return allClean ? 0 : 1;
}

int runInspect(const std::string &file, bool json)
{
    const InspectionResult result = CleanPipeline().inspect(utf8Path(file));
    if (json) {
        std::string out = "{\"file\":" + jsonString(file);
        appendField(out, "format", jsonString(mediaFormatName(result.format)));
        appendField(out, "error", optionalJson(result.error));
        appendField(out, "findings", findingsJson(result.findings));
        out += "}\n";
        std::cout << out;
    } else {
        std::cout << file << " (" << mediaFormatName(result.format) << ")\n";
        printFindings("findings", result.findings);
        if (result.error) std::cout << "  error: " << *result.error << "\n";
    }
    return !result.error && result.format != MediaFormat::unknown ? 0 : 1;
}

// The arguments as UTF-8. Windows hands main() the ANSI code page, which loses most names, so
// the wide command line is read there instead.
std::vector<std::string> utf8Arguments(int argc, char **argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> out;
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i) {
        // An unpaired surrogate becomes U+FFFD instead of failing the whole command line.
        const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size_t(n > 0 ? n : 1), '\0');
        if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
        arg.pop_back();
        out.push_back(std::move(arg));
    }
    if (wide) LocalFree(wide);
    return out;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

}  // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // Names and values are printed as UTF-8.
    SetConsoleOutputCP(CP_UTF8);
#endif
    std::ios::sync_with_stdio(false);
#ifdef __GLIBC__
    // A batch reads and writes files of similar sizes one after another: keeping freed buffers in
    // the heap, instead of returning them to the system, saves faulting every page in again.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    const std::vector<std::string> args = utf8Arguments(argc, argv);
    if (args.size() < 2) return usage("missing command");
    const std::string command = args[1];
    std::vector<std::string> files;
    std::string outDir;
    bool json = false;
    bool outGiven = false;
    CleanOptions options = CleanOptions::cleaning();
    bool optionGiven = false;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--keep-chapter-titles") {
            options.keepChapterTitles = true;
            optionGiven = true;
        } else if (arg == "--out") {
            if (i + 1 >= args.size()) return usage("--out needs a folder");
            outDir = args[++i];
            outGiven = true;
            if (outDir.empty()) return usage("--out needs a folder");
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            return usage("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (command == "clean") {
        if (files.empty()) return usage("clean needs at least one file");
        return runClean(files, outDir, json, options);
    }
    if (command == "inspect") {
        if (outGiven) return usage("inspect takes no --out");
        if (optionGiven) return usage("inspect takes no cleaning option");
        if (files.size() != 1) return usage("inspect takes exactly one file");
        return runInspect(files[0], json);
    }
    return usage("unknown command " + command);
}
