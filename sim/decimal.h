// Decimal text of doubles computed from their exact binary value: ASCII
// digits and a "." whatever the C locale says, the same on every compiler
// and standard library (some lack the floating-point std::to_chars).
#pragma once

#include <string>

namespace sim {

// The value with exactly `decimals` digits after a ".", none when
// `decimals` is 0 or less, rounded half away from zero on the double's own
// value: 0.25 is an exact tie and gives 0.3, while 0.35 is stored just below
// its tie and gives 0.3. No exponent and no thousands separators, so large
// values are written out in full. A minus sign is written only when the
// text shows a value other than zero (-0.04 gives 0.0). NaN gives "nan",
// the infinities "inf" and "-inf".
std::string FormatFixed(double value, int decimals);

// The shortest fixed-point text equal to the double's exact value (10 gives
// "10", 0.5 gives "0.5", 0.1 gives its full 55 decimals), as a JSON number;
// "null" for NaN and the infinities, which JSON cannot write.
std::string ExactJsonNumber(double value);

}  // namespace sim
