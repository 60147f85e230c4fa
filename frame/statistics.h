// The Statistics command's report on the open documents.
#pragma once

#include <string>
#include <vector>

namespace scrib {

struct DocumentFigures {
    std::string name;
    bool modified = false;
    int lines = 0;
    long bytes = 0; // characters, one per line end
};

// The header, one row per document, an empty row and the totals, one per line.
std::vector<std::string> StatisticsRows(const std::vector<DocumentFigures>& documents);

} // namespace scrib
