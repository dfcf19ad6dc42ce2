#include "sim/decimal.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace sim {

namespace {

// Every double is a whole number of 2^-1074, so 1074 decimals write any of
// them exactly; further decimals are zeros.
constexpr int kExactDecimals = 1074;

// An unsigned integer of any size in 32-bit limbs, least significant first,
// with just what exact decimal conversion needs.
class BigUnsigned {
public:
    explicit BigUnsigned(std::uint64_t value) {
        for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
    }

    bool IsZero() const { return limbs_.empty(); }

    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        Trim();
    }

    void MultiplyByPowerOfTen(int exponent) {
        for (; exponent >= 9; exponent -= 9) MultiplyBy(1000000000u);
        for (; exponent > 0; --exponent) MultiplyBy(10u);
    }

    void ShiftLeft(unsigned bits) {
        if (IsZero()) return;
        limbs_.insert(limbs_.begin(), bits / 32, 0u);
        const unsigned shift = bits % 32;
        if (shift == 0) return;
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - shift);
            limb = (limb << shift) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }

    void ShiftRight(unsigned bits) {
        const std::size_t whole = bits / 32;
        if (whole >= limbs_.size()) {
            limbs_.clear();
            return;
        }
        limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
        const unsigned shift = bits % 32;
        if (shift != 0) {
            for (std::size_t i = 0; i < limbs_.size(); ++i) {
                const std::uint32_t high =
                    i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - shift) : 0;
                limbs_[i] = (limbs_[i] >> shift) | high;
            }
        }
        Trim();
    }

    void AddPowerOfTwo(unsigned bit) {
        const std::size_t index = bit / 32;
        if (limbs_.size() <= index) limbs_.resize(index + 1, 0u);
        std::uint64_t carry = std::uint64_t{1} << (bit % 32);
        for (std::size_t i = index; carry != 0; ++i) {
            if (i == limbs_.size()) limbs_.push_back(0u);
            const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
            limbs_[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
    }

    // Divides in place and returns the remainder.
    std::uint32_t DivideBy(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(remainder);
    }

    std::string ToDecimal() const {
        if (IsZero()) return "0";
        BigUnsigned rest = *this;
        std::string reversed;
        while (!rest.IsZero()) {
            std::uint32_t chunk = rest.DivideBy(1000000000u);
            for (int i = 0; i < 9 && (chunk != 0 || !rest.IsZero()); ++i, chunk /= 10) {
                reversed += static_cast<char>('0' + chunk % 10);
            }
        }
        return {reversed.rbegin(), reversed.rend()};
    }

private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// |value| = mantissa * 2^exponent with an odd mantissa (or zero).
struct BinaryValue {
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

BinaryValue Decompose(double value) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
    BinaryValue binary{static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
    if (binary.mantissa == 0) return {};
    while ((binary.mantissa & 1u) == 0) {
        binary.mantissa >>= 1;
        ++binary.exponent;
    }
    return binary;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (decimals < 0) decimals = 0;
    const int computed = decimals < kExactDecimals ? decimals : kExactDecimals;

    // The value in units of 10^-computed, rounded half up on the magnitude:
    // floor(m * 10^d / 2^k + 1/2) = floor((2 * m * 10^d + 2^k) / 2^(k + 1)).
    const BinaryValue binary = Decompose(value);
    BigUnsigned units(binary.mantissa);
    units.MultiplyByPowerOfTen(computed);
    if (binary.exponent >= 0) {
        units.ShiftLeft(static_cast<unsigned>(binary.exponent));
    } else {
        const auto k = static_cast<unsigned>(-binary.exponent);
        units.ShiftLeft(1);
        units.AddPowerOfTwo(k);
        units.ShiftRight(k + 1);
    }

    std::string text = units.ToDecimal();
    const auto fractionDigits = static_cast<std::size_t>(computed);
    if (text.size() <= fractionDigits) text.insert(0, fractionDigits + 1 - text.size(), '0');
    if (computed > 0) text.insert(text.size() - fractionDigits, 1, '.');
    text.append(static_cast<std::size_t>(decimals - computed), '0');
    if (std::signbit(value) && !units.IsZero()) text.insert(0, 1, '-');
    return text;
}

std::string ExactJsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    const BinaryValue binary = Decompose(value);
    return FormatFixed(value, binary.exponent < 0 ? -binary.exponent : 0);
}

}  // namespace sim
