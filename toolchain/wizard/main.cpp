// wizard.exe: makes the skeleton of a new program for the IDE and names its
// files in the answer file given with /out. Exit code 1 when the skeleton was
// made, 0 when the user cancelled or it could not be made.
#include "toolchain/wizard/skeleton.h"
#include "toolchain/wizard/wizard_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {

constexpr int kMade = 1;
constexpr int kNotMade = 0;

} // namespace

int main(int argc, char* argv[]) {
    std::string error;
    auto request = wizard::ParseWizardArguments({argv + 1, argv + argc}, error);
    if (!request) {
        std::fprintf(stderr, "wizard: %s\n", error.c_str());
        return kNotMade;
    }
    if (request->accept) {
        if (wizard::WriteSkeleton(*request, error))
            return kMade;
        std::fprintf(stderr, "wizard: %s\n", error.c_str());
        return kNotMade;
    }

    QApplication app(argc, argv);
    wizard::WizardDialog dialog(*request);
    if (dialog.exec() != QDialog::Accepted)
        return kNotMade;
    if (wizard::WriteSkeleton(dialog.request(), error))
        return kMade;
    QMessageBox::critical(nullptr, QObject::tr("Application wizard"),
                          QString::fromStdString(error));
    return kNotMade;
}
