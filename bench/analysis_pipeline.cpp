// Speed of the whole pipeline (read the timeline JSON, analyse, list the results, write
// the entropy review) on synthetic timelines of 10^4, 10^5 and 10^6 elements:
// four voices (a bass in halves and wholes, two inner voices in quarters and halves,
// often as two-note chords, and a melody in eighths, sixteenths and triplets with
// passing notes) over a progression of triads and sevenths, with a change between 4/4
// and 3/4 every 32 bars (one time signature per voice, as a reader delivers them).
// Each analysis mode runs the whole pipeline. Times are the processor time of this
// process, best of a few runs; the factor line gives how much longer 10^6 elements take
// than 10^5 (linear growth would be 10), beside the target of 11. The last line gives the
// peak resident size of a process that analyses 10^7 elements in event mode (the score,
// its analysis, the listing and the review), beside the target of 2 GiB. That score
// starts as a Score, not as JSON text: its timeline lasts over two million quarter notes
// and its JSON text takes 650 MB, more than a timeline file may.

#include "analysis/analysis.hpp"
#include "bench_support.hpp"
#include "corpus/memory_reuse.hpp"
#include "formats/timeline_json.hpp"
#include "results/results_listing.hpp"
#include "scoring/review_text.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace {

using tonvale::bench::cpu_seconds;
using tonvale::bench::seconds;

using namespace tonvale;

class SyntheticScore {
public:
    explicit SyntheticScore(std::size_t elements) : target_(elements) {}

    // Each bar is put in offset order as it is made (bars follow one another in time), so
    // that the largest score costs no sorting buffer as large as itself; a bar adds at most
    // a few dozen elements past the target.
    Score build() {
        score_.elements.reserve(target_ + 64);
        Rational bar_start(0);
        for (int bar = 0; score_.elements.size() < target_; ++bar) {
            const int numerator = (bar / 32) % 2 == 0 ? 4 : 3;
            if (bar % 32 == 0) {
                for (int voice = 0; voice < 4; ++voice) {
                    score_.time_signatures.push_back({bar_start, numerator, 4});
                }
            }
            const std::size_t first = score_.elements.size();
            fill_bar(bar_start, numerator);
            std::stable_sort(score_.elements.begin() + static_cast<std::ptrdiff_t>(first),
                             score_.elements.end(),
                             [](const auto& a, const auto& b) { return a.offset < b.offset; });
            bar_start += Rational(numerator);
        }
        return std::move(score_);
    }

private:
    // Root (pitch class) and chord tones above it of the bar's harmony.
    struct Harmony {
        int root;
        std::vector<int> tones;
    };

    Harmony next_harmony() {
        static const int roots[] = {0, 5, 7, 9, 2, 7, 0, 4};
        static const std::vector<std::vector<int>> qualities = {
            {0, 4, 7}, {0, 3, 7}, {0, 4, 7, 10}, {0, 3, 7, 10}, {0, 4, 7, 11}, {0, 3, 6, 10}};
        int root = (roots[pick(8)] + key_) % 12;
        if (pick(16) == 0) {
            key_ = (key_ + 7) % 12;
        }
        return {root, qualities[pick(static_cast<int>(qualities.size()))]};
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    int tone(const Harmony& harmony, int low) {
        int pc = (harmony.root + harmony.tones[pick(static_cast<int>(harmony.tones.size()))]) % 12;
        return low + ((pc - low % 12) + 12) % 12;
    }

    void add(TimelineElement::Kind kind, Rational offset, Rational duration, PitchList pitches) {
        score_.elements.push_back({kind, offset, duration, std::move(pitches)});
    }

    void fill_bar(Rational start, int numerator) {
        const Harmony harmony = next_harmony();
        const Rational end = start + Rational(numerator);
        // Bass: one note for the bar, or a half then the rest.
        if (numerator == 4 && pick(2) == 0) {
            add(TimelineElement::Kind::Note, start, Rational(2), {36 + harmony.root});
            add(TimelineElement::Kind::Note, start + Rational(2), Rational(2), {tone(harmony, 36)});
        } else {
            add(TimelineElement::Kind::Note, start, Rational(numerator), {36 + harmony.root});
        }
        // Inner voices: quarters and halves, often two notes on one stem.
        for (int low : {52, 59}) {
            for (Rational at = start; at < end;) {
                Rational length =
                    pick(3) == 0 && end - at >= Rational(2) ? Rational(2) : Rational(1);
                if (pick(2) == 0) {
                    add(TimelineElement::Kind::Chord, at, length,
                        {tone(harmony, low), tone(harmony, low + 5)});
                } else {
                    add(TimelineElement::Kind::Note, at, length, {tone(harmony, low)});
                }
                at += length;
            }
        }
        // Melody: eighths, sixteenth runs, a triplet now and then, with passing notes.
        for (Rational at = start; at < end;) {
            const int figure = pick(6);
            const int count = figure == 0 ? 4 : figure == 1 ? 3 : 2;
            const Rational step = figure == 0   ? Rational(1, 4)
                                  : figure == 1 ? Rational(1, 3)
                                                : Rational(1, 2);
            int pitch = tone(harmony, 67);
            for (int i = 0; i < count; ++i) {
                add(TimelineElement::Kind::Note, at, step, {pitch});
                pitch += pick(2) == 0 ? 2 : -1;
                at += step;
            }
        }
    }

    std::size_t target_;
    std::mt19937 random_{12345};
    int key_ = 0;
    Score score_;
};

constexpr int ROUNDS = 5;

// The pipeline from a score to the listing and the review; returns the number of events.
std::size_t analyse_and_list(const Score& score, const AnalysisOptions& options) {
    const EventMap events = analyze_score(score, options).events;
    list_results(events, options.remove_repeats, true);
    stage1_review_text(events, std::nullopt, std::nullopt);
    return events.size();
}

// The pipeline from the timeline's JSON text on.
std::size_t run_pipeline(const std::string& timeline, const AnalysisOptions& options) {
    return analyse_and_list(parse_timeline_json(timeline), options);
}

constexpr std::size_t LARGEST_ELEMENTS = 10'000'000;
constexpr long TARGET_PEAK_KIB = 2L << 20;

// The peak resident size in KiB of a child process that builds the largest score and
// runs the pipeline on it. The child is forked before this process builds anything, so
// that none of its pages count.
long peak_of_largest_run() {
    return tonvale::bench::in_child_process(
        [] {
            tonvale::keep_freed_memory();
            analyse_and_list(SyntheticScore(LARGEST_ELEMENTS).build(), AnalysisOptions{});
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return usage.ru_maxrss;
        },
        "the analysis of the largest score");
}

} // namespace

