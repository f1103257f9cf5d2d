#include "base/rational.hpp"

#include "base/error.hpp"

#include <charconv>
#include <numeric>

namespace tonvale {
namespace {

[[noreturn]] void overflow() {
    throw Error("time value out of range (too large or too finely divided)");
}

std::int64_t checked_mul(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) {
        overflow();
    }
    return r;
}

std::int64_t checked_add(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) {
        overflow();
    }
    return r;
}

std::int64_t checked_neg(std::int64_t a) {
    if (a == INT64_MIN) {
        overflow();
    }
    return -a;
}

// Adds a/b + c/d keeping intermediates as small as possible.
Rational add(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
    std::int64_t g = std::gcd(b, d);
    std::int64_t bg = b / g;
    std::int64_t dg = d / g;
    std::int64_t num = checked_add(checked_mul(a, dg), checked_mul(c, bg));
    std::int64_t den = checked_mul(b, dg);
    return Rational(num, den);
}

} // namespace

void Rational::normalise(std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) {
        throw Error("division by zero in a time value");
    }
    if (numerator == INT64_MIN || denominator == INT64_MIN) {
        overflow();
    }
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Most fractions come in lowest terms, and dividing costs more than the test.
    const std::int64_t g = std::gcd(numerator, denominator);
    num_ = g == 1 ? numerator : numerator / g;
    den_ = g == 1 ? denominator : denominator / g;
}

std::string Rational::to_string() const {
    if (den_ == 1) {
        return std::to_string(num_);
    }
    return std::to_string(num_) + "/" + std::to_string(den_);
}

Rational Rational::parse(std::string_view text) {
    auto parse_int = [&](std::string_view part) {
        std::int64_t value = 0;
        const char* first = part.data();
        const char* last = part.data() + part.size();
        if (!part.empty() && part.front() == '+') {
            ++first;
        }
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (part.empty() || ec != std::errc() || ptr != last) {
            throw Error("not a time value: \"" + std::string(text) + "\"");
        }
        return value;
    };
    auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        return Rational(parse_int(text));
    }
    std::int64_t den = parse_int(text.substr(slash + 1));
    if (den == 0) {
        throw Error("not a time value: \"" + std::string(text) + "\" (zero denominator)");
    }
    return Rational(parse_int(text.substr(0, slash)), den);
}

Rational Rational::operator-() const {
    Rational r;
    r.num_ = checked_neg(num_);
    r.den_ = den_;
    return r;
}

Rational operator+(const Rational& a, const Rational& b) {
    return add(a.num_, a.den_, b.num_, b.den_);
}

Rational operator-(const Rational& a, const Rational& b) {
    return add(a.num_, a.den_, checked_neg(b.num_), b.den_);
}

Rational operator*(const Rational& a, const Rational& b) {
    // Cross-cancel first so that products of already reduced terms stay small.
    std::int64_t g1 = std::gcd(a.num_, b.den_);
    std::int64_t g2 = std::gcd(b.num_, a.den_);
    if (g1 == 0) {
        g1 = 1;
    }
    if (g2 == 0) {
        g2 = 1;
    }
    return Rational(checked_mul(a.num_ / g1, b.num_ / g2), checked_mul(a.den_ / g2, b.den_ / g1));
}

Rational operator/(const Rational& a, const Rational& b) {
    if (b.num_ == 0) {
        throw Error("division by zero in a time value");
    }
    return a * Rational(b.den_, b.num_);
}

std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
    if (a.den_ == b.den_) {
        return a.num_ <=> b.num_;
    }
    // Compare a/b and c/d through 128-bit cross products: exact and cannot overflow.
    __int128 left = static_cast<__int128>(a.num_) * b.den_;
    __int128 right = static_cast<__int128>(b.num_) * a.den_;
    return left <=> right;
}

} // namespace tonvale
