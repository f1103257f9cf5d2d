#include "tonality/internal/key_finding.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tonvale::tonality {
namespace {

constexpr std::size_t KEYS = 24; // 0 to 11 major on C to B, 12 to 23 minor
constexpr double MAX_EVENT_WEIGHT = 4;

// Temperley's key profiles from the Kostka-Payne textbook corpus: the probability that a
// segment holds each pitch class, tonic first.
constexpr std::array<double, 12> MAJOR_PROFILE = {0.748, 0.060, 0.488, 0.082, 0.670, 0.460,
                                                  0.096, 0.715, 0.104, 0.366, 0.057, 0.400};
constexpr std::array<double, 12> MINOR_PROFILE = {0.712, 0.084, 0.474, 0.618, 0.049, 0.460,
                                                  0.105, 0.747, 0.404, 0.067, 0.133, 0.330};

const std::array<double, 12>& profile_of(std::size_t key) {
    return key < 12 ? MAJOR_PROFILE : MINOR_PROFILE;
}

Key key_of_index(std::size_t index) {
    return Key{static_cast<int>(index % 12), index >= 12};
}

std::size_t index_of_key(const Key& key) {
    return static_cast<std::size_t>(key.tonic) + (key.minor ? 12 : 0);
}

// The profiles of the 24 keys, centred and of unit length, so that a dot product with a
// centred histogram over its length is the correlation.
using Profiles = std::array<std::array<double, 12>, KEYS>;
Profiles normalised_profiles() {
    Profiles profiles{};
    for (std::size_t key = 0; key < KEYS; ++key) {
        const std::array<double, 12>& profile = profile_of(key);
        double mean = 0;
        for (const double value : profile) {
            mean += value / 12;
        }
        double length = 0;
        for (std::size_t pc = 0; pc < 12; ++pc) {
            const double value = profile[(pc + 12 - key % 12) % 12] - mean;
            profiles[key][pc] = value;
            length += value * value;
        }
        for (double& value : profiles[key]) {
            value /= std::sqrt(length);
        }
    }
    return profiles;
}

struct Likelihoods {
    std::array<double, KEYS> none{};                    // no pitch class present
    std::array<std::array<double, 12>, KEYS> present{}; // log p - log(1 - p)
};

Likelihoods likelihood_table() {
    Likelihoods table;
    for (std::size_t key = 0; key < KEYS; ++key) {
        for (std::size_t pc = 0; pc < 12; ++pc) {
            const double p = profile_of(key)[(pc + 12 - key % 12) % 12];
            table.none[key] += std::log(1 - p);
            table.present[key][pc] = std::log(p) - std::log(1 - p);
        }
    }
    return table;
}

// The correlation of `histogram` with one key's normalised profile; 0 when flat.
double fit_to(const std::array<double, 12>& histogram, const std::array<double, 12>& profile) {
    double mean = 0;
    for (const double value : histogram) {
        mean += value / 12;
    }
    double length = 0;
    double dot = 0;
    for (std::size_t pc = 0; pc < 12; ++pc) {
        length += (histogram[pc] - mean) * (histogram[pc] - mean);
        dot += (histogram[pc] - mean) * profile[pc];
    }
    return length <= 1e-12 ? 0 : dot / std::sqrt(length);
}

// The correlations of `histogram` with every key; all 0 for a flat histogram.
std::array<double, KEYS> fits_of(const std::array<double, 12>& histogram,
                                 const Profiles& profiles) {
    double mean = 0;
    for (const double value : histogram) {
        mean += value / 12;
    }
    double length = 0;
    for (const double value : histogram) {
        length += (value - mean) * (value - mean);
    }
    std::array<double, KEYS> fits{};
    if (length <= 1e-12) {
        return fits;
    }
    length = std::sqrt(length);
    for (std::size_t key = 0; key < KEYS; ++key) {
        double dot = 0;
        for (std::size_t pc = 0; pc < 12; ++pc) {
            dot += (histogram[pc] - mean) * profiles[key][pc];
        }
        fits[key] = dot / length;
    }
    return fits;
}

// Each event's own weights, the bass counted more.
std::vector<std::array<double, 12>> weighted(const std::vector<EventNotes>& notes,
                                             double bass_weight) {
    std::vector<std::array<double, 12>> weights(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        weights[i] = notes[i].weight;
        if (notes[i].bass >= 0) {
            weights[i][static_cast<std::size_t>(notes[i].bass)] += bass_weight * notes[i].length;
        }
    }
    return weights;
}

} // namespace