int main() {
    const long largest_peak = peak_of_largest_run();
    tonvale::keep_freed_memory();
    AnalysisOptions auto_pedal;
    auto_pedal.pedal_mode = PedalMode::Auto;
    AnalysisOptions time_segments;
    time_segments.analysis_mode = AnalysisMode::TimeSegment;
    const std::vector<std::pair<const char*, AnalysisOptions>> modes = {
        {"event mode", AnalysisOptions{}},
        {"Auto pedal", auto_pedal},
        {"time segments", time_segments}};

    std::vector<Score> scores;
    std::vector<std::string> timelines;
    for (std::size_t size : {std::size_t{10'000}, std::size_t{100'000}, std::size_t{1'000'000}}) {
        scores.push_back(SyntheticScore(size).build());
        timelines.push_back(write_timeline_json(scores.back()));
    }
    // One untimed run of the largest score first, so that every timed run finds the
    // memory it needs already mapped: first-touch page faults (very dear on this kind of
    // virtual machine) would otherwise be charged to whichever run grows the heap.
    run_pipeline(timelines.back(), modes[0].second);

    // Rounds run every size and mode in turn and each keeps its best time, so that load
    // from other processes on the shared machine hits all sizes alike.
    std::vector<std::vector<double>> best(scores.size(), std::vector<double>(modes.size(), 1e300));
    std::vector<std::size_t> events(scores.size());
    for (int round = 0; round < ROUNDS; ++round) {
        for (std::size_t s = 0; s < scores.size(); ++s) {
            for (std::size_t m = 0; m < modes.size(); ++m) {
                const double t = seconds([&] {
                    const std::size_t found = run_pipeline(timelines[s], modes[m].second);
                    events[s] = m == 0 ? found : events[s];
                });
                best[s][m] = std::min(best[s][m], t);
            }
        }
    }

    std::printf("%10s %10s %8s %14s %14s %14s\n", "elements", "time sigs", "events", "event mode s",
                "Auto pedal s", "segments s");
    for (std::size_t s = 0; s < scores.size(); ++s) {
        std::printf("%10zu %10zu %8zu %14.3f %14.3f %14.3f\n", scores[s].elements.size(),
                    scores[s].time_signatures.size(), events[s], best[s][0], best[s][1],
                    best[s][2]);
    }
    // Ten times the elements should take at most eleven times as long.
    constexpr double TARGET_FACTOR = 11;
    double worst = 0;
    std::printf("10^5 -> 10^6 factor:");
    for (std::size_t m = 0; m < modes.size(); ++m) {
        const double factor = best[2][m] / best[1][m];
        worst = std::max(worst, factor);
        std::printf("%s %s %.2f", m == 0 ? "" : ",", modes[m].first, factor);
    }
    std::printf(" (target at most %.0f: %s)\n", TARGET_FACTOR,
                worst <= TARGET_FACTOR ? "reached" : "not reached");
    std::printf("%zu elements: peak resident size %.2f GiB (target at most %.0f GiB: %s)\n",
                LARGEST_ELEMENTS, static_cast<double>(largest_peak) / (1 << 20),
                static_cast<double>(TARGET_PEAK_KIB) / (1 << 20),
                largest_peak <= TARGET_PEAK_KIB ? "reached" : "not reached");
    return 0;
}
