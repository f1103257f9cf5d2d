#include "gui/widgets/session_controller.hpp"

#include "tonality/key.hpp"

#include <QCursor>
#include <QGuiApplication>

#include <exception>

namespace tonvale {

namespace {

// The wait cursor over every window while a score is read or analysed, until the windows
// have shown the outcome.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

bool takes_score_tonic(const std::optional<RuleParams>& params) {
    const RuleValue* tonic = params ? find_rule_param(*params, RULE2_SELECTED_TONIC) : nullptr;
    return tonic != nullptr && rule_value_text(*tonic) == FROM_THE_SCORE_TONIC;
}

} // namespace

void SessionController::open_score(const std::filesystem::path& path) {
    const BusyCursor busy;
    session_.load_score(path);
    analyze();
}

void SessionController::load_analysis_file(const std::filesystem::path& path) {
    const BusyCursor busy;
    session_.load_analysis_file(path, AnalysisSession::EmptyAnalysis::refuse);
    emit notifier_.analysis_changed();
}

void SessionController::load_human_analysis(const std::filesystem::path& path) {
    session_.load_human_analysis(path);
    emit notifier_.human_analysis_changed();
}

void SessionController::load_events(const EventSequence& events) {
    session_.load_events(events);
    emit notifier_.analysis_changed();
}

void SessionController::apply_options(const AnalysisOptions& options,
                                      const DisplayOptions& display) {
    const BusyCursor busy;
    session_.set_options(options);
    session_.set_display_options(display);
    emit notifier_.options_changed();
    if (session_.has_score()) {
        analyze();
        return;
    }
    if (!session_.analyzed_events()) {
        return;
    }
    try {
        session_.relist();
    } catch (const std::exception&) {
        // The listing stays as it was; the options are applied all the same.
        return;
    }
    emit notifier_.analysis_changed();
}

void SessionController::adopt_strengths(std::optional<StrengthMap> strength_map,
                                        std::optional<RuleParams> rule_params) {
    chosen_rule_params_ = std::move(rule_params);
    session_.set_strength(std::move(strength_map), std::nullopt);
    hand_rule_params(true);
    if (!session_.has_events()) {
        return;
    }
    try {
        session_.relist();
    } catch (const std::exception&) {
        // The listing does not depend on the maps; a failed redraw changes nothing.
        return;
    }
    emit notifier_.strengths_changed();
}

void SessionController::select_event(const EventKey& key) {
    emit notifier_.event_selected(key);
}

void SessionController::request_event_details(const EventKey& key) {
    emit notifier_.event_details_requested(key);
}

void SessionController::hand_rule_params(bool with_key) {
    std::optional<RuleParams> params = chosen_rule_params_;
    if (takes_score_tonic(params)) {
        // Nothing scores with the text itself, nor with the tonic of a score read before.
        set_rule_param(*params, RULE2_SELECTED_TONIC, std::string(NO_TONIC));
        if (with_key) {
            session_.set_strength(session_.options().custom_strength_map, params);
            if (const std::optional<Key> key = session_.score_main_key()) {
                set_rule_param(*params, RULE2_SELECTED_TONIC, key_name({key->tonic, false}));
            }
        }
    }
    session_.set_strength(session_.options().custom_strength_map, std::move(params));
}

void SessionController::analyze() {
    try {
        const bool score_tonic = takes_score_tonic(chosen_rule_params_);
        if (score_tonic) {
            hand_rule_params(false);
        }
        session_.analyze();
        if (score_tonic) {
            hand_rule_params(true);
            session_.relist();
        }
    } catch (const std::exception&) {
        // The session keeps the message, which the windows show in place of the results.
    }
    emit notifier_.analysis_changed();
}

} // namespace tonvale
