// The score reader and its report on the bytes of a .xml / .musicxml file, and the
// annotation of what it reads with its analysis.

#include "fuzz/fuzz_checks.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "xml/mxl_archive.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(tonvale::fuzz::as_text(data, size));
    if (tonvale::looks_like_zip(bytes)) {
        return -1; // archives are the mxl target's
    }
    tonvale::fuzz::check_streamed_reading(bytes);
    try {
        const tonvale::Score score =
            tonvale::parse_score_bytes(bytes, tonvale::ReadDetail::Sources);
        tonvale::fuzz::check_measures(score);
        tonvale::fuzz::check_sources_and_report(bytes, score);
        tonvale::fuzz::check_timeline_round_trip(score);
        tonvale::fuzz::check_annotation_round_trip(bytes, score);
    } catch (const tonvale::Error&) {
    }
    return 0;
}
