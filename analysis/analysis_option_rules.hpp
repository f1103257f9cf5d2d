#pragma once

#include "analysis/analysis_options.hpp"

#include <array>
#include <string>
#include <string_view>

namespace tonvale {

// One row of the event change sensitivity table: the level, its list text and the
// merge thresholds it stands for. A higher level merges more.
struct SensitivityLevel {
    int level = 3;
    std::string_view text;
    double merge_jaccard_threshold = 0.0;
    double merge_bass_overlap = 0.0;
    int merge_bar_distance = 0;
    int merge_diff_max = 0;
};

// Levels 1, 2, 3, 5 and 7, in list order.
extern const std::array<SensitivityLevel, 5> SENSITIVITY_LEVELS;

// The row of a level; any level not in the table counts as level 3 ("Default").
const SensitivityLevel& sensitivity_level(int level);

// The level of a list text; a text not in the list counts as level 3.
int sensitivity_level_from_text(std::string_view text);

// The level whose merge thresholds the options hold (the start-up options hold level 5's
// under the stored level 3); the stored level when no row matches them.
int sensitivity_level_in_force(const AnalysisOptions& options);

// The options in force in one line, as the main window shows them:
// "Event mode · Sensitivity: Focus on clear changes · Pedal: Off · Triads: on", ending in
// " · Functions: on" when the functional reading is switched on.
std::string options_summary(const AnalysisOptions& options);

// Stores the level (an unknown level counts as 3) with its merge thresholds, and
// switches collapsing back on, as the settings window's Apply does.
void apply_sensitivity_level(AnalysisOptions& options, int level);

// One choice of the duration filter's "Shorter than:" list.
struct DurationFilterChoice {
    std::string_view text;
    double min_duration = 0.0; // quarter notes
};

// "32nd notes", "16th notes", "8th notes", "Quarter notes", in list order.
extern const std::array<DurationFilterChoice, 4> DURATION_FILTER_CHOICES;

// `min_duration` for a list text; a text not in the list gives 0.5.
double min_duration_from_text(std::string_view text);

// `min_duration` as Apply stores it: 0.0 when the filter is off, else the text's value.
double min_duration_for_filter(bool filter_on, std::string_view text);

// Time-segment mode has no anacrusis, arpeggio or neighbour-note handling: in that
// mode the three switches are turned off; in event mode they are left alone.
void apply_analysis_mode_rule(AnalysisOptions& options);

} // namespace tonvale
