#include "formats/internal/romantext_metre.hpp"

#include "base/input_limits.hpp"
#include "base/text.hpp"
#include "formats/internal/romantext_text.hpp"

#include <cctype>
#include <cstdint>
#include <string>

namespace tonvale::romantext {
namespace {

// Digits at the front of `text` as a number no larger than `limit`, taken off it.
std::optional<std::int64_t> take_digits(std::string_view& text, std::int64_t limit,
                                        std::size_t* count = nullptr) {
    std::int64_t value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        value = value * 10 + (text[digits] - '0');
        if (value > limit) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    if (count != nullptr) {
        *count = digits;
    }
    return value;
}

} // namespace

std::optional<RomanMetre> read_metre(std::string_view value) {
    std::string_view text = trimmed_unicode_space(value);
    enum class Pace { usual, slow, fast } pace = Pace::usual;
    for (const auto& [word, kind] : {std::pair{std::string_view("slow"), Pace::slow},
                                     std::pair{std::string_view("fast"), Pace::fast}}) {
        if (starts_with_ignoring_case(text, word)) {
            pace = kind;
            text = trimmed_unicode_space(text.substr(word.size()));
        }
    }
    RomanMetre metre;
    metre.text = std::string(text);
    if (text == "C" || text == "C|") {
        metre.numerator = text == "C" ? 4 : 2;
        metre.denominator = text == "C" ? 4 : 2;
    } else {
        std::string_view rest(text);
        const auto numerator = take_digits(rest, input_limits::MAX_TIME_SIGNATURE_NUMERATOR);
        if (!numerator || !rest.starts_with("/")) {
            return std::nullopt;
        }
        rest.remove_prefix(1);
        const auto denominator = take_digits(rest, input_limits::MAX_TIME_SIGNATURE_DENOMINATOR);
        if (!denominator || !rest.empty() || *numerator == 0 || *denominator == 0) {
            return std::nullopt;
        }
        metre.numerator = static_cast<int>(*numerator);
        metre.denominator = static_cast<int>(*denominator);
    }
    const bool divisible = metre.numerator % 3 == 0;
    const bool compound = pace == Pace::fast ? divisible
                                             : pace == Pace::usual && divisible &&
                                                   (metre.numerator > 3 || metre.denominator >= 8);
    metre.beats = compound ? metre.numerator / 3 : metre.numerator;
    metre.beat_length = Rational(compound ? 12 : 4, metre.denominator);
    if (pace != Pace::usual) {
        metre.text = std::string(pace == Pace::slow ? "slow " : "fast ") + metre.text;
    }
    return metre;
}

std::optional<Rational> read_beat(std::string_view token) {
    if (!token.starts_with("b")) {
        return std::nullopt;
    }
    token.remove_prefix(1);
    // No bar has more beats than a time signature's largest numerator.
    const auto whole = take_digits(token, input_limits::MAX_TIME_SIGNATURE_NUMERATOR);
    if (!whole) {
        return std::nullopt;
    }
    Rational beat(*whole);
    if (token.empty()) {
        return beat;
    }
    if (!token.starts_with(".")) {
        return std::nullopt;
    }
    token.remove_prefix(1);
    // Nine places at most, leading zeros included, so that their scale stays a number.
    constexpr std::int64_t MAX_DECIMALS = 999'999'999;
    constexpr std::size_t MAX_PLACES = 9;
    std::size_t places = 0;
    const auto decimals = take_digits(token, MAX_DECIMALS, &places);
    if (!decimals || !token.empty() || places > MAX_PLACES) {
        return std::nullopt;
    }
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < places; ++i) {
        scale *= 10;
    }
    // Decimals within a last place of a twelfth are that twelfth, written short.
    if (places >= 2) {
        for (std::int64_t twelfths = 0; twelfths <= 12; ++twelfths) {
            const std::int64_t gap = twelfths * scale - 12 * *decimals;
            if (gap > -12 && gap < 12) {
                return beat + Rational(twelfths, 12);
            }
        }
    }
    return beat + Rational(*decimals, scale);
}

Rational beat_offset(const RomanMetre& metre, const Rational& beat) {
    return (beat - Rational(1)) * metre.beat_length;
}

} // namespace tonvale::romantext
