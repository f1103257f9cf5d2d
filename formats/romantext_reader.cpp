#include "base/bounded_file.hpp"
#include "base/error.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "formats/internal/roman_numeral.hpp"
#include "formats/internal/romantext_metre.hpp"
#include "formats/internal/romantext_text.hpp"
#include "formats/romantext.hpp"

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tonvale {
namespace {

using romantext::beat_offset;
using romantext::read_beat;
using romantext::read_key;
using romantext::read_metre;
using romantext::read_numeral;
using romantext::starts_with_ignoring_case;
using romantext::tokens_of;

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// A header's name, in any mix of cases.
bool is_header(std::string_view name, std::string_view lower) {
    return name.size() == lower.size() && starts_with_ignoring_case(name, lower);
}

[[noreturn]] void fail(std::size_t line, const std::string& message) {
    throw Error("line " + std::to_string(line) + ": " + message);
}

std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A measure label: "m12", "m12a" (an ending), "m5-8" (a range, in copies), "m5var1" (an
// alternative reading).
struct Label {
    int first = 0;
    std::string ending;
    std::optional<int> last;
    bool variant = false;
};

std::optional<int> take_number(std::string_view& text) {
    long long value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        value = value * 10 + (text[digits] - '0');
        if (value > input_limits::MAX_ANALYSIS_NUMBER) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return static_cast<int>(value);
}

std::optional<Label> read_label(std::string_view text) {
    if (!text.starts_with("m")) {
        return std::nullopt;
    }
    text.remove_prefix(1);
    Label label;
    const std::optional<int> first = take_number(text);
    if (!first) {
        return std::nullopt;
    }
    label.first = *first;
    if (text.starts_with("var")) {
        text.remove_prefix(3);
        label.variant = true;
        return take_number(text) && text.empty() ? std::optional(label) : std::nullopt;
    }
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') {
        label.ending = std::string(1, text.front());
        text.remove_prefix(1);
    }
    if (text.starts_with("-") && label.ending.empty()) {
        text.remove_prefix(1);
        label.last = take_number(text);
        if (!label.last) {
            return std::nullopt;
        }
    }
    return text.empty() ? std::optional(label) : std::nullopt;
}

bool is_bar_mark(std::string_view token) {
    return token.find_first_not_of("|:") == std::string_view::npos &&
           token.find('|') != std::string_view::npos;
}

class Reader {
public:
    void read_line(std::string_view text, std::size_t line) {
        if (text.size() > MAX_ANALYSIS_LINE_BYTES) {
            fail(line,
                 "the line is longer than " + std::to_string(MAX_ANALYSIS_LINE_BYTES) + " bytes");
        }
        if (!is_valid_utf8(text)) {
            fail(line, "the line is not valid UTF-8; save the analysis as UTF-8");
        }
        const std::vector<std::string_view> tokens = tokens_of(text);
        if (tokens.empty()) {
            return;
        }
        const std::string_view first = tokens.front();
        if (first.size() > 1 && first[0] == 'm' &&
            std::isdigit(static_cast<unsigned char>(first[1]))) {
            measure_line(text, line);
            return;
        }
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos) {
            header(trimmed_unicode_space(text.substr(0, colon)),
                   trimmed_unicode_space(text.substr(colon + 1)), line);
        }
    }

    RomanTextAnalysis finish() {
        if (analysis_.measures.empty()) {
            throw Error("no measure lines (\"m1 C: I b3 V\") in the analysis");
        }
        return std::move(analysis_);
    }

private:
    void header(std::string_view name, std::string_view value, std::size_t line) {
        if (is_header(name, "composer")) {
            analysis_.composer = value;
        } else if (is_header(name, "title")) {
            analysis_.title = value;
        } else if (is_header(name, "analyst")) {
            analysis_.analyst = value;
        } else if (is_header(name, "proofreader")) {
            analysis_.proofreader = value;
        } else if (is_header(name, "note")) {
            analysis_.notes.emplace_back(value);
        } else if (is_header(name, "time signature")) {
            const std::optional<RomanMetre> metre = read_metre(value);
            if (!metre) {
                fail(line, "unreadable time signature " + in_quotes(value));
            }
            metre_ = *metre;
        } else if (is_header(name, "pedal")) {
            pedal(value, line);
        }
    }

    // "Pedal: E m3 b1 m3 b3.67": the note, then where it starts and ends (beats default 1).
    void pedal(std::string_view value, std::size_t line) {
        const std::vector<std::string_view> tokens = tokens_of(value);
        RomanPedal pedal;
        pedal.line = line;
        std::size_t at = 1;
        const auto place = [&](std::string& measure, Rational& beat) {
            const std::optional<Label> label =
                at < tokens.size() ? read_label(tokens[at]) : std::nullopt;
            if (!label || label->last || label->variant) {
                fail(line, "unreadable pedal " + in_quotes(value));
            }
            measure = std::string(tokens[at++]);
            if (const std::optional<Rational> written =
                    at < tokens.size() ? read_beat(tokens[at]) : std::nullopt) {
                beat = *written;
                ++at;
            }
        };
        const std::optional<RomanKey> note =
            tokens.empty() ? std::nullopt : read_key(std::string(tokens.front()) + ":");
        if (!note || note->minor) {
            fail(line, "unreadable pedal " + in_quotes(value));
        }
        pedal.note = note->name;
        pedal.pitch_class = note->tonic;
        place(pedal.from_measure, pedal.from_beat);
        place(pedal.to_measure, pedal.to_beat);
        if (at != tokens.size()) {
            fail(line, "unreadable pedal " + in_quotes(value));
        }
        analysis_.pedals.push_back(std::move(pedal));
    }

    void measure_line(std::string_view text, std::size_t line) {
        const std::size_t equals = text.find('=');
        const std::vector<std::string_view> tokens =
            tokens_of(equals == std::string_view::npos ? text : text.substr(0, equals));
        const std::optional<Label> label = read_label(tokens.front());
        if (!label) {
            fail(line, "unreadable measure " + in_quotes(tokens.front()));
        }
        if (label->variant) {
            return;
        }
        if (equals != std::string_view::npos) {
            copy(*label, tokens, text.substr(equals + 1), line);
            return;
        }
        if (label->last) {
            fail(line, "a range of measures (" + std::string(tokens.front()) +
                           ") stands only in a copy (\"m5-8 = m1-4\")");
        }
        const std::vector<std::string> content(tokens.begin() + 1, tokens.end());
        add_measure(label->first, label->ending, content, line);
    }

    // "m5-8 = m1-4" or "m6 = m5": the measures read again where the copy stands.
    void copy(const Label& target, const std::vector<std::string_view>& left,
              std::string_view right, std::size_t line) {
        const std::vector<std::string_view> source_tokens = tokens_of(right);
        const std::optional<Label> source =
            source_tokens.size() == 1 ? read_label(source_tokens.front()) : std::nullopt;
        if (left.size() != 1 || !source || source->variant) {
            fail(line, "unreadable copy of measures; it reads \"m5-8 = m1-4\"");
        }
        const long long length = target.last ? *target.last - target.first : 0;
        const long long source_length = source->last ? *source->last - source->first : 0;
        if (length < 0 || source_length < 0) {
            fail(line, "a range of measures runs from the first to the last");
        }
        if (length != source_length) {
            fail(line, "the copy and the measures it copies differ in number");
        }
        if (static_cast<std::size_t>(length) >= MAX_ROMANTEXT_MEASURES) {
            fail(line, "more than " + std::to_string(MAX_ROMANTEXT_MEASURES) + " measures");
        }
        // A measure the source range leaves out continues the chord before it, and so
        // does its copy.
        bool any_given = false;
        for (int i = 0; i <= length; ++i) {
            any_given = any_given || contents_.contains(source_label(*source, i));
        }
        if (!any_given) {
            fail(line, "the measures of " + std::string(source_tokens.front()) +
                           " are not given before this copy");
        }
        for (int i = 0; i <= length; ++i) {
            const auto content = contents_.find(source_label(*source, i));
            const std::vector<std::string> copied =
                content == contents_.end() ? std::vector<std::string>() : content->second;
            add_measure(target.first + i, target.last ? "" : target.ending, copied, line);
        }
    }

    static std::string source_label(const Label& source, int offset) {
        return "m" + std::to_string(source.first + offset) + (source.last ? "" : source.ending);
    }

    void add_measure(int number, const std::string& ending, const std::vector<std::string>& tokens,
                     std::size_t line) {
        if (analysis_.measures.size() >= MAX_ROMANTEXT_MEASURES) {
            fail(line, "more than " + std::to_string(MAX_ROMANTEXT_MEASURES) + " measures");
        }
        RomanMeasure measure;
        measure.number = number;
        measure.ending = ending;
        measure.metre = metre_;
        measure.line = line;
        // Numerals that share a beat are read in turn: a pivot chord ("i Ab: ii") is heard
        // as the last of them.
        Rational beat(1);
        for (const std::string& token : tokens) {
            const bool beat_token = token.size() > 1 && token[0] == 'b' &&
                                    std::isdigit(static_cast<unsigned char>(token[1]));
            if (beat_token) {
                const std::optional<Rational> at = read_beat(token);
                if (!at) {
                    fail(line, "unreadable beat " + in_quotes(token));
                }
                if (*at < Rational(1) || beat_offset(metre_, *at) >= metre_.bar_length()) {
                    fail(line, "beat " + token + " is outside a measure of " + metre_.text);
                }
                if (*at < beat) {
                    fail(line, "beat " + token + " comes after a later beat of its measure");
                }
                beat = *at;
            } else if (std::optional<RomanKey> key = read_key(token)) {
                key_ = std::move(*key);
            } else if (is_bar_mark(token)) {
                measure.marks.push_back({token, beat});
            } else {
                if (!key_) {
                    fail(line, in_quotes(token) + " comes before any key (\"C:\", \"a:\")");
                }
                if (++chords_ > MAX_ROMANTEXT_CHORDS) {
                    fail(line, "more than " + std::to_string(MAX_ROMANTEXT_CHORDS) + " chords");
                }
                RomanChord chord;
                try {
                    chord = read_numeral(token, *key_);
                } catch (const Error& error) {
                    fail(line, error.what());
                }
                chord.beat = beat;
                chord.line = line;
                measure.chords.push_back(std::move(chord));
            }
        }
        contents_[measure.label()] = tokens;
        analysis_.measures.push_back(std::move(measure));
    }

    RomanTextAnalysis analysis_;
    std::optional<RomanKey> key_;
    RomanMetre metre_;
    // The tokens after each measure's label, for copies.
    std::map<std::string, std::vector<std::string>> contents_;
    std::size_t chords_ = 0;
};

} // namespace

RomanTextAnalysis parse_romantext(std::string_view text) {
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    Reader reader;
    std::size_t line = 0;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        reader.read_line(text.substr(0, end), ++line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + (text.substr(end).starts_with("\r\n") ? 2 : 1));
    }
    return reader.finish();
}

RomanChord read_roman_numeral(std::string_view numeral, const RomanKey& key) {
    return read_numeral(numeral, key);
}

RomanTextAnalysis read_romantext_file(const std::filesystem::path& path) {
    try {
        return parse_romantext(read_bounded_file(path));
    } catch (const Error& error) {
        throw Error(path.string() + ": " + error.what());
    }
}

} // namespace tonvale
