#include "scoring/entropy_analyzer.hpp"

#include "engine/error.hpp"
#include "scoring/number_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace tonvale {
namespace {

constexpr std::string_view ARROW = " \u2192 +";

constexpr std::array<std::string_view, 12> SHARP_NOTES = {"C",  "C#", "D",  "D#", "E",  "F",
                                                          "F#", "G",  "G#", "A",  "A#", "B"};

constexpr std::array<int, 10> COLUMN_WIDTHS = {35, 6, 4, 4, 4, 4, 4, 4, 4, 6};

constexpr std::string_view LEGEND =
    "Legend for Entropy Grid:\n"
    "  Factor 1 - Is the drive supported by the bass?\n"
    "  Factor 2 - Tonic-dominant relationship (configurable)\n"
    "  Factor 3 - How often is the drive recurring?\n"
    "  Factor 4 - How often is the drive discharging?\n"
    "  Factor 5 - Is the drive articulated as a clean stack in the texture? \u2705\n"
    "  Factor 6 - Was the drive itself, or its dominant in the previous event?\n"
    "  Factor 7 - Is the root of the drive doubled at the octave? \u00b2\n";

// Bytes of the UTF-8 character that begins with `lead`; a stray byte counts as one.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xf0 && lead <= 0xf7) {
        return 4;
    }
    if (lead >= 0xe0) {
        return lead <= 0xef ? 3 : 1;
    }
    return lead >= 0xc0 ? 2 : 1;
}

// The next character of `text` from `position`, never reaching past the end.
std::string_view next_character(std::string_view text, std::size_t position) {
    const std::size_t length = utf8_length(static_cast<unsigned char>(text[position]));
    return text.substr(position, std::min(length, text.size() - position));
}

std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += next_character(text, i).size()) {
        ++count;
    }
    return count;
}

void pad(std::string& out, std::string_view text, int width, bool on_left) {
    const std::size_t length = character_count(text);
    const std::size_t blanks = length < static_cast<std::size_t>(width) ? width - length : 0;
    if (on_left) {
        out.append(blanks, ' ');
    }
    out += text;
    if (!on_left) {
        out.append(blanks, ' ');
    }
}

bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view strip(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The first "+" or "-" followed by digits, with an optional point and more digits.
std::string_view first_signed_number(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] != '+' && text[i] != '-') || !is_digit(text[i + 1])) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && is_digit(text[end])) {
            ++end;
        }
        if (end + 1 < text.size() && text[end] == '.' && is_digit(text[end + 1])) {
            end += 2;
            while (end < text.size() && is_digit(text[end])) {
                ++end;
            }
        }
        return text.substr(i, end - i);
    }
    return {};
}

double points_value(const RuleValue& value, std::string_view key) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*whole);
    }
    if (const auto* fraction = std::get_if<double>(&value)) {
        return *fraction;
    }
    throw Error("Rule parameter " + std::string(key) + " must be a number, not \"" +
                std::get<std::string>(value) + "\"");
}

// Shannon entropy in bits of the distribution of distinct values; sorts `scores`.
double distinct_value_entropy(std::vector<double>& scores) {
    std::sort(scores.begin(), scores.end());
    const auto n = static_cast<double>(scores.size());
    double entropy = 0;
    for (auto run = scores.begin(); run != scores.end();) {
        const auto run_end = std::upper_bound(run, scores.end(), *run);
        const double p = static_cast<double>(run_end - run) / n;
        entropy -= p * std::log2(p);
        run = run_end;
    }
    return entropy;
}

} // namespace

void console_logger(const std::string& line) {
    std::cout << line << '\n';
}

template <typename Events>
std::vector<EntropyAnalyzer::EventRef> EntropyAnalyzer::refer_to(const Events& events) {
    std::vector<EventRef> refs;
    refs.reserve(events.size());
    for (const auto& [key, record] : events) {
        refs.push_back({key, record});
    }
    return refs;
}

EntropyAnalyzer::EntropyAnalyzer(const EventMap& events, Logger logger,
                                 std::optional<StrengthMap> strength_map,
                                 std::optional<RuleParams> rule_params, double base)
    : EntropyAnalyzer(refer_to(events), std::move(logger), std::move(strength_map),
                      std::move(rule_params), base) {}

EntropyAnalyzer::EntropyAnalyzer(const EventSequence& events, Logger logger,
                                 std::optional<StrengthMap> strength_map,
                                 std::optional<RuleParams> rule_params, double base)
    : EntropyAnalyzer(refer_to(events), std::move(logger), std::move(strength_map),
                      std::move(rule_params), base) {}

