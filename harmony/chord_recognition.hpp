#pragma once

#include "harmony/chord_templates.hpp"

#include <array>
#include <cstddef>
#include <set>
#include <span>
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

// A priority list resolved to its templates, for callers that recognise chords at
// many time points: resolve once, then call the mask form of detect_chords.
// Qualities without a template are left out (they are never recognised), and so
// are repeats of a quality (the first occurrence already decides).
class ResolvedPriorityList {
public:
    struct Entry {
        const ChordTemplate* chord = nullptr;
        bool needs_no_third = false; // 7no3: only when no third sounds
        bool rootless = false;       // tried on absent roots
    };

    explicit ResolvedPriorityList(const std::vector<std::string>& priority_list);

    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + size_; }
    // The rootless entries alone, in the same order.
    std::span<const Entry> rootless() const { return {rootless_.data(), rootless_size_}; }

private:
    std::array<Entry, 14> entries_{};
    std::size_t size_ = 0;
    std::array<Entry, 14> rootless_{};
    std::size_t rootless_size_ = 0;
};

// Mask of the pitch classes of `values`, any range of ints (pitch classes or MIDI pitches,
// taken mod 12).
template <typename Values> PitchClassMask pitch_class_mask(const Values& values) {
    PitchClassMask mask = 0;
    for (int value : values) {
        mask |= static_cast<PitchClassMask>(1u << (((value % 12) + 12) % 12));
    }
    return mask;
}

// A drive as recognition finds it: a template placed on a root (0..11).
struct RecognisedChord {
    int root = 0;
    const ChordTemplate* chord = nullptr;
};

// What one recognition finds: at most one drive per root.
class RecognisedChords {
public:
    void push_back(const RecognisedChord& chord) { chords_[size_++] = chord; }
    const RecognisedChord* begin() const { return chords_.data(); }
    const RecognisedChord* end() const { return chords_.data() + size_; }

private:
    std::array<RecognisedChord, 12> chords_{};
    std::size_t size_ = 0;
};

// detect_chords on masks, as roots and templates in the order of the names' list:
// `context_pitch_classes` is the mask of the context pitches.
RecognisedChords recognise_chords(PitchClassMask pitch_classes,
                                  PitchClassMask context_pitch_classes, bool include_triads,
                                  const ResolvedPriorityList& priority);

// detect_chords on masks: `context_pitch_classes` is the mask of the context pitches.
std::vector<std::string> detect_chords(PitchClassMask pitch_classes,
                                       PitchClassMask context_pitch_classes, bool include_triads,
                                       const ResolvedPriorityList& priority);

// True when all the chord's tones are present and no other pitch class lies
// strictly inside the span of its pitch-class numbers.
bool _is_clean_stack(const std::string& chord_name, const std::set<int>& pitch_classes);
bool _is_clean_stack(const std::string& chord_name, PitchClassMask pitch_classes);
// The same for `chord` placed on the pitch class `root`.
bool is_clean_stack(int root, const ChordTemplate& chord, PitchClassMask pitch_classes);

// Number of MIDI pitches (octaves) at which the chord's root sounds; 0 without a root.
int _count_root_in_pitches(const std::string& chord_name, const std::set<int>& pitches);

} // namespace tonvale
