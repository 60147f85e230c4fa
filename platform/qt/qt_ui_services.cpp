/*
 * Implements UiServices with Qt message boxes and dialogs, each built inside onUiThread. That
 * helper runs the box directly on the interface thread, or when no application object exists; from
 * any other thread it posts the box to the interface thread and blocks until the answer is back.
 * Displayed text crosses as Windows-1252 through fromAnsi/toAnsi, while file paths use the local
 * 8-bit encoding through qtPath/pathBytes. owner() picks each box's parent window and restores it
 * first if it is minimised.
 */
#include "platform/qt/qt_ui_services.h"

#include "platform/qt/codepage.h"
#include "platform/qt/directory_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>
#include <algorithm>
#include <type_traits>

namespace platform {

namespace {

// Boxes belong to the interface thread; a worker thread's call waits there for the answer.
template <typename Show> auto onUiThread(Show&& show) -> decltype(show()) {
    QCoreApplication* app = QCoreApplication::instance();
    // Running directly on the interface thread is required there, because a blocking queued call
    // to the thread the caller is already on would wait for ever.
    if (!app || QThread::currentThread() == app->thread())
        return show();
    if constexpr (std::is_void_v<decltype(show())>) {
        QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
    } else {
        // The result type must be default-constructible; it is filled on the interface thread, and
        // the reference capture is valid because the caller blocks until the lambda has run.
        decltype(show()) result{};
        QMetaObject::invokeMethod(
            app, [&] { result = show(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

// Paths use the local 8-bit encoding rather than Windows-1252, so they keep the file system's
// spelling.
std::string pathBytes(const QString& path) {
    return path.toLocal8Bit().toStdString();
}

QString qtPath(std::string_view path) {
    return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
}

} // namespace

QString qtFileFilter(std::string_view windowsFilter) {
    const QStringList parts = fromAnsi(windowsFilter).split(QLatin1Char('|'));
    QStringList filters;
    // Reads description/pattern pairs. For "C sources|*.c|All|*.*|" the parts are "C sources",
    // "*.c", "All", "*.*", "". i=0 gives "C sources (*.c)", i=2 gives "All (*)", and i=4 stops
    // since 5 < 5 fails. An unpaired trailing description is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates patterns with spaces, and "*.*" becomes "*" so that names without a dot
        // also match.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

QWidget* QtUiServices::owner() {
    // The QPointer turns null once the main window is destroyed; the active window is then used,
    // and if there is none the box has no parent.
    QWidget* window = mainWindow_ ? mainWindow_.data() : QApplication::activeWindow();
    if (window && window->isMinimized())
        window->showNormal();
    return window;
}

void QtUiServices::showError(std::string_view title, std::string_view text) {
    return onUiThread([&] {
        QMessageBox box(QMessageBox::Critical, fromAnsi(title), fromAnsi(text), QMessageBox::Ok,
                        owner());
        box.exec();
    });
}

void QtUiServices::showMessage(std::string_view title, std::string_view text) {
    return onUiThread([&] {
        QMessageBox box(QMessageBox::Information, fromAnsi(title), fromAnsi(text), QMessageBox::Ok,
                        owner());
        box.exec();
    });
}

bool QtUiServices::askYesNo(std::string_view title, std::string_view text) {
    return onUiThread([&] {
        QMessageBox box(QMessageBox::Question, fromAnsi(title), fromAnsi(text),
                        QMessageBox::Yes | QMessageBox::No, owner());
        return box.exec() == QMessageBox::Yes;
    });
}

Answer QtUiServices::askYesNoCancel(std::string_view title, std::string_view text) {
    return onUiThread([&] {
        QMessageBox box(QMessageBox::Question, fromAnsi(title), fromAnsi(text),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner());
        // Any result other than Yes or No counts as Cancel.
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    });
}

std::optional<std::string> QtUiServices::promptText(std::string_view title, std::string_view label,
                                                    std::string_view initial) {
    return onUiThread([&]() -> std::optional<std::string> {
        bool ok = false;
        const QString text = QInputDialog::getText(owner(), fromAnsi(title), fromAnsi(label),
                                                   QLineEdit::Normal, fromAnsi(initial), &ok);
        // A cancelled prompt gives nullopt, which is distinct from an accepted empty string.
        if (!ok)
            return std::nullopt;
        return toAnsi(text);
    });
}

std::optional<std::string> QtUiServices::openFile(const FileDialogRequest& request) {
    return onUiThread([&]() -> std::optional<std::string> {
        const QString file = QFileDialog::getOpenFileName(
            owner(), fromAnsi(request.title),
            qtPath(request.initialName.empty() ? request.directory : request.initialName),
            qtFileFilter(request.filter));
        // The dialog returns an empty name when cancelled.
        if (file.isEmpty())
            return std::nullopt;
        return pathBytes(file);
    });
}

std::vector<std::string> QtUiServices::openFiles(const FileDialogRequest& request) {
    return onUiThread([&] {
        const QStringList files =
            QFileDialog::getOpenFileNames(owner(), fromAnsi(request.title),
                                          qtPath(request.directory), qtFileFilter(request.filter));
        std::vector<std::string> result;
        for (const QString& file : files)
            result.push_back(pathBytes(file));
        return result;
    });
}

std::optional<std::string> QtUiServices::saveFile(const FileDialogRequest& request) {
    return onUiThread([&]() -> std::optional<std::string> {
        QString start = qtPath(request.directory);
        // Directory "/home/u" with name "a.txt" starts at "/home/u/a.txt"; an empty directory
        // starts at the name alone.
        if (!request.initialName.empty())
            start = start.isEmpty() ? qtPath(request.initialName)
                                    : start + QLatin1Char('/') + qtPath(request.initialName);
        const QString file = QFileDialog::getSaveFileName(owner(), fromAnsi(request.title), start,
                                                          qtFileFilter(request.filter));
        if (file.isEmpty())
            return std::nullopt;
        return pathBytes(file);
    });
}

std::optional<DirectoryDialogEntry> QtUiServices::directoryDialog(std::string_view title,
                                                                  std::string_view shownDirectory) {
    return onUiThread([&]() -> std::optional<DirectoryDialogEntry> {
        DirectoryDialog dialog(fromAnsi(title), qtPath(shownDirectory), owner());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // Both parts are returned, and the typed text is already cut to 256 characters by the
        // dialog.
        return DirectoryDialogEntry{pathBytes(dialog.typedText()),
                                    pathBytes(dialog.shownDirectory())};
    });
}

std::optional<FontChoice> QtUiServices::chooseFont(std::string_view title,
                                                   const FontChoice& initial) {
    return onUiThread([&]() -> std::optional<FontChoice> {
        QFont start(fromAnsi(initial.family));
        // A height of zero or less leaves the font's default size.
        if (initial.pixelHeight > 0)
            start.setPixelSize(initial.pixelHeight);
        // Keeps the weight inside 1 to 1000, the range QFont's weight accepts.
        start.setWeight(static_cast<QFont::Weight>(std::clamp(initial.weight, 1, 1000)));
        start.setItalic(initial.italic);
        start.setUnderline(initial.underline);
        start.setStrikeOut(initial.strikeOut);
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, start, owner(), fromAnsi(title));
        if (!ok)
            return std::nullopt;
        // QFontInfo reports the pixel size of the font actually matched, so a choice sized in
        // points still yields a pixel height.
        const QFontInfo shown(font);
        return FontChoice{toAnsi(font.family()), shown.pixelSize(), font.weight(),
                          font.italic(),         font.underline(),  font.strikeOut()};
    });
}

std::optional<std::uint32_t> QtUiServices::chooseColor(std::string_view title,
                                                       std::uint32_t initial) {
    return onUiThread([&]() -> std::optional<std::uint32_t> {
        // Red is the low byte, green the next and blue the third, and the top byte is ignored; for
        // example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
        const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
        const QColor chosen = QColorDialog::getColor(start, owner(), fromAnsi(title));
        // The dialog returns an invalid colour when cancelled.
        if (!chosen.isValid())
            return std::nullopt;
        return std::uint32_t(chosen.red()) | std::uint32_t(chosen.green()) << 8 |
               std::uint32_t(chosen.blue()) << 16;
    });
}

} // namespace platform
