/*
 * Turns an input file into a cleaned copy in a folder and then judges that copy by reading it
 * back. A run detects the format, looks up its handler, reserves an output file, lets the handler
 * write into it, and scans the result with the same options, so the reported status rests on what
 * the copy holds. Inspection takes the same detection and scanning path but creates no file. Both
 * turn exceptions into a result, and a run that fails removes the copy it had reserved. The
 * handlers are shared static objects reached through a table indexed by format.
 */
#include "features/cleaner/data/clean_pipeline.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <system_error>

#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/format_detector.h"
#include "features/cleaner/data/format_error.h"
#include "features/cleaner/data/formats/iso/iso_bmff_handler.h"
#include "features/cleaner/data/formats/jpeg_handler.h"
#include "features/cleaner/data/formats/avi_handler.h"
#include "features/cleaner/data/formats/gif_handler.h"
#include "features/cleaner/data/formats/matroska_handler.h"
#include "features/cleaner/data/formats/pdf/pdf_handler.h"
#include "features/cleaner/data/formats/png_handler.h"
#include "features/cleaner/data/formats/tiff_handler.h"
#include "features/cleaner/data/formats/webp_handler.h"
#include "features/cleaner/data/formats/zip/zip_document_handler.h"
#include "features/cleaner/data/signature_scanner.h"
#include "features/cleaner/data/formats/audio/flac_handler.h"
#include "features/cleaner/data/formats/audio/mp3_handler.h"
#include "features/cleaner/data/formats/audio/ogg_handler.h"
#include "features/cleaner/data/formats/audio/wav_handler.h"

