#include "xml/xml_pull_reader.hpp"

#include "xml/internal/xml_references.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tonvale {
namespace {

enum CharClass : std::uint8_t {
    SPACE = 1,
    NAME_START = 2,
    NAME = 4,
};

constexpr std::array<std::uint8_t, 256> make_classes() {
    std::array<std::uint8_t, 256> classes{};
    for (char c : {' ', '\t', '\r', '\n'}) {
        classes[static_cast<unsigned char>(c)] = SPACE;
    }
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || c == '_' || c == ':' || c >= 0x80) {
            classes[static_cast<std::size_t>(c)] = NAME_START | NAME;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            classes[static_cast<std::size_t>(c)] = NAME;
        }
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> CLASSES = make_classes();

inline bool is(char c, CharClass what) {
    return (CLASSES[static_cast<unsigned char>(c)] & what) != 0;
}

// Names of a broken document quoted in messages, cut short.
std::string shown_name(std::string_view name) {
    constexpr std::size_t MOST = 60;
    return name.size() <= MOST ? std::string(name) : std::string(name.substr(0, MOST)) + "...";
}

// The next '<' at or after `at`, or `end`.
inline const char* find_markup(const char* at, const char* end) {
#if defined(__SSE2__)
    const __m128i less = _mm_set1_epi8('<');
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, less))) {
            return at + __builtin_ctz(static_cast<unsigned>(mask));
        }
        at += 16;
    }
#endif
    while (at < end && *at != '<') {
        ++at;
    }
    return at;
}

// The first byte at or after `at` that cannot be part of a name: at the latest the end of
// the text, whose terminating zero is not a name character. A plain loop: names are too
// short for sixteen-byte steps to pay.
inline const char* skip_name(const char* at) {
    while (is(*at, NAME)) {
        ++at;
    }
    return at;
}

// The first `quote` or '<' at or after `at`, or `end`.
inline const char* find_value_end(const char* at, const char* end, char quote) {
    while (at < end && *at != quote && *at != '<') {
        ++at;
    }
    return at;
}

// Whether `length` bytes at `a` and `b` are equal; names are short, so this beats a
// call to memcmp.
inline bool same_bytes(const char* a, const char* b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

bool is_blank(std::string_view text) {
    for (char c : text) {
        if (!is(c, SPACE)) {
            return false;
        }
    }
    return true;
}

} // namespace

XmlPullReader::XmlPullReader(const std::string& text, const XmlShapeLimits& limits)
    : begin_(text.data()), position_(text.data()), end_(text.data() + text.size()), limits_(limits),
      tag_(text.data()) {
    open_.reserve(64);
}

XmlPullReader::XmlPullReader(XmlByteSource& source, const XmlShapeLimits& limits)
    : limits_(limits),
      source_(&source), window_{std::make_unique_for_overwrite<char[]>(2 * MIN_READ + 1),
                                2 * MIN_READ + 1} {
    begin_ = position_ = end_ = tag_ = window_.bytes.get();
    window_.bytes[0] = '\0';
    open_.reserve(64);
    read_more();
}

XmlPullReader::~XmlPullReader() = default;

void XmlPullReader::read_more() {
    if (window_.capacity - static_cast<std::size_t>(end_ - begin_) - 1 < MIN_READ) {
        move_window();
    }
    const auto filled = static_cast<std::size_t>(end_ - begin_);
    char* free = window_.bytes.get() + filled;
    const std::size_t got = source_->read(free, window_.capacity - filled - 1);
    source_done_ = got == 0;
    end_ = free + got;
    free[got] = '\0';
}

