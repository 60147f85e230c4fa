// Lays documents out into pages and paints them on a paged device (a QPrinter,
// on paper or into a PDF file): optional header and footer lines, line numbers,
// and C text formatted (bold keywords and braces, italic comments). No widgets.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace scrib::print {

struct PrintSource {
    std::string name;               // shown in the header and footer
    std::vector<std::string> lines; // without line ends; tabs are expanded here
    bool formatted = false;         // C text: bold keywords and braces, italic comments
    int firstLineNumber = 1;        // a function prints with its own line numbers
};

struct PrintOptions {
    bool pageHeader = true;
    bool pageNumberInHeader = false;
    bool pageFooter = true;
    bool lineNumbers = false;
    int tabSize = 4;
    std::string fontFamily = "Courier New";
    int fontPointSize = 10;
};

// Called before each page with the document's name and the page number;
// returning false stops the job (the page is not started).
using PageProgress = std::function<bool(const std::string& name, int page)>;

struct PrintResult {
    int pages = 0;
    bool stopped = false;
    bool failed = false; // the device refused to start
};

// Prints `sources` in order as one job on `device`; page numbers run on across
// the documents. A plain line wider than the page is cut and continued on the
// next line; formatted lines are not wrapped. Cost: one pass over the lines.
PrintResult PrintDocuments(QPagedPaintDevice& device, const std::vector<PrintSource>& sources,
                           const PrintOptions& options, const PageProgress& progress = {});

} // namespace scrib::print
