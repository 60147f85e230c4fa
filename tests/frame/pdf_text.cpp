/*
 * Runs poppler's command-line tools on a PDF file and returns their printed output. It gives the
 * text with runs of blanks collapsed, the font listing, and the page count parsed from pdfinfo.
 */
#include "tests/frame/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

std::string run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start, takes more than 30 seconds or exits non-zero yields an empty
    // string.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().toStdString();
}

} // namespace

std::string PdfText(const std::string& pdf) {
    const QString text =
        QString::fromStdString(run("pdftotext", {"-layout", QString::fromStdString(pdf), "-"}));
    // Each run of spaces becomes one space, so "a   b" reads "a b". Newlines are kept.
    return QString(text).replace(QRegularExpression(" +"), " ").toStdString();
}

std::string PdfFonts(const std::string& pdf) {
    return run("pdffonts", {QString::fromStdString(pdf)});
}

int PdfPageCount(const std::string& pdf) {
    const QString info = QString::fromStdString(run("pdfinfo", {QString::fromStdString(pdf)}));
    const auto match = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    // This is -1 when there is no "Pages:" line, which includes the case where pdfinfo failed.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