FoundKeys find_keys(const std::vector<EventNotes>& notes,
                    const std::vector<std::optional<Key>>& cadences,
                    const KeyFindingParameters& parameters) {
    const std::size_t n = notes.size();
    FoundKeys found;
    found.keys.assign(n, std::nullopt);
    found.evidence.assign(n, KeyEvidence{});
    if (n == 0) {
        return found;
    }
    static const Profiles profiles = normalised_profiles();
    const std::vector<std::array<double, 12>> weights = weighted(notes, parameters.bass_weight);
    // Prefix sums of the weights, with the bass and without, so that each window's
    // histogram is one subtraction.
    std::vector<std::array<double, 12>> prefix(n + 1);
    std::vector<std::array<double, 12>> plain_prefix(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t pc = 0; pc < 12; ++pc) {
            prefix[i + 1][pc] = prefix[i][pc] + weights[i][pc];
            plain_prefix[i + 1][pc] = plain_prefix[i][pc] + notes[i].weight[pc];
        }
    }
    std::vector<std::array<double, KEYS>> fits(n);
    // The windows' notes alone, by which a piece is found to have no key: the bass alone
    // would give a cluster of all twelve tones one.
    std::vector<std::array<double, 12>> plain_windows(n);
    std::vector<bool> heard(n, false);
    std::size_t low = 0;
    std::size_t high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double from = notes[i].start - parameters.window;
        const double to = notes[i].start + notes[i].length + parameters.window;
        while (low < i && notes[low].start + notes[low].length < from) {
            ++low;
        }
        high = std::max(high, i + 1);
        while (high < n && notes[high].start < to) {
            ++high;
        }
        std::array<double, 12> histogram{};
        for (std::size_t pc = 0; pc < 12; ++pc) {
            histogram[pc] = prefix[high][pc] - prefix[low][pc];
            plain_windows[i][pc] = plain_prefix[high][pc] - plain_prefix[low][pc];
        }
        fits[i] = fits_of(histogram, profiles);
        heard[i] = notes[i].total() > 0 ||
                   std::any_of(fits[i].begin(), fits[i].end(), [](double f) { return f != 0; });
    }
    // The log-likelihood of the pitch classes the event holds (present or not) under each
    // key's profile, Temperley's probabilistic model of a segment (that of holding none,
    // and what each present pitch class changes), weighted by the event's length.
    static const Likelihoods table = likelihood_table();
    std::vector<std::array<double, KEYS>> likelihoods(n);
    for (std::size_t i = 0; i < n; ++i) {
        likelihoods[i] = table.none;
        for (std::size_t pc = 0; pc < 12; ++pc) {
            if (notes[i].weight[pc] > 0) {
                for (std::size_t key = 0; key < KEYS; ++key) {
                    likelihoods[i][key] += table.present[key][pc];
                }
            }
        }
        const double weight =
            parameters.likelihood_weight * std::min(notes[i].length, parameters.likelihood_length);
        for (double& likelihood : likelihoods[i]) {
            likelihood *= weight;
        }
    }
    // Viterbi over the keys: score[k] the best sum ending in key k.
    std::vector<std::array<std::uint8_t, KEYS>> back(n);
    std::array<double, KEYS> score{};
    for (std::size_t i = 0; i < n; ++i) {
        const double weight = std::min(std::max(notes[i].length, 0.0), MAX_EVENT_WEIGHT);
        const std::size_t best_before =
            static_cast<std::size_t>(std::max_element(score.begin(), score.end()) - score.begin());
        std::array<double, KEYS> next{};
        for (std::size_t key = 0; key < KEYS; ++key) {
            const double stay = score[key];
            const double change = score[best_before] - parameters.change_penalty;
            const bool changes = i > 0 && change > stay;
            back[i][key] = static_cast<std::uint8_t>(changes ? best_before : key);
            double fit = fits[i][key];
            if (cadences[i] && index_of_key(*cadences[i]) == key) {
                fit += parameters.cadence_bonus;
            }
            next[key] = (changes ? change : stay) + weight * fit + likelihoods[i][key];
        }
        score = next;
    }
    std::size_t key =
        static_cast<std::size_t>(std::max_element(score.begin(), score.end()) - score.begin());
    std::vector<std::size_t> path(n);
    for (std::size_t i = n; i-- > 0;) {
        path[i] = key;
        key = back[i][key];
    }
    double fit_sum = 0;
    double weight_sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        KeyEvidence& evidence = found.evidence[i];
        evidence.fit = fits[i][path[i]];
        const std::size_t best = static_cast<std::size_t>(
            std::max_element(fits[i].begin(), fits[i].end()) - fits[i].begin());
        if (heard[i]) {
            evidence.best = key_of_index(best);
            evidence.best_fit = fits[i][best];
        }
        evidence.cadence = cadences[i] && index_of_key(*cadences[i]) == path[i];
        const double weight = std::min(notes[i].length, MAX_EVENT_WEIGHT);
        if (heard[i]) {
            fit_sum += weight * fit_to(plain_windows[i], profiles[path[i]]);
            weight_sum += weight;
        }
    }
    if (weight_sum <= 0 || fit_sum / weight_sum < parameters.min_piece_fit) {
        return found; // no key: nothing sounds, or nothing fits a key
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (heard[i]) {
            found.keys[i] = key_of_index(path[i]);
        }
    }
    return found;
}

} // namespace tonvale::tonality
