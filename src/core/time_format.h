#pragma once
#include <cstdint>
#include <string>

// "{0:D2}:{1:D2}" with the minutes and seconds parts of a span of whole seconds: 75 shows "01:15";
// whole hours are not shown (3675 shows "01:15" too). A negative span keeps the signs of its parts
// ("00:-05"), as a time span's parts do.
std::string FormatMinutesSeconds(std::int64_t totalSeconds);
