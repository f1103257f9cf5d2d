#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tonvale {

// One rule parameter: points (a whole number, or a fraction in maps built
// elsewhere) or the tonic text. The map keeps whatever it was given; readers
// decide what a value of the wrong kind means.
using RuleValue = std::variant<std::int64_t, double, std::string>;

// Rule parameters keyed by text, in insertion order. A complete map holds the ten
// keys of RULE_PARAM_KEYS in that order; maps built elsewhere may lack keys.
using RuleParams = std::vector<std::pair<std::string, RuleValue>>;

inline constexpr std::string_view RULE1_BASS_SUPPORT = "rule1_bass_support";
inline constexpr std::string_view RULE2_TONIC_DOMINANT = "rule2_tonic_dominant";
inline constexpr std::string_view RULE2_SELECTED_TONIC = "rule2_selected_tonic";
inline constexpr std::string_view RULE3_ROOT_REPETITION = "rule3_root_repetition";
inline constexpr std::string_view RULE4_RESOLUTION_MAX = "rule4_resolution_max";
inline constexpr std::string_view RULE5_CLEAN_VOICING = "rule5_clean_voicing";
inline constexpr std::string_view RULE6_SAME_CHORD = "rule6_same_chord";
inline constexpr std::string_view RULE6_DOMINANT_PREP = "rule6_dominant_prep";
inline constexpr std::string_view RULE7_ROOT_DOUBLED = "rule7_root_doubled";
inline constexpr std::string_view RULE7_ROOT_TRIPLED = "rule7_root_tripled";

// The ten keys in the order the dialog builds a map and a preset file lists them.
inline constexpr std::array<std::string_view, 10> RULE_PARAM_KEYS = {
    RULE1_BASS_SUPPORT,   RULE2_TONIC_DOMINANT, RULE2_SELECTED_TONIC, RULE3_ROOT_REPETITION,
    RULE4_RESOLUTION_MAX, RULE5_CLEAN_VOICING,  RULE6_SAME_CHORD,     RULE6_DOMINANT_PREP,
    RULE7_ROOT_DOUBLED,   RULE7_ROOT_TRIPLED};

// The tonic text that switches the tonic-dominant factor off.
inline constexpr std::string_view NO_TONIC = "No Tonic";

// The tonic text that asks for the tonic of the loaded score's main key. The desktop
// program replaces it with that tonic (or NO_TONIC) before any scoring sees it; preset files
// keep it as it is; a scorer given it unresolved scores as with NO_TONIC.
inline constexpr std::string_view FROM_THE_SCORE_TONIC = "From the score";

// The tonic texts the dialog offers, in its order (FROM_THE_SCORE_TONIC after them).
inline constexpr std::array<std::string_view, 18> TONIC_CHOICES = {
    "No Tonic", "C",  "C#", "Db", "D",  "D#", "Eb", "E",  "F",
    "F#",       "Gb", "G",  "G#", "Ab", "A",  "A#", "Bb", "B"};

// The map a scorer uses when it is given no rule parameters at all; the strength dialog
// shows it when no map is held, and "Reset Defaults" restores it.
const RuleParams& SCORING_DEFAULT_RULE_PARAMS();

// The per-key fallback of a scorer given an incomplete map, and of a preset file that
// lacks a key.
const RuleParams& DEFAULT_RULE_PARAMS();

// The value of `key`, or nullptr when the map lacks it (the first entry wins).
const RuleValue* find_rule_param(const RuleParams& params, std::string_view key);

// The value of `key`, falling back to its DEFAULT_RULE_PARAMS value.
// Throws Error for a key that is none of RULE_PARAM_KEYS and absent from `params`.
const RuleValue& rule_param_or_default(const RuleParams& params, std::string_view key);

// Sets `key`, replacing an existing entry in place or appending a new one.
void set_rule_param(RuleParams& params, std::string_view key, RuleValue value);

// A value as the dialog's text field shows it: whole numbers as digits, fractions as
// Python writes floats, text as itself.
std::string rule_value_text(const RuleValue& value);

} // namespace tonvale
