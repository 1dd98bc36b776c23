// blanqo: the cleaner engine's batch interface.
//   blanqo clean FILE|FOLDER... [--out DIR] [--recursive] [-j N] [--json] [--keep-chapter-titles]
//                [--keep-color-profile] [--keep-dates] [--random-names]
//   blanqo inspect FILE [--json]
// A folder gives its files (with --recursive, its whole tree, rebuilt under --out). Exit status: 0
// when every file is verified clean or cleaned with caveats (inspect: read without error), 1
// otherwise, 2 on usage errors.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/domain/json_text.h"

namespace fs = std::filesystem;
using namespace blanqo;

namespace {

constexpr const char *kUsage =
    "usage: blanqo clean FILE|FOLDER... [--out DIR] [--recursive] [-j N] [--json] [--keep-chapter-titles]\n"
    "                    [--keep-color-profile] [--keep-dates] [--random-names]\n"
    "       blanqo inspect FILE [--json]\n";

// How the copies are named and stamped, beside what the engine keeps in them.
struct CopyRules {
    bool randomNames = false;
    bool keepDates = false;
};

// One file of the batch and the folder its copy goes to.
struct Job {
    fs::path input;
    fs::path folder;
};

int usage(const std::string &problem)
{
    std::cerr << "blanqo: " << problem << "\n" << kUsage;
    return 2;
}

// Gives the copy the name DIR/base + "_clean" + ext, or "base_clean (n).ext" when taken, or a
// random name, never replacing a file. A hard link claims a free name and moves the copy in one
// step; replacing a placeholder by rename instead would make ext4 flush the copy to disk at once,
// so that is only the fallback for file systems without links.
fs::path moveToCleanName(const fs::path &folder, const fs::path &input, const fs::path &copy, bool randomName)
{
    const std::string base = pathToUtf8(input.stem()) + "_clean";
    const std::string ext = pathToUtf8(copy.extension());
    for (int n = 0; n < 2000; ++n) {
        const std::string name = randomName ? randomCopyStem() + ext
                                 : n == 0   ? base + ext
                                            : base + " (" + std::to_string(n) + ")" + ext;
        const fs::path candidate = folder / utf8Path(name);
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
void settle(CleanReport &report, const fs::path &input, const fs::path &folder, const CopyRules &rules)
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
        const fs::path settled = moveToCleanName(folder, input, copy, rules.randomNames);
        report.outputPath = pathToUtf8(settled);
        if (rules.keepDates) copyModificationTime(input, settled);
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
    appendField(out, "kept", findingsJson(r.kept()));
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
    printFindings("kept", r.kept());
    if (!r.caveats.empty()) {
        std::cout << "  caveats:";
        for (CleanCaveat c : r.caveats) std::cout << " " << cleanCaveatName(c);
        std::cout << "\n";
    }
    if (r.error) std::cout << "  error: " << *r.error << "\n";
}

bool isTerminal(FILE *stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool isInside(const fs::path &path, const fs::path &folder)
{
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

// The files named on the command line, folders opened (their subfolders too when recursive), each
// with the folder its copy goes to: the input's own, or under --out the same place in the tree.
std::vector<Job> collectJobs(const std::vector<std::string> &args, const std::string &outDir, bool recursive)
{
    std::vector<Job> jobs;
    const fs::path out = outDir.empty() ? fs::path() : utf8Path(outDir);
    std::error_code ec;
    const fs::path outAbsolute = out.empty() ? fs::path() : fs::weakly_canonical(fs::absolute(out), ec);
    for (const std::string &arg : args) {
        const fs::path input = utf8Path(arg);
        if (!fs::is_directory(input, ec)) {
            fs::path folder = out.empty() ? input.parent_path() : out;
            jobs.push_back({input, folder.empty() ? fs::path(".") : folder});
            continue;
        }
        std::vector<fs::path> files;
        const auto add = [&](const fs::directory_entry &e) {
            std::error_code entryError;
            if (!e.is_regular_file(entryError)) return;
            // Copies written into the tree being cleaned are not cleaned again.
            if (!outAbsolute.empty() && isInside(fs::weakly_canonical(fs::absolute(e.path()), entryError), outAbsolute)) return;
            files.push_back(e.path());
        };
        if (recursive) {
            for (const auto &e : fs::recursive_directory_iterator(input, fs::directory_options::skip_permission_denied)) add(e);
        } else {
            for (const auto &e : fs::directory_iterator(input)) add(e);
        }
        std::sort(files.begin(), files.end());
        for (const fs::path &file : files) {
            const fs::path folder = out.empty() ? file.parent_path() : (out / file.parent_path().lexically_relative(input)).lexically_normal();
            jobs.push_back({file, folder});
        }
    }
    return jobs;
}

// "[n/m] name" rewritten in place on a terminal; nothing when the stream is a file or a pipe.
class ProgressLine {
public:
    explicit ProgressLine(size_t total) : total_(total), shown_(isTerminal(stderr)) {}
    void show(size_t done, const fs::path &file)
    {
        if (!shown_) return;
        std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", done, total_, pathToUtf8(file.filename()).c_str());
        std::fflush(stderr);
    }
    void clear()
    {
        if (!shown_) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }

private:
    size_t total_;
    bool shown_;
};

// Cleans the jobs on `workers` threads; reports are settled and printed in the jobs' order, so
// names taken by two copies and the output are the same whatever the number of workers.
int runClean(const std::vector<Job> &jobs, unsigned workers, bool json, const CleanOptions &options, const CopyRules &rules)
{
    for (const Job &job : jobs) {
        std::error_code ec;
        fs::create_directories(job.folder, ec);
        if (ec) {
            std::cerr << "blanqo: cannot create " << pathToUtf8(job.folder) << ": " << ec.message() << "\n";
            return 1;
        }
    }
    const CleanPipeline pipeline;
    std::vector<std::optional<CleanReport>> reports(jobs.size());
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            CleanReport report = pipeline.run(jobs[i].input, jobs[i].folder, options);
            const std::lock_guard lock(mutex);
            reports[i] = std::move(report);
            ready.notify_all();
        }
    };
    std::vector<std::thread> threads;
    const size_t count = std::min<size_t>(std::max(workers, 1u), std::max<size_t>(jobs.size(), 1));
    for (size_t t = 0; t < count; ++t) threads.emplace_back(work);

    ProgressLine progress(jobs.size());
    bool allClean = true;
    if (json) std::cout << "[";
    for (size_t i = 0; i < jobs.size(); ++i) {
        CleanReport report;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return reports[i].has_value(); });
            report = std::move(*reports[i]);
            reports[i].reset();
        }
        settle(report, jobs[i].input, jobs[i].folder, rules);
        allClean = allClean
                   && (report.status == CleanStatus::verifiedClean || report.status == CleanStatus::cleanedWithCaveats);
        progress.clear();
        if (json) {
            std::cout << (i ? "," : "") << cleanJson(jobs[i].input, report);
        } else {
            printClean(jobs[i].input, report);
            std::cout.flush();
        }
        progress.show(i + 1, jobs[i].input);
    }
    for (std::thread &t : threads) t.join();
    progress.clear();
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
    bool recursive = false;
    CopyRules rules;
    unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--keep-chapter-titles") {
            options.keepChapterTitles = true;
            optionGiven = true;
        } else if (arg == "--keep-color-profile") {
            options.keepColorProfile = true;
            optionGiven = true;
        } else if (arg == "--keep-dates") {
            rules.keepDates = true;
            optionGiven = true;
        } else if (arg == "--random-names") {
            rules.randomNames = true;
            optionGiven = true;
        } else if (arg == "--recursive") {
            recursive = true;
            optionGiven = true;
        } else if (arg == "-j" || (arg.size() > 2 && arg.compare(0, 2, "-j") == 0)) {
            const std::string value = arg.size() > 2 ? arg.substr(2) : (i + 1 < args.size() ? args[++i] : "");
            const bool digits = !value.empty() && value.size() <= 4
                                && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits || std::stoi(value) < 1) return usage("-j needs a number of files from 1");
            workers = unsigned(std::stoi(value));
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
        if (!outDir.empty()) {
            std::error_code ec;
            fs::create_directories(utf8Path(outDir), ec);
            if (ec) {
                std::cerr << "blanqo: cannot create " << outDir << ": " << ec.message() << "\n";
                return 1;
            }
        }
        std::vector<Job> jobs;
        try {
            jobs = collectJobs(files, outDir, recursive);
        } catch (const fs::filesystem_error &e) {
            std::cerr << "blanqo: " << e.what() << "\n";
            return 1;
        }
        return runClean(jobs, workers, json, options, rules);
    }
    if (command == "inspect") {
        if (outGiven) return usage("inspect takes no --out");
        if (optionGiven) return usage("inspect takes no cleaning option");
        if (files.size() != 1) return usage("inspect takes exactly one file");
        return runInspect(files[0], json);
    }
    return usage("unknown command " + command);
}
