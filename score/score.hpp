#pragma once

#include "base/rational.hpp"
#include "score/import_report.hpp"
#include "score/pitch_list.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tonvale {

// One notated note or chord (several notes on one stem), flattened out of its
// part and voice. Offsets and durations in quarter notes from the start of the score.
struct TimelineElement {
    enum class Kind { Note, Chord };
    Kind kind = Kind::Note;
    Rational offset;
    Rational duration;
    PitchList pitches; // MIDI numbers, sounding pitch, in document order

    friend bool operator==(const TimelineElement&, const TimelineElement&) = default;
};

// A time signature as notated, with the offset at which it takes effect.
struct TimeSignatureMark {
    Rational offset;
    int numerator = 4;
    int denominator = 4;

    friend bool operator==(const TimeSignatureMark&, const TimeSignatureMark&) = default;
};

// What a document says of itself, empty where it says nothing: <work-title>,
// <movement-title> and the first <creator type="composer">, as written.
struct ScoreTitles {
    std::string work_title;
    std::string movement_title;
    std::string composer;
};

// Where one measure of the score starts. The MusicXML reader gives measure N of every
// part the same start (the N-th <measure> of each part in a partwise score, the N-th
// <measure> holding any part in a timewise one), so one mark stands for all parts.
struct MeasureMark {
    Rational offset;    // quarter notes from the start of the score
    std::string number; // the `number` attribute as written ("12", "0", "7a", "" when absent),
                        // of the first part (in document order) that has the measure
    friend bool operator==(const MeasureMark&, const MeasureMark&) = default;
};

// A bar line that one part's own durations put elsewhere than the score's shared one:
// the part's measure was longer or shorter than the score's measure, so the reader moved
// the part's next measure by `shift` to start with the other parts'.
struct Realignment {
    std::size_t part_index = 0;    // the part's place in the document, from 0
    std::string part_id;           // its `id` attribute ("" when it has none)
    std::size_t measure_index = 0; // the faulty measure's place in the score, from 0
    std::string measure_number;    // its printed number, as in MeasureMark
    // Quarter notes, never 0: positive when the part's next measure starts later than its
    // content reached (a gap), negative when earlier (the excess overlaps the next measure).
    Rational shift;
    friend bool operator==(const Realignment&, const Realignment&) = default;
};

// One part of a read score, as its document gives it.
struct PartInfo {
    std::string id;   // its `id` attribute ("" when it has none)
    std::string name; // the <part-name> of its <score-part> in the part list, as written
    // Semitones of the part's first <transpose> (chromatic + 12 * octave-change), and whether
    // it has one: the reader then added it to the written pitches, which so sound.
    int transposition = 0;
    bool sounding_pitch_applied = false;
    int staves = 1; // the most its <staves> gave
    // The <voice>s of its notes and rests as written, in rising order (shorter first: "2"
    // before "10"); read with ReadDetail::Sources only.
    std::vector<std::string> voices;
    friend bool operator==(const PartInfo&, const PartInfo&) = default;
};

// Where one timeline element comes from: its first note in the document. Small, as a
// large score has a hundred thousand.
struct ElementSource {
    std::uint32_t part = 0;    // index into Score::parts
    std::uint32_t measure = 0; // index into Score::measures
    std::uint16_t staff = 0;   // its <staff>, 0 when absent
    std::string voice;         // its <voice> as written, "" when absent
    // Semitones the reader added to the written pitch: written = sounding - transposition.
    int transposition = 0;
    // Bit i: pitches[i] carries a tie stop (tied over from an earlier note, which stays an
    // element of its own). Pitches after the 64th are never marked.
    std::uint64_t tied_over = 0;
    // Per pitch, the letter ('A' to 'G') the score spells its sounding note with, so that
    // with the pitch class it gives the note's name as written (B flat, not A sharp); '?'
    // where a transposition leaves it unknown.
    std::string letters;
    friend bool operator==(const ElementSource&, const ElementSource&) = default;
};

// A parsed score as the analysis engine sees it: the flattened timeline.
// `elements` are in ascending offset (equal offsets: part order, then document
// order); `time_signatures` in reader order (one per part), neither sorted nor defaulted.
// `measures` holds one mark per measure in score order, `realignments` the bar lines the
// reader moved, in measure then part order; `parts` one entry per part in document order,
// `sources` one per element (same index) when read with ReadDetail::Sources, else none, and
// `report` what the reader met and did. A score read from a timeline JSON has none of these
// (an empty report).
struct Score {
    std::vector<TimeSignatureMark> time_signatures;
    std::vector<TimelineElement> elements;
    std::vector<MeasureMark> measures;
    std::vector<Realignment> realignments;
    std::vector<PartInfo> parts;
    std::vector<ElementSource> sources;
    ImportReport report;
    ScoreTitles titles;

    bool empty() const { return elements.empty(); }
};

} // namespace tonvale
