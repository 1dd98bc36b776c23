#pragma once

#include <chrono>
#include <string>

namespace blanqo {

// "YYYY-MM-DD hh:mm:ss" (UTC) of a day and a time of day inside it, for any day the count can
// hold, years past 9999 included.
std::string dateTimeText(std::chrono::sys_days day, std::chrono::seconds timeOfDay);

}  // namespace blanqo
