#include "results/results_listing.hpp"

#include "harmony/note_table.hpp"
#include "results/marked_names.hpp"
#include "results/repeat_removal.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

namespace tonvale {

namespace {

constexpr std::string_view FLAT = "\u266d";  // ♭
constexpr std::string_view SHARP = "\u266f"; // ♯

bool is_note_letter(char c) {
    return c >= 'A' && c <= 'G';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Every note letter A-G followed by `mark` keeps its letter and gets `symbol` for the mark.
std::string mark_after_note_letter(std::string_view text, char mark, std::string_view symbol) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        result += text[k];
        if (is_note_letter(text[k]) && k + 1 < text.size() && text[k + 1] == mark) {
            result += symbol;
            ++k;
        }
    }
    return result;
}

// Numbers equal for events with the same chord names and the same bass names (as sorted
// lists); marks and keys play no part.
std::vector<int>
signature_numbers(const std::vector<std::pair<EventKey, const EventRecord*>>& events) {
    std::map<std::pair<std::vector<std::string>, std::vector<std::string>>, int> numbers;
    std::vector<int> result;
    result.reserve(events.size());
    for (const auto& [key, record] : events) {
        std::vector<std::string> basses = record->basses;
        std::sort(basses.begin(), basses.end());
        std::vector<std::string> chords(record->chords.begin(), record->chords.end());
        const int next_number = static_cast<int>(numbers.size());
        result.push_back(
            numbers.try_emplace({std::move(chords), std::move(basses)}, next_number).first->second);
    }
    return result;
}

} // namespace

std::string typeset_accidentals(std::string_view text) {
    // Three passes in this order, each replacing non-overlapping matches left to right.
    const std::string letter_flats = mark_after_note_letter(text, 'b', FLAT);
    std::string digit_flats;
    digit_flats.reserve(letter_flats.size());
    for (std::size_t k = 0; k < letter_flats.size(); ++k) {
        const bool before_digit = k + 1 < letter_flats.size() && is_digit(letter_flats[k + 1]);
        if (letter_flats[k] == 'b' && before_digit) {
            digit_flats += FLAT;
        } else {
            digit_flats += letter_flats[k];
        }
    }
    return mark_after_note_letter(digit_flats, '#', SHARP);
}

ResultsListing list_results(const EventMap& events, bool remove_repeats,
                            bool include_non_drive_events) {
    ResultsListing listing;
    if (events.empty()) {
        return listing;
    }
    std::vector<std::pair<EventKey, const EventRecord*>> sequence;
    sequence.reserve(events.size());
    for (const auto& [key, record] : events) {
        sequence.emplace_back(key, &record);
    }
    if (remove_repeats) {
        std::vector<std::pair<EventKey, const EventRecord*>> kept;
        for (std::size_t position : positions_after_repeat_removal(signature_numbers(sequence))) {
            kept.push_back(sequence[position]);
        }
        sequence = std::move(kept);
    }

    std::string text;
    bool previous_non_drive = false;
    std::optional<std::string> previous_bass_text;
    for (const auto& [key, record] : sequence) {
        std::vector<std::string> labels;
        for (const std::string& chord : record->chords) {
            labels.push_back(marked_chord_name(*record, chord));
        }
        const std::string bass_text = joined_texts(record->basses, "+");
        const bool non_drive = labels.empty();
        if (non_drive && previous_non_drive && previous_bass_text == bass_text) {
            continue;
        }
        if (non_drive && !include_non_drive_events) {
            continue;
        }
        listing.processed_events.emplace_back(key, *record);
        text += "Bar " + std::to_string(key.bar) + ", Beat " + std::to_string(key.beat) + " (" +
                key.time_signature + "): ";
        if (!non_drive) {
            text += joined_texts(labels, ", ") + " ";
        }
        text += "(bass = " + bass_text + ")\n";
        previous_non_drive = non_drive;
        previous_bass_text = bass_text;
    }
    text += "\nLegend:\n";
    text += std::string(CLEAN_STACK_SYMBOL) + " = Clean stack   " + std::string(ROOT2_SYMBOL) +
            " = Root doubled   " + std::string(ROOT3_SYMBOL) + " = Root tripled or more\n";
    listing.text = typeset_accidentals(text);
    return listing;
}

} // namespace tonvale
