#include "engine/musicxml_part_reader.hpp"

#include "engine/decimal_text.hpp"
#include "engine/error.hpp"
#include "engine/input_limits.hpp"
#include "engine/timeline_order.hpp"

#include <algorithm>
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

std::string_view trimmed(std::string_view text) {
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
// every number in a score, read in one pass.
bool quick_whole(std::string_view text, std::int64_t& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && is_blank(*p)) {
        ++p;
    }
    if (p == end || *p < '0' || *p > '9') {
        return false;
    }
    std::int64_t result = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (result > (INT64_MAX - 9) / 10) {
            return false;
        }
        result = result * 10 + (*p - '0');
    }
    while (p < end && is_blank(*p)) {
        ++p;
    }
    value = result;
    return p == end;
}

// Durations and divisions: whole numbers by far most often, exact decimals otherwise.
PartClock::Ticks quantity(std::string_view text) {
    PartClock::Ticks ticks;
    if (!quick_whole(text, ticks.whole)) {
        ticks.fraction = parse_decimal(trimmed(text));
        ticks.is_whole = false;
    }
    return ticks;
}

// A whole number written exactly, without surrounding whitespace.
std::int64_t strict_whole_number(std::string_view text, const char* what) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw Error(std::string(what) + " is not a whole number: " + quoted(text));
    }
    return value;
}

// An element's whole number, with optional surrounding whitespace.
std::int64_t whole_number(std::string_view text, const char* what) {
    std::int64_t value = 0;
    return quick_whole(text, value) ? value : strict_whole_number(trimmed(text), what);
}

// "3+2" is 5 beats.
std::int64_t sum_of_beats(std::string_view text) {
    std::int64_t total = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = text.find('+', start);
        std::string_view term =
            text.substr(start, plus == std::string_view::npos ? plus : plus - start);
        std::int64_t beats = strict_whole_number(term, "the time signature's beats");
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

// The text of the first <duration> among the children of the element just opened,
// which is consumed.
std::optional<std::string_view> first_duration(XmlPullReader& xml) {
    std::optional<std::string_view> duration;
    while (xml.next_child()) {
        if (!duration && xml.named("duration")) {
            duration = xml.text();
        } else {
            xml.skip_rest();
        }
    }
    return duration;
}

PartClock::Ticks ticks_of(std::optional<std::string_view> duration) {
    if (!duration) {
        throw Error("no <duration>");
    }
    PartClock::Ticks ticks = quantity(*duration);
    if (!ticks.is_whole && ticks.fraction < Rational()) {
        throw Error("a negative duration: " + quoted(trimmed(*duration)));
    }
    return ticks;
}

} // namespace

void MusicXmlPartReader::read_measure(XmlPullReader& xml, std::size_t measure_index) {
    const std::size_t measure_offset = xml.offset();
    // The bounds of input_limits.hpp keep these counts far within 32 bits.
    PartMeasure measure;
    measure.measure_index = static_cast<std::uint32_t>(measure_index);
    measure.first_element = static_cast<std::uint32_t>(reading_.elements.size());
    measure.first_time_signature = static_cast<std::uint32_t>(reading_.time_signatures.size());
    clock_.start_measure();
    content_ = MeasureContent::Nothing;
    chord_start_ = clock_.now();
    chord_element_.reset();
    while (xml.next_child()) {
        const std::size_t child_offset = xml.offset();
        try {
            read_child(xml);
        } catch (const Error& error) {
            throw Error(location_->line_prefix(child_offset) + error.what());
        }
    }
    try {
        clock_.end_measure(content_ != MeasureContent::Nothing, Rational(4 * beats_, beat_type_));
        measure.end = clock_.now().quarters();
        if (measure.end > MAX_QUARTERS) {
            throw Error("the part runs past " + std::to_string(MAX_SCORE_QUARTERS) +
                        " quarter notes");
        }
    } catch (const Error& error) {
        throw Error(location_->line_prefix(measure_offset) + error.what());
    }
    measure.beats = beats_;
    measure.beat_type = beat_type_;
    measure.content = content_;
    reading_.measures.push_back(measure);
    // Everything in a measure lies between its start and its end, so voices put in
    // offset order measure by measure leave the whole part in order.
    sort_by_offset(reading_.elements.begin() + static_cast<std::ptrdiff_t>(measure.first_element),
                   reading_.elements.end());
}

