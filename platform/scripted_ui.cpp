/*
 * Replays queued replies for tests. Each answer builder pushes one Reply variant onto the back of
 * answers_. Each question or dialog goes through next(), which records the call in shown_, takes
 * the front reply and then checks that the reply has the alternative the method needs; a queued
 * Cancelled becomes that method's empty result. Errors and messages are only recorded and take no
 * reply. A missing or mismatched reply throws ScriptedUiError.
 */
#include "platform/scripted_ui.h"

namespace platform {

// Answer alternative, read by both askYesNo and askYesNoCancel.
ScriptedUi& ScriptedUi::answer(Answer answer) {
    answers_.emplace_back(answer);
    return *this;
}

ScriptedUi& ScriptedUi::answerText(std::string text) {
    answers_.emplace_back(std::move(text));
    return *this;
}

ScriptedUi& ScriptedUi::answerFiles(std::vector<std::string> files) {
    answers_.emplace_back(std::move(files));
    return *this;
}

ScriptedUi& ScriptedUi::answerCancelled() {
    answers_.emplace_back(Cancelled{});
    return *this;
}

ScriptedUi& ScriptedUi::answerDirectory(std::string typed, std::string shown) {
    answers_.emplace_back(DirectoryDialogEntry{std::move(typed), std::move(shown)});
    return *this;
}

ScriptedUi& ScriptedUi::answerFont(FontChoice font) {
    answers_.emplace_back(std::move(font));
    return *this;
}

// The uint32_t alternative is picked by type, so the value is read only by chooseColor.
ScriptedUi& ScriptedUi::answerColor(std::uint32_t colour) {
    answers_.emplace_back(colour);
    return *this;
}

// Keeps the order the texts were shown in and drops the titles.
std::vector<std::string> ScriptedUi::texts(Kind kind) const {
    std::vector<std::string> result;
    for (const Shown& entry : shown_)
        if (entry.kind == kind)
            result.push_back(entry.text);
    return result;
}

// Unused answers are discarded too, so pendingAnswers() is zero afterwards.
void ScriptedUi::clear() {
    shown_.clear();
    answers_.clear();
}

// The call is recorded before the queue is checked, so after an exception shown() still ends with
// the question that had no answer.
ScriptedUi::Reply ScriptedUi::next(Kind kind, std::string_view title, std::string_view text) {
    shown_.push_back({kind, std::string(title), std::string(text)});
    if (answers_.empty())
        throw ScriptedUiError("no answer queued for \"" + std::string(title) + "\": \"" +
                              std::string(text) + "\"");
    // The reply is moved out of the front before it is popped, so the reference into the deque is
    // never used after the pop.
    Reply reply = std::move(answers_.front());
    answers_.pop_front();
    return reply;
}

namespace {

[[noreturn]] void wrongAnswer(std::string_view title, std::string_view text) {
    throw ScriptedUiError("the queued answer does not fit \"" + std::string(title) + "\": \"" +
                          std::string(text) + "\"");
}

} // namespace

// Takes nothing from the queue, so a test only queues answers for questions and dialogs.
void ScriptedUi::showError(std::string_view title, std::string_view text) {
    shown_.push_back({Kind::Error, std::string(title), std::string(text)});
}

void ScriptedUi::showMessage(std::string_view title, std::string_view text) {
    shown_.push_back({Kind::Message, std::string(title), std::string(text)});
}

// Only Yes or No fit here; a queued Cancel throws just as a non-Answer reply does. No gives false.
bool ScriptedUi::askYesNo(std::string_view title, std::string_view text) {
    Reply reply = next(Kind::YesNo, title, text);
    auto* answer = std::get_if<Answer>(&reply);
    if (!answer || *answer == Answer::Cancel)
        wrongAnswer(title, text);
    return *answer == Answer::Yes;
}

// Any of the three Answer values is returned unchanged.
Answer ScriptedUi::askYesNoCancel(std::string_view title, std::string_view text) {
    Reply reply = next(Kind::YesNoCancel, title, text);
    auto* answer = std::get_if<Answer>(&reply);
    if (!answer)
        wrongAnswer(title, text);
    return *answer;
}

// Shared by prompt, open and save. Cancelled gives nullopt, a string is returned as is, and any
// other alternative, such as a file list, throws.
std::optional<std::string> ScriptedUi::textReply(Kind kind, std::string_view title,
                                                 std::string_view text) {
    Reply reply = next(kind, title, text);
    if (std::holds_alternative<Cancelled>(reply))
        return std::nullopt;
    auto* answer = std::get_if<std::string>(&reply);
    if (!answer)
        wrongAnswer(title, text);
    return *answer;
}

// The label is recorded as the shown text; the initial text plays no part.
std::optional<std::string> ScriptedUi::promptText(std::string_view title, std::string_view label,
                                                  std::string_view) {
    return textReply(Kind::Prompt, title, label);
}

// The dialog's directory is recorded as the text, so texts(Kind::OpenFile) lists the directories
// that were offered.
std::optional<std::string> ScriptedUi::openFile(const FileDialogRequest& request) {
    return textReply(Kind::OpenFile, request.title, request.directory);
}

// Cancelled and an empty answerFiles list both return an empty vector.
std::vector<std::string> ScriptedUi::openFiles(const FileDialogRequest& request) {
    Reply reply = next(Kind::OpenFiles, request.title, request.directory);
    if (std::holds_alternative<Cancelled>(reply))
        return {};
    auto* files = std::get_if<std::vector<std::string>>(&reply);
    if (!files)
        wrongAnswer(request.title, request.directory);
    return *files;
}

std::optional<std::string> ScriptedUi::saveFile(const FileDialogRequest& request) {
    return textReply(Kind::SaveFile, request.title, request.directory);
}

std::optional<DirectoryDialogEntry> ScriptedUi::directoryDialog(std::string_view title,
                                                                std::string_view shownDirectory) {
    Reply reply = next(Kind::Directory, title, shownDirectory);
    if (std::holds_alternative<Cancelled>(reply))
        return std::nullopt;
    auto* entry = std::get_if<DirectoryDialogEntry>(&reply);
    if (!entry)
        wrongAnswer(title, shownDirectory);
    return *entry;
}

// T must be the exact variant alternative; for example, a queued Answer for a colour dialog throws
// rather than being converted.
template <typename T>
std::optional<T> ScriptedUi::choiceReply(Kind kind, std::string_view title, std::string_view text) {
    Reply reply = next(kind, title, text);
    if (std::holds_alternative<Cancelled>(reply))
        return std::nullopt;
    auto* choice = std::get_if<T>(&reply);
    if (!choice)
        wrongAnswer(title, text);
    return *choice;
}

std::optional<FontChoice> ScriptedUi::chooseFont(std::string_view title,
                                                 const FontChoice& initial) {
    // The initial family is recorded as the text.
    return choiceReply<FontChoice>(Kind::Font, title, initial.family);
}

std::optional<std::uint32_t> ScriptedUi::chooseColor(std::string_view title,
                                                     std::uint32_t initial) {
    // The initial colour is recorded in decimal; for example, 0x0000FF is recorded as "255".
    return choiceReply<std::uint32_t>(Kind::Color, title, std::to_string(initial));
}

} // namespace platform
