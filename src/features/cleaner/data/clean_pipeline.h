#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "features/cleaner/data/format_handler.h"
#include "features/cleaner/domain/clean_report.h"
#include "features/cleaner/domain/media_format.h"

namespace blanqo {

// The dispatch table from a detected format to its handler; a format without a handler is refused.
class HandlerTable {
public:
    const FormatHandler *handlerFor(MediaFormat format) const { return handlers_[size_t(format)]; }
    HandlerTable &set(MediaFormat format, const FormatHandler *handler)
    {
        handlers_[size_t(format)] = handler;
        return *this;
    }
    // Every handler the engine has, as constant singletons.
    static const HandlerTable &standard();

private:
    std::array<const FormatHandler *, size_t(MediaFormat::unknown) + 1> handlers_{};
};

class CleanPipeline {
public:
    explicit CleanPipeline(const HandlerTable &handlers = HandlerTable::standard()) : handlers_(handlers) {}

    // Writes a cleaned copy into `folder`, verifies it and reports; never throws for problems of the file.
    // The copy is verified with the options it was cleaned with, so what the user chose to keep is
    // reported as kept rather than as a leak.
    CleanReport run(const std::filesystem::path &path, const std::filesystem::path &folder,
                    const CleanOptions &options = CleanOptions::cleaning()) const;
    InspectionResult inspect(const std::filesystem::path &path) const;

    static bool isSignatureChecked(MediaFormat format);

private:
    const FormatHandler &_handler(MediaFormat format) const;
    std::vector<MetadataFinding> _verify(const FormatHandler &handler, MediaFormat format,
                                         const std::filesystem::path &copy, const CleanOptions &options) const;

    const HandlerTable &handlers_;
};

// "_clean_" + the stamp + the extension that the format's copy carries.
std::string cleanedCopyName(const std::filesystem::path &input, MediaFormat format, int64_t micros);
// The input's own extension for formats without a fixed one (with its dot, possibly empty).
std::string cleanedCopyExtension(const std::filesystem::path &input, MediaFormat format);
// Creates the copy's file exclusively so that two runs started in the same microsecond never share it.
std::filesystem::path reserveCleanedCopy(const std::filesystem::path &folder, const std::filesystem::path &input,
                                         MediaFormat format, int64_t micros);
int64_t nowMicros();
// Sixteen random hexadecimal digits: a copy's name that tells nothing of the original's.
std::string randomCopyStem();

// Appends each signature finding unless a sensitive finding of its category is already listed.
void mergeSignatureFindings(std::vector<MetadataFinding> &findings, const std::vector<MetadataFinding> &signatures);

}  // namespace blanqo
