#pragma once

#include <cstddef>
#include <cstdint>

// Bounds on what the readers of scores, timelines, analysis files, presets and corpus
// folders accept.
// Each is far above any real file (the largest known scores are a ~4 MB .musicxml file
// and a .mxl whose root document is ~27 MB with ~80 000 notes, ~1.5 million elements and
// a nesting depth of 8) and keeps hostile input from exhausting memory or turning the
// later analyses into endless loops.
namespace tonvale::input_limits {

// Size of a score or timeline file on disk (.xml, .musicxml, .mxl, .json).
inline constexpr std::uintmax_t MAX_FILE_BYTES = 256ull << 20;

// Bytes inflated out of one .mxl member; reading stops as soon as it is passed,
// whatever size the archive states.
inline constexpr std::size_t MAX_MXL_UNCOMPRESSED_BYTES = 512u << 20;

// Bytes of META-INF/container.xml (a few hundred in practice).
inline constexpr std::size_t MAX_MXL_CONTAINER_BYTES = 1u << 20;

// Members of one .mxl archive.
inline constexpr std::int64_t MAX_MXL_MEMBERS = 10000;

// Elements of a score's XML document, counted as it is read.
inline constexpr std::size_t MAX_XML_ELEMENTS = 20'000'000;

// How deep a score's XML nests its elements. Nothing reads the tree recursively, so
// this is a sanity bound on what a score can look like, not a guard of the stack.
inline constexpr std::size_t MAX_XML_DEPTH = 1000;

// Notes and chords of one score (also of a timeline JSON).
inline constexpr std::size_t MAX_TIMELINE_ELEMENTS = 20'000'000;

// Measures of one score, counted in every part (a large orchestral movement has some
// tens of thousands). Each costs the reader a record whether it holds anything or not.
inline constexpr std::size_t MAX_PART_MEASURES = 1'000'000;

// Time signatures of one score.
inline constexpr std::size_t MAX_TIME_SIGNATURES = 1'000'000;

// Latest point in quarter notes that an offset or the end of a note may reach (over
// eleven days of music at 60 quarters a minute). Bounds the segment and scan loops.
inline constexpr std::int64_t MAX_SCORE_QUARTERS = 1'000'000;

// Largest numerator and denominator of a time signature. The denominator sets the beat
// length (4 / denominator quarters), so it bounds how finely the segment loops cut.
inline constexpr int MAX_TIME_SIGNATURE_NUMERATOR = 10000;
inline constexpr int MAX_TIME_SIGNATURE_DENOMINATOR = 1024;

// Longest line of an analysis text file, in bytes; real lines are well under a hundred.
inline constexpr std::size_t MAX_ANALYSIS_LINE_BYTES = std::size_t{1} << 20;
// Largest analysis text file, in bytes.
inline constexpr std::uintmax_t MAX_ANALYSIS_FILE_BYTES = std::uintmax_t{256} << 20;
// Largest magnitude of a bar or beat number in an analysis file; keeps differences of
// bars or beats within int.
inline constexpr int MAX_ANALYSIS_NUMBER = 1'000'000'000;

// Largest preset file, in bytes (real ones have about two kilobytes).
inline constexpr std::uintmax_t MAX_PRESET_BYTES = std::uintmax_t{1} << 20;

// Longest field of a corpus table that corpus-merge reads back, in bytes, and longest
// record. The longest fields a run writes are titles and messages of a line or two.
inline constexpr std::size_t MAX_TABLE_FIELD_BYTES = std::size_t{1} << 20;
inline constexpr std::size_t MAX_TABLE_RECORD_BYTES = std::size_t{4} << 20;

// Largest run.json of a corpus folder, in bytes (real ones have a few kilobytes).
inline constexpr std::uintmax_t MAX_RUN_RECORD_BYTES = std::uintmax_t{1} << 20;

} // namespace tonvale::input_limits
