// The rules for files the makefile generator does not know.
#pragma once

#include "project/project.h"

#include <string>

namespace scrib {

// The processor for a project file: its input names the file by full path, by
// the name as stored, or by the name without directory.
const FileProcessor* FindFileProcessor(const Project& project, const std::string& file);

// Both fields filled; otherwise "You must fill both fields" and false.
bool IsCompleteFileProcessor(const FileProcessor& processor);

// Replaces the processor for the same input file, or adds it at the front.
void SetFileProcessor(Project& project, FileProcessor processor);

} // namespace scrib
