#include "results/results_listing.hpp"

#include "harmony/chord_templates.hpp"
#include "harmony/note_table.hpp"
#include "results/repeat_removal.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

namespace tonvale {

namespace {

constexpr std::string_view FLAT = "\u266d";  // ♭
constexpr std::string_view SHARP = "\u266f"; // ♯

using Entry = EventMap::value_type;

bool is_note_letter(char c) {
    return c >= 'A' && c <= 'G';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Appends `text` typeset. A note letter takes the "b" or "#" after it, and of the other
// "b"s only those before a digit change, so each byte's fate depends on its two
// neighbours alone. The pieces of a line meet at blanks, brackets, commas and "+", so
// typesetting them one by one gives the same text as typesetting the whole line.
void append_typeset(std::string& out, std::string_view text) {
    std::size_t done = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c != 'b' && c != '#') {
            continue;
        }
        const bool after_letter = k > 0 && is_note_letter(text[k - 1]);
        const bool flat_before_digit = c == 'b' && k + 1 < text.size() && is_digit(text[k + 1]);
        if (after_letter || flat_before_digit) {
            out.append(text.substr(done, k - done));
            out.append(c == 'b' ? FLAT : SHARP);
            done = k + 1;
        }
    }
    out.append(text.substr(done));
}

// Appends a chord or note name typeset, its root as `names` writes it when given and it
// has one: a written root is typeset whole, so a double sharp shows as two "♯".
void append_name(std::string& out, std::string_view name, const WrittenNames* names) {
    if (names != nullptr) {
        if (const std::optional<WrittenName> written = written_name(name, *names)) {
            out += beautify_chord(written->root);
            append_typeset(out, written->rest);
            return;
        }
    }
    append_typeset(out, name);
}

bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;
}

void append_number(std::string& out, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// A length in a signature key: one byte below 255, else a marker and four bytes, so no
// key is a prefix of another.
void append_length(std::string& key, std::size_t length) {
    if (length < 255) {
        key += static_cast<char>(length);
        return;
    }
    key += static_cast<char>(255);
    for (int shift = 0; shift < 32; shift += 8) {
        key += static_cast<char>((length >> shift) & 0xff);
    }
}

// Numbers equal for events with the same chord names and the same bass names (as sorted
// lists); marks and keys play no part. Each event's names are written into one key text,
// and the distinct keys are kept end to end in one buffer behind an open-addressing table.
std::vector<int> signature_numbers(const std::vector<const Entry*>& events) {
    std::size_t capacity = 16;
    while (capacity < 2 * events.size()) {
        capacity *= 2;
    }
    std::vector<int> slots(capacity, -1);
    std::string keys;
    std::vector<std::size_t> key_starts = {0};
    std::vector<int> result;
    result.reserve(events.size());
    std::string key;
    std::vector<std::string_view> basses;
    for (const Entry* entry : events) {
        const EventRecord& record = entry->second;
        key.clear();
        append_length(key, record.chords.size());
        for (const std::string& chord : record.chords) {
            append_length(key, chord.size());
            key += chord;
        }
        basses.assign(record.basses.begin(), record.basses.end());
        std::sort(basses.begin(), basses.end());
        for (std::string_view bass : basses) {
            append_length(key, bass.size());
            key += bass;
        }
        const std::string_view known(keys);
        std::size_t slot = std::hash<std::string>{}(key) & (capacity - 1);
        while (slots[slot] >= 0) {
            const auto number = static_cast<std::size_t>(slots[slot]);
            if (known.substr(key_starts[number], key_starts[number + 1] - key_starts[number]) ==
                key) {
                break;
            }
            slot = (slot + 1) & (capacity - 1);
        }
        if (slots[slot] < 0) {
            slots[slot] = static_cast<int>(key_starts.size() - 1);
            keys += key;
            key_starts.push_back(keys.size());
        }
        result.push_back(slots[slot]);
    }
    return result;
}

// Appends the record's drives typeset, each followed by its marks, joined by ", ", their
// roots as `names` writes them when given.
void append_drives(std::string& out, const EventRecord& record, const WrittenNames* names) {
    // Names and chord_info keys sort alike, so one walk finds every name's marks.
    auto info = record.chord_info.begin();
    bool first = true;
    for (const std::string& chord : record.chords) {
        while (info != record.chord_info.end() && info->first < chord) {
            ++info;
        }
        const ChordInfo marks =
            info != record.chord_info.end() && info->first == chord ? info->second : ChordInfo{};
        if (!first) {
            out += ", ";
        }
        first = false;
        append_name(out, chord, names);
        if (marks.clean_stack) {
            out += CLEAN_STACK_SYMBOL;
        }
        if (marks.root_count == 2) {
            out += ROOT2_SYMBOL;
        } else if (marks.root_count >= 3) {
            out += ROOT3_SYMBOL;
        }
    }
}

void join_basses(std::string& out, const EventRecord& record) {
    out.clear();
    for (std::size_t k = 0; k < record.basses.size(); ++k) {
        if (k > 0) {
            out += '+';
        }
        out += record.basses[k];
    }
}

// Appends the record's basses typeset, joined by "+", as `names` writes them when given.
void append_basses(std::string& out, const EventRecord& record, const WrittenNames* names) {
    for (std::size_t k = 0; k < record.basses.size(); ++k) {
        if (k > 0) {
            out += '+';
        }
        append_name(out, record.basses[k], names);
    }
}

} // namespace

