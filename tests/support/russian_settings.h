// The regional settings of a Russian desktop: decimal comma, dd.MM.yyyy and
// a 24-hour clock with leading zero.
#pragma once

#include "sim/regional.h"

namespace sim::test_support {

inline RegionalSettings Russian() {
    RegionalSettings s;
    s.DecimalSeparator = ",";
    s.DateSeparator = ".";
    s.ShortDateFormat = "dd.MM.yyyy";
    s.TimeSeparator = ":";
    s.TimeLeadingZero = true;
    s.TwentyFourHour = true;
    return s;
}

}  // namespace sim::test_support
