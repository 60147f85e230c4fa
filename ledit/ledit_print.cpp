// The control's printout: a header with the document's title and the page
// number, then the text in the window's font and colours on a white page, long
// lines wrapped at the page's width.
#include "ledit/control_texts.h"
#include "ledit/ledit.h"
#include "ledit/row_painter.h"
#include "platform/qt/codepage.h"

#include <QPainter>
#include <QPrinter>
#include <cstdio>

namespace ledit {

namespace {

// Screen resolution assumed when scaling the window font for the printer.
constexpr double kScreenDpi = 96.0;

QColor toColor(ColorRef colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The window's font at the printer's resolution.
QFont printerFont(const QFont& screen, const QPrinter& printer) {
    QFont font = screen;
    const double scale = printer.resolution() / kScreenDpi;
    // A point-sized font is converted at 96/72. For example, 10 pt is 13 px, and a 600 dpi printer
    // scales by 6.25 to 81 px.
    const int pixels = screen.pixelSize() > 0 ? screen.pixelSize()
                                              : static_cast<int>(screen.pointSizeF() * 96 / 72);
    font.setPixelSize(std::max(1, static_cast<int>(pixels * scale)));
    return font;
}

QString pageNumber(int page) {
    char buffer[64];
    // The page-number text is a printf format taking one int; the result is read as Latin-1.
    std::snprintf(buffer, sizeof buffer, std::string(TextOf(ControlText::PageNumber)).c_str(),
                  page);
    return QString::fromLatin1(buffer);
}

} // namespace

// Prints either the whole text or just the selection, paginated. Each page has a header row with
// the title on the left and the page number on the right, a rule below, then body rows from two
// line heights down.
void LEdit::printTo(QPrinter& printer, bool selectionOnly) {
    const TextPosition from = selectionOnly ? selection_.start() : TextPosition{};
    const TextPosition to = selectionOnly ? selection_.end() : text_.end();
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const GlyphMetrics metrics(printerFont(metrics_.font(), printer), tabColumns_);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // The printable area is placed at origin 0,0 in device pixels, so row x and the header start
    // at 0.
    const QRect area(0, 0, static_cast<int>(page.width()), static_cast<int>(page.height()));
    const int lineHeight = metrics.lineHeight();
    const int bodyTop = 2 * lineHeight;
    const EditColours colours = editColours(true);
    // The selected colours equal the plain ones, so nothing is drawn highlighted.
    const RowColours rowColours{toColor(colours.text), toColor(colours.text),
                                toColor(colours.background)};
    const QString title = host_ ? platform::fromAnsi(host_->documentTitle()) : QString();
    const int firstPage = printer.fromPage() > 0 ? printer.fromPage() : 1;
    // A from/to page of 0 means no limit, giving pages 1 to INT_MAX.
    const int lastPage = printer.toPage() > 0 ? printer.toPage() : INT_MAX;

    int pageNumberNow = 0;
    int y = area.height(); // forces the first page
    bool drawing = false;
    bool anyPage = false;
    std::vector<Token> tokens;
    for (std::size_t index = from.line; index <= to.line; ++index) {
        const std::string_view whole = text_.line(index);
        const std::size_t start = index == from.line ? from.column : 0;
        const std::size_t end = index == to.line ? to.column : whole.size();
        tokens.clear();
        // The whole line is tokenized so that token offsets and line states match, even when
        // printing starts mid-line.
        if (colouring_)
            rules_.tokenize(whole, lineStateAt(index), tokens);
        const std::string_view part = whole.substr(start, end - start);
        // Only the printed part is wrapped, at the full page width with no margin.
        const std::vector<std::size_t> rows = WrapRows(part, area.width(), metrics.advances());
        for (std::size_t row = 0; row < rows.size(); ++row) {
            // A row that would not fit starts a new page. Pages before firstPage are laid out but
            // not drawn, so page breaks and numbers match a full printout. Passing lastPage stops
            // at once.
            if (y + lineHeight > area.height()) {
                ++pageNumberNow;
                if (pageNumberNow > lastPage)
                    return;
                drawing = pageNumberNow >= firstPage;
                if (drawing) {
                    // newPage is called only between drawn pages, never before the first one.
                    if (anyPage)
                        printer.newPage();
                    anyPage = true;
                    painter.fillRect(area, toColor(colours.background));
                    painter.setPen(toColor(colours.text));
                    painter.setFont(metrics.font());
                    painter.drawText(QRect(0, 0, area.width(), lineHeight), Qt::AlignLeft, title);
                    painter.drawText(QRect(0, 0, area.width(), lineHeight), Qt::AlignRight,
                                     pageNumber(pageNumberNow));
                    painter.drawLine(0, lineHeight + lineHeight / 4, area.width(),
                                     lineHeight + lineHeight / 4);
                }
                y = bodyTop;
            }
            if (drawing) {
                const std::size_t rowEnd = row + 1 < rows.size() ? rows[row + 1] : part.size();
                // Row bounds are shifted back into whole-line offsets by adding start, so the
                // tokens computed for the whole line still match.
                const RowPaint paint{whole, start + rows[row], start + rowEnd, tokens};
                PaintRow(
                    painter, metrics, QPointF(0, y), 0, area.width(), paint, rowColours,
                    [&](const Token& token) { return tokenColour(whole, token, colours.text); });
            }
            y += lineHeight;
        }
    }
}

} // namespace ledit
