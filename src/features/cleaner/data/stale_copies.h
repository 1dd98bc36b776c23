#pragma once

#include <chrono>
#include <filesystem>

namespace blanqo {

// Deletes cleaned copies in `folder` whose name stamps them 24 hours or more before `now`;
// returns how many were deleted and never throws.
int purgeStaleCleanCopies(const std::filesystem::path &folder,
                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace blanqo
