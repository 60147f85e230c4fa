// The values of the IDE key and of a project key in the order they are saved.
// One walk serves both directions: a SettingsReader reads each value into its
// field (a missing or damaged value leaves the field as it is), a SettingsWriter
// writes each field and stops at the first failed write.
#pragma once

#include "project/project_messages.h"
#include "project/settings/settings.h"
#include "project/settings/settings_lists.h"

#include <string_view>

namespace scrib {

// Reads each bound value into its field; its members match SettingsWriter's, so one Bind template
// compiles for either.
class SettingsReader {
public:
    // Lets the Bind templates choose load-only or save-only steps with if constexpr.
    static constexpr bool kLoading = true;

    void value(std::string_view name, int& field);
    void value(std::string_view name, bool& field);
    void value(std::string_view name, std::string& field);
    void value(std::string_view name, ToolbarRect& field);
    void value(std::string_view name, FramePlacement& field);
    template <typename Entry>
    void list(std::string_view countName, std::string_view entryPrefix, std::vector<Entry>& entries,
              MessageId damagedMessage = Msg::None);
    template <typename Group> void group(Group& entries);
    // Values such as a project's Name are written but never loaded back, so the reader skips them;
    // projectList likewise reads nothing.
    void writeOnly(std::string_view, const std::string&) {}
    void projectList(const IdeState&) {}
};

class SettingsWriter {
public:
    static constexpr bool kLoading = false;