void XmlPullReader::move_window() {
    // What the reader or its caller may still look at starts at `keep`.
    const char* keep =
        std::min({forget_before_ != nullptr ? forget_before_ : begin_, position_, tag_});
    if (first_text_.text != nullptr) {
        keep = std::min(keep, first_text_.text);
    }
    const auto kept = static_cast<std::size_t>(end_ - keep);
    // The kept bytes go to another buffer, larger when they fill this one but for less
    // than a read: this one stays as it is until the next mark, for the views into it.
    const std::size_t capacity =
        kept + MIN_READ + 1 > window_.capacity ? 2 * window_.capacity + kept : window_.capacity;
    if (capacity > MAX_WINDOW) {
        throw XmlReadError{XmlReadError::Kind::Limit, offset_of(keep),
                           "an element of the XML is longer than " +
                               std::to_string(MAX_WINDOW >> 20) + " MiB"};
    }
    WindowBuffer target = std::move(spare_window_);
    if (target.capacity < capacity) {
        target = {std::make_unique_for_overwrite<char[]>(capacity), capacity};
    }
    char* const to = target.bytes.get();
    // Names of open elements whose start tags are dropped live on in copies.
    for (OpenElement& open : open_) {
        if (open.name >= begin_ && open.name < keep) {
            open.name = closed_out_names_.emplace_back(open.name, open.length).data();
        }
    }
    std::memcpy(to, keep, kept);
    const char* const old_end = end_;
    auto move = [&](const char*& p) {
        if (p != nullptr && p >= keep && p <= old_end) {
            p = to + (p - keep);
        }
    };
    for (OpenElement& open : open_) {
        move(open.name);
    }
    move(position_);
    move(tag_);
    move(attributes_begin_);
    move(attributes_end_);
    move(forget_before_);
    move(first_text_.text);
    const char* name = name_.data();
    move(name);
    name_ = {name, name_.size()};
    window_start_ += static_cast<std::size_t>(keep - begin_);
    begin_ = to;
    end_ = to + kept;
    retired_windows_.push_back(std::move(window_));
    window_ = std::move(target);
}

void XmlPullReader::forget_before_element() {
    if (source_ != nullptr) {
        forget_before_ = tag_;
        decoded_.clear();
        if (!retired_windows_.empty()) {
            // The last retired is the largest: the next move goes into it.
            spare_window_ = std::move(retired_windows_.back());
            retired_windows_.clear();
        }
    }
}

void XmlPullReader::fail(const char* at, const std::string& description) const {
    if (can_read_more()) {
        throw NeedMoreInput{};
    }
    throw XmlReadError{XmlReadError::Kind::Syntax, offset_of(at), description};
}

void XmlPullReader::expect_more(const char* at) const {
    if (at >= end_) [[unlikely]] {
        fail_at_end();
    }
}

void XmlPullReader::fail_at_end() const {
    fail(end_, open_.empty()
                   ? "the document ends early"
                   : "the document ends before <" +
                         shown_name({open_.back().name, open_.back().length}) + "> is closed");
}

void XmlPullReader::open_document() {
    with_more_input([&] { open_document_in_window(); });
}

void XmlPullReader::open_document_in_window() {
    if (offset_of(position_) == 0) {
        if (end_ - position_ < 3 && can_read_more()) {
            throw NeedMoreInput{};
        }
        if (end_ - position_ >= 3 && std::memcmp(position_, "\xEF\xBB\xBF", 3) == 0) {
            position_ += 3;
        }
    }
    const char* at = position_;
    for (;;) {
        while (at < end_ && is(*at, SPACE)) {
            ++at;
        }
        if (at >= end_) {
            fail(at, "no document element");
        }
        if (*at != '<') {
            fail(at, "text before the document element");
        }
        if (end_ - at < 9 && can_read_more()) {
            throw NeedMoreInput{};
        }
        if (end_ - at >= 9 && std::memcmp(at, "<!DOCTYPE", 9) == 0) {
            if (doctype_seen_) {
                fail(at, "a second document type declaration");
            }
            // A comment inside the declaration moves the position; a step that starts
            // again starts at the declaration.
            const char* const declaration = position_;
            try {
                read_doctype(at);
            } catch (const NeedMoreInput&) {
                position_ = declaration;
                throw;
            }
            doctype_seen_ = true;
            at = position_;
        } else if (at + 1 < end_ && (at[1] == '!' || at[1] == '?')) {
            if (read_other_markup(at)) {
                position_ = at;
                fail(at, "a CDATA section outside the document element");
            }
            at = position_;
        } else {
            read_start_tag(at);
            return;
        }
    }
}

