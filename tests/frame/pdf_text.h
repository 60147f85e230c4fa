// What poppler's tools read from a PDF file: its text (lines kept, each run of blanks
// as one blank, since the tool's spacing is approximate), its fonts
// and its page count. Empty when the tool is missing or fails.
#pragma once

#include <string>

std::string PdfText(const std::string& pdf);
std::string PdfFonts(const std::string& pdf);
int PdfPageCount(const std::string& pdf);
