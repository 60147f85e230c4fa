/*
 * Produces the documentation pictures. The sample class is written to a temporary file and opened
 * in the frame at a fixed size; the frame is tiled and grabbed into one PNG, and the temporary
 * file is removed. A Syntax dialog is then drawn over a grab of the frame for the second PNG.
 * Events are processed between the steps so layout and painting finish before each grab.
 */
#include "yarn/ui/screenshots.h"

#include "yarn/framework/file_bytes.h"
#include "yarn/ui/main_frame.h"
#include "yarn/ui/syntax_dialog.h"
#include "yarn/ui/yarn_app.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <filesystem>
#include <iostream>

namespace yarn {

namespace {

// The Eiffel source shown in the first picture; it is written to "account.e" in the temporary
// directory.
constexpr const char* kAccountClass = R"(class ACCOUNT
    -- A bank account with a balance that never goes below zero.

creation
    make

feature -- Access

    balance: INTEGER
            -- What the account holds, in cents.

    owner: STRING

feature -- Element change

    make (who: STRING) is
            -- Open an empty account for `who'.
        require
            named: who /= Void and then not who.is_empty
        do
            owner := who
            balance := 0
        ensure
            owner_set: owner = who
        end

    deposit (sum: INTEGER) is
        require
            positive: sum > 0
        do
            balance := balance + sum
            io.put_string ("Deposited%N")
        ensure
            added: balance = old balance + sum
        end

invariant
    never_negative: balance >= 0

end -- class ACCOUNT
)";

// Five passes through the event loop let pending layout and paint events run before a grab.
void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Writes the picture as PNG; on failure it names the path on standard error.
bool save(const QPixmap& picture, const std::filesystem::path& path) {
    if (picture.save(QString::fromStdString(path.string()), "PNG"))
        return true;
    std::cerr << "yarn: cannot write " << path.string() << "\n";
    return false;
}

// The frame with the dialog centred over it, as the user sees it.
QPixmap withDialog(QWidget& frame, QWidget& dialog) {
    // adjustSize and show give the dialog its final size before it is grabbed. Its picture is
    // painted centred on the frame's grab, inside a dark grey border one pixel wide.
    dialog.adjustSize();
    dialog.show();
    settle();
    QPixmap picture = frame.grab();
    QRect placed(QPoint(0, 0), dialog.size());
    placed.moveCenter(picture.rect().center());
    QPainter painter(&picture);
    painter.fillRect(placed.adjusted(-1, -1, 1, 1), Qt::darkGray);
    painter.drawPixmap(placed.topLeft(), dialog.grab());
    return picture;
}

} // namespace

bool SaveScreenshots(CYarnApp& app, const std::string& directory) {
    const std::filesystem::path folder(directory);
    std::error_code error;
    // An error from create_directories is not checked; a missing folder shows up later as a failed
    // save.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path source = std::filesystem::temp_directory_path() / "account.e";
    fw::FileError writeError;
    if (!fw::ReplaceFileBytes(source.string(), kAccountClass, writeError)) {
        std::cerr << "yarn: cannot write " << source.string() << "\n";
        return false;
    }
    CMainFrame& frame = app.frame();
    frame.showNormal();
    frame.resize(1100, 680);
    app.openDocumentFile(source.string());
    settle();
    frame.tileHorizontal();
    settle();
    const bool framed = save(frame.grab(), folder / "yarn-eiffel-class.png");
    // The temporary file is removed after the first picture, whatever the save returned; an error
    // from removal is ignored.
    std::filesystem::remove(source, error);

    SyntaxDialog dialog(frame.syntaxColoring(), &frame);
    // The first row of each list is selected by object name, so the picture shows a chosen
    // category and window colour.
    dialog.findChild<QListWidget*>(QStringLiteral("Categories"))->setCurrentRow(0);
    dialog.findChild<QListWidget*>(QStringLiteral("WindowColors"))->setCurrentRow(0);
    // Because of &&, the second picture is attempted only when the first one was written.
    return framed && save(withDialog(frame, dialog), folder / "yarn-syntax-dialog.png");
}

} // namespace yarn
