#include "corpus/internal/corpus_totals.hpp"

#include "harmony/chord_templates.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tonvale {

void CorpusTotals::add_entropy(std::string_view entropy_text) {
    double bits = 0;
    std::from_chars(entropy_text.data(), entropy_text.data() + entropy_text.size(), bits);
    // A table edited by hand may hold any number: one past the last bar (or infinite) counts
    // in the last bar, and is never converted to an index it does not fit.
    const double bin = std::min(std::floor(std::max(0.0, bits) / ENTROPY_BIN_BITS),
                                static_cast<double>(ENTROPY_BINS - 1));
    ++entropy_histogram[static_cast<std::size_t>(bin)];
}

void CorpusTotals::add_drive(std::string_view drive) {
    if (drive.empty() || drive[0] < 'A' || drive[0] > 'G') {
        return;
    }
    // A root is a letter and a sharp or a flat; no quality begins with either.
    const std::size_t root = drive.size() > 1 && (drive[1] == '#' || drive[1] == 'b') ? 2 : 1;
    const ChordTemplate* chord = find_template(drive.substr(root));
    if (chord != nullptr) {
        ++drives_by_quality[static_cast<std::size_t>(chord - CHORDS().data())];
    }
}

void CorpusTotals::add(const CorpusTotals& other) {
    pieces += other.pieces;
    failures += other.failures;
    events += other.events;
    drive_events += other.drive_events;
    for (std::size_t i = 0; i < drives_by_family.size(); ++i) {
        drives_by_family[i] += other.drives_by_family[i];
    }
    for (std::size_t i = 0; i < drives_by_quality.size(); ++i) {
        drives_by_quality[i] += other.drives_by_quality[i];
    }
    for (std::size_t from = 0; from < root_motion.size(); ++from) {
        for (std::size_t to = 0; to < root_motion[from].size(); ++to) {
            root_motion[from][to] += other.root_motion[from][to];
        }
    }
    for (std::size_t i = 0; i < entropy_histogram.size(); ++i) {
        entropy_histogram[i] += other.entropy_histogram[i];
    }
    analyses += other.analyses;
    analysis_failures += other.analysis_failures;
    agreement.add_counts(other.agreement);
    functions = functions || other.functions;
    for (const auto& [move, count] : other.numeral_transitions) {
        numeral_transitions[move] += count;
    }
    for (const auto& [key, count] : other.key_events) {
        key_events[key] += count;
    }
}

} // namespace tonvale
