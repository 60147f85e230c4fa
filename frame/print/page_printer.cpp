/*
 * Paints print sources page by page through one PageWriter that lives for the whole job, so page
 * numbers and the page count run on across documents. PrintDocuments opens the painter and hands
 * each source to print(). print() starts a new page, then for each line breaks the page if the
 * line would pass textBottom_, draws it and moves the y_ cursor down one line. The progress
 * callback is asked before every page, and a false answer from it or from the device ends the job
 * with stopped set.
 */
#include "frame/print/page_printer.h"

#include "base/format.h"
#include "base/messages.h"
#include "frame/frame_messages.h"
#include "frame/print/print_format.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cassert>

namespace scrib::print {

namespace {

// Lines shorter than this are never cut further when a plain line is wrapped.
constexpr int kMinimumCut = 40;

class PageWriter {
public:
    PageWriter(QPagedPaintDevice& device, QPainter& painter, const PrintOptions& options,
               const PageProgress& progress)
        : device_(device), painter_(painter), options_(options), progress_(progress),
          plain_(QString::fromStdString(options.fontFamily), options.fontPointSize) {
        plain_.setStyleHint(QFont::TypeWriter);
        plain_.setFixedPitch(true);
        bold_ = plain_;
        bold_.setBold(true);
        italic_ = plain_;
        italic_.setItalic(true);
        painter_.setFont(plain_);
        const QFontMetrics metrics(plain_, &device_);
        lineHeight_ = metrics.lineSpacing();
        ascent_ = metrics.ascent();
        pageWidth_ = painter_.viewport().width();
        const int pageHeight = painter_.viewport().height();
        textBottom_ = options.pageFooter ? pageHeight - 3 * lineHeight_ : pageHeight;
        assert(lineHeight_ > 0);
    }

    bool print(const PrintSource& source) {
        name_ = source.name;
        if (!startPage(true))
            return false;
        CFormatter formatter(options_.tabSize);
        int number = source.firstLineNumber;
        for (const std::string& raw : source.lines) {
            if (!breakPageIfFull())
                return false;
            if (source.formatted)
                printFormatted(formatter.format(raw), number);
            else if (!printPlain(ExpandTabs(raw, options_.tabSize), number))
                return false;
            y_ += lineHeight_;
            ++number;
        }
        // The last page gets its footer here, unless nothing was drawn on it.
        if (pageHasText_)
            drawFooter();
        return true;
    }

    int pages() const { return page_; }

private:
    bool startPage(bool firstOfDocument) {
        // The callback is asked before the device turns a page, so a refusal leaves no blank page;
        // the first page needs no newPage because the device already has one.
        if (progress_ && !progress_(name_, page_ + 1))
            return false;
        if (page_ > 0 && !device_.newPage())
            return false;
        ++page_;
        pageHasText_ = false;
        y_ = 0;
        if (options_.pageHeader) {
            drawHeader();
            // Text starts three lines down on a document's first page and two lines down on later
            // pages.
            y_ = (firstOfDocument ? 3 : 2) * lineHeight_;
        }
        return true;
    }

    bool breakPageIfFull() {
        // A line fits when its bottom stays at or above textBottom_.
        if (y_ + lineHeight_ <= textBottom_)
            return true;
        drawFooter();
        return startPage(false);
    }

    void drawHeader() {
        drawText(0, lineHeight_, QString::fromStdString(name_), plain_);
        if (!options_.pageNumberInHeader)
            return;
        const QString number = pageNumberText();
        const int width = QFontMetrics(plain_, &device_).horizontalAdvance(number);
        // The page number is right-aligned 10 units in from the page's edge.
        drawText(pageWidth_ - 10 - width, lineHeight_, number, plain_);
    }

    // Every page's footer stands at one place, in the band below the text.
    void drawFooter() {
        if (!options_.pageFooter)
            return;
        const int top = textBottom_ + lineHeight_;
        drawText(0, top, QString::fromStdString(name_), plain_);
        const QString number = pageNumberText();
        const int width = QFontMetrics(plain_, &device_).horizontalAdvance(number);
        drawText((pageWidth_ - width) / 2, top, number, plain_);
    }

    QString pageNumberText() const {
        return QString::fromStdString(MessageFormat(Msg::PrintPageNumber, page_));
    }

    // Draws `text` with its top at `top`; answers the advance.
    int drawText(int x, int top, const QString& text, const QFont& font) {
        painter_.setFont(font);
        // QPainter::drawText takes a baseline, so adding the ascent turns the top coordinate into
        // one.
        painter_.drawText(x, top + ascent_, text);
        pageHasText_ = true;
        return QFontMetrics(font, &device_).horizontalAdvance(text);
    }

    bool printPlain(const std::string& line, int number) {
        if (line.empty())
            return true;
        QString text = QString::fromStdString(line);
        if (options_.lineNumbers)
            text = QString::fromStdString(Format("[%3d] ", number)) + text;
        const QFontMetrics metrics(plain_, &device_);
        if (metrics.horizontalAdvance(text) <= pageWidth_) {
            drawText(0, y_, text, plain_);
            return true;
        }
        qsizetype cut = text.size();
        // Drops characters from the end until the text fits, but stops at kMinimumCut: for a
        // 100-character line of which 80 fit, cut is 80 and 20 characters continue on the next
        // line.
        while (cut > kMinimumCut && metrics.horizontalAdvance(text.left(cut)) > pageWidth_)
            --cut;
        drawText(0, y_, text.left(cut), plain_);
        y_ += lineHeight_;
        // The continuation may land on a new page; a stop there ends the job.
        if (!breakPageIfFull())
            return false;
        QString rest = text.mid(cut);
        if (options_.lineNumbers)
            rest = QString::fromStdString(Format("[%4d]", number)) + rest;
        drawText(0, y_, rest, plain_);
        return true;
    }

    void printFormatted(const std::vector<StyledRun>& runs, int number) {
        int x = 0;
        if (options_.lineNumbers)
            x += drawText(x, y_, QString::fromStdString(Format("[%4d] ", number)), plain_);
        for (const StyledRun& run : runs) {
            const QFont& font = run.style == RunStyle::Bold     ? bold_
                                : run.style == RunStyle::Italic ? italic_
                                                                : plain_;
            x += drawText(x, y_, QString::fromStdString(run.text), font);
        }
    }

    QPagedPaintDevice& device_;
    QPainter& painter_;
    const PrintOptions& options_;
    const PageProgress& progress_;
    QFont plain_, bold_, italic_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int pageWidth_ = 0;
    int textBottom_ = 0;
    std::string name_;
    int page_ = 0;
    int y_ = 0;
    bool pageHasText_ = false;
};

} // namespace

PrintResult PrintDocuments(QPagedPaintDevice& device, const std::vector<PrintSource>& sources,
                           const PrintOptions& options, const PageProgress& progress) {
    PrintResult result;
    QPainter painter;
    if (!painter.begin(&device)) {
        // failed means nothing was printed; stopped means the callback or the device ended the job
        // partway, and pages still counts every page that was started.
        result.failed = true;
        return result;
    }
    PageWriter writer(device, painter, options, progress);
    for (const PrintSource& source : sources) {
        if (!writer.print(source)) {
            result.stopped = true;
            break;
        }
    }
    result.pages = writer.pages();
    painter.end();
    return result;
}

} // namespace scrib::print
