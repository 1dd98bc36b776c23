#include "features/cleaner/data/date_text.h"

#include <cstdio>

namespace blanqo {

std::string dateTimeText(std::chrono::sys_days day, std::chrono::seconds timeOfDay)
{
    using namespace std::chrono;
    // chrono's years end at 32767, while media times reach far beyond; the calendar repeats
    // every 400 years, so the date is read in one cycle and the cycles are added to its year.
    constexpr int64_t kCycleDays = 146097;
    const int64_t count = day.time_since_epoch().count();
    int64_t cycles = count / kCycleDays;
    int64_t rest = count % kCycleDays;
    if (rest < 0) {
        rest += kCycleDays;
        --cycles;
    }
    const year_month_day date{sys_days{days{rest}}};
    const hh_mm_ss<seconds> time{timeOfDay};
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld",
                  static_cast<long long>(int(date.year())) + static_cast<long long>(cycles) * 400,
                  unsigned(date.month()), unsigned(date.day()), static_cast<long long>(time.hours().count()),
                  static_cast<long long>(time.minutes().count()), static_cast<long long>(time.seconds().count()));
    return buf;
}

}  // namespace blanqo
