// The main window's "Analyse Folder...": the corpus study of tonvale-cli corpus, with a
// progress dialog that can cancel it.
#include "gui/main/midi_chord_analyzer.hpp"

#include "corpus/corpus_job.hpp"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QProgressDialog>

#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <thread>

namespace tonvale {

// Waits in a nested event loop until the job has ended, so the locals that the thread captures by
// reference outlive it. Dismissing either folder dialog returns before anything has started.
void MidiChordAnalyzer::analyse_folder() {
    const auto scores = dialogs_.choose_folder(this, QStringLiteral("Folder of Scores"), {});
    if (!scores) {
        return;
    }
    // Beside the scores rather than among them, where a new folder for the tables is made.
    const std::filesystem::path scores_folder(scores->toStdU16String());
    const auto output =
        dialogs_.choose_folder(this, QStringLiteral("Folder for the Tables"),
                               QString::fromStdU16String(scores_folder.parent_path().u16string()));
    if (!output) {
        return;
    }
    CorpusRequest request;
    request.roots = {scores_folder};
    request.output_folder = std::filesystem::path(output->toStdU16String());
    // Taken from the session before the thread starts; the job gets its settings through the
    // request.
    request.settings = {session().options(), session().rule_params()};

    // A range of 0 to 0 shows a busy bar, as the number of scores is unknown until the first
    // report sets the maximum.
    QProgressDialog progress(QStringLiteral("Finding scores..."), QStringLiteral("Cancel"), 0, 0,
                             this);
    progress.setWindowTitle(QStringLiteral("Analyse Folder"));
    progress.setWindowModality(Qt::WindowModal);
    // Without this the dialog would hold back for a few seconds before appearing.
    progress.setMinimumDuration(0);
    progress.show();

    // The job runs on a thread of its own; its reports come back through the event loop,
    // which keeps the window and the Cancel button alive meanwhile.
    std::atomic<bool> cancel{false};
    QEventLoop wait;
    QPointer<QProgressDialog> shown(&progress);
    std::optional<CorpusOutcome> outcome;
    std::string failure;
    // Cancel only raises the flag. The wait goes on until the job itself returns.
    connect(&progress, &QProgressDialog::canceled, this, [&cancel] { cancel.store(true); });
    std::thread job([&] {
        try {
            outcome = run_corpus_job(
                request,
                [&](const CorpusProgress& state) {
                    // Called from the job's thread, this queues the update for the thread of the
                    // dialog, where widgets must be touched. state is copied because the update
                    // runs later. A report of 10 done, 40 in total and 2 failed reads "10 of 40
                    // scores, 2 failed".
                    QMetaObject::invokeMethod(&progress, [shown, state] {
                        if (shown) {
                            shown->setMaximum(static_cast<int>(state.total));
                            shown->setValue(static_cast<int>(state.done));
                            shown->setLabelText(QStringLiteral("%1 of %2 scores, %3 failed")
                                                    .arg(state.done)
                                                    .arg(state.total)
                                                    .arg(state.failed));
                        }
                    });
                },
                &cancel);
        } catch (const std::exception& error) {
            // An exception leaving the thread's function would end the program, so its text is
            // kept and outcome stays empty.
            failure = error.what();
        }
        // Sent after success and failure alike. It is queued because a quit before wait.exec() has
        // begun would be lost and the wait would never end.
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait.exec();
    // outcome and failure are read only after the join, when the thread can no longer write them.
    job.join();
    // Closes the progress dialog before a message box appears.
    progress.reset();

    if (!outcome) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Error"),
                              QStringLiteral("Failed to analyse the folder:\n%1")
                                  .arg(QString::fromStdString(failure)));
        return;
    }
    if (outcome->cancelled) {
        dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Cancelled"),
                              QStringLiteral("The folder analysis was cancelled; no table was "
                                             "written."));
        return;
    }
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Folder Analysed"),
                          QStringLiteral("%1 scores analysed, %2 could not be read (see "
                                         "errors.csv).\nTables and summary in %3")
                              .arg(outcome->analysed)
                              .arg(outcome->failed)
                              .arg(*output));
    const QString summary =
        QString::fromStdU16String((request.output_folder / "summary.pdf").u16string());
    // Failing to open the summary does not undo the analysis, so the user is told where the file
    // is.
    if (!dialogs_.show_file(summary)) {
        dialogs_.show_message(this, MessageKind::Warning, QStringLiteral("Summary Not Opened"),
                              QStringLiteral("No program would open the summary. It was "
                                             "written to:\n%1")
                                  .arg(summary));
    }
}

} // namespace tonvale
