/*
 * Drives the Qt-backed UI service through real modal message boxes. answerNextBox queues a
 * zero-delay timer that runs once the event loop spins inside the blocking question; it finds the
 * active modal box, records its title and text, and clicks the chosen button. The second test asks
 * from a worker thread while the main thread pumps events, so the answer only arrives if the box
 * is shown on the interface thread.
 */
#include "platform/qt/qt_ui_services.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace platform {
namespace {

// Answers the next message box with `button` once it is shown, and remembers its text.
void answerNextBox(QMessageBox::StandardButton button, QString* text) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // No modal box exists yet, so the callback re-queues itself for the next event-loop
            // pass rather than failing, and repeats until a box appears.
            answerNextBox(button, text);
            return;
        }
        *text = box->windowTitle() + QStringLiteral(": ") + box->text();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

TEST(QtUiServices, QuestionsShowTheirTextAndReturnTheButton) {
    QtUiServices services;
    QString shown;
    answerNextBox(QMessageBox::No, &shown);
    EXPECT_FALSE(services.askYesNo("Information", "Save \x80 now?"));
    EXPECT_EQ(shown, QStringLiteral("Information: Save \u20AC now?"));

    answerNextBox(QMessageBox::Cancel, &shown);
    EXPECT_EQ(services.askYesNoCancel("Scrib", "Close?"), Answer::Cancel);
}

TEST(QtUiServices, AWorkerThreadsBoxIsShownByTheInterfaceThread) {
    QtUiServices services;
    QString shown;
    answerNextBox(QMessageBox::Yes, &shown);
    std::atomic<int> answer = -1;
    std::thread worker([&] { answer = services.askYesNo("Information", "From a worker"); });
    while (answer == -1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shown, QStringLiteral("Information: From a worker"));
}

} // namespace
} // namespace platform
