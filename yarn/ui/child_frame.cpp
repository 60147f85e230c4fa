/*
 * Gives a source window's frame its Find, Find Next and Replace commands. Each command runs a find
 * helper with this frame as the search target and the main frame's find state. The target methods
 * turn each request into find flags, the view's search and replacement text slots, and a find call
 * on the view.
 */
#include "yarn/ui/child_frame.h"

#include "yarn/ui/main_frame.h"
#include "yarn/ui/yarn_ids.h"
#include "yarn/ui/yarn_view.h"

namespace yarn {

CChildFrame::CChildFrame(CMainFrame& mainFrame, fw::Document& document, CYarnView& view)
    : fw::ChildFrame(document, view), mainFrame_(mainFrame), view_(view) {}

bool CChildFrame::frameCommand(int id) {
    switch (id) {
    case ID_FIND:
        FindWithDialog(*this, mainFrame_.findState(), &mainFrame_);
        return true;
    case ID_FIND_NEXT:
        FindNext(*this, mainFrame_.findState(), &mainFrame_);
        return true;
    case ID_REPLACE:
        ReplaceWithDialog(*this, mainFrame_.findState(), &mainFrame_);
        return true;
    default:
        return false;
    }
}

// The three find commands are enabled only while the view has text; for any other id this returns
// false.
bool CChildFrame::frameUpdate(int id, fw::CommandState& state) {
    if (id != ID_FIND && id != ID_FIND_NEXT && id != ID_REPLACE)
        return false;
    // State is reset first so nothing from an earlier update carries over.
    state = {};
    state.enabled = view_.getTextLength() != 0;
    return true;
}

bool CChildFrame::findNext(const std::string& text, std::uint32_t flags) {
    view_.setFindFlags(flags);
    view_.setFindText(ledit::FindSlot::Search, text);
    // Only the low 16 bits of the view's answer are compared. A value of 1 counts as success and
    // anything else as failure.
    return (view_.find(ledit::FindMode::Next) & 0xFFFF) == 1;
}

bool CChildFrame::replaceSelection(const std::string& text, const std::string& replacement,
                                   std::uint32_t flags) {
    view_.setFindFlags(flags);
    view_.setFindText(ledit::FindSlot::Search, text);
    view_.setFindText(ledit::FindSlot::Replacement, replacement);
    return (view_.find(ledit::FindMode::ReplaceSelection) & 0xFFFF) == 1;
}

void CChildFrame::replaceAll(const std::string& text, const std::string& replacement,
                             std::uint32_t flags) {
    view_.setFindFlags(flags);
    view_.setFindText(ledit::FindSlot::Search, text);
    view_.setFindText(ledit::FindSlot::Replacement, replacement);
    // The answer is not returned, so replaceAll reports nothing to its caller.
    view_.find(ledit::FindMode::ReplaceAll);
}

} // namespace yarn
