#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace tonvale {

// An exact rational number: offsets and durations in quarter notes.
// Always normalised (lowest terms, positive denominator). Arithmetic that would
// leave the 64-bit range throws tonvale::Error instead of wrapping.
class Rational {
public:
    constexpr Rational() = default;
    // Whole numbers, the commonest, are in lowest terms already.
    Rational(std::int64_t numerator, std::int64_t denominator = 1) {
        if (denominator == 1 && numerator != INT64_MIN) {
            num_ = numerator;
        } else {
            normalise(numerator, denominator);
        }
    }

    std::int64_t numerator() const { return num_; }
    std::int64_t denominator() const { return den_; }

    double to_double() const { return static_cast<double>(num_) / static_cast<double>(den_); }
    // "3" or "3/2".
    std::string to_string() const;
    // Parses "3", "-3" or "3/2" (any terms; the result is normalised). Throws Error.
    static Rational parse(std::string_view text);

    Rational operator-() const;
    friend Rational operator+(const Rational& a, const Rational& b);
    friend Rational operator-(const Rational& a, const Rational& b);
    friend Rational operator*(const Rational& a, const Rational& b);
    friend Rational operator/(const Rational& a, const Rational& b);
    Rational& operator+=(const Rational& other) { return *this = *this + other; }
    Rational& operator-=(const Rational& other) { return *this = *this - other; }

    friend bool operator==(const Rational& a, const Rational& b) = default;
    friend std::strong_ordering operator<=>(const Rational& a, const Rational& b);

private:
    void normalise(std::int64_t numerator, std::int64_t denominator);

    std::int64_t num_ = 0;
    std::int64_t den_ = 1;
};

// Exact order of times that compares their floating-point values first: rounding keeps
// order, so differing values decide at once and only equal ones need the exact test.
// Equal times (the common tie: one note ends where the next starts) are told apart from
// near-equal ones without the full comparison.
struct TimeLess {
    static bool less(double x, const Rational& a, double y, const Rational& b) {
        return x < y || (x == y && a != b && a < b);
    }
    bool operator()(const Rational& a, const Rational& b) const {
        return less(a.to_double(), a, b.to_double(), b);
    }
};

} // namespace tonvale
