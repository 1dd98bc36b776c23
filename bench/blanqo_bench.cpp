// Engine benchmarks on a photo-sized JPEG (4032 x 3024, 4:2:0, full metadata).
// The photo is made once with ImageMagick, cjpeg and exiftool, or taken from BLANQO_BENCH_PHOTO.
// Compare BM_CleanWithVerification with BM_CopyFile (the cost of cp) and BM_Rotate90 with
// `jpegtran -rotate 90 -perfect -optimize -copy none` (bench/compare_clean.sh runs it side by side).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "features/cleaner/data/clean_pipeline.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/formats/jpeg_handler.h"
#include "features/cleaner/data/formats/jpeg_rotation.h"
#include "features/cleaner/data/formats/jpeg_segments.h"
#include "features/cleaner/data/signature_scanner.h"

namespace fs = std::filesystem;
using namespace blanqo;

namespace {

// The folder is created on the first call and its path then kept for the whole run. The process id
// in the name keeps two runs started at the same time from writing over each other's files.
const fs::path &workDir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("blanqo-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The static's initialiser runs once, so the photo is prepared on the first call and later calls
// return the same path. A path from BLANQO_BENCH_PHOTO is used as given, and then none of the
// tools is started.
const fs::path &photo()
{
    static const fs::path path = [] {
        if (const char *given = std::getenv("BLANQO_BENCH_PHOTO")) return fs::path(given);
        const fs::path jpg = workDir() / "photo.jpg";
        const std::string q = "'" + jpg.string() + "'";
        // The fixed seed draws the same picture each time. `&&` runs exiftool only once cjpeg, the
        // last command of the pipe, has succeeded. The tags cover EXIF, GPS, XMP, IPTC and the
        // JPEG comment, so a clean has several kinds of metadata to deal with.
        const std::string cmd = "convert -seed 1 -size 4032x3024 plasma:fractal -depth 8 ppm:- | cjpeg -quality 90 -outfile " + q
                                + " && exiftool -q -overwrite_original -Make=Canon -Model=R5 -Software=Editor"
                                  " -DateTimeOriginal='2023:01:02 03:04:05' -GPSLatitude=18.9 -GPSLatitudeRef=S"
                                  " -GPSLongitude=47.5 -GPSLongitudeRef=E -XMP-dc:Creator=A -IPTC:By-line=A -Comment=c "
                                + q;
        // A missing tool also gives a non-zero status, so no benchmark goes on without its photo.
        if (std::system(cmd.c_str()) != 0) std::abort();
        return jpg;
    }();
    return path;
}

void BM_CopyFile(benchmark::State &state)
{
    const fs::path target = workDir() / "copy.jpg";
    for (auto _ : state) {
        fs::copy_file(photo(), target, fs::copy_options::overwrite_existing);
        // Removed inside the timed loop, so each iteration creates a new file.
        // BM_CleanWithVerification deletes its output in the loop too, which keeps the two times
        // comparable.
        fs::remove(target);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(photo())));
}
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond);

void BM_CleanWithVerification(benchmark::State &state)
{
    const fs::path out = workDir() / "out";
    fs::create_directories(out);
    const CleanPipeline pipeline;
    for (auto _ : state) {
        const CleanReport report = pipeline.run(photo(), out);
        if (report.status != CleanStatus::verifiedClean) state.SkipWithError("photo did not clean");
        fs::remove(*report.outputPath);
    }
    // Gives a rate on the input size: 10 iterations over a 3 MB photo count as 30 MB.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(photo())));
}
BENCHMARK(BM_CleanWithVerification)->Unit(benchmark::kMillisecond);

void BM_ProcessInMemory(benchmark::State &state)
{
    // Read before the loop, so the disk stays out of the measured time.
    const Bytes bytes = readFileBytes(photo());
    const JpegHandler handler;
    for (auto _ : state) {
        // A new sink for each iteration, so output does not pile up from one to the next.
        ByteSink out;
        benchmark::DoNotOptimize(handler.process(bytes, CleanOptions::inspection(), &out));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ProcessInMemory)->Unit(benchmark::kMillisecond);

// The two passes over every byte besides the file system's: the marker search that splits the
// segments and the raw signature search of the verification.
void BM_ScanPasses(benchmark::State &state)
{
    const Bytes bytes = readFileBytes(photo());
    for (auto _ : state) {
        benchmark::DoNotOptimize(splitJpegSegments(bytes));
        benchmark::DoNotOptimize(SignatureScanner::scan(bytes));
    }
    // The file's size is counted once although two passes read it, so the rate is that of both
    // together: 4 MB with passes of 1 ms and 3 ms shows as 1 GB/s.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ScanPasses)->Unit(benchmark::kMillisecond);

void BM_Rotate90(benchmark::State &state)
{
    const Bytes bytes = readFileBytes(photo());
    // Split outside the loop, so only the rotation itself is timed.
    const JpegLayout layout = splitJpegSegments(bytes);
    for (auto _ : state) {
        auto body = rotateJpegLossless(bytes, layout.segments, 6);
        // An empty result means the rotation was declined; the run is then reported as an error,
        // not as a very fast time.
        if (!body) state.SkipWithError("rotation declined");
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_Rotate90)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
