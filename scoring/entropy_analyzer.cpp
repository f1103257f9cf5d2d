#include "scoring/entropy_analyzer.hpp"

#include "engine/error.hpp"
#include "scoring/drive_catalogue.hpp"
#include "scoring/number_text.hpp"
#include "scoring/review_cells.hpp"
#include "scoring/review_entropy.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace tonvale {
namespace {

constexpr std::string_view ARROW = " \u2192 +";

constexpr std::size_t FACTOR = FACTOR_COLUMN_WIDTH;
constexpr std::array<std::size_t, 10> COLUMN_WIDTHS = {35,     6,      FACTOR, FACTOR, FACTOR,
                                                       FACTOR, FACTOR, FACTOR, FACTOR, 6};

constexpr std::string_view LEGEND =
    "Legend for Entropy Grid:\n"
    "  Factor 1 - Is the drive supported by the bass?\n"
    "  Factor 2 - Tonic-dominant relationship (configurable)\n"
    "  Factor 3 - How often is the drive recurring?\n"
    "  Factor 4 - How often is the drive discharging?\n"
    "  Factor 5 - Is the drive articulated as a clean stack in the texture? \u2705\n"
    "  Factor 6 - Was the drive itself, or its dominant in the previous event?\n"
    "  Factor 7 - Is the root of the drive doubled at the octave? \u00b2\n";

// An empty factor cell as a row holds it.
constexpr std::string_view EMPTY_COLUMN = " |     ";
static_assert(EMPTY_COLUMN.size() == 3 + FACTOR_COLUMN_WIDTH);

void pad_right(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    const std::size_t length = character_count(text);
    if (length < width) {
        out.append(width - length, ' ');
    }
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

// The cells of points that vary from drive to drive but mostly repeat the same few whole
// numbers, each made once. A returned cell stays valid until the next call.
class WholePointsCells {
public:
    const CellNumber& operator()(double points) {
        constexpr double LIMIT = 4096;
        if (!(points >= 0 && points < LIMIT && points == std::floor(points))) {
            other_ = points_cell(points);
            return other_;
        }
        const auto index = static_cast<std::size_t>(points);
        if (index >= cells_.size()) {
            cells_.resize(index + 1);
        }
        if (cells_[index].column.empty()) {
            cells_[index] = points_cell(points);
        }
        return cells_[index];
    }

private:
    std::vector<CellNumber> cells_; // by points; an empty column is not made yet
    CellNumber other_;
};

// The seven factor cells of a row; null for a factor without a message.
using FactorCells = std::array<const CellNumber*, 7>;

// A rule's cell shows the first signed number of its message, and the texts before the
// points (a drive name, the tonic, a root) come first in it: the first of the two cells
// that holds a number, or the points cell.
const CellNumber* first_of(const CellNumber& in_text, const CellNumber& points) {
    return in_text.text.empty() ? &points : &in_text;
}

// Writes a table row: the event label and drive name, the base column, the factor cells
// and the total of the base and the numbers in the cells. `label` ends with a blank.
void append_row(std::string& row, const std::string& label, bool label_ascii,
                const DriveCatalogue::Chord& chord, std::string_view base_column,
                const FactorCells& cells) {
    row.clear();
    if (label_ascii) {
        append_right_aligned(row, label, label.size() + chord.characters, COLUMN_WIDTHS[0]);
        row += chord.name;
    } else {
        // A broken character at the end of the label takes bytes of the name as its own.
        const std::string text = label + std::string(chord.name);
        append_right_aligned(row, text, character_count(text), COLUMN_WIDTHS[0]);
    }
    row += base_column;
    double total = chord.base;
    for (const CellNumber* cell : cells) {
        if (cell == nullptr) {
            row += EMPTY_COLUMN;
            continue;
        }
        if (!cell->text.empty()) {
            total += cell->value;
        }
        row += cell->column;
    }
    row += " | ";
    const bool whole = std::isfinite(total) && total == std::floor(total);
    const std::string total_text = whole ? plain_number_text(total) : fixed_number_text(total, 2);
    append_right_aligned(row, total_text, total_text.size(), COLUMN_WIDTHS[9]);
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
        cells_[i] = points_cell(points_[i]);
    }
    tonic_ = rule_value_text(rule_param_or_default(rule_params_, RULE2_SELECTED_TONIC));
    tonic_active_ = tonic_ != NO_TONIC;
    tonic_dominant_ = _get_dominant_of_tonic(tonic_);
    tonic_number_ = cell_number(tonic_);
}

std::pair<std::string, std::string> EntropyAnalyzer::_split_chord(std::string_view chord) {
    const std::size_t length = root_length(chord);
    return {std::string(chord.substr(0, length)), std::string(chord.substr(length))};
}

std::string EntropyAnalyzer::_fourth_up(std::string_view root) const {
    std::string warning;
    std::string result = note_up(root, 5, &warning);
    if (!warning.empty()) {
        logger_(warning);
    }
    return result;
}

std::string EntropyAnalyzer::_fifth_up(std::string_view root) const {
    std::string ignored;
    return note_up(root, 7, &ignored);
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
    const auto it = strength_of_quality_.find(quality);
    return it == strength_of_quality_.end() ? 0.0 : it->second;
}

DriveScore EntropyAnalyzer::_compute_score(const std::string& chord,
                                           const std::vector<std::string>* basses,
                                           const EventRecord* event_payload,
                                           const RootCounter* root_counter) const {
    DriveScore result;
    const auto [root, quality] = _split_chord(chord);
    result.score = base_strength(quality);
    const auto apply = [&](double points, const std::string& text, std::string_view suffix) {
        result.score += points;
        result.messages.push_back(text + std::string(ARROW) + plain_number_text(points) +
                                  std::string(suffix));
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
    if (event_payload != nullptr) {
        const ChordInfo info = chord_info_of(*event_payload, chord);
        if (info.clean_stack) {
            apply(points_[F5], "Rule 5: Clean chord " + chord, " bonus");
        }
        if (info.root_count == 2) {
            apply(points_[F7A], "Rule 7: Root doubled in chord " + chord, " bonus");
        } else if (info.root_count >= 3) {
            apply(points_[F7B], "Rule 7: Root tripled+ in chord " + chord, " bonus");
        }
    }
    return result;
}

void EntropyAnalyzer::step_stage1_strengths(bool /*print_legend*/) const {
    std::vector<const EventRecord*> records;
    records.reserve(events_.size());
    for (const EventRef& event : events_) {
        records.push_back(&event.record);
    }
    const DriveCatalogue catalogue(
        records, [this](std::string_view quality) { return base_strength(quality); });
    // Warnings precede the table; finding them first lets the rows go out as they are
    // made instead of being held for the whole piece.
    log_resolution_warnings(catalogue);
    std::string line;
    for (std::size_t i = 0; i < COLUMN_WIDTHS.size(); ++i) {
        static constexpr std::array<std::string_view, 10> TITLES = {
            "Event/Chord", "base", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "Total"};
        line += i == 0 ? "" : " | ";
        pad_right(line, TITLES[i], COLUMN_WIDTHS[i]);
    }
    logger_(line);
    line.clear();
    for (std::size_t i = 0; i < COLUMN_WIDTHS.size(); ++i) {
        line += i == 0 ? "" : "-+-";
        line.append(COLUMN_WIDTHS[i], '-');
    }
    logger_(line);
    const auto [average, maximum] = write_stage1_rows(catalogue);
    logger_("");
    logger_("Average entropy = " + fixed_number_text(average, 3) + " bits");
    logger_("Maximum entropy = " + fixed_number_text(maximum, 3) + " bits");
    logger_(std::string(LEGEND));
}

void EntropyAnalyzer::log_resolution_warnings(const DriveCatalogue& catalogue) const {
    // The walk compares every (previous root, current root) pair with the previous
    // root's fourth, so an unreadable previous root warns once per current root.
    for (std::size_t event = 1; event < events_.size(); ++event) {
        const std::size_t current_roots = catalogue.roots_of(event).size();
        for (int previous :
             current_roots == 0 ? std::span<const int>() : catalogue.roots_of(event - 1)) {
            const std::string& warning = catalogue.root(previous).warning;
            for (std::size_t i = 0; !warning.empty() && i < current_roots; ++i) {
                logger_(warning);
            }
        }
    }
}

std::pair<double, double>
EntropyAnalyzer::write_stage1_rows(const DriveCatalogue& catalogue) const {
    constexpr std::size_t NO_EVENT = static_cast<std::size_t>(-1);
    std::vector<int> root_counter(catalogue.root_count(), 0);
    std::vector<long long> resolutions_from(catalogue.root_count(), 0);
    long long resolution_total = 0;
    std::vector<bool> tonic_dominant(catalogue.root_count(), false);
    for (std::size_t id = 0; id < catalogue.root_count(); ++id) {
        tonic_dominant[id] =
            tonic_active_ && catalogue.root(static_cast<int>(id)).text == tonic_dominant_;
    }
    WholePointsCells repetition_cells;
    WholePointsCells resolution_cells;
    // " | " and the base strength aligned right, for each drive name.
    std::vector<std::string> base_columns(catalogue.chord_count());
    for (std::size_t id = 0; id < base_columns.size(); ++id) {
        const std::string text = plain_number_text(catalogue.chord(static_cast<int>(id)).base);
        base_columns[id] = " | ";
        append_right_aligned(base_columns[id], text, text.size(), COLUMN_WIDTHS[1]);
    }
    // The event each drive name was last seen in, for Factor 6.
    std::vector<std::size_t> last_event(catalogue.chord_count(), NO_EVENT);

    double entropy_sum = 0;
    double entropy_maximum = 0;
    std::size_t entropy_count = 0;
    std::vector<double> scores;
    std::string label;
    std::string row;
    for (std::size_t event = 0; event < events_.size(); ++event) {
        const EventKey& key = events_[event].key;
        const EventRecord& record = events_[event].record;
        const std::span<const int> chords = catalogue.chords_of(event);
        const std::size_t previous = event == 0 ? NO_EVENT - 1 : event - 1;
        if (!chords.empty()) {
            label.clear();
            label += "Bar ";
            label += std::to_string(key.bar);
            label += ", Beat ";
            label += std::to_string(key.beat);
            label += " (";
            label += key.time_signature;
            label += ") ";
        }
        const bool label_ascii = is_ascii(key.time_signature);
        scores.clear();
        // Names and chord_info keys sort alike, so one walk finds every name's marks.
        auto info = record.chord_info.begin();
        std::size_t position = 0;
        for (const std::string& name : record.chords) {
            const int id = chords[position++];
            const DriveCatalogue::Chord& chord = catalogue.chord(id);
            const DriveCatalogue::Root& root = catalogue.root(chord.root);
            while (info != record.chord_info.end() && info->first < name) {
                ++info;
            }
            const ChordInfo marks =
                info != record.chord_info.end() && info->first == name ? info->second : ChordInfo{};
            const bool bass_support = std::find(record.basses.begin(), record.basses.end(),
                                                root.text) != record.basses.end();

            // The score _compute_score gives with the event but without the root counter.
            double score = chord.base;
            FactorCells cells{};
            if (bass_support) {
                score += points_[F1];
                cells[0] = first_of(chord.number, cells_[F1]);
            }
            if (tonic_dominant[static_cast<std::size_t>(chord.root)]) {
                score += points_[F2];
                cells[1] = first_of(chord.number, *first_of(tonic_number_, cells_[F2]));
            }
            const double repetition_points =
                points_[F3] * root_counter[static_cast<std::size_t>(chord.root)];
            if (repetition_points > 0) {
                cells[2] =
                    root.number.text.empty() ? &repetition_cells(repetition_points) : &root.number;
            }
            if (resolution_total > 0) {
                const double ratio =
                    static_cast<double>(resolutions_from[static_cast<std::size_t>(chord.root)]) /
                    static_cast<double>(resolution_total);
                const double points = points_[F4] * ratio;
                if (points > 0) {
                    cells[3] = &resolution_cells(round_half_to_even(points));
                }
            }
            if (marks.clean_stack) {
                score += points_[F5];
                cells[4] = first_of(chord.number, cells_[F5]);
            }
            if (last_event[static_cast<std::size_t>(id)] == previous) {
                cells[5] = first_of(chord.number, cells_[F6A]);
            } else if (chord.dominant != DriveCatalogue::NONE &&
                       last_event[static_cast<std::size_t>(chord.dominant)] == previous) {
                cells[5] = first_of(catalogue.chord(chord.dominant).number, cells_[F6B]);
            }
            if (marks.root_count == 2) {
                score += points_[F7A];
                cells[6] = first_of(chord.number, cells_[F7A]);
            } else if (marks.root_count >= 3) {
                score += points_[F7B];
                cells[6] = first_of(chord.number, cells_[F7B]);
            }
            scores.push_back(score);

            append_row(row, label, label_ascii, chord, base_columns[static_cast<std::size_t>(id)],
                       cells);
            logger_(row);
            ++root_counter[static_cast<std::size_t>(chord.root)];
        }
        if (!scores.empty()) {
            const double entropy = distinct_value_entropy(scores);
            entropy_sum += entropy;
            entropy_maximum = entropy_count == 0 ? entropy : std::max(entropy_maximum, entropy);
            ++entropy_count;
        }
        // Resolutions into this event: a previous root whose fourth is among its roots.
        const std::span<const int> roots = catalogue.roots_of(event);
        if (event > 0 && !roots.empty()) {
            for (int from : catalogue.roots_of(event - 1)) {
                const int fourth = catalogue.root(from).fourth;
                if (fourth != DriveCatalogue::NONE &&
                    std::binary_search(roots.begin(), roots.end(), fourth)) {
                    ++resolutions_from[static_cast<std::size_t>(from)];
                    ++resolution_total;
                }
            }
        }
        for (int id : chords) {
            last_event[static_cast<std::size_t>(id)] = event;
        }
    }
    const double average =
        entropy_count == 0 ? 0.0 : entropy_sum / static_cast<double>(entropy_count);
    return {average, entropy_maximum};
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
