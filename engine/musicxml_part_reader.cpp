#include "engine/musicxml_part_reader.hpp"

#include "engine/decimal_text.hpp"
#include "engine/error.hpp"
#include "engine/input_limits.hpp"

#include <charconv>
#include <cstring>
#include <numeric>
#include <string>

namespace tonvale {
namespace {

using input_limits::MAX_SCORE_QUARTERS;
using input_limits::MAX_TIME_SIGNATURE_DENOMINATOR;
using input_limits::MAX_TIME_SIGNATURE_NUMERATOR;

bool named(pugi::xml_node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

std::string_view text_of(pugi::xml_node node) {
    std::string_view text = node.child_value();
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Whole numbers are by far the common case; decimals (allowed for durations and
// divisions) take the exact slow path.
Rational quantity(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) {
        return Rational(value);
    }
    return parse_decimal(text);
}

std::int64_t whole_number(std::string_view text, const char* what) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw Error(std::string(what) + " is not a whole number: " + quoted(text));
    }
    return value;
}

// "3+2" is 5 beats.
std::int64_t sum_of_beats(std::string_view text) {
    std::int64_t total = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = text.find('+', start);
        std::string_view term =
            text.substr(start, plus == std::string_view::npos ? plus : plus - start);
        std::int64_t beats = whole_number(term, "the time signature's beats");
        if (beats < 0 || beats > MAX_TIME_SIGNATURE_NUMERATOR) {
            throw Error("the time signature's beats are out of range: " + quoted(text));
        }
        total += beats;
        if (plus == std::string_view::npos) {
            return total;
        }
        start = plus + 1;
    }
}

int step_semitone(std::string_view step) {
    static constexpr int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7}; // A to G
    if (step.size() != 1 || step[0] < 'A' || step[0] > 'G') {
        throw Error("a pitch step must be one of A to G, not " + quoted(step));
    }
    return SEMITONES[step[0] - 'A'];
}

// Written MIDI pitch of a <pitch>: (octave + 1) * 12 + step + rounded alter.
std::int64_t written_pitch(pugi::xml_node pitch) {
    std::string_view step;
    std::string_view alter;
    std::string_view octave;
    for (pugi::xml_node child = pitch.first_child(); child; child = child.next_sibling()) {
        if (named(child, "step")) {
            step = text_of(child);
        } else if (named(child, "alter")) {
            alter = text_of(child);
        } else if (named(child, "octave")) {
            octave = text_of(child);
        }
    }
    if (step.empty()) {
        throw Error("a pitch without a step");
    }
    if (octave.empty()) {
        throw Error("a pitch without an octave");
    }
    std::int64_t octave_number = whole_number(octave, "the octave");
    std::int64_t semitones = alter.empty() ? 0 : round_half_away_from_zero(parse_decimal(alter));
    if (octave_number < -100 || octave_number > 100 || semitones < -1000 || semitones > 1000) {
        throw Error("a pitch far outside the MIDI range");
    }
    return (octave_number + 1) * 12 + step_semitone(step) + semitones;
}

} // namespace

void MusicXmlPartReader::read_measure(pugi::xml_node content) {
    position_ = Rational();
    reached_ = Rational();
    timed_ = false;
    chord_start_ = Rational();
    chord_element_.reset();
    for (pugi::xml_node child = content.first_child(); child; child = child.next_sibling()) {
        try {
            read_child(child);
        } catch (const Error& error) {
            throw Error(location_->line_prefix(child.offset_debug()) + error.what());
        }
    }
    try {
        measure_start_ += timed_ ? reached_ : Rational(4 * beats_, beat_type_);
        if (measure_start_ > Rational(MAX_SCORE_QUARTERS)) {
            throw Error("the score runs past " + std::to_string(MAX_SCORE_QUARTERS) +
                        " quarter notes");
        }
    } catch (const Error& error) {
        throw Error(location_->line_prefix(content.offset_debug()) + error.what());
    }
}

