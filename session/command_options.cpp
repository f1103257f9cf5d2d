#include "session/command_options.hpp"

#include "analysis/analysis_option_rules.hpp"
#include "analysis/analysis_option_texts.hpp"
#include "base/error.hpp"
#include "formats/input_kind.hpp"
#include "formats/preset_file.hpp"

#include <charconv>
#include <cmath>

namespace tonvale {
namespace {

constexpr unsigned MAX_JOBS = 1024;

// The enumerator `from_text` finds for the value of `option`.
template <typename Enum>
Enum known_value(std::string_view option, const std::string& value,
                 std::optional<Enum> (*from_text)(std::string_view)) {
    const std::optional<Enum> known = from_text(value);
    if (!known) {
        invalid_option_value(option, value);
    }
    return *known;
}

double parse_duration(std::string_view option, const std::string& value) {
    double result = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
    if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() ||
        !std::isfinite(result) || result < 0 || result > 1e6) {
        invalid_option_value(option, value);
    }
    return result;
}

} // namespace

ResolvedAnalysis resolve_analysis(const AnalysisArguments& arguments) {
    ResolvedAnalysis resolved{arguments.options, std::nullopt};
    if (arguments.sensitivity) {
        apply_sensitivity_level(resolved.options, *arguments.sensitivity);
    }
    apply_analysis_mode_rule(resolved.options);
    if (arguments.preset) {
        try {
            StrengthSettings settings = strength_settings_from_preset_file(*arguments.preset);
            resolved.options.custom_strength_map = std::move(settings.strength_map);
            resolved.rule_params = std::move(settings.rule_params);
        } catch (Error& error) {
            // Where the reader named the file already, this changes nothing.
            error.add_file(*arguments.preset);
            throw;
        }
    }
    return resolved;
}

bool read_analysis_option(std::string_view name, const std::function<std::string()>& value,
                          AnalysisArguments& into) {
    AnalysisOptions& options = into.options;
    if (name == "--mode") {
        options.analysis_mode = known_value(name, value(), analysis_mode_from_text);
    } else if (name == "--segment-size") {
        options.segment_size = known_value(name, value(), segment_size_from_text);
    } else if (name == "--no-triads") {
        options.include_triads = false;
    } else if (name == "--no-anacrusis") {
        options.include_anacrusis = false;
    } else if (name == "--no-arpeggio") {
        options.arpeggio_searching = false;
    } else if (name == "--no-neighbour") {
        options.neighbour_notes_searching = false;
    } else if (name == "--keep-repeats") {
        options.remove_repeats = false;
    } else if (name == "--no-non-drive") {
        options.include_non_drive_events = false;
    } else if (name == "--min-duration") {
        options.min_duration = parse_duration(name, value());
    } else if (name == "--pedal") {
        options.pedal_mode = known_value(name, value(), pedal_mode_from_text);
    } else if (name == "--sensitivity") {
        const std::string level = value();
        if (level != "1" && level != "2" && level != "3" && level != "5" && level != "7") {
            invalid_option_value(name, level);
        }
        into.sensitivity = std::stoi(level);
    } else if (name == "--preset") {
        into.preset = value();
    } else if (name == "--functions") {
        options.functions = true;
    } else {
        return false;
    }
    return true;
}

void invalid_option_value(std::string_view option, std::string_view value) {
    throw Error("invalid value for " + std::string(option) + ": \"" + std::string(value) + "\"");
}

std::optional<unsigned> whole_number(std::string_view text, unsigned low, unsigned high) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return std::nullopt;
    }
    return value;
}

unsigned read_job_count(std::string_view option, std::string_view text) {
    const std::optional<unsigned> count = whole_number(text, 1, MAX_JOBS);
    if (!count) {
        invalid_option_value(option, text);
    }
    return *count;
}

int read_place_number(std::string_view option, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        throw Error("option " + std::string(option) + " needs a whole number from 1, not \"" +
                    std::string(text) + "\"");
    }
    return value;
}

void open_input(AnalysisSession& session, const AnalysisArguments& arguments,
                const DisplayOptions& display, const std::string& input) {
    ResolvedAnalysis resolved = resolve_analysis(arguments);
    session.set_options(resolved.options);
    session.set_strength(resolved.options.custom_strength_map, resolved.rule_params);
    session.set_display_options(display);
    if (input_kind_of(input) != InputKind::analysis_file) {
        session.load_input(input);
        return;
    }
    try {
        session.load_input(input);
    } catch (Error& error) {
        // Where the reader named the file already, this changes nothing.
        error.add_file(input);
        throw;
    }
}

} // namespace tonvale