EntropyAnalyzer::EntropyAnalyzer(std::vector<EventRef> events, Logger logger,
                                 std::optional<StrengthMap> strength_map,
                                 std::optional<RuleParams> rule_params, double base)
    : events_(std::move(events)), logger_(logger ? std::move(logger) : Logger(console_logger)),
      strength_map_(strength_map && !strength_map->empty() ? std::move(*strength_map)
                                                           : DEFAULT_STRENGTH_MAP()),
      rule_params_(rule_params && !rule_params->empty() ? std::move(*rule_params)
                                                        : SCORING_DEFAULT_RULE_PARAMS()),
      base_(base) {
    for (const auto& [quality, strength] : strength_map_) {
        strength_of_quality_.emplace(quality, strength); // the first entry of a quality wins
    }
    const std::array<std::string_view, FACTOR_COUNT> keys = {
        RULE1_BASS_SUPPORT,   RULE2_TONIC_DOMINANT, RULE3_ROOT_REPETITION,
        RULE4_RESOLUTION_MAX, RULE5_CLEAN_VOICING,  RULE6_SAME_CHORD,
        RULE6_DOMINANT_PREP,  RULE7_ROOT_DOUBLED,   RULE7_ROOT_TRIPLED};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        points_[i] = points_value(rule_param_or_default(rule_params_, keys[i]), keys[i]);
        points_text_[i] = plain_number_text(points_[i]);
    }
    tonic_ = rule_value_text(rule_param_or_default(rule_params_, RULE2_SELECTED_TONIC));
    tonic_active_ = tonic_ != NO_TONIC;
    tonic_dominant_ = _get_dominant_of_tonic(tonic_);
}

std::pair<std::string, std::string> EntropyAnalyzer::_split_chord(std::string_view chord) {
    if (chord.empty()) {
        return {};
    }
    std::size_t root_length = next_character(chord, 0).size();
    if (root_length < chord.size()) {
        const std::string_view second = next_character(chord, root_length);
        if (second == "#" || second == "b" || second == "\u266f" || second == "\u266d") {
            root_length += second.size();
        }
    }
    return {std::string(chord.substr(0, root_length)), std::string(chord.substr(root_length))};
}

std::string EntropyAnalyzer::interval_up(std::string_view root, int semitones,
                                         std::string* warning) const {
    const std::string_view stripped = strip(root);
    if (stripped.empty()) {
        return {};
    }
    if (stripped.front() < 'A' || stripped.front() > 'G') {
        *warning =
            "[Warning] _fourth_up: cannot extract root note from '" + std::string(stripped) + "'";
        return std::string(stripped);
    }
    std::string_view note = stripped.substr(0, 1);
    if (stripped.size() > 1 && (stripped[1] == '#' || stripped[1] == 'b')) {
        note = stripped.substr(0, 2);
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> FLATS = {
        {{"Db", "C#"},
         {"Eb", "D#"},
         {"Fb", "E"},
         {"Gb", "F#"},
         {"Ab", "G#"},
         {"Bb", "A#"},
         {"Cb", "B"}}};
    std::string_view sharp = note;
    for (const auto& [flat, equivalent] : FLATS) {
        if (flat == note) {
            sharp = equivalent;
        }
    }
    const auto found = std::find(SHARP_NOTES.begin(), SHARP_NOTES.end(), sharp);
    if (found == SHARP_NOTES.end()) {
        *warning = "[Warning] _fourth_up: unknown note '" + std::string(note) + "' from chord '" +
                   std::string(stripped) + "'";
        return std::string(stripped);
    }
    return std::string(SHARP_NOTES[(found - SHARP_NOTES.begin() + semitones) % 12]);
}

std::string EntropyAnalyzer::_fourth_up(std::string_view root) const {
    std::string warning;
    std::string result = interval_up(root, 5, &warning);
    if (!warning.empty()) {
        logger_(warning);
    }
    return result;
}

std::string EntropyAnalyzer::_fifth_up(std::string_view root) const {
    std::string ignored;
    return interval_up(root, 7, &ignored);
}

std::string EntropyAnalyzer::_get_dominant_of_tonic(std::string_view tonic) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> DOMINANTS = {
        {{"C", "G"},
         {"C#", "G#"},
         {"Db", "G#"},
         {"D", "A"},
         {"D#", "A#"},
         {"Eb", "A#"},
         {"E", "B"},
         {"F", "C"},
         {"F#", "C#"},
         {"Gb", "C#"},
         {"G", "D"},
         {"G#", "D#"},
         {"Ab", "D#"},
         {"A", "E"},
         {"A#", "F"},
         {"Bb", "F"},
         {"B", "F#"}}};
    for (const auto& [name, dominant] : DOMINANTS) {
        if (name == tonic) {
            return std::string(dominant);
        }
    }
    return "G";
}

