#pragma once

#include <set>
#include <string>
#include <vector>

namespace tonvale {

// The drives a set of pitch classes (0..11) spells: for each present root in
// ascending order the first template of the priority list the set contains, then
// for each absent root the rootless templates the set equals exactly.
// `context_pitches` are MIDI pitches sounding with the set (for the third test of
// 7no3); `priority_list` is get_effective_priority_list() of the strength map in force.
std::vector<std::string> detect_chords(const std::set<int>& pitch_classes,
                                       const std::set<int>& context_pitches, bool include_triads,
                                       const std::vector<std::string>& priority_list);

// True when all the chord's tones are present and no other pitch class lies
// strictly inside the span of its pitch-class numbers.
bool _is_clean_stack(const std::string& chord_name, const std::set<int>& pitch_classes);

// Number of MIDI pitches (octaves) at which the chord's root sounds; 0 without a root.
int _count_root_in_pitches(const std::string& chord_name, const std::set<int>& pitches);

} // namespace tonvale
