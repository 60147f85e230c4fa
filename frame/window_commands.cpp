/*
 * Registers the Window commands: cascade, tile, arranging minimized windows, statistics,
 * side-by-side disposition and the level margin toggle. Statistics and disposition both work on
 * shownDocuments(), which lists the distinct, non-internal documents in the order of
 * ide.editorWindows(). The disposition dialog's chosen indices refer to that list, so the list is
 * built once and used both for the names and for finding the windows.
 */
#include "base/commands/command_ids.h"
#include "base/messages.h"
#include "frame/frame_commands.h"
#include "frame/frame_messages.h"
#include "frame/ide.h"
#include "frame/statistics.h"
#include "frame/ui/disposition_dialog.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/statistics_dialog.h"
#include "project/settings/settings.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace scrib {

namespace {

// The left margin that the Level command sets when it turns the level display on.
constexpr int kLevelMargin = 20;

// The documents of the open windows that are not internal buffers, each once.
std::vector<Document*> shownDocuments(Ide& ide) {
    std::vector<Document*> documents;
    for (EditorWindow* window : ide.editorWindows()) {
        Document* document = window->view().document;
        // Several windows may show one document. Checking the collected list keeps only its first
        // appearance.
        if (!document->has(Document::InternalBuffer) &&
            std::find(documents.begin(), documents.end(), document) == documents.end())
            documents.push_back(document);
    }
    return documents;
}

void showStatistics(Ide& ide) {
    std::vector<DocumentFigures> figures;
    for (Document* document : shownDocuments(ide)) {
        long bytes = 0;
        // Each line adds its length plus one for its line end. Example: lines of 3 and 5
        // characters give 10 bytes.
        for (const TextLine* line = document->firstLine(); line != document->sentinel;
             line = line->next)
            bytes += line->length + 1;
        figures.push_back(
            {document->name, document->has(Document::Modified), document->lineCount, bytes});
    }
    const std::string& project = ideState().project.name;
    // The dialog's title is the project name, or the "no project" message when the name is empty.
    StatisticsDialog dialog(project.empty() ? std::string(MessageText(Msg::NoProject)) : project,
                            StatisticsRows(figures), &ide.frame());
    dialog.exec();
}

// Places the minimized subwindows side by side along the bottom of the viewport, in
// subWindowList() order. Each one starts where the previous one ends; for example, three windows
// 160 wide go to x = 0, 160 and 320.
void arrangeIcons(QMdiArea& area) {
    int x = 0;
    for (QMdiSubWindow* window : area.subWindowList())
        if (window->isMinimized()) {
            window->move(x, area.viewport()->height() - window->height());
            x += window->width();
        }
}

void disposition(Ide& ide) {
    const std::vector<Document*> documents = shownDocuments(ide);
    std::vector<std::string> names;
    for (const Document* document : documents)
        names.push_back(document->name);
    DispositionDialog dialog(names, &ide.frame());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QMdiArea& area = *ide.frame().mdiArea();
    const QRect client = area.viewport()->rect();
    const bool horizontal = dialog.layout() == DispositionDialog::Layout::Horizontal;
    const std::vector<int> chosen = dialog.chosen();
    // The i-th chosen document gets the i-th half of the client area: the top or bottom half when
    // horizontal, the left or right half otherwise. Example: on 800x600 horizontal, the rectangles
    // are (0,0,800,300) and (0,300,800,300). Only the first window showing each document is moved.
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        for (EditorWindow* window : ide.editorWindows()) {
            if (window->view().document != documents[static_cast<std::size_t>(chosen[i])])
                continue;
            QMdiSubWindow* sub = ide.subWindowOf(*window);
            // showNormal() comes first so a minimized or maximized subwindow can take the new
            // geometry.
            sub->showNormal();
            ide.activate(*window);
            const int half = static_cast<int>(i);
            sub->setGeometry(
                horizontal
                    ? QRect(0, half * client.height() / 2, client.width(), client.height() / 2)
                    : QRect(half * client.width() / 2, 0, client.width() / 2, client.height()));
            break;
        }
    }
}

} // namespace

void RegisterWindowCommands(Ide& ide) {
    CommandRegistry& registry = ide.dispatcher().registry();
    QMdiArea* area = ide.frame().mdiArea();
    registry.add(cmd::Cascade, [area](const CommandCall&) { area->cascadeSubWindows(); });
    registry.add(cmd::Tile, [area](const CommandCall&) { area->tileSubWindows(); });
    registry.add(cmd::ArrangeIcons, [area](const CommandCall&) { arrangeIcons(*area); });
    registry.add(cmd::Statistics, [&ide](const CommandCall&) { showStatistics(ide); });
    registry.add(cmd::Disposition, [&ide](const CommandCall&) { disposition(ide); });
    registry.add(cmd::Level, [&ide](const CommandCall&) {
        EditorLook& look = ide.editorLook();
        // Toggles by the margin: a margin of 0 turns the level display on with a margin of 20, and
        // any other margin turns it off and sets the margin to 0.
        look.levelDisplay = look.leftMargin == 0;
        look.leftMargin = look.levelDisplay ? kLevelMargin : 0;
        for (EditorWindow* window : ide.editorWindows())
            window->repaintAll();
    });
    // The menu item shows a check while the level display is on.
    registry.setCheckRule(cmd::Level, [&ide] { return ide.editorLook().levelDisplay; });
}

} // namespace scrib
