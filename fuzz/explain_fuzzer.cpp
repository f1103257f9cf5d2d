// What "tonvale-cli explain" asks of a session, on a small score analysed with options
// from the input: the events of a bar (or of one beat of it) and their details as text and
// JSON, what is said when there is none, the events around a place and the one nearest to
// a key that has gone, and the details of any key. Every answer keeps to the events the
// analysis has.

#include "analysis/analysis_option_texts.hpp"
#include "base/error.hpp"
#include "explain/event_details.hpp"
#include "explain/event_details_json.hpp"
#include "explain/event_details_text.hpp"
#include "fuzz/fuzz_checks.hpp"
#include "session/analysis_session.hpp"
#include "session/event_lookup.hpp"

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace tonvale;

// Two parts in 4/4 after a one-beat pickup, then 3/4: a cadence, a held bass, a chord
// split between the parts and a tie.
constexpr std::string_view SMALL_SCORE = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="4.0">
<part-list><score-part id="P1"><part-name>Right</part-name></score-part>
<score-part id="P2"><part-name>Left</part-name></score-part></part-list>
<part id="P1">
<measure number="0" implicit="yes"><attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>
<note><pitch><step>B</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice></note></measure>
<measure number="1">
<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice></note>
<note><chord/><pitch><step>E</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice></note>
<note><pitch><step>B</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><chord/><pitch><step>F</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><notations><tied type="start"/></notations></note></measure>
<measure number="2"><attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>
<note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><notations><tied type="stop"/></notations></note>
<note><pitch><step>C</step><alter>1</alter><octave>5</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><chord/><pitch><step>G</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice></note></measure>
</part>
<part id="P2">
<measure number="0" implicit="yes"><attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>F</sign><line>4</line></clef></attributes>
<note><pitch><step>G</step><octave>2</octave></pitch><duration>2</duration><voice>1</voice></note></measure>
<measure number="1">
<note><pitch><step>C</step><octave>3</octave></pitch><duration>4</duration><voice>1</voice></note>
<note><pitch><step>G</step><octave>2</octave></pitch><duration>4</duration><voice>1</voice></note>
<note><chord/><pitch><step>D</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice></note></measure>
<measure number="2">
<note><pitch><step>A</step><octave>2</octave></pitch><duration>4</duration><voice>1</voice></note>
<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice></note>
<note><pitch><step>D</step><octave>3</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><chord/><pitch><step>F</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice></note></measure>
</part>
</score-partwise>
)";

