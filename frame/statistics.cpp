/*
 * Builds the Statistics report as text rows, with the name column right-aligned to the longest
 * name.
 */
#include "frame/statistics.h"

#include "base/messages.h"
#include "frame/frame_messages.h"

#include <algorithm>

namespace scrib {

std::vector<std::string> StatisticsRows(const std::vector<DocumentFigures>& documents) {
    // The column is at least as wide as the header's name label, so short names still line up
    // under it.
    std::size_t width = MessageText(Msg::StatisticsName).size();
    for (const DocumentFigures& document : documents)
        width = std::max(width, document.name.size());
    const int nameWidth = static_cast<int>(width);

    std::vector<std::string> rows;
    rows.push_back(Format("%*s  %s %s", nameWidth, std::string(MessageText(Msg::StatisticsName)),
                          std::string(MessageText(Msg::StatisticsLines)),
                          std::string(MessageText(Msg::StatisticsSize))));
    // The totals are summed while the rows are written, then reported with the document count.
    int lines = 0;
    long bytes = 0;
    for (const DocumentFigures& document : documents) {
        // The header's two spaces line up with the modified marker and the space after it.
        // Example: width 8 and "a.cpp", modified, with 12 lines and 340 bytes, gives "   a.cpp*
        // 12 340".
        rows.push_back(Format("%*s%c %5d %ld", nameWidth, document.name,
                              document.modified ? '*' : ' ', document.lines, document.bytes));
        lines += document.lines;
        bytes += document.bytes;
    }
    rows.emplace_back();
    rows.push_back(
        MessageFormat(Msg::StatisticsTotals, static_cast<int>(documents.size()), lines, bytes));
    return rows;
}

} // namespace scrib
