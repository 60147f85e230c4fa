/*
 * CYarnView configures its LEdit control, applies the frame's editor and syntax settings, answers
 * colour requests from the syntax set chosen for its file's path, and writes the caret position to
 * the status bar after each change. All settings come through frame_, which must outlive the view.
 */
#include "yarn/ui/yarn_view.h"

#include "yarn/framework/command_ids.h"
#include "yarn/framework/document.h"
#include "yarn/framework/messages.h"
#include "yarn/settings/delimiters.h"
#include "yarn/settings/token_colour.h"
#include "yarn/ui/main_frame.h"
#include "yarn/ui/yarn_ids.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace yarn {

namespace {

constexpr int kContextMenu = 2;
constexpr const char* kShortItem = "&Short";

} // namespace

CYarnView::CYarnView(CMainFrame& frame) : frame_(frame) {
    setOption(ledit::OptionColouring);
    setOption2(ledit::Option2BookmarkMargin);
    setOption(ledit::OptionWordClicks);
    // The Eiffel delimiters serve until applySyntaxSettings replaces them with the table for the
    // document's path.
    const auto table = BuildDelimiterTable(kEiffelDelimiters);
    setDelimiters(table);
}

void CYarnView::onInitialUpdate() {
    // Painting is held while the settings are applied, and the repaint option set afterwards
    // redraws everything at once.
    setOption(ledit::OptionHoldPainting | ledit::OptionRemeasure | ledit::OptionColouring);
    applyEditorSettings(frame_.editorSettings(), frame_.syntaxColoring());
    applySyntaxSettings(frame_.syntaxColoring());
    // A zero-delay timer runs the tiling once control returns to the event loop, after this view
    // is set up, and giving frame_ as context drops the call if the frame is destroyed first.
    QTimer::singleShot(0, &frame_,
                       [&frame = frame_] { frame.runCommand(fw::ID_WINDOW_TILE_HORZ); });
    setOption(ledit::OptionRepaint);

    QMenu* menu = getMenu(kContextMenu);
    QAction* shortItem = menu->addAction(QString::fromLatin1(kShortItem));
    connect(shortItem, &QAction::triggered, this, [this] { frame_.runCommand(ID_SHORT); });
    // The Short item's enabled state is refreshed from the frame each time the menu opens.
    connect(menu, &QMenu::aboutToShow, this,
            [this, shortItem] { shortItem->setEnabled(frame_.commandState(ID_SHORT).enabled); });
}

void CYarnView::applyEditorSettings(const EditorSettings& settings,
                                    const CSyntaxColoring& coloring) {
    setWrap(settings.wordWrap ? ledit::WrapWords : ledit::WrapOff);
    setFont(settings.editorFont);
    setTabs(settings.tabSize);
    windowText_ = coloring.comment;
    windowBackground_ = coloring.background;
    selectionBackground_ = coloring.selectionBackground;
    selectionText_ = coloring.selectionForeground;
    setOption(ledit::OptionRemeasure);
}

void CYarnView::applySyntaxSettings(const CSyntaxColoring& coloring) {
    const std::string path = document() ? document()->pathName() : std::string();
    const auto table = BuildDelimiterTable(DelimiterDescriptionFor(path));
    setDelimiters(table);
    // Only a pointer is kept, so the coloring object must outlive this view.
    coloring_ = &coloring;
    set_ = coloring.findSetForFile(path);
    viewport()->update();
}

std::optional<ledit::ColorRef> CYarnView::tokenColour(const ledit::WordRecord& token) {
    // No colour is given until applySyntaxSettings has run.
    if (!coloring_)
        return std::nullopt;
    return TokenColour(*coloring_, set_, token);
}

void CYarnView::onChange() {
    CLEditView::onChange();
    const ledit::PositionRecord position = getSel();
    // Columns count from 1 here, as compiler messages and other editors count them.
    frame_.setPaneText(
        1, QString::fromLatin1(Format(Msg::CaretPosition, static_cast<int>(position.caretLine),
                                      static_cast<int>(position.caretColumn) + 1)));
    frame_.scheduleUpdate();
}

} // namespace yarn
