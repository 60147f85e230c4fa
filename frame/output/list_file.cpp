/*
 * Builds the text of a saved output list and writes it to a file the user picks. ListFileText puts
 * a header line with the tab label and a ctime timestamp before the lines, each ending in CR LF.
 * SaveListToFile refuses an empty list, asks the platform for a path, writes in binary mode so the
 * CR LF pairs stay as written, and reports an error or the number of lines written.
 */
#include "frame/output/list_file.h"

#include "base/output_pane.h"
#include "base/report.h"
#include "frame/frame_messages.h"
#include "platform/ui_services.h"

#include <fstream>

namespace scrib {

std::string ListFileText(std::string_view tabLabel, std::time_t when,
                         const std::vector<std::string>& lines) {
    std::string when_text = std::ctime(&when);
    // ctime's text ends in a newline; dropping it keeps the header on one line.
    if (!when_text.empty() && when_text.back() == '\n')
        when_text.pop_back();
    std::string text = MessageFormat(Msg::OutputListHeader, std::string(tabLabel), when_text);
    text += "\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

void SaveListToFile(std::string_view tabLabel, const std::vector<std::string>& lines) {
    if (lines.empty()) {
        output().showError(MessageText(Msg::NothingToPrint));
        return;
    }
    auto path = platform::ui().saveFile({});
    if (!path)
        return;
    std::ofstream file(*path, std::ios::binary | std::ios::trunc);
    if (!file) {
        ReportError(MessageFormat(Msg::ListFileNotWritable, *path));
        return;
    }
    file << ListFileText(tabLabel, std::time(nullptr), lines);
    file.close();
    // Checking after close() also catches write errors that only show when the buffered text is
    // flushed.
    if (!file) {
        ReportError(MessageFormat(Msg::ListFileNotWritable, *path));
        return;
    }
    output().showNote(MessageFormat(Msg::LinesWritten, static_cast<int>(lines.size()), *path));
}

} // namespace scrib
