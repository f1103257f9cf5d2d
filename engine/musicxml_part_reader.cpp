#include "engine/musicxml_part_reader.hpp"

#include "engine/decimal_text.hpp"
#include "engine/error.hpp"
#include "engine/input_limits.hpp"
#include "engine/timeline_order.hpp"
#include "engine/xml_name.hpp"

#include <charconv>
#include <cstdint>
#include <numeric>
#include <string>

namespace tonvale {
namespace {

using input_limits::MAX_SCORE_QUARTERS;
using input_limits::MAX_TIME_SIGNATURE_DENOMINATOR;
using input_limits::MAX_TIME_SIGNATURE_NUMERATOR;

const Rational MAX_QUARTERS(MAX_SCORE_QUARTERS);

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view text_of(pugi::xml_node node) {
    std::string_view text = node.child_value();
    std::size_t first = 0;
    while (first < text.size() && is_blank(text[first])) {
        ++first;
    }
    std::size_t last = text.size();
    while (last > first && is_blank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// An unsigned whole number with optional surrounding whitespace, the form of nearly
// every number in a score, read without measuring or copying the text first.
bool quick_whole(const char* text, std::int64_t& value) {
    while (is_blank(*text)) {
        ++text;
    }
    if (*text < '0' || *text > '9') {
        return false;
    }
    std::int64_t result = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (result > (INT64_MAX - 9) / 10) {
            return false;
        }
        result = result * 10 + (*text - '0');
    }
    while (is_blank(*text)) {
        ++text;
    }
    value = result;
    return *text == '\0';
}

// Durations and divisions: whole numbers by far most often, exact decimals otherwise.
PartClock::Ticks quantity(pugi::xml_node node) {
    PartClock::Ticks ticks;
    if (!quick_whole(node.child_value(), ticks.whole)) {
        ticks.fraction = parse_decimal(text_of(node));
        ticks.is_whole = false;
    }
    return ticks;
}

std::int64_t whole_number(std::string_view text, const char* what) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw Error(std::string(what) + " is not a whole number: " + quoted(text));
    }
    return value;
}

std::int64_t whole_number(pugi::xml_node node, const char* what) {
    std::int64_t value = 0;
    return quick_whole(node.child_value(), value) ? value : whole_number(text_of(node), what);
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
    pugi::xml_node step;
    pugi::xml_node alter;
    pugi::xml_node octave;
    for (pugi::xml_node child = pitch.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (name_is(name, "step")) {
            step = child;
        } else if (name_is(name, "alter")) {
            alter = child;
        } else if (name_is(name, "octave")) {
            octave = child;
        }
    }
    if (!step) {
        throw Error("a pitch without a step");
    }
    if (!octave) {
        throw Error("a pitch without an octave");
    }
    std::int64_t octave_number = whole_number(octave, "the octave");
    std::int64_t semitones = 0;
    if (alter) {
        std::int64_t whole = 0;
        semitones = quick_whole(alter.child_value(), whole)
                        ? whole
                        : round_half_away_from_zero(parse_decimal(text_of(alter)));
    }
    // Bounds that keep the sum from overflowing; the caller checks the MIDI range.
    if (octave_number < -100 || octave_number > 100 || semitones < -1000 || semitones > 1000) {
        throw Error("a pitch far outside the MIDI range");
    }
    return (octave_number + 1) * 12 + step_semitone(text_of(step)) + semitones;
}

} // namespace

void MusicXmlPartReader::read_measure(pugi::xml_node content) {
    clock_.start_measure();
    const std::size_t first_element = elements_.size();
    timed_ = false;
    chord_start_ = clock_.now();
    chord_element_.reset();
    for (pugi::xml_node child = content.first_child(); child; child = child.next_sibling()) {
        // The next child usually lies just past this one's subtree; asking for it now
        // overlaps its cache miss with the work on this one.
        __builtin_prefetch(child.next_sibling().internal_object());
        try {
            read_child(child);
        } catch (const Error& error) {
            throw Error(location_->line_prefix(child.offset_debug()) + error.what());
        }
    }
    try {
        clock_.end_measure(timed_, Rational(4 * beats_, beat_type_));
        if (clock_.now().quarters() > MAX_QUARTERS) {
            throw Error("the part runs past " + std::to_string(MAX_SCORE_QUARTERS) +
                        " quarter notes");
        }
    } catch (const Error& error) {
        throw Error(location_->line_prefix(content.offset_debug()) + error.what());
    }
    // Everything in a measure lies between its start and its end, so voices put in
    // offset order measure by measure leave the whole part in order.
    sort_by_offset(elements_.begin() + static_cast<std::ptrdiff_t>(first_element), elements_.end());
}