void XmlPullReader::close_document() {
    with_more_input([&] { close_document_in_window(); });
}

void XmlPullReader::close_document_in_window() {
    const char* at = position_;
    for (;;) {
        while (at < end_ && is(*at, SPACE)) {
            ++at;
        }
        if (at >= end_) {
            if (can_read_more()) {
                position_ = at;
                throw NeedMoreInput{};
            }
            return;
        }
        if (*at != '<') {
            fail(at, "text after the document element");
        }
        if (at + 1 < end_ && (at[1] == '!' || at[1] == '?')) {
            if (read_other_markup(at)) {
                position_ = at;
                fail(at, "a CDATA section outside the document element");
            }
            at = position_;
        } else {
            fail(at, "a second document element");
        }
    }
}

bool XmlPullReader::next_child() {
    keep_reading_ahead();
    return with_more_input([&] { return next_child_in_window(); });
}

bool XmlPullReader::next_child_in_window() {
    if (open_.back().empty) {
        open_.pop_back();
        return false;
    }
    for (;;) {
        const char* at = find_markup(position_, end_);
        expect_more(at);
        const char next = at + 1 < end_ ? at[1] : '\0';
        if (next == '/') {
            read_end_tag(at);
            return false;
        }
        if (next == '!' || next == '?') {
            read_other_markup(at);
            continue;
        }
        read_start_tag(at);
        return true;
    }
}

std::string_view XmlPullReader::text() {
    const std::size_t depth = open_.size();
    first_text_ = {};
    with_more_input([&] { finish_element(depth, true); });
    const FirstText first = std::exchange(first_text_, {});
    const std::string_view written(first.text, first.size);
    if (first.is_cdata || written.find('&') == std::string_view::npos) {
        return written;
    }
    std::string& decoded = decoded_.emplace_back(written);
    decoded.resize(decode_xml_references(decoded.data(), decoded.size()));
    return decoded;
}

void XmlPullReader::skip_rest() {
    const std::size_t depth = open_.size();
    with_more_input([&] { finish_element(depth, false); });
}

void XmlPullReader::finish_element(std::size_t depth, bool collect_text) {
    if (open_.back().empty) {
        open_.pop_back();
        return;
    }
    // A step that starts again keeps the text it found.
    bool found = !collect_text || first_text_.text != nullptr;
    for (;;) {
        keep_reading_ahead();
        const char* at = find_markup(position_, end_);
        expect_more(at);
        if (!found && open_.size() == depth) {
            const std::size_t size = static_cast<std::size_t>(at - position_);
            if (!is_blank({position_, size})) {
                first_text_ = {position_, size, false};
                found = true;
            }
        }
        const char next = at + 1 < end_ ? at[1] : '\0';
        if (next == '/') {
            read_end_tag(at);
            if (open_.size() < depth) {
                return;
            }
        } else if (next == '!' || next == '?') {
            std::optional<std::string_view> cdata = read_other_markup(at);
            if (cdata && !found && open_.size() == depth) {
                first_text_ = {cdata->data(), cdata->size(), true};
                found = true;
            }
        } else {
            read_start_tag(at);
            if (open_.back().empty) {
                open_.pop_back();
            }
        }
    }
}

