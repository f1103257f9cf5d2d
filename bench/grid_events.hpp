#pragma once

#include "score/event_map.hpp"

#include <random>
#include <string>

// A reproducible event map of `n` events, four to a bar from bar `first_bar` on, each with
// one to four drives of the chord vocabulary on random roots and one or two basses.
inline tonvale::EventMap synthetic_grid_events(int n, int first_bar = 1) {
    static const char* const roots[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};
    static const char* const qualities[] = {"",   "m",    "7",    "7b5",     "7#5", "m7",
                                            "ø7", "7no3", "7no5", "7noroot", "aug", "maj7"};
    std::mt19937 random(12345);
    tonvale::EventMap events;
    for (int i = 0; i < n; ++i) {
        tonvale::EventRecord record;
        const int drives = 1 + static_cast<int>(random() % 4);
        for (int d = 0; d < drives; ++d) {
            record.chords.insert(std::string(roots[random() % 12]) + qualities[random() % 12]);
        }
        record.basses.push_back(roots[random() % 12]);
        if (random() % 2 == 0) {
            record.basses.push_back(roots[random() % 12]);
        }
        events[{first_bar + i / 4, i % 4 + 1, "4/4"}] = std::move(record);
    }
    return events;
}