void MusicXmlPartReader::read_child(XmlPullReader& xml) {
    if (xml.named("note")) {
        read_note(xml);
    } else if (xml.named("attributes")) {
        read_attributes(xml);
    } else if (xml.named("backup")) {
        // Real exports overshoot (a backup of a whole bar after a shorter voice, or of a
        // duration in the wrong divisions); the clock stops at the start of the measure,
        // as far back as a backup can mean.
        clock_.back(ticks_of(first_duration(xml)));
        chord_start_ = clock_.now();
        chord_element_.reset();
    } else if (xml.named("forward")) {
        clock_.advance(ticks_of(first_duration(xml)));
        content_ = MeasureContent::Music;
        chord_start_ = clock_.now();
        chord_element_.reset();
    } else {
        xml.skip_rest();
    }
}

MusicXmlPartReader::PitchText MusicXmlPartReader::read_pitch(XmlPullReader& xml) {
    PitchText pitch;
    while (xml.next_child()) {
        if (xml.named("step")) {
            pitch.step = xml.text();
        } else if (xml.named("alter")) {
            pitch.alter = xml.text();
        } else if (xml.named("octave")) {
            pitch.octave = xml.text();
        } else {
            xml.skip_rest();
        }
    }
    return pitch;
}

// Written MIDI pitch: (octave + 1) * 12 + step + rounded alter.
std::int64_t MusicXmlPartReader::written_pitch(const PitchText& pitch) {
    if (!pitch.step) {
        throw Error("a pitch without a step");
    }
    if (!pitch.octave) {
        throw Error("a pitch without an octave");
    }
    std::int64_t octave_number = whole_number(*pitch.octave, "the octave");
    std::int64_t semitones = 0;
    if (pitch.alter) {
        std::int64_t whole = 0;
        semitones = quick_whole(*pitch.alter, whole)
                        ? whole
                        : round_half_away_from_zero(parse_decimal(trimmed(*pitch.alter)));
    }
    // Bounds that keep the sum from overflowing; the caller checks the MIDI range.
    if (octave_number < -100 || octave_number > 100 || semitones < -1000 || semitones > 1000) {
        throw Error("a pitch far outside the MIDI range");
    }
    return (octave_number + 1) * 12 + step_semitone(trimmed(*pitch.step)) + semitones;
}