double EntropyAnalyzer::base_strength(std::string_view quality) const {
    const auto it = strength_of_quality_.find(std::string(quality));
    return it == strength_of_quality_.end() ? 0.0 : it->second;
}

double EntropyAnalyzer::score_drive(const std::string& chord,
                                    const std::vector<std::string>* basses,
                                    const EventRecord* record, const RootCounter* root_counter,
                                    std::vector<std::string>* messages) const {
    const auto [root, quality] = _split_chord(chord);
    double score = base_strength(quality);
    const auto apply = [&](double points, const std::string& text, std::string_view suffix) {
        score += points;
        if (messages != nullptr) {
            messages->push_back(text + std::string(ARROW) + plain_number_text(points) +
                                std::string(suffix));
        }
    };
    if (basses != nullptr && std::find(basses->begin(), basses->end(), root) != basses->end()) {
        apply(points_[F1], "Rule 1: Bass supports " + chord, " bonus");
    }
    if (tonic_active_ && root == tonic_dominant_) {
        apply(points_[F2], "Rule 2: " + chord + " is dominant of " + tonic_, " bonus");
    }
    if (root_counter != nullptr) {
        const auto it = root_counter->find(root);
        const double points = points_[F3] * (it == root_counter->end() ? 0 : it->second);
        if (points > 0) {
            apply(points, "Rule 3: Root " + root + " repeated", "");
        }
    }
    if (record != nullptr) {
        const ChordInfo info = chord_info_of(*record, chord);
        if (info.clean_stack) {
            apply(points_[F5], "Rule 5: Clean chord " + chord, " bonus");
        }
        if (info.root_count == 2) {
            apply(points_[F7A], "Rule 7: Root doubled in chord " + chord, " bonus");
        } else if (info.root_count >= 3) {
            apply(points_[F7B], "Rule 7: Root tripled+ in chord " + chord, " bonus");
        }
    }
    return score;
}

DriveScore EntropyAnalyzer::_compute_score(const std::string& chord,
                                           const std::vector<std::string>* basses,
                                           const EventRecord* event_payload,
                                           const RootCounter* root_counter) const {
    DriveScore result;
    result.score = score_drive(chord, basses, event_payload, root_counter, &result.messages);
    return result;
}

std::string EntropyAnalyzer::stage1_row(const std::string& label, const std::string& chord,
                                        const std::vector<std::string>& messages) const {
    const double base = base_strength(_split_chord(chord).second);
    std::string row;
    pad(row, label + " " + chord, COLUMN_WIDTHS[0], true);
    row += " | ";
    pad(row, plain_number_text(base), COLUMN_WIDTHS[1], true);
    double total = base;
    static constexpr std::array<std::string_view, 7> PREFIXES = {
        "Rule 1:", "Rule 2:", "Rule 3:", "Rule 4:", "Rule 5:", "Rule 6:", "Rule 7:"};
    for (int factor = 1; factor <= 7; ++factor) {
        std::string_view cell;
        for (const std::string& message : messages) {
            if (message.starts_with(PREFIXES[factor - 1])) {
                cell = first_signed_number(message);
                break;
            }
        }
        if (!cell.empty()) {
            total += std::strtod(std::string(cell).c_str(), nullptr);
        }
        row += " | ";
        pad(row, cell, COLUMN_WIDTHS[factor + 1], true);
    }
    row += " | ";
    const bool whole = std::isfinite(total) && total == std::floor(total);
    pad(row, whole ? plain_number_text(total) : fixed_number_text(total, 2), COLUMN_WIDTHS[9],
        true);
    return row;
}

