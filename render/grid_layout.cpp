#include "render/grid_layout.hpp"

#include "harmony/chord_families.hpp"
#include "harmony/note_table.hpp"
#include "render/chord_categories.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tonvale {

std::vector<RowDrive> drives_by_row_root(const FlatSet<std::string>& chords) {
    std::vector<RowDrive> drives;
    for (const std::string& chord : chords) {
        const auto root = get_root(chord);
        const auto row = root ? grid_row_of_root(*root) : std::nullopt;
        if (!row) {
            continue;
        }
        const auto same_row = std::find_if(drives.begin(), drives.end(),
                                           [&](const RowDrive& d) { return d.row == *row; });
        if (same_row == drives.end()) {
            drives.push_back({*row, *root, chord});
        } else {
            same_row->chord = chord;
        }
    }
    return drives;
}

std::string column_label(const EventLabel& label) {
    return label.bar + "." + std::to_string(label.beat);
}

GridColumn grid_column(const EventKey& key, const EventRecord& record, bool with_categories,
                       const std::optional<StrengthMap>& strength_map,
                       const std::optional<RuleParams>& rule_params, const EventLabels* labels) {
    GridColumn column;
    column.key = key;
    EventLabel label = label_of(key, labels);
    column.label = column_label(label);
    column.names = std::move(label.names);
    column.drives = drives_by_row_root(record.chords);
    if (with_categories) {
        const auto categories = event_strength_categories(record, strength_map, rule_params);
        for (const RowDrive& drive : column.drives) {
            const auto found = categories.find(drive.chord);
            column.categories.push_back(found == categories.end() ? FALLBACK_CATEGORY
                                                                  : found->second);
        }
    }
    // The first chord (in chord order) met on each row decides where the PDF bass dot sits.
    std::array<int, 12> first_shape{}; // 0 none, 1 triangle, 2 circle
    for (const std::string& chord : record.chords) {
        const auto root = get_root(chord);
        const auto row = root ? grid_row_of_root(*root) : std::nullopt;
        if (row && first_shape[*row] == 0) {
            first_shape[*row] = classify_chord_type(chord) == "other" ? 2 : 1;
        }
    }
    for (const std::string& bass : record.basses) {
        const auto root = get_root(bass);
        const auto row = root ? grid_row_of_root(*root) : std::nullopt;
        if (row) {
            column.bass_rows.push_back(*row);
            column.bass_on_circle.push_back(first_shape[*row] == 2);
        }
    }
    return column;
}

std::vector<GridColumn> grid_columns(const EventMap& events, bool with_categories,
                                     const std::optional<StrengthMap>& strength_map,
                                     const std::optional<RuleParams>& rule_params,
                                     const EventLabels* labels) {
    std::vector<GridColumn> columns;
    columns.reserve(events.size());
    for (const auto& [key, record] : events) {
        columns.push_back(
            grid_column(key, record, with_categories, strength_map, rule_params, labels));
    }
    return columns;
}

std::vector<ResolutionArrow> resolution_arrows(const std::vector<GridColumn>& columns,
                                               std::size_t first, std::size_t last) {
    return resolution_arrows([&columns](std::size_t c) -> const GridColumn& { return columns[c]; },
                             first, std::min(last, columns.size()));
}

std::vector<ResolutionArrow> resolution_arrows(const ColumnAt& column_at, std::size_t first,
                                               std::size_t last) {
    std::vector<ResolutionArrow> arrows;
    for (std::size_t c = first; c + 1 < last; ++c) {
        const auto& next = column_at(c + 1).drives;
        for (const RowDrive& drive : column_at(c).drives) {
            const bool followed = std::any_of(next.begin(), next.end(), [&](const RowDrive& d) {
                return d.row == drive.row + 1;
            });
            if (followed) {
                arrows.push_back({static_cast<int>(c - first), drive.row});
            }
        }
    }
    return arrows;
}

LineSegment shortened_line(double x1, double y1, double x2, double y2, double stop_short) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (length == 0) {
        return {x1, y1, x2, y2};
    }
    return {x1, y1, x2 - dx / length * stop_short, y2 - dy / length * stop_short};
}

namespace {

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

std::string cell_label(std::string_view chord) {
    const auto root = get_root(chord);
    const std::size_t root_length = root ? std::min(root->size(), chord.size()) : 0;
    std::string quality(chord.substr(root_length));
    if (quality.empty()) {
        return "–";
    }
    std::string lower = quality;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    for (const SuperscriptEntry& entry : SUPERSCRIPT_MAP) {
        if (lower.find(entry.key) != std::string::npos) {
            return replace_all(lower, entry.key, entry.superscript);
        }
    }
    return beautify_chord(quality);
}

std::string pdf_row_label(std::string_view root) {
    std::string_view text = root;
    if (root == "F#") {
        text = "F#/Gb";
    } else if (root == "Db") {
        text = "Db/C#";
    } else if (root == "Ab") {
        text = "Ab/G#";
    } else if (root == "Eb") {
        text = "Eb/D#";
    }
    return beautify_chord(text);
}

std::array<std::string, 12> grid_row_labels(const EventLabels* labels) {
    // Per pitch class, each spelling with how many events write it so, in the order met.
    std::array<std::vector<std::pair<std::string, int>>, 12> ways;
    if (labels != nullptr) {
        for (const auto& [key, label] : *labels) {
            for (std::size_t pitch_class = 0; pitch_class < label.names.size(); ++pitch_class) {
                const std::string& name = label.names[pitch_class];
                if (name.empty()) {
                    continue;
                }
                auto& counted = ways[pitch_class];
                const auto found = std::find_if(counted.begin(), counted.end(),
                                                [&](const auto& way) { return way.first == name; });
                if (found == counted.end()) {
                    counted.emplace_back(name, 1);
                } else {
                    ++found->second;
                }
            }
        }
    }
    std::array<std::string, 12> rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& counted = ways[static_cast<std::size_t>(*note_to_semitone(GRID_ROOTS[r]))];
        // max_element keeps the first of equal counts.
        const auto most =
            std::max_element(counted.begin(), counted.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        rows[r] =
            most != counted.end() ? beautify_chord(most->first) : pdf_row_label(GRID_ROOTS[r]);
    }
    return rows;
}

bool is_dark_category(std::string_view category) {
    return category == "60+" || category == "50-59" || category == "40-49" || category == "30-39";
}

} // namespace tonvale
