#include "harmony/chord_recognition.hpp"

#include "harmony/note_table.hpp"

#include <bit>
#include <string_view>

namespace tonvale {
namespace {

constexpr PitchClassMask ALL_PITCH_CLASSES = 0x0fff;

int pitch_class_of(int value) {
    return ((value % 12) + 12) % 12;
}

PitchClassMask bit(int pitch_class) {
    return static_cast<PitchClassMask>(1u << pitch_class);
}

// The set moved down by `root` semitones, so that `root` becomes C.
PitchClassMask transpose_down(PitchClassMask mask, int root) {
    const unsigned m = mask;
    return static_cast<PitchClassMask>(((m >> root) | (m << (12 - root))) & ALL_PITCH_CLASSES);
}

// A template's intervals placed on `root`.
PitchClassMask transpose_up(PitchClassMask mask, int root) {
    const unsigned m = mask;
    return static_cast<PitchClassMask>(((m << root) | (m >> (12 - root))) & ALL_PITCH_CLASSES);
}

std::string chord_name(int root, std::string_view quality) {
    std::string name = semitone_to_note(root);
    name += quality;
    return name;
}

} // namespace

ResolvedPriorityList::ResolvedPriorityList(const std::vector<std::string>& priority_list) {
    for (const std::string& quality : priority_list) {
        const ChordTemplate* chord = find_template(quality);
        if (chord == nullptr) {
            continue;
        }
        bool seen = false;
        for (std::size_t i = 0; i < size_; ++i) {
            seen = seen || entries_[i].chord == chord;
        }
        if (!seen) {
            const Entry entry{chord, quality.find("no3") != std::string::npos,
                              quality.find("noroot") != std::string::npos};
            entries_[size_++] = entry;
            if (entry.rootless) {
                rootless_[rootless_size_++] = entry;
            }
        }
    }
}

RecognisedChords recognise_chords(PitchClassMask pitch_classes,
                                  PitchClassMask context_pitch_classes, bool include_triads,
                                  const ResolvedPriorityList& priority) {
    RecognisedChords chords;
    pitch_classes &= ALL_PITCH_CLASSES;
    if (std::popcount(pitch_classes) < 3) {
        return chords;
    }
    const PitchClassMask heard = pitch_classes | context_pitch_classes;
    for (unsigned roots = pitch_classes; roots != 0; roots &= roots - 1) {
        const int root = std::countr_zero(roots);
        const PitchClassMask transposed = transpose_down(pitch_classes, root);
        const PitchClassMask thirds = bit((root + 3) % 12) | bit((root + 4) % 12);
        for (const auto& entry : priority) {
            if (entry.chord->triad && !include_triads) {
                continue;
            }
            if (entry.needs_no_third && (heard & thirds) != 0) {
                continue;
            }
            if ((transposed & entry.chord->mask) == entry.chord->mask) {
                chords.push_back({root, entry.chord});
                break;
            }
        }
    }
    for (unsigned roots = ~pitch_classes & ALL_PITCH_CLASSES; roots != 0; roots &= roots - 1) {
        const int root = std::countr_zero(roots);
        const PitchClassMask transposed = transpose_down(pitch_classes, root);
        for (const auto& entry : priority.rootless()) {
            if (entry.chord->triad && !include_triads) {
                continue;
            }
            if (transposed == entry.chord->mask) {
                chords.push_back({root, entry.chord});
                break;
            }
        }
    }
    return chords;
}

std::vector<std::string> detect_chords(PitchClassMask pitch_classes,
                                       PitchClassMask context_pitch_classes, bool include_triads,
                                       const ResolvedPriorityList& priority) {
    std::vector<std::string> names;
    for (const RecognisedChord& found :
         recognise_chords(pitch_classes, context_pitch_classes, include_triads, priority)) {
        names.push_back(chord_name(found.root, found.chord->quality));
    }
    return names;
}

std::vector<std::string> detect_chords(const std::set<int>& pitch_classes,
                                       const std::set<int>& context_pitches, bool include_triads,
                                       const std::vector<std::string>& priority_list) {
    return detect_chords(pitch_class_mask(pitch_classes), pitch_class_mask(context_pitches),
                         include_triads, ResolvedPriorityList(priority_list));
}

bool _is_clean_stack(const std::string& chord_name, PitchClassMask pitch_classes) {
    const auto parts = split_chord_name(chord_name);
    if (!parts) {
        return false;
    }
    const ChordTemplate* chord = find_template(parts->quality);
    return chord != nullptr && is_clean_stack(parts->root_pitch_class, *chord, pitch_classes);
}

bool is_clean_stack(int root, const ChordTemplate& chord, PitchClassMask pitch_classes) {
    const PitchClassMask expected = transpose_up(chord.mask, root);
    pitch_classes &= ALL_PITCH_CLASSES;
    if ((pitch_classes & expected) != expected) {
        return false;
    }
    // The span runs over pitch-class numbers, not over the sounding register.
    const int low = std::countr_zero(expected);
    const int high = 15 - std::countl_zero(expected);
    const unsigned strictly_inside = ((1u << high) - 1u) & ~((1u << (low + 1)) - 1u);
    return (pitch_classes & ~expected & strictly_inside) == 0;
}

bool _is_clean_stack(const std::string& chord_name, const std::set<int>& pitch_classes) {
    return _is_clean_stack(chord_name, pitch_class_mask(pitch_classes));
}

int _count_root_in_pitches(const std::string& chord_name, const std::set<int>& pitches) {
    const auto parts = split_chord_name(chord_name);
    if (!parts) {
        return 0;
    }
    const int root = parts->root_pitch_class;
    int count = 0;
    for (int pitch : pitches) {
        count += pitch_class_of(pitch) == root ? 1 : 0;
    }
    return count;
}

} // namespace tonvale