std::vector<std::string> EntropyAnalyzer::distinct_roots(const EventRecord& record) {
    std::vector<std::string> roots;
    for (const std::string& chord : record.chords) {
        roots.push_back(_split_chord(chord).first);
    }
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

void EntropyAnalyzer::log_resolution_warnings() const {
    // The walk compares every (previous root, current root) pair with the previous
    // root's fourth, so an unreadable previous root warns once per current root.
    std::vector<std::string> previous_roots;
    for (const auto& [key, record] : events_) {
        std::vector<std::string> roots = distinct_roots(record);
        for (const std::string& previous : roots.empty() ? roots : previous_roots) {
            std::string warning;
            interval_up(previous, 5, &warning);
            for (std::size_t i = 0; !warning.empty() && i < roots.size(); ++i) {
                logger_(warning);
            }
        }
        previous_roots = std::move(roots);
    }
}

void EntropyAnalyzer::step_stage1_strengths(bool /*print_legend*/) const {
    // Warnings precede the table; finding them first lets the rows go out as they are
    // made instead of being held for the whole piece.
    log_resolution_warnings();
    std::string line;
    for (std::size_t i = 0; i < COLUMN_WIDTHS.size(); ++i) {
        static constexpr std::array<std::string_view, 10> TITLES = {
            "Event/Chord", "base", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "Total"};
        line += i == 0 ? "" : " | ";
        pad(line, TITLES[i], COLUMN_WIDTHS[i], false);
    }
    logger_(line);
    line.clear();
    for (std::size_t i = 0; i < COLUMN_WIDTHS.size(); ++i) {
        line += i == 0 ? "" : "-+-";
        line.append(static_cast<std::size_t>(COLUMN_WIDTHS[i]), '-');
    }
    logger_(line);

    RootCounter root_counter;
    std::unordered_map<std::string, long long> resolutions_from;
    long long resolution_total = 0;
    std::vector<std::string> previous_roots; // sorted, distinct
    static const std::set<std::string> NO_CHORDS;
    const std::set<std::string>* previous_chords = &NO_CHORDS;
    std::vector<std::string> messages;
    for (const auto& [key, record] : events_) {
        const std::string label = "Bar " + std::to_string(key.bar) + ", Beat " +
                                  std::to_string(key.beat) + " (" + key.time_signature + ")";
        for (const std::string& chord : record.chords) {
            const auto [root, quality] = _split_chord(chord);
            messages.clear();
            score_drive(chord, &record.basses, &record, &root_counter, &messages);
            if (previous_chords->count(chord) != 0) {
                messages.push_back("Rule 6: Previous event contained " + chord +
                                   std::string(ARROW) + points_text_[F6A]);
            }
            const std::string dominant = _fifth_up(root) + quality;
            if (previous_chords->count(dominant) != 0) {
                messages.push_back("Rule 6: Previous event contained dominant " + dominant +
                                   std::string(ARROW) + points_text_[F6B]);
            }
            if (resolution_total > 0) {
                const auto it = resolutions_from.find(root);
                const double ratio =
                    static_cast<double>(it == resolutions_from.end() ? 0 : it->second) /
                    static_cast<double>(resolution_total);
                const double points = points_[F4] * ratio;
                if (points > 0) {
                    messages.push_back("Rule 4: Resolution ratio " + fixed_number_text(ratio, 2) +
                                       std::string(ARROW) +
                                       plain_number_text(round_half_to_even(points)));
                }
            }
            logger_(stage1_row(label, chord, messages));
            ++root_counter[root];
        }
        std::vector<std::string> roots = distinct_roots(record);
        for (const std::string& previous : roots.empty() ? roots : previous_roots) {
            std::string already_logged;
            const std::string fourth = interval_up(previous, 5, &already_logged);
            if (std::binary_search(roots.begin(), roots.end(), fourth)) {
                ++resolutions_from[previous];
                ++resolution_total;
            }
        }
        previous_roots = std::move(roots);
        previous_chords = &record.chords;
    }
    logger_("");
    const auto [average, maximum] = entropy_summary();
    logger_("Average entropy = " + fixed_number_text(average, 3) + " bits");
    logger_("Maximum entropy = " + fixed_number_text(maximum, 3) + " bits");
    logger_(std::string(LEGEND));
}

std::pair<double, double> EntropyAnalyzer::entropy_summary() const {
    double sum = 0;
    double maximum = 0;
    std::size_t count = 0;
    std::vector<double> scores;
    for (const auto& [key, record] : events_) {
        if (record.chords.empty()) {
            continue;
        }
        scores.clear();
        for (const std::string& chord : record.chords) {
            scores.push_back(score_drive(chord, &record.basses, &record, nullptr, nullptr));
        }
        const double entropy = distinct_value_entropy(scores);
        sum += entropy;
        maximum = count == 0 ? entropy : std::max(maximum, entropy);
        ++count;
    }
    return {count == 0 ? 0.0 : sum / static_cast<double>(count), maximum};
}

double EntropyAnalyzer::_weighted_entropy(const std::vector<double>& scores, double base) {
    double total = 0;
    for (double score : scores) {
        total += score;
    }
    if (scores.empty() || total == 0) {
        return 0.0;
    }
    double entropy = 0;
    for (double score : scores) {
        const double share = score / total;
        if (share > 0) {
            entropy -= share * std::log2(share);
        }
    }
    entropy /= std::log2(base);
    return entropy > 0 ? entropy : 0.0;
}

} // namespace tonvale
