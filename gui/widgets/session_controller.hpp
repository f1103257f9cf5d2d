#pragma once

#include "gui/widgets/session_notifier.hpp"
#include "session/analysis_session.hpp"

#include <filesystem>
#include <optional>

namespace tonvale {

// The desktop program's one writer of its analysis session: every change the windows
// ask for (a score or analysis file loaded, options applied, strengths adopted, an
// event picked) goes through here, and the notifier then tells every window what
// changed. The windows read the session, never write it.
//
// A load that cannot read its file throws Error and leaves the session, and every
// window, as they were; a failed analysis is kept in the session
// (analysis_failure()) and announced like a good one.
class SessionController {
public:
    const AnalysisSession& session() const { return session_; }
    // Windows connect to its signals; only the controller emits them.
    const SessionNotifier& notifier() const { return notifier_; }

    // Reads the MusicXML score at `path` and analyses it: analysis_changed.
    void open_score(const std::filesystem::path& path);
    // Reads the analysis file at `path` (refusing one without a single analysis line)
    // and lists its events: analysis_changed.
    void load_analysis_file(const std::filesystem::path& path);
    // Reads the human analysis (RomanText) at `path`, places it on the loaded score and
    // compares the current analysis with it: human_analysis_changed.
    void load_human_analysis(const std::filesystem::path& path);
    // Takes events made elsewhere as the current ones and lists them: analysis_changed.
    void load_events(const EventSequence& events);
    // The settings window's Apply: options_changed, then, when there is something to
    // show, the loaded score analysed again (or the loaded events listed again):
    // analysis_changed.
    void apply_options(const AnalysisOptions& options, const DisplayOptions& display);
    // The strength dialog's maps, absent for the defaults. Events held are listed again:
    // strengths_changed; nothing is analysed again, so the entropy review and an open
    // grid keep what they show until the next analysis or load.
    void adopt_strengths(std::optional<StrengthMap> strength_map,
                         std::optional<RuleParams> rule_params);
    // The rule parameters as adopted. A tonic FROM_THE_SCORE_TONIC among them reaches the
    // session as the tonic of the analysed score's main key (score_main_key), found anew
    // after every analysis, and as NO_TONIC while there is none.
    const std::optional<RuleParams>& chosen_rule_params() const { return chosen_rule_params_; }
    // The user picked one listed event: event_selected.
    void select_event(const EventKey& key);
    // The user asked what one event is made of: event_details_requested.
    void request_event_details(const EventKey& key);

private:
    void analyze();
    // Hands the session the chosen parameters, a tonic from the score given as the tonic of
    // the analysed score's main key when `with_key`, else (and without one) as NO_TONIC.
    void hand_rule_params(bool with_key);

    AnalysisSession session_;
    SessionNotifier notifier_;
    std::optional<RuleParams> chosen_rule_params_;
};

} // namespace tonvale
