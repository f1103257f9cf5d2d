#pragma once

#include "base/rational.hpp"
#include "compare/tonvale_reading.hpp"
#include "formats/romantext_placement.hpp"
#include "score/score.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tonvale {

// A stretch of one score measure where Tonvale's reading and the analysis disagree on the
// root or the quality, under one analysed chord and one event of Tonvale's.
struct Disagreement {
    std::string measure; // the score measure's number as printed
    // Where the stretch starts: its beat (from 1, in beats of the analysis's time signature;
    // in the analysed chord's own measure as the analysis counts them, so that a pickup's
    // beats are those of its bar) and quarter notes from the start of the score.
    double beat = 1;
    Rational onset;
    std::string tonvale;  // the strongest drive, "no drive" or "no event"
    std::string analysis; // the analysed chord with its key: "C: V65/V"
};

// How far Tonvale's reading of a score is from an analysis of it, frame by frame. Each
// analysed chord lasts until the next one (the last to the end of the score's notes) and
// is cut into frames of a sixteenth note from its onset, at least one; NC has none. At each
// frame Tonvale's reading is the latest event whose onset is at or before it.
struct Agreement {
    std::size_t frames = 0;
    // Frames where the strongest drive's root is the chord's root, and where its quality
    // class is the chord's. An analysed diminished triad counts as the rootless dominant
    // seventh a major third below it (Tonvale has no diminished triad: B D F is G7noroot),
    // a diminished seventh as the diminished seventh on its own root.
    std::size_t root_frames = 0;
    std::size_t quality_frames = 0;
    // The analyst's V7, viio7 and viiø7 (applied ones too, and V9), and of those, how many
    // Tonvale's event at their onset (the latest at or before it) holds a dominant-seventh
    // drive for on the right root: the chord's, for viio7 and viiø7 that of the dominant a
    // major third below.
    std::size_t dominant_sevenths = 0;
    std::size_t dominant_sevenths_found = 0;
    // Tonvale's events that hold a dominant-seventh drive, and of those, how many lie on
    // such a chord, or on a V or viio, and name its root.
    std::size_t dominant_events = 0;
    std::size_t dominant_events_right = 0;
    std::vector<Disagreement> disagreements; // in score order

    // With a functional reading of the events (read_events with functions):
    bool functions = false;
    // Frames whose event's local key is the chord's key (tonic and mode); frames whose
    // numeral names the chord's degree: the same root above the tonic of the key it is
    // read in, applied to the same degree of the key ("V7/V" and "V65/V" agree, "V7/V" and
    // "II7" do not); and frames whose numeral agrees in the key, the degree and the quality
    // class of the chord it names, whatever its inversion.
    std::size_t key_frames = 0;
    std::size_t degree_frames = 0;
    std::size_t numeral_frames = 0;
    // The Root, Quality and dominant-seventh counts above, taken of the functional drive
    // alone in place of the strongest drive (an event without one has no drive).
    std::size_t function_root_frames = 0;
    std::size_t function_quality_frames = 0;
    std::size_t function_dominant_sevenths_found = 0;
    std::size_t function_dominant_events = 0;
    std::size_t function_dominant_events_right = 0;

    // The shares, 0 to 1; nullopt where there is nothing to share.
    std::optional<double> root() const { return share(root_frames, frames); }
    std::optional<double> quality() const { return share(quality_frames, frames); }
    std::optional<double> dominant_recall() const {
        return share(dominant_sevenths_found, dominant_sevenths);
    }
    std::optional<double> dominant_precision() const {
        return share(dominant_events_right, dominant_events);
    }
    // nullopt without a functional reading.
    std::optional<double> key() const { return function_share(key_frames, frames); }
    std::optional<double> degree() const { return function_share(degree_frames, frames); }
    std::optional<double> numeral() const { return function_share(numeral_frames, frames); }
    std::optional<double> function_root() const {
        return function_share(function_root_frames, frames);
    }
    std::optional<double> function_quality() const {
        return function_share(function_quality_frames, frames);
    }
    std::optional<double> function_dominant_recall() const {
        return function_share(function_dominant_sevenths_found, dominant_sevenths);
    }
    std::optional<double> function_dominant_precision() const {
        return function_share(function_dominant_events_right, function_dominant_events);
    }
    std::optional<double> function_share(std::size_t part, std::size_t whole) const {
        return functions ? share(part, whole) : std::nullopt;
    }
    static std::optional<double> share(std::size_t part, std::size_t whole) {
        return whole == 0 ? std::nullopt
                          : std::optional(static_cast<double>(part) / static_cast<double>(whole));
    }

    // Adds another comparison's counts (a corpus's figures over its pieces); the
    // disagreements stay this one's.
    void add_counts(const Agreement& other);
};

// The analysed chord in force at `at` (quarter notes from the start of the score): the
// last of `chords` (in onset order) whose onset is at or before it; nullopt before the first.
std::optional<std::size_t> chord_in_force(const std::vector<PlacedChord>& chords,
                                          const Rational& at);

// Whether `reading`, Tonvale's strongest drive (nullopt for none, or a name outside the
// vocabulary), is on the root the Root figure compares `chord` by (see Agreement).
bool root_agrees(const RomanChord& chord, const std::optional<DriveReading>& reading);

// Compares `events` (read_events, in onset order) with `chords` (place_romantext, in onset
// order) on `score`, the score both belong to; with `functions`, the events carry their
// functional reading and its figures are counted too.
Agreement compare_with_analysis(const std::vector<PlacedChord>& chords,
                                const std::vector<ReadEvent>& events, const Score& score,
                                bool functions = false);

} // namespace tonvale