    bool ok() const { return ok_; }
    void value(std::string_view name, int field);
    void value(std::string_view name, const std::string& field);
    void value(std::string_view name, const ToolbarRect& field);
    void value(std::string_view name, const FramePlacement& field);
    template <typename Entry>
    void list(std::string_view countName, std::string_view entryPrefix,
              const std::vector<Entry>& entries, MessageId = Msg::None);
    template <typename Group> void group(const Group& entries);
    void writeOnly(std::string_view name, const std::string& field) { value(name, field); }
    // "Projects", "Project%d" and "CurrentProject".
    void projectList(const IdeState& state);

private:
    // Turns false at the first failed write and stays false; every later step then skips its
    // write.
    bool ok_ = true;
};

// The global values of the IDE key, with the frame position last.
template <typename Binder> void BindGlobalValues(Binder& b, IdeState& state) {
    IdeSettings& s = state.settings;
    b.value("StatusBar", s.toolbar);
    b.value("Tabsize", s.tabSize);
    b.value("FindFlags", s.findFlags);
    b.value("CommentColor", s.commentColor);
    b.value("KeywordColor", s.keywordColor);
    b.value("OutputWndHeight", s.outputWndHeight);
    b.value("EditorFlags", s.editorFlags);
    b.value("Grep", s.grepFlags);
    b.value("FontHeight", s.fontHeight);
    b.value("FontStyle", s.fontStyle);
    b.value("Print", s.printFlags);
    b.value("FrameZoomed", s.frameZoomed);
    b.value("FontFamily", s.fontFamily);
    b.value("TextColor", s.textColor);
    b.value("BackgroundColor", s.backgroundColor);
    b.value("PrinterFontName", s.printerFontName);
    b.value("PrinterFontSize", s.printerFontSize);
    b.value("SubScroll", s.subScroll);
    // Each group writes or reads its own count and numbered values; a reader's group replaces the
    // whole vector.
    b.group(s.utilities);
    b.group(s.languages);
    b.group(s.macros);
    b.group(s.accelerators);
    // Only the writer stores the project names and the current project here.
    b.projectList(state);
    b.value("IncludeFlags", s.includeFlags);
    b.value("WinHelpDataBase", s.winHelpDataBase);
    b.value("WinHelpComp", s.winHelpComp);
    b.value("CurrentDir", s.currentDir);
    b.value("FontName", s.fontName);
    b.value("DebuggerArguments", s.debuggerArguments);
    b.value("DebuggerDir", s.debuggerDir);
    b.value("DebuggerExeName", s.debuggerExeName);
    b.value("DebuggerFlags", s.debuggerFlags);
    b.value("CurrentFile", s.currentFile);
    b.value("FrameX", s.frameX);
    b.value("FrameY", s.frameY);
    b.value("FrameCX", s.frameCX);
    b.value("FrameCY", s.frameCY);
}

// The values of the project key that the settings save writes. The debugger
// values and the toolbar rectangle of the project replace the global ones.
template <typename Binder> void BindProjectValues(Binder& b, IdeState& state) {
    Project& p = state.project;
    IdeSettings& s = state.settings;
    b.value("Frame", p.frame);
    b.value("StatusBar", s.toolbar);
    b.writeOnly("Name", p.name);
    b.value("CurrentFile", p.currentFile);
    b.list("OpenFiles", "OpenFile", p.openFiles);
    b.value("ProjectPath", p.projectPath);
    b.value("SourcesDir", p.sourcesDir);
    b.value("Defines", p.defines);
    b.value("Includes", p.includes);
    b.value("Libraries", p.libraries);
    b.value("LinkerArgs", p.linkerArgs);
    // emplace replaces any make values of an earlier project with default-built ones, so make
    // values missing from this key read as defaults rather than leftovers.
    if constexpr (Binder::kLoading)
        p.make.emplace(); // always present after a load
    if (p.make) {
        b.value("MakeName", p.make->makeProgram);
        b.value("MakeArgs", p.make->makeArgs);
        b.value("MakeDir", p.make->makeDir);
        b.value("Exe", p.outputName);
        b.value("DebuggerArguments", s.debuggerArguments);
        b.value("DbgExeName", s.debuggerExeName);
        // Saving an empty debugger directory stores the make directory instead. After a save and a
        // load, the debugger directory therefore equals MakeDir; loading takes DbgDir as stored.
        if constexpr (Binder::kLoading)
            b.value("DbgDir", s.debuggerDir);
        else
            b.value("DbgDir", s.debuggerDir.empty() ? p.make->makeDir : s.debuggerDir);
    }
    b.value("CompilerFlags", p.compilerFlags);
    b.value("ProjectFlags", p.projectFlags);
    // Loading checks the flags read just above, so ProjectFlags must stay before these lines. A
    // project without the Fortran bit keeps its FortranFlags field; saving always writes both
    // values.
    if (!Binder::kLoading || (p.projectFlags & ProjectFlags::Fortran))
        b.value("FortranFlags", p.fortranFlags);
    if (!Binder::kLoading || (p.projectFlags & ProjectFlags::Eiffel))
        b.value("EiffelFlags", p.eiffelFlags);
    // Reading replaces the breakpoint list, so a missing count leaves it empty, unlike value,
    // which keeps the field.
    b.list("NumberOfBreakpoints", "BreakPoint", p.breakpoints);
    b.value("ErrorFile", p.errorFile);
    // Only file processors report a damaged entry, with Msg::FileProcessorFormat, before the list
    // stops.
    b.list("NrOfFileProcessors", "FileProcessor", p.fileProcessors, Msg::FileProcessorFormat);
}

// Reads EiffelRootClass and, when it is set, EiffelRootProcedure.
void ReadEiffelRoot(Project& project);

template <typename Entry>
void SettingsReader::list(std::string_view countName, std::string_view entryPrefix,
                          std::vector<Entry>& entries, MessageId damagedMessage) {
    entries = ReadList<Entry>(countName, entryPrefix, damagedMessage);
}

// ReadGroup clears the vector first, so a group missing from the key reads as empty.
template <typename Group> void SettingsReader::group(Group& entries) {
    ReadGroup(entries);
}

// The damaged-entry message matters only when reading, so the writer ignores it.
template <typename Entry>
void SettingsWriter::list(std::string_view countName, std::string_view entryPrefix,
                          const std::vector<Entry>& entries, MessageId) {
    ok_ = ok_ && WriteList(countName, entryPrefix, entries);
}

template <typename Group> void SettingsWriter::group(const Group& entries) {
    ok_ = ok_ && WriteGroup(entries);
}

} // namespace scrib
