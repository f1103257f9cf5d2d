#pragma once

#include "analysis/analysis.hpp"
#include "analysis/analysis_options.hpp"
#include "base/rational.hpp"
#include "compare/agreement.hpp"
#include "score/event_map.hpp"
#include "score/score.hpp"
#include "scoring/rule_parameters.hpp"
#include "tonality/functional_reading.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tonvale {

// How every score of a corpus is analysed and scored: the analysis options (with the
// strength map) and the rule parameters, absent for the scoring defaults.
struct CorpusAnalysisSettings {
    AnalysisOptions options;
    std::optional<RuleParams> rule_params;
};

// The drive families of the grid: the shapes it draws for major triads, minor triads and
// every other drive.
enum DriveFamily { MAJOR_TRIAD, MINOR_TRIAD, OTHER_DRIVE, DRIVE_FAMILY_COUNT };

// One event of a piece as the event table shows it.
struct EventFacts {
    EventKey key;
    std::string printed_measure;     // the number the score prints on the measure of the onset
    std::optional<Rational> onset;   // quarter notes from the start of the score
    std::uint16_t pitch_classes = 0; // bit p for pitch class p sounding at the onset
    std::vector<std::string> drives; // ascending
    std::string strongest_drive;     // empty for an event without drives
    double strength = 0;
    double entropy = 0;
    std::optional<int> strongest_root_row; // grid row of the strongest drive's root
    // With functions: the local key (nullopt where the notes name none), the functional
    // drive and its numeral (both empty for none).
    std::optional<Key> local_key;
    std::string function_chord;
    std::string numeral;
};

// How far the analysis of a score is from the human analysis beside it.
struct AgreementFacts {
    // Why the analysis could not be read or placed on the score, one line naming the line
    // of the analysis ("line 12: unreadable numeral \"Vx\""); then nothing else is counted.
    std::string error;
    std::size_t measures = 0; // of the analysis, copied ranges read out
    std::size_t chords = 0;   // placed on the score, NC aside: those with frames
    Agreement agreement;      // the counts (the disagreements are not kept)
};

// One analysed score: what the piece table shows of it and its events in key order.
struct PieceFacts {
    ScoreTitles titles;
    std::size_t parts = 0;
    std::size_t measures = 0; // <measure> positions of the score
    std::size_t notes = 0;
    std::array<std::size_t, DRIVE_FAMILY_COUNT> drives_by_family{};
    std::vector<EventFacts> events;
    std::optional<AgreementFacts> agreement; // for a score with an analysis beside it
    bool functions = false;                  // the events carry their functional reading
};

// The facts of a score analysed elsewhere (as a session holds it): its events in key order
// and the onset of each, where known, scored with the settings' strength map and rules,
// with their functional reading when `functions` (read_functions of the same events) is
// given.
PieceFacts piece_facts(const Score& score, const EventMap& events, const EventOnsets& onsets,
                       const CorpusAnalysisSettings& settings,
                       const FunctionalReading* functions = nullptr);

// Reads, analyses and scores one score (with its functions when the settings' options ask
// for them) and, when `analysis` names a file, compares it with that RomanText analysis as
// `tonvale-cli compare` does. Throws Error (and whatever the
// allocator throws) for a score that cannot be read or analysed; the message does not name
// the file. An analysis that cannot be read or placed is the agreement's error instead.
PieceFacts analyze_piece(const std::filesystem::path& path, const CorpusAnalysisSettings& settings,
                         const std::filesystem::path& analysis = {});

} // namespace tonvale
