/*
 * Looks up, checks and stores the user's rules for project files of an unknown kind, kept in the
 * project's fileProcessors list.
 */
#include "project/makefile/file_processors.h"

#include "base/report.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/project_paths.h"

#include <algorithm>

namespace scrib {

const FileProcessor* FindFileProcessor(const Project& project, const std::string& file) {
    const std::string fullPath = ProjectFilePath(project, file);
    // The file's full path, stored name and bare name are each compared with a processor's input
    // and with that input's bare name. The first processor in list order with any equal pair wins,
    // so two files with the same bare name share one processor.
    const std::string_view names[] = {fullPath, file, FileNameOf(file)};
    for (const FileProcessor& processor : project.fileProcessors) {
        const std::string_view inputs[] = {processor.inputFile, FileNameOf(processor.inputFile)};
        for (std::string_view name : names)
            if (std::ranges::find(inputs, name) != std::end(inputs))
                return &processor;
    }
    return nullptr;
}

bool IsCompleteFileProcessor(const FileProcessor& processor) {
    if (!processor.commandLine.empty() && !processor.outputFile.empty())
        return true;
    ReportMessage(Msg::FillBothFields);
    return false;
}

void SetFileProcessor(Project& project, FileProcessor processor) {
    auto& processors = project.fileProcessors;
    // The match is on the exact input text, unlike FindFileProcessor; a new processor goes to the
    // front, so it is found before older ones.
    auto same = std::ranges::find(processors, processor.inputFile, &FileProcessor::inputFile);
    if (same != processors.end())
        *same = std::move(processor);
    else
        processors.insert(processors.begin(), std::move(processor));
}

} // namespace scrib
