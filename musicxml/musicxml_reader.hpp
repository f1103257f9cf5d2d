#pragma once

#include "score/score.hpp"
#include "xml/mxl_archive.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tonvale {

// How much of each note the reader takes beyond what the timeline needs.
enum class ReadDetail {
    // The timeline, measures, parts and report, without what only a note's voice, staff and
    // ties tell: no Score::sources, no voices in Score::parts, no tied notes in the report.
    Timeline,
    // Everything: reading the rest of every note takes about a tenth longer.
    Sources,
};

// Reads a MusicXML score: a partwise or timewise document (.xml, .musicxml) or a
// compressed .mxl archive, told apart by content rather than by name. Delivers every
// pitched note and chord of every part and voice, every time signature (one per part at
// a time), every measure, the parts and what the reader met and did, as described by
// Score. Measure N of every part starts at the same offset (align_measures), while
// durations inside a measure are taken as written. The timeline is the same whatever the
// detail. Throws Error naming the file and, where known, the line for anything it cannot
// read or that breaks the bounds of input_limits.hpp.
Score read_score(const std::filesystem::path& path, ReadDetail detail = ReadDetail::Timeline);

// The same for bytes already in memory. Errors carry no file name. The root document of a
// large .mxl is read as it inflates, never held whole.
Score parse_score_bytes(const std::string& bytes, ReadDetail detail = ReadDetail::Timeline);

// A .mxl archive's score read as its root document inflates, whatever its size; none when
// it cannot be read so (a member stored, a document in UTF-16 or UTF-32) or cannot be read
// at all, which parse_score_bytes then words.
std::optional<Score> read_mxl_as_it_inflates(std::string_view archive,
                                             ReadDetail detail = ReadDetail::Timeline);

// A score read from a .mxl archive, with the root document it was read from.
struct ArchivedScore {
    Score score;
    // As inflated and unchanged (a document in UTF-16 or UTF-32 is read from a converted
    // copy), with room to grow (see read_archive_keeping_root).
    MxlRootDocument root;
};

// Reads a .mxl archive held in memory as parse_score_bytes does, keeping the inflated root
// document for a caller that then writes into it: inflated once, with `spare_percent` of its
// size free after it (see extract_mxl_root).
ArchivedScore read_archive_keeping_root(std::string_view archive, ReadDetail detail,
                                        std::size_t spare_percent);

} // namespace tonvale
