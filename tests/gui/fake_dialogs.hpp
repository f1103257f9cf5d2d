#pragma once

#include "gui/widgets/dialogs.hpp"

#include <deque>
#include <optional>
#include <vector>

namespace tonvale::testing {

// Answers the windows' questions from queues the test fills, and records every question
// and message. A question with no queued answer is answered as if the user cancelled.
class FakeDialogs : public Dialogs {
public:
    struct Message {
        MessageKind kind;
        QString title;
        QString text;
    };
    struct Question {
        QString title;
        QStringList filters;
        QString default_suffix;
        QString proposed_name;
    };

    std::deque<std::optional<QString>> open_answers;
    std::deque<std::optional<QString>> save_answers;
    std::deque<std::optional<QString>> text_answers;
    std::deque<std::optional<QString>> folder_answers;
    std::vector<Message> messages;
    std::vector<QString> shown_files;
    bool shows_files = true;     // whether the desktop opens the files shown
    bool pdf_title_page = false; // the PDF save dialog's title page ticked
    // The choices of annotated scores: the parts offered each time, and the answers; with
    // none queued the choices are taken as offered (the first part, nothing more shown).
    std::vector<std::vector<PartInfo>> annotation_questions;
    std::deque<std::optional<AnnotationOptions>> annotation_answers;
    std::vector<Question> questions;

    void show_message(QWidget*, MessageKind kind, const QString& title,
                      const QString& text) override {
        messages.push_back({kind, title, text});
    }
    std::optional<QString> open_file(QWidget*, const QString& title,
                                     const QStringList& filters) override {
        questions.push_back({title, filters, {}, {}});
        return next(open_answers);
    }
    std::optional<QString> save_file(QWidget*, const QString& title, const QStringList& filters,
                                     const QString& default_suffix,
                                     const QString& proposed_name) override {
        questions.push_back({title, filters, default_suffix, proposed_name});
        return next(save_answers);
    }
    // Answered from `save_answers`, with the title page as `pdf_title_page` says.
    std::optional<PdfFileChoice> save_pdf_file(QWidget* parent,
                                               const QString& proposed_name) override {
        const std::optional<QString> path =
            save_file(parent, QStringLiteral("Save Visualization as PDF"),
                      {QStringLiteral("PDF files (*.pdf)")}, QStringLiteral("pdf"), proposed_name);
        if (!path) {
            return std::nullopt;
        }
        return PdfFileChoice{*path, pdf_title_page};
    }
    std::optional<QString> choose_folder(QWidget*, const QString& title,
                                         const QString& start_in) override {
        questions.push_back({title, {}, {}, start_in});
        return next(folder_answers);
    }
    bool show_file(const QString& path) override {
        shown_files.push_back(path);
        return shows_files;
    }
    std::optional<AnnotationOptions>
    annotation_options(QWidget*, const std::vector<PartInfo>& parts) override {
        annotation_questions.push_back(parts);
        if (annotation_answers.empty()) {
            return AnnotationOptions{};
        }
        auto answer = annotation_answers.front();
        annotation_answers.pop_front();
        return answer;
    }
    std::optional<QString> ask_text(QWidget*, const QString& title, const QString& label) override {
        questions.push_back({title, {label}, {}, {}});
        return next(text_answers);
    }

private:
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace tonvale::testing