void MusicXmlPartReader::read_child(pugi::xml_node child) {
    const char* name = child.name();
    switch (name[0]) {
    case 'n':
        if (std::strcmp(name, "note") == 0) {
            read_note(child);
        }
        break;
    case 'a':
        if (std::strcmp(name, "attributes") == 0) {
            read_attributes(child);
        }
        break;
    case 'b':
        if (std::strcmp(name, "backup") == 0) {
            position_ -= quarters_of(child.child("duration"));
            // Real exports overshoot (a backup of a whole bar after a shorter voice, or
            // of a duration in the wrong divisions); the measure start is as far back as
            // a backup can mean.
            if (position_ < Rational()) {
                position_ = Rational();
            }
            chord_start_ = position_;
            chord_element_.reset();
        }
        break;
    case 'f':
        if (std::strcmp(name, "forward") == 0) {
            move(quarters_of(child.child("duration")));
            timed_ = true;
            chord_start_ = position_;
            chord_element_.reset();
        }
        break;
    default:
        break;
    }
}

void MusicXmlPartReader::read_note(pugi::xml_node note) {
    bool grace = false;
    bool cue = false;
    bool chord = false;
    bool rest = false;
    pugi::xml_node pitch;
    pugi::xml_node duration;
    pugi::xml_node staff;
    for (pugi::xml_node child = note.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        switch (name[0]) {
        case 'c':
            chord = chord || std::strcmp(name, "chord") == 0;
            cue = cue || std::strcmp(name, "cue") == 0;
            break;
        case 'd':
            if (std::strcmp(name, "duration") == 0) {
                duration = child;
            }
            break;
        case 'g':
            grace = grace || std::strcmp(name, "grace") == 0;
            break;
        case 'p':
            if (std::strcmp(name, "pitch") == 0) {
                pitch = child;
            }
            break;
        case 'r':
            rest = rest || std::strcmp(name, "rest") == 0;
            break;
        case 's':
            if (std::strcmp(name, "staff") == 0) {
                staff = child;
            }
            break;
        default:
            break;
        }
    }
    // Grace notes take no time; every other note must say how long it is.
    Rational length;
    if (!grace) {
        if (!duration) {
            throw Error("a note without a <duration>");
        }
        length = quarters_of(duration);
    }
    if (pitch && !rest && !cue) {
        int shift =
            staff_transposition_.empty()
                ? transposition_
                : transposition_of_staff(staff ? whole_number(text_of(staff), "<staff>") : 1);
        std::int64_t midi = written_pitch(pitch) + shift;
        if (midi < 0 || midi > 127) {
            throw Error("the sounding pitch " + std::to_string(midi) +
                        " is outside the MIDI range 0 to 127");
        }
        if (chord && chord_element_) {
            TimelineElement& element = elements_[*chord_element_];
            element.pitches.push_back(static_cast<int>(midi));
            element.kind = TimelineElement::Kind::Chord;
        } else {
            if (elements_.size() >= input_limits::MAX_TIMELINE_ELEMENTS) {
                throw Error("the score has more than " +
                            std::to_string(input_limits::MAX_TIMELINE_ELEMENTS) + " notes");
            }
            elements_.push_back({TimelineElement::Kind::Note,
                                 measure_start_ + (chord ? chord_start_ : position_),
                                 length,
                                 {static_cast<int>(midi)}});
            chord_element_ = elements_.size() - 1;
        }
    } else if (!chord) {
        chord_element_.reset();
    }
    if (!chord) {
        chord_start_ = position_;
        if (!grace) {
            move(length);
            timed_ = true;
        }
    }
}

void MusicXmlPartReader::read_attributes(pugi::xml_node attributes) {
    for (pugi::xml_node child = attributes.first_child(); child; child = child.next_sibling()) {
        if (named(child, "divisions")) {
            std::string_view text = text_of(child);
            Rational divisions = quantity(text);
            if (divisions <= Rational()) {
                throw Error("<divisions> must be positive, not " + quoted(text));
            }
            divisions_ = divisions;
        } else if (named(child, "time")) {
            read_time(child);
        } else if (named(child, "transpose")) {
            read_transpose(child);
        }
    }
}

