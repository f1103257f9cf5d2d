#include "analysis/analysis_option_rules.hpp"

#include "analysis/analysis_option_texts.hpp"

#include <algorithm>

namespace tonvale {

const std::array<SensitivityLevel, 5> SENSITIVITY_LEVELS = {{
    {1, "Record all variations", 0.95, 0.85, 0, 0},
    {2, "Capture small changes", 0.9, 0.8, 0, 0},
    {3, "Default", 0.85, 0.7, 0, 0},
    {5, "Focus on clear changes", 0.6, 0.5, 1, 1},
    {7, "Show only major shifts", 0.45, 0.25, 2, 2},
}};

namespace {

const SensitivityLevel& default_level() {
    return SENSITIVITY_LEVELS[2];
}

} // namespace

const SensitivityLevel& sensitivity_level(int level) {
    auto it = std::find_if(SENSITIVITY_LEVELS.begin(), SENSITIVITY_LEVELS.end(),
                           [level](const SensitivityLevel& row) { return row.level == level; });
    return it == SENSITIVITY_LEVELS.end() ? default_level() : *it;
}

int sensitivity_level_from_text(std::string_view text) {
    auto it = std::find_if(SENSITIVITY_LEVELS.begin(), SENSITIVITY_LEVELS.end(),
                           [text](const SensitivityLevel& row) { return row.text == text; });
    return it == SENSITIVITY_LEVELS.end() ? default_level().level : it->level;
}

int sensitivity_level_in_force(const AnalysisOptions& options) {
    auto it = std::find_if(
        SENSITIVITY_LEVELS.begin(), SENSITIVITY_LEVELS.end(), [&](const SensitivityLevel& row) {
            return row.merge_jaccard_threshold == options.merge_jaccard_threshold &&
                   row.merge_bass_overlap == options.merge_bass_overlap &&
                   row.merge_bar_distance == options.merge_bar_distance &&
                   row.merge_diff_max == options.merge_diff_max;
        });
    return it == SENSITIVITY_LEVELS.end() ? options.collapse_sensitivity_pos : it->level;
}

std::string options_summary(const AnalysisOptions& options) {
    std::string mode =
        options.analysis_mode == AnalysisMode::TimeSegment
            ? "Time segments (" + std::string(option_text(options.segment_size)) + ")"
            : std::string("Event mode");
    return mode + " · Sensitivity: " +
           std::string(sensitivity_level(sensitivity_level_in_force(options)).text) +
           " · Pedal: " + std::string(option_text(options.pedal_mode)) +
           " · Triads: " + (options.include_triads ? "on" : "off") +
           (options.functions ? " · Functions: on" : "");
}

void apply_sensitivity_level(AnalysisOptions& options, int level) {
    const SensitivityLevel& row = sensitivity_level(level);
    options.collapse_sensitivity_pos = row.level;
    options.collapse_similar_events = true;
    options.merge_jaccard_threshold = row.merge_jaccard_threshold;
    options.merge_bass_overlap = row.merge_bass_overlap;
    options.merge_bar_distance = row.merge_bar_distance;
    options.merge_diff_max = row.merge_diff_max;
}

const std::array<DurationFilterChoice, 4> DURATION_FILTER_CHOICES = {{
    {"32nd notes", 0.125},
    {"16th notes", 0.25},
    {"8th notes", 0.5},
    {"Quarter notes", 1.0},
}};

double min_duration_from_text(std::string_view text) {
    auto it =
        std::find_if(DURATION_FILTER_CHOICES.begin(), DURATION_FILTER_CHOICES.end(),
                     [text](const DurationFilterChoice& choice) { return choice.text == text; });
    return it == DURATION_FILTER_CHOICES.end() ? 0.5 : it->min_duration;
}

double min_duration_for_filter(bool filter_on, std::string_view text) {
    return filter_on ? min_duration_from_text(text) : 0.0;
}

void apply_analysis_mode_rule(AnalysisOptions& options) {
    if (options.analysis_mode == AnalysisMode::TimeSegment) {
        options.include_anacrusis = false;
        options.arpeggio_searching = false;
        options.neighbour_notes_searching = false;
    }
}

} // namespace tonvale
