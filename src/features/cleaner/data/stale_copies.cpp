/*
 * Walks one folder without descending into subfolders and deletes regular files whose name ends in
 * a _clean_ stamp old enough to expire. Age comes from the name alone, never from file times.
 */
#include "features/cleaner/data/stale_copies.h"

#include "features/cleaner/data/file_io.h"

#include <regex>
#include <string>
#include <system_error>

namespace blanqo {

namespace fs = std::filesystem;

int purgeStaleCleanCopies(const fs::path &folder, std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    // The stamp is in microseconds since the epoch; 16 digits fit in int64_t, so stoll cannot
    // overflow.
    static const std::regex kPattern("^.+_clean_(\\d{16})\\.[A-Za-z0-9]{1,8}$");
    int count = 0;
    try {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return 0;
        const int64_t cutoff = duration_cast<microseconds>(now.time_since_epoch()).count() - 24LL * 3600 * 1000000;
        for (fs::directory_iterator it(folder), end; it != end; it.increment(ec)) {
            if (ec) break;
            std::error_code statEc;
            // is_regular_file follows links, so links need their own test to be left alone.
            if (!it->is_regular_file(statEc) || it->is_symlink(statEc)) continue;
            const std::string name = pathToUtf8(it->path().filename());
            std::smatch match;
            if (!std::regex_match(name, match, kPattern)) continue;
            const int64_t stamp = std::stoll(match[1].str());
            if (stamp > cutoff) continue;
            std::error_code removeEc;
            if (fs::remove(it->path(), removeEc)) ++count;
        }
    } catch (...) {
        // Listing errors end the walk with what was counted so far.
    }
    return count;
}

}  // namespace blanqo
