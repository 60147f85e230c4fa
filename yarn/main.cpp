#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Yarn"));
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Yarn"));
    frame.resize(800, 600);
    frame.show();
    return QApplication::exec();
}
