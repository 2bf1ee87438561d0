// The local date and time, and its MS-DOS file-date form, through the system's conversions.
#include "platform/SysUtils.DateTime.h"

#include "platform/Win32.h"

namespace lectara {

namespace {
// Reads the clock, or the value held here while one is set, and packs a date and time into the
// MS-DOS form; the override is plain shared state without a lock.
std::optional<TDateTime> NowOverride;
}

TDateTime Now() {
  if (NowOverride) return *NowOverride;
  SYSTEMTIME st{};
  ::GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

void SetNowOverride(std::optional<TDateTime> Value) { NowOverride = Value; }

uint32_t DateTimeToFileDate(const TDateTime& Value) {
  SYSTEMTIME st{};
  st.wYear = Value.Year;
  st.wMonth = Value.Month;
  st.wDay = Value.Day;
  st.wHour = Value.Hour;
  st.wMinute = Value.Minute;
  st.wSecond = Value.Second;
  st.wMilliseconds = Value.MilliSecond;
  FILETIME ft{};
  WORD date = 0, time = 0;
  // Neither call applies a time zone, so the local fields come through unshifted.
  if (!::SystemTimeToFileTime(&st, &ft) || !::FileTimeToDosDateTime(&ft, &date, &time)) return 0;
  // 1980-01-01 at midnight has date word 0x0021 and time word 0, giving 0x00210000.
  return (uint32_t(date) << 16) | time;
}

}  // namespace lectara
