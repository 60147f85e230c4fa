/*
 * Registers the Print command and runs print jobs. The stored print flags, or those chosen in the
 * print dialog, decide which documents become print sources and which page options apply. The job
 * goes either to a printer or to a PDF file. Flags accepted in the dialog are written back into
 * the settings before printing.
 */
#include "base/commands/command_ids.h"
#include "base/report.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"
#include "frame/frame_commands.h"
#include "frame/frame_messages.h"
#include "frame/ide.h"
#include "frame/print/page_printer.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/print_dialog.h"
#include "project/settings/ide_settings.h"
#include "project/settings/settings.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace scrib {

namespace {

print::PrintSource sourceOf(const Document& document) {
    print::PrintSource source{document.name, {}, document.has(Document::CLanguageText)};
    source.lines.reserve(static_cast<std::size_t>(document.lineCount));
    for (const TextLine* line = document.firstLine(); line != document.sentinel; line = line->next)
        source.lines.emplace_back(line->view());
    return source;
}

std::vector<print::PrintSource> sourcesFor(const Editor& editor, std::int32_t flags) {
    std::vector<print::PrintSource> sources;
    // Without AllFiles only the active document is printed, and the list is empty when there is
    // none. With AllFiles, every document except internal buffers is taken, in list order.
    if (!(flags & PrintFlags::AllFiles)) {
        if (const Document* active = editor.activeDocument())
            sources.push_back(sourceOf(*active));
        return sources;
    }
    for (const Document* document = editor.documents; document; document = document->next)
        if (!document->has(Document::InternalBuffer))
            sources.push_back(sourceOf(*document));
    return sources;
}

// Prints with `flags` on the default printer, or into `pdfFile` when one is named.
void printJob(Ide& ide, std::int32_t flags, const std::string& pdfFile) {
    const std::vector<print::PrintSource> sources = sourcesFor(ide.editor(), flags);
    // When there is nothing to print, the job ends silently. A printer is only required when no
    // PDF file is named.
    if (sources.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!pdfFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdfFile));
    } else if (QPrinterInfo::availablePrinters().isEmpty()) {
        ReportMessage(Msg::NoPrinters);
        return;
    }
    printer.setDocName(QString::fromStdString(sources.front().name));
    print::PrintOptions options;
    options.pageHeader = flags & PrintFlags::PageHeader;
    options.pageNumberInHeader = flags & PrintFlags::PageNumberInHeader;
    options.pageFooter = flags & PrintFlags::PageFooter;
    options.lineNumbers = flags & PrintFlags::LineNumbers;
    options.tabSize = ide.editor().tabSize();

    QWidget* editorWindow = ide.activeEditorWindow();
    PrintProgressWindow progress(&ide.frame());
    // The editor window is disabled while PrintDocuments runs and enabled again afterwards. The
    // progress callback's result is passed back to PrintDocuments.
    if (editorWindow)
        editorWindow->setEnabled(false);
    const print::PrintResult result = print::PrintDocuments(
        printer, sources, options, [&progress](const std::string& name, int page) {
            return progress.showProgress(MessageFormat(Msg::PrintingPage, name, page));
        });
    if (editorWindow)
        editorWindow->setEnabled(true);
    // The failure message names the PDF file when one was chosen, and otherwise the first
    // document.
    if (result.failed)
        ReportError(
            MessageFormat(Msg::PrintFailed, pdfFile.empty() ? sources.front().name : pdfFile));
}

} // namespace

void RegisterPrintCommands(Ide& ide) {
    ide.dispatcher().registry().add(cmd::Print, [&ide](const CommandCall& call) {
        // flags refers to the stored settings. A print from the context menu therefore reuses the
        // last choice, an accepted dialog updates it, and a cancelled dialog leaves it unchanged.
        std::int32_t& flags = ideState().settings.printFlags;
        if (call.param == kFromContextMenu) {
            printJob(ide, flags, {});
            return;
        }
        PrintDialog dialog(flags, &ide.frame());
        if (dialog.exec() != QDialog::Accepted)
            return;
        flags = dialog.printFlags();
        printJob(ide, flags, dialog.pdfFile());
    });
}

} // namespace scrib
