#include "analysis/working_events.hpp"

#include "base/error.hpp"
#include "harmony/chord_recognition.hpp"

#include <array>

namespace tonvale {

void PitchSet::check(int pitch) {
    if (pitch < 0 || pitch > MAX_PITCH) {
        throw Error("pitch " + std::to_string(pitch) + " lies outside the MIDI range 0 to 127");
    }
}

int PitchSet::lowest() const {
    if (words_[0] != 0) {
        return std::countr_zero(words_[0]);
    }
    if (words_[1] != 0) {
        return 64 + std::countr_zero(words_[1]);
    }
    return -1;
}

PitchClassMask PitchSet::pitch_classes() const {
    PitchClassMask mask = 0;
    for_each([&mask](int pitch) { mask |= static_cast<PitchClassMask>(1u << (pitch % 12)); });
    return mask;
}

int PitchSet::count_pitch_class(int pitch_class) const {
    static const std::array<PitchSet, 12> octaves = [] {
        std::array<PitchSet, 12> sets{};
        for (int pitch = 0; pitch <= MAX_PITCH; ++pitch) {
            sets[pitch % 12].insert(pitch);
        }
        return sets;
    }();
    const PitchSet& of_class = octaves[pitch_class];
    return std::popcount(words_[0] & of_class.words_[0]) +
           std::popcount(words_[1] & of_class.words_[1]);
}

FlatSet<int> PitchSet::to_set() const {
    FlatSet<int> pitches;
    for_each([&pitches](int pitch) { pitches.insert(pitch); });
    return pitches;
}

FlatSet<int> pitch_class_set(PitchClassMask mask) {
    FlatSet<int> classes;
    for (int pc = 0; pc < 12; ++pc) {
        if ((mask >> pc) & 1u) {
            classes.insert(pc);
        }
    }
    return classes;
}

WorkingEvent& event_at(WorkingEventMap& events, const EventKey& key, const Rational& onset) {
    auto [it, inserted] = events.try_emplace(key);
    if (inserted || onset < it->second.onset) {
        it->second.onset = onset;
    }
    return it->second;
}

const WorkingEvent* AddedEvents::find(const EventKey& key) const {
    const WorkingEventMap& events = events_;
    if (auto it = events.find(key); it != events.end()) {
        return &it->second;
    }
    auto it = added_.find(key);
    return it == added_.end() ? nullptr : &it->second;
}

WorkingEvent& AddedEvents::at(const EventKey& key, const Rational& onset) {
    return event_at(events_.contains(key) ? events_ : added_, key, onset);
}

void AddedEvents::merge() {
    // Room for exactly these, where a growing vector would double.
    events_.reserve(events_.size() + added_.size());
    events_.insert(std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()));
    added_.clear();
}

RawEventMap to_raw_event_map(const WorkingEventMap& events) {
    RawEventMap raw;
    raw.reserve(events.size());
    for (const auto& [key, event] : events) {
        raw.emplace_hint(raw.end(), key,
                         RawEventRecord{event.chords.to_set(), event.basses.to_set(),
                                        pitch_class_set(event.event_notes),
                                        event.event_pitches.to_set()});
    }
    return raw;
}

WorkingEventMap to_working_event_map(const RawEventMap& events) {
    WorkingEventMap working;
    for (const auto& [key, record] : events) {
        WorkingEvent event{{record.chords.begin(), record.chords.end()},
                           {record.basses.begin(), record.basses.end()},
                           pitch_class_mask(record.event_notes),
                           {}};
        for (int pitch : record.event_pitches) {
            PitchSet::check(pitch);
            event.event_pitches.insert(pitch);
        }
        working.emplace_hint(working.end(), key, std::move(event));
    }
    return working;
}

} // namespace tonvale
