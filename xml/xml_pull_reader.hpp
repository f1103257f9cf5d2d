#pragma once

#include "xml/xml_byte_source.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// Bounds on how many elements an XML document opens and how deep it nests them.
struct XmlShapeLimits {
    std::size_t max_elements;
    std::size_t max_depth;
};

// Why a document cannot be read, and where. `offset` counts bytes into the text given to
// the reader. Not a tonvale::Error, so that code walking the document can add context to
// its own errors without dressing up the reader's.
struct XmlReadError {
    enum class Kind {
        Syntax, // not well-formed
        Limit,  // well-formed so far, but beyond the shape limits
    };
    Kind kind;
    std::size_t offset;
    std::string description;
};

// Reads an XML document in memory front to back without building a tree: the caller
// walks it element by element and takes only what it needs, while the reader checks, as
// it passes, that every part of the document is well-formed (start and end tags match,
// attributes, comments, CDATA sections, processing instructions and the document type
// declaration are complete, one document element) and within the limits. Markup must be
// ASCII-compatible (UTF-8 or an 8-bit encoding); names and text may hold other bytes.
// Entities other than the predefined ones and character references are neither expanded
// nor fetched: their text stays as written.
//
// Once open_document() or next_child() has opened an element, its name, offset and
// attributes may be asked for, and the caller then either walks its children (calling
// next_child() until it returns false, which consumes the end tag), takes its text with
// text(), or leaves it with skip_rest(). text() and skip_rest() finish the innermost
// element still open, so after some of an element's children skip_rest() leaves the
// rest of it. Every member throws XmlReadError.
//
// A document from an XmlByteSource is read as it arrives, in a window of its bytes that
// starts at the element last marked with forget_before_element() (at the start of the
// document until one is marked) and reaches as far ahead as the reader has looked: so a
// caller that marks each record it reads holds no more than a record and a read ahead.
// Offsets still count from the start of the document. More than 64 MiB from the last mark
// to the read ahead is refused as beyond the limits.
class XmlPullReader {
public:
    // The text must outlive the reader. Texts and attribute values the reader hands out
    // are views into it or, where references had to be decoded, into copies the reader
    // keeps: all stay valid as long as both.
    XmlPullReader(const std::string& text, const XmlShapeLimits& limits);
    // A document read from `source`, which must outlive the reader. Texts and attribute
    // values it hands out stay valid until the caller next marks an element. A document
    // that is not well-formed is read to its end before the error is thrown, so that the
    // error is the one the same document in memory gives; the source's own errors pass
    // through as they are.
    XmlPullReader(XmlByteSource& source, const XmlShapeLimits& limits);
    ~XmlPullReader();
    XmlPullReader(const XmlPullReader&) = delete;
    XmlPullReader& operator=(const XmlPullReader&) = delete;

    // Reads up to and including the start tag of the document element.
    void open_document();
    // Opens the next child element of the innermost open element, or consumes that
    // element's end tag and returns false.
    bool next_child();
    // The innermost open element's text: its first run of character data that is not all
    // whitespace, or its first CDATA section, with references decoded; empty if it has
    // neither. Consumes the element, children included.
    std::string_view text();
    // Consumes the rest of the innermost open element, children included.
    void skip_rest();
    // After the document element: only comments, processing instructions and whitespace
    // may follow.
    void close_document();
    // Of a document read from a source: the bytes before the element opened last are no
    // longer needed, nor any text or value handed out before it. Nothing for a text in
    // memory.
    void forget_before_element();

    // Of the element opened last.
    std::string_view name() const { return name_; }
    // Whether that name is `literal` (compared inline: the walk asks this of every element).
    template <std::size_t N> bool named(const char (&literal)[N]) const {
        return name_.size() == N - 1 && __builtin_memcmp(name_.data(), literal, N - 1) == 0;
    }
    std::size_t offset() const { return offset_of(tag_); }
    // Bytes read so far: after next_child() returns false, the end of the end tag it read.
    std::size_t position() const { return offset_of(position_); }
    // The value of an attribute (references decoded, line ends and tabs as spaces), if
    // the element has it.
    std::optional<std::string_view> attribute(std::string_view name);

private:
    struct OpenElement {
        const char* name;
        std::uint32_t length;
        bool empty; // written as <name/>: its end is already read
    };