namespace blanqo {

namespace fs = std::filesystem;

namespace {

// An empty path means that no file had been reserved yet. The error_code overload keeps a failed
// removal from throwing, which matters because this is called from inside the catch blocks of run.
void discard(const fs::path &output)
{
    if (output.empty()) return;
    std::error_code ec;
    fs::remove(output, ec);
}

// Leaves outputPath unset, since the callers have just discarded the copy.
CleanReport errorReport(CleanStatus status, MediaFormat format, std::string message)
{
    CleanReport report;
    report.status = status;
    report.format = format;
    report.error = std::move(message);
    return report;
}

}  // namespace

const HandlerTable &HandlerTable::standard()
{
    // The table stores bare pointers, so the handlers are statics that live as long as it does. A
    // format that is not set below keeps its null entry, which _handler turns into
    // UnsupportedContent.
    static const JpegHandler jpeg;
    static const IsoBmffHandler isoVideo(false);
    static const IsoBmffHandler heif(true);
    static const PngHandler png;
    static const GifHandler gif;
    static const WebpHandler webp;
    static const TiffHandler tiff;
    static const MatroskaHandler matroska;
    static const AviHandler avi;
    static const PdfHandler pdf;
    static const ZipDocumentHandler zipDocument;
    static const Mp3Handler mp3;
    static const FlacHandler flac;
    static const OggHandler ogg;
    static const WavHandler wav;
    static const HandlerTable table = [] {
        HandlerTable t;
        t.set(MediaFormat::jpeg, &jpeg);
        t.set(MediaFormat::isoVideo, &isoVideo);
        t.set(MediaFormat::heif, &heif);
        t.set(MediaFormat::png, &png);
        t.set(MediaFormat::gif, &gif);
        t.set(MediaFormat::webp, &webp);
        t.set(MediaFormat::tiff, &tiff);
        t.set(MediaFormat::matroska, &matroska);
        t.set(MediaFormat::avi, &avi);
        t.set(MediaFormat::pdf, &pdf);
        // The three ZIP-based formats share one handler object.
        t.set(MediaFormat::officeDocument, &zipDocument);
        t.set(MediaFormat::openDocument, &zipDocument);
        t.set(MediaFormat::epub, &zipDocument);
        t.set(MediaFormat::mp3, &mp3);
        t.set(MediaFormat::flac, &flac);
        t.set(MediaFormat::ogg, &ogg);
        t.set(MediaFormat::wav, &wav);
        return t;
    }();
    return table;
}

// For these formats a SignatureScanner pass over the raw bytes of the whole file supplements the
// handler's own findings. Other formats rely on the handler alone, so no whole-file read is made
// for the scan.
bool CleanPipeline::isSignatureChecked(MediaFormat format)
{
    switch (format) {
    case MediaFormat::jpeg:
    case MediaFormat::png:
    case MediaFormat::webp:
    case MediaFormat::gif:
    case MediaFormat::heif:
    case MediaFormat::pdf:
    case MediaFormat::tiff:
        return true;
    default:
        return false;
    }
}

void mergeSignatureFindings(std::vector<MetadataFinding> &findings, const std::vector<MetadataFinding> &signatures)
{
    for (const auto &sig : signatures) {
        // The search runs over the growing list, so a sensitive signature also covers later ones
        // of its category: with findings {A} and signatures {A, B, B}, all sensitive, only one B
        // is added. A finding that is not sensitive covers nothing.
        const bool covered = std::any_of(findings.begin(), findings.end(), [&](const MetadataFinding &f) {
            return f.sensitive && f.category == sig.category;
        });
        if (!covered) findings.push_back(sig);
    }
}

const FormatHandler &CleanPipeline::_handler(MediaFormat format) const
{
    const FormatHandler *handler = handlers_.handlerFor(format);
    if (!handler) throw UnsupportedContent("Cleaning this format is not available yet");
    return *handler;
}

std::vector<MetadataFinding> CleanPipeline::_verify(const FormatHandler &handler, MediaFormat format,
                                                    const fs::path &copy, const CleanOptions &options) const
{
    // An in-memory handler re-reads the copy once and both checks share those bytes.
    if (const auto *byteHandler = dynamic_cast<const ByteFormatHandler *>(&handler)) {
        const Bytes bytes = ByteFormatHandler::readChecked(copy);
        std::vector<MetadataFinding> residual = byteHandler->process(bytes, options, nullptr).findings;
        if (isSignatureChecked(format)) mergeSignatureFindings(residual, SignatureScanner::scan(bytes));
        return residual;
    }
    // Other handlers scan the copy by path, and the file is loaded whole only if its format also
    // needs the signature pass.
    std::vector<MetadataFinding> residual = handler.scan(copy, options).findings;
    if (isSignatureChecked(format)) mergeSignatureFindings(residual, SignatureScanner::scan(readFileBytes(copy)));
    return residual;
}

CleanReport CleanPipeline::run(const fs::path &path, const fs::path &folder, const CleanOptions &options) const
{
    // Declared outside the try block so that the catch blocks can report the format reached and
    // remove the copy.
    MediaFormat format = MediaFormat::unknown;
    fs::path output;
    try {
        format = FormatDetector::detect(path);
        if (format == MediaFormat::unknown) {
            CleanReport report;
            report.status = CleanStatus::unsupported;
            return report;
        }
        const FormatHandler &handler = _handler(format);
        // Assigned only after a handler was found and the file was created; an earlier failure
        // leaves the path empty and discard does nothing.
        output = reserveCleanedCopy(folder, path, format, nowMicros());
        HandlerResult result = handler.sanitize(path, output, options);
        std::vector<MetadataFinding> residual = _verify(handler, format, output, options);

        CleanReport report;
        // Only sensitive leftovers count against the copy; the others are still listed in the
        // report's residual.
        const bool dirty = std::any_of(residual.begin(), residual.end(), [](const auto &f) { return f.sensitive; });
        // Leftovers outrank caveats: a copy with both is residualFound. That copy is kept and its
        // path reported, unlike one whose run threw.
        report.status = dirty                    ? CleanStatus::residualFound
                        : result.caveats.empty() ? CleanStatus::verifiedClean
                                                 : CleanStatus::cleanedWithCaveats;
        report.format = format;
        report.outputPath = pathToUtf8(output);
        report.findings = std::move(result.findings);
        report.residual = std::move(residual);
        report.caveats = std::move(result.caveats);
        return report;
    } catch (const UnsupportedContent &e) {
        // Caught ahead of the general case so that refused content is reported as unsupported
        // rather than failed.
        discard(output);
        return errorReport(CleanStatus::unsupported, format, e.what());
    } catch (const std::exception &e) {
        discard(output);
        return errorReport(CleanStatus::failed, format, e.what());
    } catch (...) {
        discard(output);
        return errorReport(CleanStatus::failed, format, "Unknown error");
    }
}

InspectionResult CleanPipeline::inspect(const fs::path &path) const
{
    InspectionResult result;
    try {
        result.format = FormatDetector::detect(path);
        // An unknown format returns with no findings and no error text.
        if (result.format == MediaFormat::unknown) return result;
        const FormatHandler &handler = _handler(result.format);
        const CleanOptions options = CleanOptions::inspection();
        if (const auto *byteHandler = dynamic_cast<const ByteFormatHandler *>(&handler)) {
            const Bytes bytes = ByteFormatHandler::readChecked(path);
            result.findings = byteHandler->process(bytes, options, nullptr).findings;
            if (isSignatureChecked(result.format)) mergeSignatureFindings(result.findings, SignatureScanner::scan(bytes));
        } else {
            result.findings = handler.scan(path, options).findings;
            if (isSignatureChecked(result.format)) {
                mergeSignatureFindings(result.findings, SignatureScanner::scan(readFileBytes(path)));
            }
        }
    } catch (const std::exception &e) {
        // Drops findings gathered before the failure, so a partial list is never taken for a full
        // result. The detected format stays.
        result.findings.clear();
        result.error = e.what();
    } catch (...) {
        result.findings.clear();
        result.error = "Unknown error";
    }
    return result;
}

std::string cleanedCopyExtension(const fs::path &input, MediaFormat format)
{
    switch (format) {
    case MediaFormat::jpeg: return ".jpg";
    case MediaFormat::png: return ".png";
    case MediaFormat::webp: return ".webp";
    case MediaFormat::gif: return ".gif";
    case MediaFormat::pdf: return ".pdf";
    default: return pathToUtf8(input.extension());
    }
}

std::string cleanedCopyName(const fs::path &input, MediaFormat format, int64_t micros)
{
    // For photo.jpeg detected as JPEG and the stamp 1700 this gives photo_clean_1700.jpg.
    return pathToUtf8(input.stem()) + "_clean_" + std::to_string(micros) + cleanedCopyExtension(input, format);
}

fs::path reserveCleanedCopy(const fs::path &folder, const fs::path &input, MediaFormat format, int64_t micros)
{
    constexpr int kAttempts = 1000;
    for (int i = 0; i < kAttempts; ++i) {
        // Each refused name moves the stamp on by one, so a start of 1700 tries 1700 to 2699
        // before giving up. The returned file already exists, and the caller has to remove it if
        // cleaning fails.
        fs::path candidate = folder / utf8Path(cleanedCopyName(input, format, micros + i));
        if (createFileExclusive(candidate)) return candidate;
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists),
                            "Cannot create a cleaned copy in " + pathToUtf8(folder));
}

int64_t nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::string randomCopyStem()
{
    static std::mutex mutex;
    // Initialisation of a static is thread-safe in C++, but drawing from the generator changes its
    // state, hence the mutex. The seed puts one device value in the high 32 bits, another in the
    // low ones, and mixes in the clock.
    static std::mt19937_64 generator{[] {
        std::random_device device;
        return (uint64_t(device()) << 32) ^ device() ^ uint64_t(nowMicros());
    }()};
    uint64_t value = 0;
    {
        const std::lock_guard lock(mutex);
        value = generator();
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Takes four bits per digit, lowest first, so 0x1A starts with "a1". Sixteen digits use up
    // exactly the 64 bits, and the largest shift is 60.
    for (size_t i = 0; i < out.size(); ++i) out[i] = kDigits[(value >> (4 * i)) & 0xF];
    return out;
}

}  // namespace blanqo