void XmlPullReader::read_start_tag(const char* at) {
    const char* p = at + 1;
    if (!is(*p, NAME_START) || p >= end_) {
        fail(at, "a malformed start tag");
    }
    const char* name = p;
    p = skip_name(p);
    const char* name_end = p;
    auto check_not_at_end = [&](const char* where) {
        if (where >= end_) {
            fail(at, "the start tag <" + shown_name({name, name_end}) + "> is not closed");
        }
    };
    const char* attributes = p;
    bool empty = false;
    for (;;) {
        const char* before_space = p;
        while (is(*p, SPACE)) {
            ++p;
        }
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/' && p[1] == '>') {
            p += 2;
            empty = true;
            break;
        }
        check_not_at_end(p);
        if (p == before_space || !is(*p, NAME_START)) {
            fail(p, "a malformed start tag <" + shown_name({name, name_end}) + ">");
        }
        p = skip_name(p);
        while (is(*p, SPACE)) {
            ++p;
        }
        if (*p != '=') {
            check_not_at_end(p);
            fail(p, "an attribute without a value in <" + shown_name({name, name_end}) + ">");
        }
        ++p;
        while (is(*p, SPACE)) {
            ++p;
        }
        const char quote = *p;
        if (quote != '"' && quote != '\'') {
            check_not_at_end(p);
            fail(p, "an attribute value without quotes in <" + shown_name({name, name_end}) + ">");
        }
        p = find_value_end(p + 1, end_, quote);
        if (*p != quote) {
            check_not_at_end(p);
            fail(p, "a '<' inside an attribute value");
        }
        ++p;
    }
    if (++elements_ > limits_.max_elements) {
        throw XmlReadError{XmlReadError::Kind::Limit, offset_of(at),
                           "the XML has more than " + std::to_string(limits_.max_elements) +
                               " elements"};
    }
    if (open_.size() + 1 > limits_.max_depth) {
        throw XmlReadError{XmlReadError::Kind::Limit, offset_of(at),
                           "the nesting depth of the XML exceeds " +
                               std::to_string(limits_.max_depth) + " levels"};
    }
    open_.push_back({name, static_cast<std::uint32_t>(name_end - name), empty});
    tag_ = at;
    name_ = {name, static_cast<std::size_t>(name_end - name)};
    attributes_begin_ = attributes;
    attributes_end_ = p;
    position_ = p;
}

void XmlPullReader::read_end_tag(const char* at) {
    const OpenElement& open = open_.back();
    const char* p = at + 2;
    if (end_ - p < static_cast<std::ptrdiff_t>(open.length) ||
        !same_bytes(p, open.name, open.length) || is(p[open.length], NAME)) {
        const char* name_end = skip_name(p);
        if (name_end >= end_) {
            fail(at, "the end tag </" + shown_name({p, name_end}) + " is not closed");
        }
        fail(at, "the end tag </" + shown_name({p, name_end}) + "> does not match <" +
                     shown_name({open.name, open.length}) + ">");
    }
    p += open.length;
    while (is(*p, SPACE)) {
        ++p;
    }
    if (p >= end_) {
        fail(at, "the end tag </" + shown_name({open.name, open.length}) + " is not closed");
    }
    if (*p != '>') {
        fail(at, "a malformed end tag </" + shown_name({open.name, open.length}) + ">");
    }
    position_ = p + 1;
    open_.pop_back();
}

std::size_t XmlPullReader::skip_to_close(const char* at, std::size_t from, std::string_view close,
                                         const char* what) {
    const std::size_t found =
        std::string_view(at, static_cast<std::size_t>(end_ - at)).find(close, from);
    if (found == std::string_view::npos) {
        fail(at, std::string(what) + " that is not closed");
    }
    position_ = at + found + close.size();
    return found;
}

std::optional<std::string_view> XmlPullReader::read_other_markup(const char* at) {
    const std::string_view rest(at, static_cast<std::size_t>(end_ - at));
    if (rest.starts_with("<!--")) {
        skip_to_close(at, 4, "-->", "a comment");
        return std::nullopt;
    }
    if (rest.starts_with("<![CDATA[")) {
        const std::size_t close = skip_to_close(at, 9, "]]>", "a CDATA section");
        return rest.substr(9, close - 9);
    }
    if (rest.starts_with("<?")) {
        if (rest.size() < 3 || !is(rest[2], NAME_START)) {
            fail(at, "a malformed processing instruction");
        }
        skip_to_close(at, 3, "?>", "a processing instruction");
        return std::nullopt;
    }
    if (rest.starts_with("<!DOCTYPE")) {
        fail(at, "a document type declaration inside the document element");
    }
    fail(at, "a malformed declaration");
}