void MusicXmlPartReader::read_child(pugi::xml_node child) {
    const char* name = child.name();
    if (name_is(name, "note")) {
        read_note(child);
    } else if (name_is(name, "attributes")) {
        read_attributes(child);
    } else if (name_is(name, "backup")) {
        // Real exports overshoot (a backup of a whole bar after a shorter voice, or of a
        // duration in the wrong divisions); the clock stops at the start of the measure,
        // as far back as a backup can mean.
        clock_.back(ticks_of(child.child("duration")));
        chord_start_ = clock_.now();
        chord_element_.reset();
    } else if (name_is(name, "forward")) {
        clock_.advance(ticks_of(child.child("duration")));
        timed_ = true;
        chord_start_ = clock_.now();
        chord_element_.reset();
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
    // MusicXML fixes the order of a note's children: grace, cue, chord and the pitch or
    // rest all come before <duration>, and after it only <staff> matters here (for a
    // transposition given per staff). Stopping at <duration> skips the long tail of
    // beams, notations and lyrics, a good part of the cost of reading a score.
    const bool needs_staff = !staff_transposition_.empty();
    bool done = false;
    for (pugi::xml_node child = note.first_child(); child && !done; child = child.next_sibling()) {
        const char* name = child.name();
        switch (name[0]) {
        case 'c':
            chord = chord || name_is(name, "chord");
            cue = cue || name_is(name, "cue");
            break;
        case 'd':
            if (name_is(name, "duration")) {
                duration = child;
                done = !needs_staff;
            }
            break;
        case 'g':
            grace = grace || name_is(name, "grace");
            break;
        case 'p':
            if (name_is(name, "pitch")) {
                pitch = child;
            }
            break;
        case 'r':
            rest = rest || name_is(name, "rest");
            break;
        case 's':
            if (name_is(name, "staff")) {
                staff = child;
            }
            break;
        default:
            break;
        }
    }
    // Grace notes take no time; every other note must say how long it is.
    PartClock::Ticks ticks;
    if (!grace) {
        if (!duration) {
            throw Error("a note without a <duration>");
        }
        ticks = ticks_of(duration);
    }
    if (pitch && !rest && !cue) {
        add_pitch(pitch, staff, chord, ticks);
    } else if (!chord) {
        chord_element_.reset();
    }
    if (!chord) {
        chord_start_ = clock_.now();
        if (!grace) {
            clock_.advance(ticks);
            timed_ = true;
        }
    }
}

void MusicXmlPartReader::add_pitch(pugi::xml_node pitch, pugi::xml_node staff, bool chord,
                                   const PartClock::Ticks& ticks) {
    int shift = staff_transposition_.empty()
                    ? transposition_
                    : transposition_of_staff(staff ? whole_number(staff, "<staff>") : 1);
    std::int64_t midi = written_pitch(pitch) + shift;
    if (midi < 0 || midi > 127) {
        throw Error("the sounding pitch " + std::to_string(midi) +
                    " is outside the MIDI range 0 to 127");
    }
    if (chord && chord_element_) {
        TimelineElement& element = elements_[*chord_element_];
        element.pitches.push_back(static_cast<int>(midi));
        element.kind = TimelineElement::Kind::Chord;
        return;
    }
    if (elements_.size() >= input_limits::MAX_TIMELINE_ELEMENTS) {
        throw Error("the score has more than " +
                    std::to_string(input_limits::MAX_TIMELINE_ELEMENTS) + " notes");
    }
    Rational length = clock_.quarters(ticks);
    if (length > MAX_QUARTERS) {
        throw Error("a duration of more than " + std::to_string(MAX_SCORE_QUARTERS) +
                    " quarter notes");
    }
    Rational offset = chord ? chord_start_.quarters() : clock_.now().quarters();
    elements_.push_back({TimelineElement::Kind::Note, offset, length, {static_cast<int>(midi)}});
    chord_element_ = elements_.size() - 1;
}

void MusicXmlPartReader::read_attributes(pugi::xml_node attributes) {
    for (pugi::xml_node child = attributes.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (name_is(name, "divisions")) {
            PartClock::Ticks value = quantity(child);
            Rational divisions = value.is_whole ? Rational(value.whole) : value.fraction;
            if (divisions <= Rational()) {
                throw Error("<divisions> must be positive, not " + quoted(text_of(child)));
            }
            clock_.set_divisions(divisions);
        } else if (name_is(name, "time")) {
            read_time(child);
        } else if (name_is(name, "transpose")) {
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
        const char* name = child.name();
        if (name_is(name, "beats")) {
            if (beats >= 0) {
                throw Error("a time signature's beats without a beat type");
            }
            beats = sum_of_beats(text_of(child));
        } else if (name_is(name, "beat-type")) {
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
    Rational offset = clock_.now().quarters();
    if (!time_signatures_.empty() && time_signatures_.back().offset == offset) {
        return;
    }
    if (time_signatures_.size() >= input_limits::MAX_TIME_SIGNATURES) {
        throw Error("the part has more than " + std::to_string(input_limits::MAX_TIME_SIGNATURES) +
                    " time signatures");
    }
    beats_ = static_cast<int>(numerator);
    beat_type_ = static_cast<int>(denominator);
    time_signatures_.push_back({offset, beats_, beat_type_});
}

void MusicXmlPartReader::read_transpose(pugi::xml_node transpose) {
    std::int64_t semitones = 0;
    for (pugi::xml_node child = transpose.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (name_is(name, "chromatic")) {
            semitones += round_half_away_from_zero(parse_decimal(text_of(child)));
        } else if (name_is(name, "octave-change")) {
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

PartClock::Ticks MusicXmlPartReader::ticks_of(pugi::xml_node duration) const {
    if (!duration) {
        throw Error("no <duration>");
    }
    PartClock::Ticks ticks = quantity(duration);
    if (!ticks.is_whole && ticks.fraction < Rational()) {
        throw Error("a negative duration: " + quoted(text_of(duration)));
    }
    return ticks;
}

int MusicXmlPartReader::transposition_of_staff(std::int64_t staff) const {
    auto found = staff_transposition_.find(staff);
    return found == staff_transposition_.end() ? transposition_ : found->second;
}

} // namespace tonvale
