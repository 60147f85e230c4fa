// UI services for tests: records every text shown and answers from a queue.
// A question or dialog with no queued answer, or with an answer of the wrong
// kind, throws ScriptedUiError so the test fails loudly.
#pragma once

#include "platform/ui_services.h"

#include <deque>
#include <stdexcept>
#include <variant>

namespace platform {

class ScriptedUiError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedUi : public UiServices {
public:
    enum class Kind {
        Error,
        Message,
        YesNo,
        YesNoCancel,
        Prompt,
        OpenFile,
        OpenFiles,
        SaveFile,
        Directory,
        Font,
        Color
    };
    struct Shown {
        Kind kind;
        std::string title;
        std::string text;
    };

    // Answers, used in the order queued.
    ScriptedUi& answer(Answer answer);
    ScriptedUi& answerYes() { return answer(Answer::Yes); }
    ScriptedUi& answerNo() { return answer(Answer::No); }
    ScriptedUi& answerCancel() { return answer(Answer::Cancel); }
    // For a prompt, an open, a save dialog: the text or file name.
    ScriptedUi& answerText(std::string text);
    ScriptedUi& answerFiles(std::vector<std::string> files);
    // For a prompt or any file or directory dialog: the user cancels.
    ScriptedUi& answerCancelled();
    ScriptedUi& answerDirectory(std::string typed, std::string shown);
    ScriptedUi& answerFont(FontChoice font);
    ScriptedUi& answerColor(std::uint32_t colour);

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> texts(Kind kind) const;
    std::vector<std::string> errors() const { return texts(Kind::Error); }
    std::size_t pendingAnswers() const { return answers_.size(); }
    void clear();

    void showError(std::string_view title, std::string_view text) override;
    void showMessage(std::string_view title, std::string_view text) override;
    bool askYesNo(std::string_view title, std::string_view text) override;
    Answer askYesNoCancel(std::string_view title, std::string_view text) override;
    std::optional<std::string> promptText(std::string_view title, std::string_view label,
                                          std::string_view initial) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::vector<std::string> openFiles(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<DirectoryDialogEntry> directoryDialog(std::string_view title,
                                                        std::string_view shownDirectory) override;
    std::optional<FontChoice> chooseFont(std::string_view title,
                                         const FontChoice& initial) override;
    std::optional<std::uint32_t> chooseColor(std::string_view title,
                                             std::uint32_t initial) override;

private:
    struct Cancelled {};
    using Reply = std::variant<Answer, std::string, std::vector<std::string>, DirectoryDialogEntry,
                               Cancelled, FontChoice, std::uint32_t>;
    template <typename T>
    std::optional<T> choiceReply(Kind kind, std::string_view title, std::string_view text);

    Reply next(Kind kind, std::string_view title, std::string_view text);
    std::optional<std::string> textReply(Kind kind, std::string_view title, std::string_view text);

    std::vector<Shown> shown_;
    std::deque<Reply> answers_;
};

} // namespace platform