void XmlPullReader::read_doctype(const char* at) {
    // Skipped as a whole: quoted literals, and the internal subset with its declarations,
    // comments and processing instructions, may hold '>' and '[' of their own.
    auto malformed = [&](const char* where) {
        if (where >= end_) {
            fail(at, "a document type declaration that is not closed");
        }
        fail(where, "a malformed document type declaration");
    };
    auto skip_literal = [&](const char* quote) {
        auto* close = static_cast<const char*>(
            std::memchr(quote + 1, *quote, static_cast<std::size_t>(end_ - quote - 1)));
        if (close == nullptr) {
            malformed(end_);
        }
        return close + 1;
    };
    const char* p = at + 9;
    bool in_subset = false;
    for (;;) {
        if (p >= end_) {
            malformed(p);
        }
        const char c = *p;
        if (c == '"' || c == '\'') {
            p = skip_literal(p);
        } else if (c == '<') {
            const std::string_view rest(p, static_cast<std::size_t>(end_ - p));
            if (!in_subset) {
                malformed(p);
            }
            if (rest.starts_with("<!--") || rest.starts_with("<?")) {
                read_other_markup(p);
                p = position_;
            } else if (rest.size() > 2 && rest[1] == '!' && is(rest[2], NAME_START)) {
                // A markup declaration, up to its '>'.
                for (p += 2; *p != '>';) {
                    if (p >= end_ || *p == '<') {
                        malformed(p);
                    }
                    p = *p == '"' || *p == '\'' ? skip_literal(p) : p + 1;
                }
                ++p;
            } else {
                malformed(p);
            }
        } else if (c == '[' && !in_subset) {
            in_subset = true;
            ++p;
        } else if (c == ']' && in_subset) {
            in_subset = false;
            ++p;
        } else if (c == '>') {
            if (in_subset) {
                malformed(p);
            }
            position_ = p + 1;
            return;
        } else {
            ++p;
        }
    }
}

std::string_view XmlPullReader::attribute_value(std::string_view written) {
    // Values are short ("yes", "P1", "12"): a plain loop beats a search per character.
    if (std::none_of(written.begin(), written.end(),
                     [](char c) { return c == '&' || c == '\t' || c == '\n' || c == '\r'; })) {
        return written;
    }
    // Line ends and tabs written as such read as spaces; references decoded afterwards
    // keep the characters they stand for.
    std::string& decoded = decoded_.emplace_back();
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '\r' && i + 1 < written.size() && written[i + 1] == '\n') {
            continue;
        }
        decoded += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    decoded.resize(decode_xml_references(decoded.data(), decoded.size()));
    return decoded;
}

std::optional<std::string_view> XmlPullReader::attribute(std::string_view wanted) {
    const char* p = attributes_begin_;
    for (;;) {
        while (is(*p, SPACE)) {
            ++p;
        }
        if (p >= attributes_end_ || *p == '>' || *p == '/') {
            return std::nullopt;
        }
        const char* name = p;
        while (is(*p, NAME)) {
            ++p;
        }
        const std::string_view found(name, static_cast<std::size_t>(p - name));
        while (*p != '"' && *p != '\'') {
            ++p;
        }
        const char quote = *p;
        const char* value = ++p;
        while (*p != quote) {
            ++p;
        }
        if (found == wanted) {
            return attribute_value({value, static_cast<std::size_t>(p - value)});
        }
        ++p;
    }
}

std::optional<std::string_view> first_child_text(XmlPullReader& xml, std::string_view name) {
    std::optional<std::string_view> found;
    while (xml.next_child()) {
        if (!found && xml.name() == name) {
            found = xml.text();
        } else {
            xml.skip_rest();
        }
    }
    return found;
}

} // namespace tonvale
