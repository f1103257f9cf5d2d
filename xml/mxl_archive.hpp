#pragma once

#include "base/input_limits.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace tonvale {

// True when the bytes start like a zip archive (a compressed .mxl score), whatever
// the file is called.
bool looks_like_zip(std::string_view bytes);

// The root document of a compressed MusicXML archive: a zip whose
// META-INF/container.xml names it in its first <rootfile full-path="...">.
struct MxlRootDocument {
    std::string member; // its path inside the archive
    std::string text;   // its bytes, inflated
};

// Inflates the root document of an archive held in memory. Members are read in chunks
// and reading stops once `max_uncompressed` bytes are passed, whatever the archive
// states, so a crafted archive cannot exhaust memory. Throws Error for a broken or
// oversized archive, a missing container, or a root path that is absolute, climbs
// out with "..", or names no member. The text keeps `spare_percent` of its size free
// after it, for a caller that grows it in place without moving it.
MxlRootDocument
extract_mxl_root(std::string_view archive,
                 std::size_t max_uncompressed = input_limits::MAX_MXL_UNCOMPRESSED_BYTES,
                 std::size_t spare_percent = 0);

} // namespace tonvale
