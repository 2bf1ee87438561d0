// The local date and time as the platform reads it, and its MS-DOS file-date form; tests set
// the clock so that time stamps in written files are known.
#pragma once

#include <cstdint>
#include <optional>

namespace lectara {

// A calendar date and time of day (local time; milliseconds 0 to 999).
struct TDateTime {
  uint16_t Year = 1980, Month = 1, Day = 1;
  uint16_t Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  bool operator==(const TDateTime&) const = default;
};

// The local date and time now, or the clock set by SetNowOverride.
TDateTime Now();
// Makes Now answer Value until reset with std::nullopt.
void SetNowOverride(std::optional<TDateTime> Value);
// The MS-DOS file date: the time (2-second steps) in the low 16 bits, the date (years from
// 1980) in the high 16 bits. A date the system cannot convert (before 1980, after 2107, or
// invalid) gives 0.
uint32_t DateTimeToFileDate(const TDateTime& Value);

}  // namespace lectara