void MusicXmlPartReader::read_time(pugi::xml_node time) {
    if (time.child("senza-misura")) {
        return;
    }
    // Several beats/beat-type pairs (3/8 + 2/8 + 3/4) add up over their least common
    // denominator: 11/8.
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
    std::int64_t beats = -1; // beats waiting for their beat type, -1 when none
    for (pugi::xml_node child = time.first_child(); child; child = child.next_sibling()) {
        if (named(child, "beats")) {
            if (beats >= 0) {
                throw Error("a time signature's beats without a beat type");
            }
            beats = sum_of_beats(text_of(child));
        } else if (named(child, "beat-type")) {
            std::string_view text = text_of(child);
            std::int64_t beat_type = whole_number(text, "the time signature's beat type");
            if (beats < 0) {
                throw Error("a time signature's beat type without beats");
            }
            if (beat_type < 1 || beat_type > MAX_TIME_SIGNATURE_DENOMINATOR) {
                throw Error("a time signature's beat type must be from 1 to " +
                            std::to_string(MAX_TIME_SIGNATURE_DENOMINATOR) + ", not " +
                            quoted(text));
            }
            std::int64_t common = denominator == 0 ? beat_type : std::lcm(denominator, beat_type);
            if (common > MAX_TIME_SIGNATURE_DENOMINATOR) {
                throw Error("a time signature's beat types have no common denominator up to " +
                            std::to_string(MAX_TIME_SIGNATURE_DENOMINATOR));
            }
            numerator = (denominator == 0 ? 0 : numerator * (common / denominator)) +
                        beats * (common / beat_type);
            denominator = common;
            beats = -1;
            if (numerator > MAX_TIME_SIGNATURE_NUMERATOR) {
                throw Error("a time signature of more than " +
                            std::to_string(MAX_TIME_SIGNATURE_NUMERATOR) + " beats");
            }
        }
    }
    if (beats >= 0) {
        throw Error("a time signature's beats without a beat type");
    }
    if (numerator < 1) {
        // Zero beats would make a bar of no length, which no later step could walk through.
        throw Error("a time signature needs at least one beat");
    }
    // A part carries one time signature at a time; a second <time> at the same point
    // restates it for another staff and is left out.
    Rational offset = measure_start_ + position_;
    if (!time_signatures_.empty() && time_signatures_.back().offset == offset) {
        return;
    }
    beats_ = static_cast<int>(numerator);
    beat_type_ = static_cast<int>(denominator);
    time_signatures_.push_back({offset, beats_, beat_type_});
}

void MusicXmlPartReader::read_transpose(pugi::xml_node transpose) {
    std::int64_t semitones = 0;
    for (pugi::xml_node child = transpose.first_child(); child; child = child.next_sibling()) {
        if (named(child, "chromatic")) {
            semitones += round_half_away_from_zero(parse_decimal(text_of(child)));
        } else if (named(child, "octave-change")) {
            std::int64_t octaves = whole_number(text_of(child), "<octave-change>");
            if (octaves < -20 || octaves > 20) {
                throw Error("<octave-change> is out of range");
            }
            semitones += 12 * octaves;
        }
        if (semitones < -127 || semitones > 127) {
            throw Error("a transposition beyond the MIDI range");
        }
    }
    pugi::xml_attribute number = transpose.attribute("number");
    if (!number) {
        transposition_ = static_cast<int>(semitones);
        staff_transposition_.clear();
        return;
    }
    staff_transposition_[whole_number(number.value(), "the transposition's staff number")] =
        static_cast<int>(semitones);
}

void MusicXmlPartReader::move(const Rational& quarters) {
    position_ += quarters;
    if (position_ > reached_) {
        reached_ = position_;
    }
}

Rational MusicXmlPartReader::quarters_of(pugi::xml_node duration) const {
    if (!duration) {
        throw Error("no <duration>");
    }
    std::string_view text = text_of(duration);
    Rational ticks = quantity(text);
    if (ticks < Rational()) {
        throw Error("a negative duration: " + quoted(text));
    }
    Rational quarters = ticks.denominator() == 1 && divisions_.denominator() == 1
                            ? Rational(ticks.numerator(), divisions_.numerator())
                            : ticks / divisions_;
    if (quarters > Rational(MAX_SCORE_QUARTERS)) {
        throw Error("a duration of more than " + std::to_string(MAX_SCORE_QUARTERS) +
                    " quarter notes: " + quoted(text));
    }
    return quarters;
}

int MusicXmlPartReader::transposition_of_staff(std::int64_t staff) const {
    auto found = staff_transposition_.find(staff);
    return found == staff_transposition_.end() ? transposition_ : found->second;
}

} // namespace tonvale
