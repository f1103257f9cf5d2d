// The score reader and its report on the bytes of a compressed .mxl archive, and the
// annotation of what it reads with its analysis.
//
// Random bytes rarely make an archive whose checksums and sizes agree, so the mutator
// works on the archive's members: mostly it mutates the text of one member (the score or
// the container) and writes a well-formed archive around it; now and then it writes one
// header field of that archive anew, to try the archive checks themselves.

#include "fuzz/fuzz_checks.hpp"
#include "fuzz/zip_members.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "xml/mxl_archive.hpp"

#include <algorithm>
#include <cstring>
#include <random>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace {

using namespace tonvale;

// Room a mutation may add to a member's text.
constexpr std::size_t GROWTH = 4096;

std::string mutated_text(const std::string& text, std::size_t max_size) {
    std::string buffer = text;
    buffer.resize(std::max(buffer.size(), max_size));
    const std::size_t size =
        LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(buffer.data()), text.size(), max_size);
    buffer.resize(size);
    return buffer;
}

// A header value an archive reader has to doubt: zero, all ones, off by one either way,
// or any.
std::uint32_t doubtful_value(std::uint32_t value, std::minstd_rand& random) {
    switch (random() % 5) {
    case 0:
        return 0;
    case 1:
        return 0xFFFFFFFF;
    case 2:
        return value + 1;
    case 3:
        return value - 1;
    default:
        return static_cast<std::uint32_t>(random());
    }
}

std::vector<fuzz::ZipEntry> archive_of_document(const std::string& document) {
    return {{"META-INF/container.xml",
             "<?xml version=\"1.0\"?><container><rootfiles><rootfile "
             "full-path=\"score.musicxml\"/></rootfiles></container>",
             true},
            {"score.musicxml", document, true}};
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned int seed) {
    std::minstd_rand random(seed);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<std::vector<fuzz::ZipEntry>> entries =
        fuzz::read_zip_entries(bytes, max_size * 64);
    if (!entries) {
        // Not an archive the mutator can take apart: mostly make one of the bytes as a
        // document, else leave them to the plain mutations.
        if (random() % 4 == 0) {
            return LLVMFuzzerMutate(data, size, max_size);
        }
        entries = archive_of_document(std::string(bytes));
    }
    std::vector<fuzz::ZipEntry>& members = *entries;
    const std::size_t choice = random() % 16;
    if (choice < 14) {
        // Most mutations go to the score, the largest member by far.
        fuzz::ZipEntry& member =
            choice < 2 ? members[random() % members.size()]
                       : *std::max_element(members.begin(), members.end(),
                                           [](const fuzz::ZipEntry& a, const fuzz::ZipEntry& b) {
                                               return a.text.size() < b.text.size();
                                           });
        member.text = mutated_text(member.text, member.text.size() + GROWTH);
        if (random() % 8 == 0) {
            member.deflate = !member.deflate;
        }
    }
    std::vector<fuzz::ZipHeaderField> fields;
    std::string archive = fuzz::write_zip(members, &fields);
    if (choice >= 14) {
        const fuzz::ZipHeaderField field = fields[random() % fields.size()];
        const std::uint32_t value =
            doubtful_value(fuzz::read_le(archive, field.offset, field.width), random);
        std::string written;
        fuzz::append_le(written, value, field.width);
        archive.replace(field.offset, written.size(), written);
    }
    if (archive.size() > max_size) {
        return LLVMFuzzerMutate(data, size, max_size);
    }
    std::memcpy(data, archive.data(), archive.size());
    return archive.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(tonvale::fuzz::as_text(data, size));
    if (!tonvale::looks_like_zip(bytes)) {
        return -1; // plain documents are the musicxml target's
    }
    tonvale::fuzz::check_streamed_score(bytes);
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
