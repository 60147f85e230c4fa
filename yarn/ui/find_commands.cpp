/*
 * Runs the Find, Find Next and Replace commands on any SearchTarget, keeping the last search in a
 * FindState. The dialog buttons act on the target while the dialog stays open. The state is
 * updated only after the dialog closes, from the last button pressed. Closing without pressing a
 * button leaves the state as it was.
 */
#include "yarn/ui/find_commands.h"

#include "yarn/framework/messages.h"
#include "yarn/ui/find_dialogs.h"

#include <QPushButton>
#include <optional>

namespace yarn {

namespace {

// A failed search shows the given message; a match shows nothing.
void searchOn(SearchTarget& target, const std::string& text, std::uint32_t flags, Msg failure) {
    if (!target.findNext(text, flags))
        ShowMessage(Text(failure));
}

} // namespace

void FindWithDialog(SearchTarget& target, FindState& state, QWidget* parent) {
    FindDialog dialog(state.text, state.flags, parent);
    std::optional<FindState> lastSearch;
    QObject::connect(dialog.findNextButton(), &QPushButton::clicked, &dialog, [&] {
        // The replacement is carried over from `state`, since the find dialog has no replacement
        // field.
        lastSearch = FindState{dialog.text(), state.replacement, dialog.flags()};
        searchOn(target, lastSearch->text, lastSearch->flags, Msg::NoMatchesFound);
    });
    dialog.exec();
    // `state` changes only if Find Next was pressed at least once.
    if (lastSearch)
        state = *lastSearch;
}

void FindNext(SearchTarget& target, FindState& state, QWidget* parent) {
    // When nothing has been searched for yet, Find Next opens the find dialog instead.
    if (state.text.empty()) {
        FindWithDialog(target, state, parent);
        return;
    }
    searchOn(target, state.text, state.flags, Msg::NoMoreMatchesFound);
}

void ReplaceWithDialog(SearchTarget& target, FindState& state, QWidget* parent) {
    ReplaceDialog dialog(state.text, state.replacement, state.flags, parent);
    std::optional<FindState> pressed;
    // Every button records the dialog's current fields, so `state` ends with the values from the
    // last press.
    auto take = [&] {
        pressed = FindState{dialog.text(), dialog.replacement(), dialog.flags()};
        return *pressed;
    };
    QObject::connect(dialog.findNextButton(), &QPushButton::clicked, &dialog, [&] {
        const FindState now = take();
        searchOn(target, now.text, now.flags, Msg::NoMoreMatchesFound);
    });
    QObject::connect(dialog.replaceButton(), &QPushButton::clicked, &dialog, [&] {
        const FindState now = take();
        // A selection that does not match is reported, and the search still moves on to the next
        // match.
        if (!target.replaceSelection(now.text, now.replacement, now.flags))
            ShowMessage(Text(Msg::SelectionDoesNotMatch));
        searchOn(target, now.text, now.flags, Msg::NoMoreMatchesFound);
    });
    QObject::connect(dialog.replaceAllButton(), &QPushButton::clicked, &dialog, [&] {
        const FindState now = take();
        target.replaceAll(now.text, now.replacement, now.flags);
    });
    dialog.exec();
    if (pressed)
        state = *pressed;
}

} // namespace yarn
