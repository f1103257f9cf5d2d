#pragma once

#include <cstddef>
#include <cstdint>

// Bounds on what the score and timeline readers accept. Each is far above any real
// score (the largest known scores are a ~4 MB .musicxml file and a .mxl whose root
// document is ~27 MB with ~80 000 notes) and keeps hostile input from exhausting memory
// or turning the later analyses into endless loops.
//
// XML nesting depth needs no bound: pugixml parses without recursion and the reader
// only looks a fixed number of levels deep, so deeply nested input costs no stack.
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

// Notes and chords of one score.
inline constexpr std::size_t MAX_TIMELINE_ELEMENTS = 20'000'000;

// Time signatures of one score.
inline constexpr std::size_t MAX_TIME_SIGNATURES = 1'000'000;

// Latest point in quarter notes that an offset or the end of a note may reach (over
// eleven days of music at 60 quarters a minute). Bounds the segment and scan loops.
inline constexpr std::int64_t MAX_SCORE_QUARTERS = 1'000'000;

// Largest numerator and denominator of a time signature. The denominator sets the beat
// length (4 / denominator quarters), so it bounds how finely the segment loops cut.
inline constexpr int MAX_TIME_SIGNATURE_NUMERATOR = 10000;
inline constexpr int MAX_TIME_SIGNATURE_DENOMINATOR = 1024;

} // namespace tonvale::input_limits