void MusicXmlPartReader::read_note(XmlPullReader& xml) {
    bool grace = false;
    bool cue = false;
    bool chord = false;
    bool rest = false;
    bool whole_measure_rest = false;
    std::optional<PitchText> pitch;
    std::optional<std::string_view> duration;
    std::optional<std::string_view> staff;
    // MusicXML fixes the order of a note's children: grace, cue, chord and the pitch or
    // rest all come before <duration>, and after it only <staff> matters here (for a
    // transposition given per staff). Leaving the note at <duration> skips the long tail
    // of beams, notations and lyrics unread.
    const bool needs_staff = !staff_transposition_.empty();
    while (xml.next_child()) {
        if (xml.named("duration")) {
            duration = xml.text();
            if (!needs_staff) {
                xml.skip_rest();
                break;
            }
        } else if (xml.named("pitch")) {
            pitch = read_pitch(xml);
        } else if (xml.named("staff")) {
            staff = xml.text();
        } else {
            chord = chord || xml.named("chord");
            cue = cue || xml.named("cue");
            grace = grace || xml.named("grace");
            if (xml.named("rest")) {
                rest = true;
                // Once the measure holds music, a whole-measure rest changes nothing.
                whole_measure_rest =
                    content_ != MeasureContent::Music && xml.attribute("measure") == "yes";
            }
            xml.skip_rest();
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
        add_pitch(*pitch, staff, chord, ticks);
    } else if (!chord) {
        chord_element_.reset();
    }
    if (!chord) {
        chord_start_ = clock_.now();
        if (!grace) {
            clock_.advance(ticks);
            content_ = whole_measure_rest ? std::max(content_, MeasureContent::WholeMeasureRest)
                                          : MeasureContent::Music;
        }
    }
}

void MusicXmlPartReader::add_pitch(const PitchText& pitch, std::optional<std::string_view> staff,
                                   bool chord, const PartClock::Ticks& ticks) {
    int shift = staff_transposition_.empty()
                    ? transposition_
                    : transposition_of_staff(staff ? whole_number(*staff, "<staff>") : 1);
    std::int64_t midi = written_pitch(pitch) + shift;
    if (midi < 0 || midi > 127) {
        throw Error("the sounding pitch " + std::to_string(midi) +
                    " is outside the MIDI range 0 to 127");
    }
    if (chord && chord_element_) {
        TimelineElement& element = reading_.elements[*chord_element_];
        element.pitches.push_back(static_cast<int>(midi));
        element.kind = TimelineElement::Kind::Chord;
        return;
    }
    if (reading_.elements.size() >= input_limits::MAX_TIMELINE_ELEMENTS) {
        throw Error("the score has more than " +
                    std::to_string(input_limits::MAX_TIMELINE_ELEMENTS) + " notes");
    }
    Rational length = clock_.quarters(ticks);
    if (length > MAX_QUARTERS) {
        throw Error("a duration of more than " + std::to_string(MAX_SCORE_QUARTERS) +
                    " quarter notes");
    }
    Rational offset = chord ? chord_start_.quarters() : clock_.now().quarters();
    reading_.elements.push_back(
        {TimelineElement::Kind::Note, offset, length, {static_cast<int>(midi)}});
    chord_element_ = reading_.elements.size() - 1;
}

void MusicXmlPartReader::read_attributes(XmlPullReader& xml) {
    while (xml.next_child()) {
        if (xml.named("divisions")) {
            const std::string_view text = xml.text();
            PartClock::Ticks value = quantity(text);
            Rational divisions = value.is_whole ? Rational(value.whole) : value.fraction;
            if (divisions <= Rational()) {
                throw Error("<divisions> must be positive, not " + quoted(trimmed(text)));
            }
            clock_.set_divisions(divisions);
        } else if (xml.named("time")) {
            read_time(xml);
        } else if (xml.named("transpose")) {
            read_transpose(xml);
        } else {
            xml.skip_rest();
        }
    }
}

void MusicXmlPartReader::read_time(XmlPullReader& xml) {
    struct Term {
        bool is_beats; // else a beat type
        std::string_view text;
    };
    std::vector<Term> terms;
    bool senza_misura = false;
    while (xml.next_child()) {
        const bool is_beats = xml.named("beats");
        if (is_beats || xml.named("beat-type")) {
            terms.push_back({is_beats, trimmed(xml.text())});
        } else {
            senza_misura = senza_misura || xml.named("senza-misura");
            xml.skip_rest();
        }
    }
    if (senza_misura) {
        return;
    }
    // Several beats/beat-type pairs (3/8 + 2/8 + 3/4) add up over their least common
    // denominator: 11/8.
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
    std::int64_t beats = -1; // beats waiting for their beat type, -1 when none
    for (const Term& term : terms) {
        if (term.is_beats) {
            if (beats >= 0) {
                throw Error("a time signature's beats without a beat type");
            }
            beats = sum_of_beats(term.text);
            continue;
        }
        std::int64_t beat_type = strict_whole_number(term.text, "the time signature's beat type");
        if (beats < 0) {
            throw Error("a time signature's beat type without beats");
        }
        if (beat_type < 1 || beat_type > MAX_TIME_SIGNATURE_DENOMINATOR) {
            throw Error("a time signature's beat type must be from 1 to " +
                        std::to_string(MAX_TIME_SIGNATURE_DENOMINATOR) + ", not " +
                        quoted(term.text));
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
    if (!reading_.time_signatures.empty() && reading_.time_signatures.back().offset == offset) {
        return;
    }
    if (reading_.time_signatures.size() >= input_limits::MAX_TIME_SIGNATURES) {
        throw Error("the part has more than " + std::to_string(input_limits::MAX_TIME_SIGNATURES) +
                    " time signatures");
    }
    beats_ = static_cast<int>(numerator);
    beat_type_ = static_cast<int>(denominator);
    reading_.time_signatures.push_back({offset, beats_, beat_type_});
}

void MusicXmlPartReader::read_transpose(XmlPullReader& xml) {
    const std::optional<std::string_view> number = xml.attribute("number");
    std::int64_t semitones = 0;
    while (xml.next_child()) {
        if (xml.named("chromatic")) {
            semitones += round_half_away_from_zero(parse_decimal(trimmed(xml.text())));
        } else if (xml.named("octave-change")) {
            std::int64_t octaves = strict_whole_number(trimmed(xml.text()), "<octave-change>");
            if (octaves < -20 || octaves > 20) {
                throw Error("<octave-change> is out of range");
            }
            semitones += 12 * octaves;
        } else {
            xml.skip_rest();
        }
        if (semitones < -127 || semitones > 127) {
            throw Error("a transposition beyond the MIDI range");
        }
    }
    if (!number) {
        transposition_ = static_cast<int>(semitones);
        staff_transposition_.clear();
        return;
    }
    staff_transposition_[strict_whole_number(*number, "the transposition's staff number")] =
        static_cast<int>(semitones);
}

int MusicXmlPartReader::transposition_of_staff(std::int64_t staff) const {
    auto found = staff_transposition_.find(staff);
    return found == staff_transposition_.end() ? transposition_ : found->second;
}

} // namespace tonvale
