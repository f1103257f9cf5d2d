#pragma once

#include "score/event_map.hpp"
#include "scoring/internal/drive_catalogue.hpp"
#include "scoring/internal/strength_rules.hpp"
#include "scoring/review_cells.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tonvale {

// One drive as the strength listing scores it.
struct ScoredDrive {
    int chord = DriveCatalogue::NONE; // in the walk's catalogue
    DriveFacts facts;
    AppliedFactors factors;
    // The cell each column shows, null for an empty column. A factor's cell shows the first
    // signed number of its rule message, which is its points unless a text before them (the
    // drive's name, the tonic, the root or the dominant's name) holds one.
    std::array<const CellNumber*, FACTOR_COLUMNS> cells{};
    // The base strength plus the points of the factors the event decides alone (1, 2, 5
    // and 7): the drive's strength in the event's entropy.
    double score = 0;
    // The base strength plus the numbers of the cells, in column order: the listing's Total.
    double total = 0;
};

// Walks events in order and scores their drives with all seven factors, as the strength
// listing does: repetition counts the drives on each root scored before, resolution the
// roots that rose by a fourth from one event to the next, continuation looks at the event
// just before.
class StrengthWalk {
public:
    // `records` in walk order. The rules, the catalogue (built over the same records) and
    // the records must outlive the walk.
    StrengthWalk(const StrengthRules& rules, const DriveCatalogue& catalogue,
                 std::span<const EventRecord* const> records);

    bool done() const { return event_ == records_.size(); }
    // The index of the event the next call scores.
    std::size_t event() const { return event_; }

    // Scores the drives of the next event in the order of its names, handing each to
    // `on_drive` (called with a const ScoredDrive&) as soon as it is scored; a drive's
    // cells stay valid until the next drive.
    template <typename OnDrive> void score_next_event(OnDrive&& on_drive) {
        const std::size_t event = event_++;
        const EventRecord& record = *records_[event];
        const std::span<const int> chords = catalogue_.chords_of(event);
        // Names and chord_info keys sort alike, so one walk finds every name's marks.
        auto info = record.chord_info.begin();
        std::size_t position = 0;
        for (const std::string& name : record.chords) {
            score_drive(event, chords[position++], name, info);
            on_drive(static_cast<const ScoredDrive&>(drive_));
        }
        finish_event(event);
    }

private:
    using InfoIterator = FlatMap<std::string, ChordInfo>::const_iterator;
    // Scores drive `id`, named `name`, of `event` into drive_; `info` walks the event's
    // marks along its names.
    void score_drive(std::size_t event, int id, const std::string& name, InfoIterator& info);
    // Counts the resolutions into `event` and marks its drives as seen there.
    void finish_event(std::size_t event);

    // The cells of points that vary from drive to drive but mostly repeat the same few whole
    // numbers, each made once.
    class WholePointsCells {
    public:
        const CellNumber& operator()(double points);

    private:
        std::vector<CellNumber> cells_; // by points; an empty column is not made yet
        CellNumber other_;
    };

    void fill_cells(ScoredDrive& drive);

    const StrengthRules& rules_;
    const DriveCatalogue& catalogue_;
    std::span<const EventRecord* const> records_;
    std::size_t event_ = 0;
    std::vector<int> root_counter_;           // drives scored so far on each root
    std::vector<long long> resolutions_from_; // resolutions counted from each root
    long long resolution_total_ = 0;
    std::vector<bool> tonic_dominant_;    // by root
    std::vector<std::size_t> last_event_; // the event each drive name was last seen in
    WholePointsCells repetition_cells_;
    WholePointsCells resolution_cells_;
    ScoredDrive drive_;
};

} // namespace tonvale
