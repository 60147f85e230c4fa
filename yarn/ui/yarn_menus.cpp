/*
 * Builds Yarn's fixed command tables: menus as titled lists of command id and label pairs,
 * accelerators mapping key combinations to ids, the toolbar's button order, and the toolbar's
 * icons keyed by id. Framework ids and Yarn's own ids are mixed freely, and each table is built
 * fresh on every call and returned by value.
 */
#include "yarn/ui/yarn_menus.h"

#include "yarn/framework/command_ids.h"
#include "yarn/ui/yarn_ids.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <functional>

namespace yarn {

using namespace fw;

std::vector<MenuSpec> YarnMenus() {
    // An entry of {0, nullptr} is a separator, while an entry with a real id but a null label
    // (ID_FILE_MRU_FILE1, ID_WINDOW_FIRST) carries no text of its own here; an ampersand marks the
    // following letter as the item's mnemonic.
    return {
        {"&File",
         {{ID_FILE_NEW, "&New"},
          {ID_FILE_OPEN, "&Open..."},
          {ID_FILE_CLOSE, "&Close"},
          {ID_FILE_SAVE, "&Save"},
          {ID_FILE_SAVE_AS, "Save &As..."},
          {0, nullptr},
          {ID_FILE_PRINT, "&Print..."},
          {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
          {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
          {ID_FILE_MRU_FILE1, nullptr},
          {0, nullptr},
          {ID_APP_EXIT, "E&xit"}}},
        {"&Edit",
         {{ID_EDIT_UNDO, "&Undo"},
          {0, nullptr},
          {ID_EDIT_CUT, "Cu&t"},
          {ID_EDIT_COPY, "&Copy"},
          {ID_EDIT_PASTE, "&Paste"},
          {ID_EDIT_SELECT_ALL, "Select &All"},
          {0, nullptr},
          {ID_FIND, "&Find..."},
          {ID_FIND_NEXT, "Find &Next"},
          {ID_REPLACE, "R&eplace..."},
          {0, nullptr},
          {ID_GO_TO_LINE, "&Go to..."},
          {ID_SET_BOOKMARK, "Set &Bookmark"},
          {ID_GO_TO_BOOKMARK, "Go to Boo&kmark"}}},
        {"&Project",
         {{ID_PROJECT_NEW, "Project &New..."},
          {ID_PROJECT_OPEN, "Project &Open ..."},
          {ID_PROJECT_CLOSE, "Project &Close"},
          {ID_PROJECT_SAVE, "Project &Save"},
          {ID_PROJECT_SAVE_AS, "Project Save &As..."},
          {ID_PROJECT_CONFIGURE, "Project Con&figure..."},
          {0, nullptr},
          {ID_BUILD_PROJECT, "&Build Project"},
          {ID_BUILD_DEBUG, "&Debug"},
          {ID_BUILD_RELEASE, "&Release"},
          {ID_CLEAN_UP, "Clean &Up"},
          {ID_RUN, "R&un"},
          {0, nullptr},
          {ID_FIRST_ERROR, "F&irst Error"},
          {ID_NEXT_ERROR, "Ne&xt Error"},
          {ID_FILE_LIST, "File &List..."}}},
        {"&Tools",
         {{ID_SHORT, "&Short"},
          {ID_TAG_MANAGEMENT, "&Tag Management..."},
          {ID_CLASS_BROWSER, "&Class/Feature Browser..."},
          {0, nullptr},
          {ID_EDITOR_SETTINGS, "&Editor Settings..."},
          {ID_SYNTAX_SETTINGS, "S&yntax Hilight Settings..."}}},
        {"&Window",
         {{ID_WINDOW_CASCADE, "&Cascade"},
          {ID_WINDOW_TILE_HORZ, "Tile &Horizontal"},
          {ID_WINDOW_TILE_VERT, "Tile &Vertical"},
          {ID_WINDOW_ARRANGE, "&Arrange Icons"},
          {0, nullptr},
          {ID_NEXT_SOURCE_WINDOW, "&Next Source Window"},
          {ID_PREVIOUS_SOURCE_WINDOW, "P&revious Source Window"},
          {ID_OUTPUT_WINDOW, "&Output Window"},
          {ID_WINDOW_FIRST, nullptr}}},
        {"&Help", {{ID_APP_ABOUT, "&About Yarn..."}}},
    };
}

std::vector<Accelerator> YarnAccelerators() {
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    const auto alt = Qt::AltModifier;
    // Several commands take two keys, such as undo on Ctrl+Z and Alt+Backspace, or the output
    // window on F12 and Ctrl+1. Bare function keys need an explicit QKeyCombination since there is
    // no modifier to combine with, and F4 alone goes to the next error while Ctrl+F4 goes to the
    // first. Qt reports Shift+Tab as Key_Backtab, so Ctrl+Shift+Tab is written as
    // Ctrl+Shift+Backtab.
    return {
        {ctrl | Qt::Key_N, ID_FILE_NEW},
        {ctrl | Qt::Key_O, ID_FILE_OPEN},
        {ctrl | Qt::Key_S, ID_FILE_SAVE},
        {ctrl | Qt::Key_P, ID_FILE_PRINT},
        {ctrl | Qt::Key_Z, ID_EDIT_UNDO},
        {alt | Qt::Key_Backspace, ID_EDIT_UNDO},
        {ctrl | Qt::Key_X, ID_EDIT_CUT},
        {shift | Qt::Key_Delete, ID_EDIT_CUT},
        {ctrl | Qt::Key_C, ID_EDIT_COPY},
        {ctrl | Qt::Key_Insert, ID_EDIT_COPY},
        {ctrl | Qt::Key_V, ID_EDIT_PASTE},
        {shift | Qt::Key_Insert, ID_EDIT_PASTE},
        {ctrl | Qt::Key_A, ID_EDIT_SELECT_ALL},
        {ctrl | Qt::Key_F, ID_FIND},
        {QKeyCombination(Qt::Key_F3), ID_FIND_NEXT},
        {ctrl | Qt::Key_H, ID_REPLACE},
        {ctrl | Qt::Key_B, ID_SET_BOOKMARK},
        {ctrl | Qt::Key_M, ID_GO_TO_BOOKMARK},
        {ctrl | Qt::Key_F4, ID_FIRST_ERROR},
        {QKeyCombination(Qt::Key_F4), ID_NEXT_ERROR},
        {QKeyCombination(Qt::Key_F5), ID_RUN},
        {QKeyCombination(Qt::Key_F7), ID_BUILD_PROJECT},
        {QKeyCombination(Qt::Key_F8), ID_SHORT},
        {QKeyCombination(Qt::Key_F9), ID_FILE_LIST},
        {QKeyCombination(Qt::Key_F10), ID_CLASS_BROWSER},
        {QKeyCombination(Qt::Key_F11), ID_WINDOW_TILE_HORZ},
        {QKeyCombination(Qt::Key_F12), ID_OUTPUT_WINDOW},
        {ctrl | Qt::Key_1, ID_OUTPUT_WINDOW},
        {ctrl | Qt::Key_Tab, ID_PREVIOUS_SOURCE_WINDOW},
        {ctrl | shift | Qt::Key_Backtab, ID_NEXT_SOURCE_WINDOW},
    };
}

std::vector<int> YarnToolBar() {
    // Zeros are gaps, so this gives three file buttons, the three clipboard buttons, then print
    // and about. Each non-zero id here has an icon in YarnToolBarIcons, so the two lists are kept
    // in step.
    return {ID_FILE_NEW, ID_FILE_OPEN,  ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
            0,           ID_FILE_PRINT, ID_APP_ABOUT};
}

namespace {

// A 16 x 15 button picture drawn from a few strokes, for the buttons the style has none for.
QIcon drawn(const std::function<void(QPainter&)>& strokes) {
    QPixmap picture(16, 15);
    // A new QPixmap's pixels are undefined, so it is cleared first to leave the unstroked area
    // see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each outline drawn by the strokes uses this dark grey 1.2-wide pen, while fillRect calls
    // ignore it.
    painter.setPen(QPen(QColor(40, 40, 40), 1.2));
    strokes(painter);
    return QIcon(picture);
}

} // namespace

std::map<int, QIcon> YarnToolBarIcons(const QStyle& style) {
    // The style's own icons serve new, open, save and about, and the other four buttons get
    // pictures drawn here.
    return {
        {ID_FILE_NEW, style.standardIcon(QStyle::SP_FileIcon)},
        {ID_FILE_OPEN, style.standardIcon(QStyle::SP_DialogOpenButton)},
        {ID_FILE_SAVE, style.standardIcon(QStyle::SP_DialogSaveButton)},
        {ID_EDIT_CUT, drawn([](QPainter& p) {
             // Scissors, with two rings along the bottom and two blades crossing from the ring
             // tops to the top edge.
             p.drawEllipse(QRectF(2, 9, 4, 4));
             p.drawEllipse(QRectF(10, 9, 4, 4));
             p.drawLine(QLineF(5, 9, 11, 1));
             p.drawLine(QLineF(11, 9, 5, 1));
         })},
        {ID_EDIT_COPY, drawn([](QPainter& p) {
             p.drawRect(QRectF(2, 1, 7, 9));
             // The white fill comes before the front page's outline, hiding the back page's lines
             // beneath it without erasing the new outline.
             p.fillRect(QRectF(6, 5, 8, 9), Qt::white);
             p.drawRect(QRectF(6, 5, 7, 9));
         })},
        {ID_EDIT_PASTE, drawn([](QPainter& p) {
             p.drawRect(QRectF(2, 2, 10, 12));
             // The solid clip overlaps the board's top edge at y 2, and a white sheet is then laid
             // over the board's lower right.
             p.fillRect(QRectF(5, 1, 4, 3), QColor(40, 40, 40));
             p.fillRect(QRectF(7, 6, 8, 8), Qt::white);
             p.drawRect(QRectF(7, 6, 7, 8));
         })},
        {ID_FILE_PRINT, drawn([](QPainter& p) {
             // A printer made of the paper on top, the body, and the output tray, whose outline
             // overlaps the body's bottom.
             p.drawRect(QRectF(4, 1, 8, 5));
             p.drawRect(QRectF(1, 6, 14, 6));
             p.drawRect(QRectF(4, 10, 8, 4));
         })},
        {ID_APP_ABOUT, style.standardIcon(QStyle::SP_MessageBoxQuestion)},
    };
}

} // namespace yarn
