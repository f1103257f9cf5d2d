#pragma once

#include "base/input_limits.hpp"
#include "base/rational.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// RomanText, the plain-text format of Roman-numeral analyses (Tymoczko, Gotham, Cuthbert and
// Ariza, ISMIR 2019): header lines "Name: value" (Composer, Title, Analyst, Proofreader,
// Note, Time Signature, Pedal ...) and measure lines "m12 b2 C: I b3 V65/V b4 V ||" whose
// chords are Roman numerals in the key last named. README.md lists what the reader takes.

// The reader's limits: the line length and file size of the analysis text files, and as
// many measures as a score may have; copied measure ranges can multiply a short file's
// chords, so their count has a bound of its own (a long movement has a few thousand).
using input_limits::MAX_ANALYSIS_LINE_BYTES;
inline constexpr std::size_t MAX_ROMANTEXT_MEASURES = input_limits::MAX_PART_MEASURES;
inline constexpr std::size_t MAX_ROMANTEXT_CHORDS = 1'000'000;

// A key of the analysis, "Ab:" or "f#:" as written: upper case is major, lower case minor.
struct RomanKey {
    std::string name; // without the colon: "Ab", "f#"
    int tonic = 0;    // pitch class, C = 0
    bool minor = false;
    friend bool operator==(const RomanKey&, const RomanKey&) = default;
};

// The kinds of chord that an analysis and Tonvale's drives are compared by. A seventh chord
// with a ninth or more counts as its seventh chord; added and omitted tones do not change it.
enum class ChordQuality {
    major_triad,
    minor_triad,
    diminished_triad,
    augmented_triad,
    dominant_seventh,
    major_seventh,
    minor_seventh,
    half_diminished_seventh,
    diminished_seventh,
    augmented_sixth,
    other,
};

// "major triad", "half-diminished seventh", "augmented sixth" ...
std::string_view chord_quality_name(ChordQuality quality);

// The class of a chord given by the intervals above its root in semitones (third, fifth
// and, for a seventh chord, seventh; 0 for none): other for any stack no class names.
ChordQuality quality_of_intervals(int third, int fifth, int seventh);

// One chord of an analysis: a numeral as the key in force at it spells it.
struct RomanChord {
    std::string numeral; // as written: "V65/V", "Cad64", "Ger65", "NC"
    RomanKey key;        // the key in force; an applied numeral (V7/V) keeps the written key
    Rational beat;       // from 1, in beats of the measure's metre (b2.5 is 5/2)
    std::size_t line = 0;
    // NC: no chord sounds (the rest is empty and the root 0).
    bool no_chord = false;
    // The degree (1 to 7) of the last numeral before any "/" in the key it is read in (5 for
    // V7/V, 1 for Cad64, 2 for N6); 0 for an augmented sixth or NC.
    int degree = 0;
    int root = 0;                   // pitch class
    std::vector<int> pitch_classes; // ascending, each once
    int bass = 0;                   // pitch class
    ChordQuality quality = ChordQuality::other;
};

// A time signature of the analysis and how its beats are counted: compound metres (6/8,
// 9/8, 12/8, 6/4, and 3/8 with its one beat) in dotted beats, "slow 3/8" in eighths.
struct RomanMetre {
    std::string text = "4/4"; // as the header gives it: "6/8", "slow 3/8", "C"
    int numerator = 4;
    int denominator = 4;
    int beats = 4;           // beats in a bar
    Rational beat_length{1}; // quarter notes
    Rational bar_length() const { return Rational(numerator * 4, denominator); }
};

// A bar-line mark of a measure line: "||" (a phrase ends), "||:" or ":||" (a repeat sign),
// at the beat of the chord it follows (1 before any chord).
struct RomanMark {
    std::string text;
    Rational beat;
};

// One measure of the analysis: "m12", or "m12a" and "m12b" for the measures of a first and a
// second ending that share the number 12.
struct RomanMeasure {
    int number = 0;
    std::string ending; // "" or the ending's letter
    RomanMetre metre;
    std::vector<RomanChord> chords; // by beat
    std::vector<RomanMark> marks;
    std::size_t line = 0; // the line that gives it (for a copied range, the copy's line)
    std::string label() const { return "m" + std::to_string(number) + ending; }
};

// A pedal point of a "Pedal:" line: the note held from one place to another.
struct RomanPedal {
    std::string note; // as written: "Eb"
    int pitch_class = 0;
    std::string from_measure; // labels as written: "m3"
    Rational from_beat{1};
    std::string to_measure;
    Rational to_beat{1};
    std::size_t line = 0;
};

// A read analysis. Copies ("m5-8 = m1-4") are read out into measures of their own, each
// chord read again in the key in force where the copy stands unless the copied measure
// names its own; "var" lines (an alternative reading of a measure) are passed over.
struct RomanTextAnalysis {
    std::string composer;
    std::string title;
    std::string analyst;
    std::string proofreader;
    std::vector<std::string> notes;     // the "Note:" lines
    std::vector<RomanMeasure> measures; // in the order of the lines
    std::vector<RomanPedal> pedals;
};

// Reads RomanText, UTF-8 text. A leading byte-order mark is ignored; "\n", "\r\n" and "\r"
// all end a line; words are separated by Unicode white space; lines that are neither
// headers nor measure lines are passed over (titles stand on lines of their own in some
// files), as are headers the reader does not use. Throws Error naming the line ("line 12:
// unreadable numeral \"Vx\"") for an over-long line, a line that is not valid UTF-8, a
// numeral, key, beat, time signature or pedal it cannot read, a beat outside its measure or
// before the one it follows, a copy of a measure not given before it, and a text without a
// single measure line.
RomanTextAnalysis parse_romantext(std::string_view text);

// The chord `numeral` names in `key`, as a measure line's numeral reads ("V65/V" in
// "C"): every member of RomanChord but the beat and the line. Throws Error "unreadable
// numeral \"...\"" for a numeral the reader does not take.
RomanChord read_roman_numeral(std::string_view numeral, const RomanKey& key);

// Reads and parses the file at `path`; its errors start with the file's name.
RomanTextAnalysis read_romantext_file(const std::filesystem::path& path);

} // namespace tonvale