EventMap to_event_map(const ProcessedEvents& events) {
    EventMap map;
    for (const Entry* entry : events) {
        map.insert(*entry);
    }
    return map;
}

std::string typeset_names_in(std::string_view text, const WrittenNames* names) {
    std::string out;
    std::size_t k = 0;
    while (k < text.size()) {
        std::size_t end = k;
        while (end < text.size() && is_name_character(text[end])) {
            ++end;
        }
        if (end == k) {
            out += text[k++];
            continue;
        }
        const std::string_view word = text.substr(k, end - k);
        const std::optional<ChordNameParts> parts = split_chord_name(word);
        // The keyboard's readout writes a rootless drive's "noroot" as "no root".
        const bool name =
            parts && (find_template(parts->quality) != nullptr ||
                      (parts->quality.ends_with("no") &&
                       find_template(std::string(parts->quality) + "root") != nullptr));
        out += name ? typeset_name(word, names) : std::string(word);
        k = end;
    }
    return out;
}

std::string typeset_name(std::string_view name, const WrittenNames* names) {
    std::string out;
    append_name(out, name, names);
    return out;
}

std::string typeset_accidentals(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 2);
    append_typeset(result, text);
    return result;
}

ResultsListing list_results(const EventMap& events, bool remove_repeats,
                            bool include_non_drive_events, const EventLabels* labels,
                            const std::map<EventKey, std::string>* line_ends) {
    ResultsListing listing;
    if (events.empty()) {
        return listing;
    }
    std::vector<const Entry*> sequence;
    sequence.reserve(events.size());
    for (const Entry& entry : events) {
        sequence.push_back(&entry);
    }
    if (remove_repeats) {
        const std::vector<std::size_t> kept =
            positions_after_repeat_removal(signature_numbers(sequence));
        // Kept positions ascend, so the sequence can be thinned in place.
        for (std::size_t k = 0; k < kept.size(); ++k) {
            sequence[k] = sequence[kept[k]];
        }
        sequence.resize(kept.size());
    }

    std::size_t drives = 0;
    for (const Entry* entry : sequence) {
        drives += entry->second.chords.size();
    }
    std::string& text = listing.text;
    text.reserve(sequence.size() * 48 + drives * 16 + 128);
    listing.processed_events.reserve(sequence.size());
    bool previous_non_drive = false;
    std::string previous_basses;
    std::string basses;
    EventLabel label; // the key's own unless `labels` has one
    for (const Entry* entry : sequence) {
        const auto& [key, record] = *entry;
        const bool non_drive = record.chords.empty();
        join_basses(basses, record);
        if (non_drive && previous_non_drive && previous_basses == basses) {
            continue;
        }
        if (non_drive && !include_non_drive_events) {
            continue;
        }
        listing.processed_events.push_back(entry);
        text += "Bar ";
        if (labels == nullptr) {
            append_number(text, key.bar);
            text += ", Beat ";
            append_number(text, key.beat);
        } else {
            label = label_of(key, labels);
            text += label.bar;
            text += ", Beat ";
            append_number(text, label.beat);
        }
        text += " (";
        append_typeset(text, key.time_signature);
        text += "): ";
        if (!non_drive) {
            append_drives(text, record, labels == nullptr ? nullptr : &label.names);
            text += ' ';
        }
        text += "(bass = ";
        if (labels == nullptr) {
            append_typeset(text, basses);
        } else {
            // Runs of events are told apart above by the analysis's names, whatever is shown.
            append_basses(text, record, &label.names);
        }
        text += ')';
        if (line_ends != nullptr) {
            if (const auto end = line_ends->find(key); end != line_ends->end()) {
                text += end->second;
            }
        }
        text += '\n';
        previous_non_drive = non_drive;
        previous_basses.swap(basses);
    }
    text += "\nLegend:\n";
    text += CLEAN_STACK_SYMBOL;
    text += " = Clean stack   ";
    text += ROOT2_SYMBOL;
    text += " = Root doubled   ";
    text += ROOT3_SYMBOL;
    text += " = Root tripled or more\n";
    return listing;
}

} // namespace tonvale
