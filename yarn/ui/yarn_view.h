// The source view of Yarn: an LEdit view that takes the editor and syntax
// settings, answers the control's colour requests from the syntax set chosen
// for its file, and shows the caret position in the status bar.
#pragma once

#include "yarn/settings/editor_settings.h"
#include "yarn/settings/syntax_coloring.h"
#include "yarn/ui/ledit_view.h"

namespace yarn {

class CMainFrame;

class CYarnView : public CLEditView {
    Q_OBJECT
public:
    explicit CYarnView(CMainFrame& frame);

    void onInitialUpdate() override;
    // ApplyEditorSettings: wrap, font, tabs, and the window colours of the syntax settings.
    void applyEditorSettings(const EditorSettings& settings, const CSyntaxColoring& coloring);
    // ApplySyntaxSettings: the delimiter table and the set for the document's file type.
    void applySyntaxSettings(const CSyntaxColoring& coloring);

    // The colouring hook.
    std::optional<ledit::ColorRef> tokenColour(const ledit::WordRecord& token) override;
    const CSyntaxSet* syntaxSet() const { return set_; }

protected:
    void onChange() override;

private:
    CMainFrame& frame_;
    const CSyntaxColoring* coloring_ = nullptr;
    const CSyntaxSet* set_ = nullptr;
};

} // namespace yarn
