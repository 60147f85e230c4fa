/*
 * Adapts the output pane and the list widget that shows it to the BuildOutput calls a build makes.
 * Entries go to the pane. Measuring and selecting work on the widget, and they return early when
 * no widget was given. clear also re-registers the pane's activate handler for the build tab.
 */
#include "project/ui/build_list.h"

#include "base/output_pane.h"
#include "project/build/build_commands.h"
#include "project/build/diagnostic_navigation.h"
#include "project/ui/qt_text.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

namespace scrib {

void BuildList::install() {
    pane_.setTabHandler(output_tab::Build, [] { ShowResultsCommand(); });
}

void BuildList::clear() {
    pane_.clearAndExpand();
    // The handler is set again on each clear; a negative index is ignored, and any other index
    // follows the diagnostic on that pane line.
    pane_.setActivateHandler(output_tab::Build, [this](int index, const std::string&) {
        if (index >= 0)
            FollowDiagnostic(pane_.lines(), static_cast<std::size_t>(index));
    });
}

void BuildList::addEntry(std::string text) {
    pane_.addLine(text);
}

// The list's client width less a vertical scroll bar, in the list's font.
bool BuildList::fits(std::string_view text) const {
    if (!list_)
        return true;
    // For example, a 400-pixel contents width less a 17-pixel scroll bar extent leaves 383, and
    // text fits when its advance is at most 383 pixels.
    const int width = list_->contentsRect().width() -
                      list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    // A widget with no usable width yet takes any text as fitting.
    if (width <= 0)
        return true;
    return QFontMetrics(list_->font()).horizontalAdvance(qtText(text)) <= width;
}

void BuildList::selectLast() {
    if (!list_ || list_->count() == 0)
        return;
    list_->setCurrentRow(list_->count() - 1);
    list_->scrollToBottom();
}

} // namespace scrib