    // Thrown inside the reader when a markup runs past the bytes the window holds while the
    // source has more: the step that met it starts again once more are read.
    struct NeedMoreInput {};
    static constexpr std::size_t READ_AHEAD = 16 * 1024;
    static constexpr std::size_t MIN_READ = 256 * 1024;
    // The window never grows beyond this: a longer record is refused as a Limit error, and
    // a caller that wants it reads the document in memory instead. The windows retired
    // until the next mark then hold at most as much again.
    static constexpr std::size_t MAX_WINDOW = std::size_t{64} << 20;

    std::size_t offset_of(const char* at) const {
        return window_start_ + static_cast<std::size_t>(at - begin_);
    }
    bool can_read_more() const { return source_ != nullptr && !source_done_; }
    // Before a step: reads on when fewer than READ_AHEAD bytes are left in the window.
    void keep_reading_ahead() {
        if (can_read_more() && end_ - position_ < static_cast<std::ptrdiff_t>(READ_AHEAD))
            [[unlikely]] {
            read_more();
        }
    }
    // Reads more of the source into the window, first moving the bytes still needed into
    // a fresh one when it has too little room left.
    void read_more();
    void move_window();
    // Runs a step of reading until it needs no more of the document than the window holds.
    template <typename Step> auto with_more_input(Step step) {
        for (;;) {
            try {
                return step();
            } catch (const NeedMoreInput&) {
                read_more();
            }
        }
    }
    bool next_child_in_window();
    void open_document_in_window();
    void close_document_in_window();
    [[noreturn]] void fail(const char* at, const std::string& description) const;
    void expect_more(const char* at) const;
    [[noreturn, gnu::noinline]] void fail_at_end() const;
    // With `at` on '<': reads markup that is not a tag (comment, CDATA section,
    // processing instruction); returns the CDATA text if it was one.
    std::optional<std::string_view> read_other_markup(const char* at);
    // Moves past the first `close` at least `from` bytes after `at`; returns its offset
    // from `at`. `what` names the markup for the error when there is none.
    std::size_t skip_to_close(const char* at, std::size_t from, std::string_view close,
                              const char* what);
    void read_start_tag(const char* at);
    void read_end_tag(const char* at);
    void read_doctype(const char* at);
    std::string_view attribute_value(std::string_view written);
    struct FirstText {
        const char* text = nullptr;
        std::size_t size = 0;
        bool is_cdata = false; // taken as written, references and all
    };
    // Reads until the element open at `depth` (stack size) is closed; collects its first
    // text into first_text_ if asked.
    void finish_element(std::size_t depth, bool collect_text);

    // The document, or the window of it: its bytes from begin_ to end_, where a zero
    // follows them, which ends every scan of a name or of spaces.
    const char* begin_;
    const char* position_;
    const char* end_;
    XmlShapeLimits limits_;
    XmlByteSource* source_ = nullptr;
    bool source_done_ = false;
    struct WindowBuffer {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
    };
    WindowBuffer window_;
    // Windows moved out of since the last mark, which views may still point into; and
    // one kept for the next move.
    std::vector<WindowBuffer> retired_windows_;
    WindowBuffer spare_window_;
    std::size_t window_start_ = 0;        // the offset of begin_ in the document
    const char* forget_before_ = nullptr; // bytes before it may be dropped
    bool doctype_seen_ = false;
    FirstText first_text_;
    std::deque<std::string> closed_out_names_; // open elements' names dropped from the window
    std::size_t elements_ = 0;
    std::vector<OpenElement> open_;

    // The element opened last.
    const char* tag_;
    std::string_view name_;
    const char* attributes_begin_ = nullptr; // its attributes, checked already
    const char* attributes_end_ = nullptr;
    std::deque<std::string> decoded_; // texts with references decoded (rare)
};

// The text of the first child named `name` of the element just opened, which is consumed
// to its end; nothing when it has none.
std::optional<std::string_view> first_child_text(XmlPullReader& xml, std::string_view name);

} // namespace tonvale
