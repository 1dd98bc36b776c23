/*
 * Runs an in-memory format over a file: the size check and the whole read come first, then the
 * subclass's `process`, which gets a sink for a cleaned copy and null for a scan.
 */
#include "features/cleaner/data/format_handler.h"

#include "features/cleaner/data/file_io.h"
#include "features/cleaner/data/format_error.h"

namespace blanqo {

void ByteFormatHandler::checkSize(const std::filesystem::path &input)
{
    if (fileLength(input) > kMaxFileBytes) {
        throw UnsupportedContent("File too large to clean safely in memory (limit 160 MB)");
    }
}

Bytes ByteFormatHandler::readChecked(const std::filesystem::path &input)
{
    checkSize(input);
    return readFileBytes(input);
}

HandlerResult ByteFormatHandler::sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                                          const CleanOptions &options) const
{
    const Bytes bytes = readChecked(input);
    ByteSink out;
    HandlerResult result = process(bytes, options, &out);
    // Writing starts only after `process` has returned, so a throw there leaves the output
    // untouched. `bytes` must still be alive here, because the sink may hold views into it.
    out.writeTo(output);
    return result;
}

HandlerResult ByteFormatHandler::scan(const std::filesystem::path &input, const CleanOptions &options) const
{
    const Bytes bytes = readChecked(input);
    return process(bytes, options, nullptr);
}

}  // namespace blanqo
