#include "engine/xml_shape.hpp"

#include "engine/error.hpp"

#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tonvale {
namespace {

[[noreturn]] void too_many_elements(const XmlShapeLimits& limits) {
    throw Error("the XML has more than " + std::to_string(limits.max_elements) + " elements");
}

[[noreturn]] void too_deep(const XmlShapeLimits& limits) {
    throw Error("the nesting depth of the XML exceeds " + std::to_string(limits.max_depth) +
                " levels");
}

// The running count over bytes [first, last), each judged with the byte after it.
class ShapeCounter {
public:
    explicit ShapeCounter(const XmlShapeLimits& limits) : limits_(limits) {}

    void scan_bytes(std::string_view text, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (text[i] == '<') {
                if (next == '/') {
                    --depth_;
                } else if (next != '!' && next != '?') {
                    open(1);
                }
            } else if (text[i] == '/' && next == '>') {
                --depth_;
            }
        }
    }

    // A run of bytes whose opens cannot pass the depth limit, whatever their order.
    bool fits(std::int64_t opens) const {
        return depth_ + opens <= static_cast<std::int64_t>(limits_.max_depth);
    }

    void add_block(std::int64_t opens, std::int64_t closes) {
        elements_ += static_cast<std::size_t>(opens);
        depth_ += opens - closes;
        if (elements_ > limits_.max_elements) {
            too_many_elements(limits_);
        }
    }

private:
    void open(std::int64_t count) {
        elements_ += static_cast<std::size_t>(count);
        depth_ += count;
        if (elements_ > limits_.max_elements) {
            too_many_elements(limits_);
        }
        if (depth_ > static_cast<std::int64_t>(limits_.max_depth)) {
            too_deep(limits_);
        }
    }

    const XmlShapeLimits& limits_;
    std::size_t elements_ = 0;
    std::int64_t depth_ = 0; // negative only in broken markup, which the parser refuses
};

} // namespace

bool is_ascii_compatible_xml(std::string_view text) {
    // UTF-16 and UTF-32 put a zero byte into the first four of any XML document (the
    // declaration or the first tag), with or without a byte-order mark.
    const std::string_view head = text.substr(0, 4);
    return head.find('\0') == std::string_view::npos && !head.starts_with("\xfe\xff") &&
           !head.starts_with("\xff\xfe");
}

void check_xml_text_shape(std::string_view text, const XmlShapeLimits& limits) {
    ShapeCounter counter(limits);
    std::size_t i = 0;
#if defined(__SSE2__)
    // Chunks of 255 blocks of sixteen bytes: per byte a mask of opens and of closes (each
    // byte judged with the one after it), summed in byte lanes that cannot overflow
    // within a chunk. A chunk is counted whole unless its opens could pass the depth
    // limit, whatever their order; then it is walked byte by byte to find where.
    constexpr std::size_t BLOCK = 16;
    constexpr std::size_t CHUNK = 255 * BLOCK;
    const __m128i less = _mm_set1_epi8('<');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i bang = _mm_set1_epi8('!');
    const __m128i question = _mm_set1_epi8('?');
    const __m128i greater = _mm_set1_epi8('>');
    const __m128i zero = _mm_setzero_si128();
    auto lane_sum = [&](__m128i counts) {
        const __m128i sums = _mm_sad_epu8(counts, zero);
        return static_cast<std::int64_t>(_mm_cvtsi128_si64(sums)) +
               static_cast<std::int64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    };
    for (; i + CHUNK + 1 <= text.size(); i += CHUNK) {
        __m128i opens = zero;
        __m128i closes = zero;
        for (std::size_t block = i; block < i + CHUNK; block += BLOCK) {
            const __m128i here =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + block));
            const __m128i after =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + block + 1));
            const __m128i tag = _mm_cmpeq_epi8(here, less);
            const __m128i slash_after = _mm_cmpeq_epi8(after, slash);
            const __m128i not_open = _mm_or_si128(
                slash_after,
                _mm_or_si128(_mm_cmpeq_epi8(after, bang), _mm_cmpeq_epi8(after, question)));
            const __m128i close =
                _mm_or_si128(_mm_and_si128(tag, slash_after),
                             _mm_and_si128(_mm_cmpeq_epi8(here, slash),
                                           _mm_cmpeq_epi8(after, greater)));
            opens = _mm_sub_epi8(opens, _mm_andnot_si128(not_open, tag));
            closes = _mm_sub_epi8(closes, close);
        }
        const std::int64_t open_count = lane_sum(opens);
        if (counter.fits(open_count)) {
            counter.add_block(open_count, lane_sum(closes));
        } else {
            counter.scan_bytes(text, i, i + CHUNK);
        }
    }
#endif
    counter.scan_bytes(text, i, text.size());
}

void check_xml_tree_shape(pugi::xml_node root, const XmlShapeLimits& limits) {
    std::size_t elements = 0;
    std::size_t depth = 1; // of `node`, the root being at 1 as in the text check
    pugi::xml_node node = root;
    while (node) {
        if (node.type() == pugi::node_element) {
            if (++elements > limits.max_elements) {
                too_many_elements(limits);
            }
            if (depth > limits.max_depth) {
                too_deep(limits);
            }
        }
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        node = node == root ? pugi::xml_node() : node.next_sibling();
    }
}

} // namespace tonvale