// The score's file, written once for each process (a session loads scores from files) and
// removed when it exits.
class SmallScoreFile {
public:
    SmallScoreFile()
        : path_(fs::temp_directory_path() /
                ("tonvale-fuzz-explain-" + std::to_string(getpid()) + ".musicxml")) {
        std::ofstream(path_, std::ios::binary) << SMALL_SCORE;
    }
    ~SmallScoreFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    SmallScoreFile(const SmallScoreFile&) = delete;
    SmallScoreFile& operator=(const SmallScoreFile&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& small_score_file() {
    static const SmallScoreFile file;
    return file.path();
}

template <typename T, std::size_t N> T pick(FuzzedDataProvider& in, const std::array<T, N>& from) {
    return from[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

AnalysisOptions decode_options(FuzzedDataProvider& in) {
    AnalysisOptions options;
    options.segment_size = pick(in, SEGMENT_SIZE_TEXTS).value;
    options.pedal_mode = pick(in, PEDAL_MODE_TEXTS).value;
    options.include_triads = in.ConsumeBool();
    options.include_anacrusis = in.ConsumeBool();
    options.arpeggio_searching = in.ConsumeBool();
    options.include_non_drive_events = in.ConsumeBool();
    options.remove_repeats = in.ConsumeBool();
    return options;
}

EventKey decode_key(FuzzedDataProvider& in) {
    EventKey key;
    key.bar = in.ConsumeIntegralInRange(-2, 6);
    key.beat = in.ConsumeIntegralInRange(-1, 5);
    key.time_signature = in.ConsumeBool() ? pick(in, std::array{"4/4", "3/4", "2/4", ""})
                                          : in.ConsumeRandomLengthString(8);
    return key;
}

bool at_place(const EventKey& key, int bar, std::optional<int> beat) {
    return key.bar == bar && (!beat || key.beat == *beat);
}

void check_details(const AnalysisSession& session, const EventKey& key) {
    const std::optional<EventDetails> details = event_details(session, key);
    const bool known = session.analyzed_events()->count(key) > 0;
    if (details.has_value() != known) {
        fuzz::fail("details for a key without an event, or none for an event");
    }
    if (!details) {
        return;
    }
    if (!(details->key == key) || !details->onset || !details->notes_known ||
        details->notes.empty()) {
        fuzz::fail("the details of an analysed event without its key, onset or notes");
    }
    const std::string json =
        event_details_json(*details).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!nlohmann::json::accept(json) || event_details_text(*details).empty()) {
        fuzz::fail("details that do not print");
    }
}

void check_selection(const AnalysisSession& session, int bar, std::optional<int> beat,
                     std::size_t each_side) {
    const EventMap& events = *session.analyzed_events();
    const std::vector<EventKey> keys = events_at(events, bar, beat);
    if (!std::is_sorted(keys.begin(), keys.end()) ||
        !std::all_of(keys.begin(), keys.end(), [&](const EventKey& key) {
            return at_place(key, bar, beat) && events.count(key);
        })) {
        fuzz::fail("a selection with an event of another place, or out of order");
    }
    const auto there = static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(),
                      [&](const auto& event) { return at_place(event.first, bar, beat); }));
    if (there != keys.size()) {
        fuzz::fail("a selection that leaves out an event of its place");
    }
    for (const EventKey& key : keys) {
        check_details(session, key);
    }
    if (!keys.empty()) {
        return;
    }
    if (no_event_message(events, bar, beat).empty()) {
        fuzz::fail("nothing said of a place without events");
    }
    const std::vector<EventKey> around = events_around(events, bar, beat, each_side);
    if (around.size() > 2 * each_side || !std::is_sorted(around.begin(), around.end()) ||
        !std::all_of(around.begin(), around.end(),
                     [&](const EventKey& key) { return events.count(key) > 0; })) {
        fuzz::fail("events around a place that are too many, out of order or not events");
    }
}

void check_nearest(const AnalysisSession& session, const EventKey& gone) {
    std::vector<EventKey> keys;
    for (const auto& [key, record] : *session.analyzed_events()) {
        keys.push_back(key);
    }
    const std::optional<EventKey> nearest = nearest_event(keys, gone);
    if (nearest.has_value() == keys.empty() ||
        (nearest && std::find(keys.begin(), keys.end(), *nearest) == keys.end())) {
        fuzz::fail("a nearest event that is not one of the events");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    AnalysisSession session;
    try {
        session.set_options(decode_options(in));
        session.load_score(small_score_file());
        session.analyze();
    } catch (const Error& error) {
        fuzz::fail(std::string("the small score does not analyse: ") + error.what());
    }
    for (int request = 0; request < 16 && in.remaining_bytes() > 0; ++request) {
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const int bar = in.ConsumeIntegralInRange(-2, 6);
            const std::optional<int> beat =
                in.ConsumeBool() ? std::optional<int>(in.ConsumeIntegralInRange(-1, 5))
                                 : std::nullopt;
            check_selection(session, bar, beat, in.ConsumeIntegralInRange<std::size_t>(0, 3));
            break;
        }
        case 1:
            check_details(session, decode_key(in));
            break;
        case 2:
            check_nearest(session, decode_key(in));
            break;
        default:
            if (all_event_details(session).size() != session.analyzed_events()->size()) {
                fuzz::fail("the details of all events are not one for each event");
            }
        }
    }
    return 0;
}
