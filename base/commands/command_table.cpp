/*
 * Holds key bindings as packed entries and answers lookups by linear scans in table order, so the
 * first matching entry wins. The built-in list is built once into a function-local static and
 * copied into each CommandTable, so edits made through the non-const entries() change only that
 * table. DebuggerCommandTable is a second, fixed table of bare function keys. KeyText and
 * MenuItemText turn an entry back into the text shown after the tab of a menu item, using
 * KeyNameOf for named keys.
 */
#include "base/commands/command_table.h"

#include "base/commands/command_ids.h"
#include "base/commands/key_names.h"
#include "platform/virtual_keys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace scrib {

namespace {

using namespace keyflag;
namespace vk = platform::vk;

// Short aliases keep each built-in row on one line.
constexpr unsigned C = Control, A = Alt, S = Shift, Ch = Character, N = NoDocument;

// The key defaults to 0, which no press can match, so such a row only marks the command as known.
// For example, E(C | Ch, cmd::Save, 'S') packs flags 0x11 (Control and Character), command 1103
// and key 'S'.
constexpr std::uint32_t E(unsigned flags, int command, int key = 0) {
    return MakeCommandEntry(flags, command, key);
}

// Ids above 4095 (Help Index, the resource editor's grid) do not fit an entry:
// they count as unknown commands, which are always allowed.
// Within one key, entries that need more modifiers come first: an entry matches
// whatever modifiers it does not require, so Ctrl+Home would otherwise take
// Ctrl+Shift+Home. Accel%d settings refer to entries by index: append only.
const std::vector<std::uint32_t>& builtInEntries() {
    // Rows without a key still count for contains and, with N, for allowedWithoutDocument.
    static const std::vector<std::uint32_t> entries = {
        // File
        E(N, cmd::New),
        E(C | Ch | N, cmd::Open, 'O'),
        E(N, cmd::OpenBinary),
        E(0, cmd::InsertFile),
        E(C | Ch, cmd::Save, 'S'),
        E(0, cmd::SaveAs),
        E(N, cmd::SaveAll),
        E(0, cmd::Reload),
        E(C, cmd::Close, vk::function(4)),
        E(N, cmd::Print),
        E(A | Ch | N, cmd::Quit, 'X'),
        E(N, cmd::RecentlyClosedFirst),
        E(N, cmd::RecentlyClosedFirst + 1),
        E(N, cmd::RecentlyClosedFirst + 2),
        E(N, cmd::RecentlyClosedLast),
        E(N, cmd::CloseAll),
        E(N, cmd::OpenAlso),
        E(N, cmd::OpenNamedFile),
        // Edit
        E(C | Ch, cmd::Undo, 'Z'),
        E(A, cmd::Undo, vk::Back),
        E(C | Ch, cmd::Cut, 'X'),
        E(S, cmd::Cut, vk::Delete),
        E(C | Ch, cmd::Copy, 'C'),
        E(C, cmd::Copy, vk::Insert),
        E(C | Ch, cmd::Paste, 'V'),
        E(S, cmd::Paste, vk::Insert),
        E(0, cmd::CopyFunction),
        E(0, cmd::CopyToFile),
        E(0, cmd::MarkBlock),
        E(0, cmd::SpacesToTabs),
        E(0, cmd::TabsToSpaces),
        E(C, cmd::Recenter, vk::function(11)),
        E(0, cmd::Level),
        E(0, cmd::FunctionDescription),
        E(0, cmd::FileDescription),
        E(0, cmd::ShowChanges),
        E(0, cmd::Reformat),
        E(N, cmd::CustomizeKeyboard),
        E(N, cmd::KeyboardTemplates),
        // Search
        E(C | S | Ch | N, cmd::FindInFiles, 'F'),
        E(C | Ch, cmd::Find, 'F'),
        E(C, cmd::FindPrevious, vk::function(3)),
        E(0, cmd::FindNext, vk::function(3)),
        E(C | Ch, cmd::Replace, 'R'),
        E(C | Ch, cmd::GotoLine, 'G'),
        E(0, cmd::FunctionsList, vk::function(12)),
        E(0, cmd::PreviousFunction),
        E(0, cmd::NextFunction),
        E(C, cmd::BookmarkSet, vk::function(2)),
        E(0, cmd::BookmarkGoto),
        E(A, cmd::BookmarkGotoNext, vk::function(2)),
        E(0, cmd::BookmarkDelete),
        E(C, cmd::SymbolUsage, vk::function(8)),
        E(0, cmd::StructuresList),
        E(0, cmd::SearchFunction),
        E(0, cmd::IdLine),
        E(N, cmd::IdentifyFile),
        // Caret moves; the selecting ones before the plain ones of the same key.
        E(C | S, cmd::ExtendToTextStart, vk::Home),
        E(C | S, cmd::ExtendToTextEnd, vk::End),
        E(C | S, cmd::ExtendWordLeft, vk::Left),
        E(C | S, cmd::ExtendWordRight, vk::Right),
        E(C, cmd::GotoTop, vk::Home),
        E(C, cmd::GotoEnd, vk::End),
        E(C, cmd::WordLeft, vk::Left),
        E(C, cmd::WordRight, vk::Right),
        E(S, cmd::ExtendLeft, vk::Left),
        E(S, cmd::ExtendRight, vk::Right),
        E(S, cmd::ExtendUp, vk::Up),
        E(S, cmd::ExtendDown, vk::Down),
        E(S, cmd::ExtendToLineStart, vk::Home),
        E(S, cmd::ExtendToLineEnd, vk::End),
        E(S, cmd::ExtendPageUp, vk::Prior),
        E(S, cmd::ExtendPageDown, vk::Next),
        E(C | Ch, cmd::GotoMatching, 'B'),
        E(0, cmd::Properties),
        E(0, cmd::GotoLineNumber),
        E(0, cmd::HelpLookup, vk::function(1)),
        // Window and Help
        E(N, cmd::Cascade),
        E(N, cmd::Tile),
        E(N, cmd::ArrangeIcons),
        E(N, cmd::Statistics),
        E(N, cmd::Disposition),
        E(N, cmd::About),
        E(N, cmd::Version),
        // Project
        E(N, cmd::ProjectConfiguration),
        E(N, cmd::ProjectCreate),
        E(N, cmd::ProjectOpen),
        E(N, cmd::ProjectClose),
        E(N, cmd::ProjectErase),
        E(N, cmd::ProjectFiles),
        E(N, cmd::ProjectExport),
        E(N, cmd::ProjectImport),
        E(N, cmd::OpenAllFiles),
        E(N, cmd::ProjectOutline),
        // Compiler
        E(N, cmd::Make, vk::function(9)),
        E(N, cmd::ShowResults),
        E(N, cmd::Link),
        E(N, cmd::GenerateMakefile),
        E(N, cmd::RebuildAll),
        E(N, cmd::StartDebugger),
        E(N, cmd::MakeArguments),
        E(N, cmd::Clean),
        E(0, cmd::CompileFile),
        E(C | N, cmd::ExecuteProgram, vk::function(5)),
        // Debugger
        E(N, cmd::Execute, vk::function(5)),
        E(0, cmd::Breakpoint, vk::function(2)),
        E(0, cmd::SearchDefinition, vk::function(8)),
        E(N, cmd::StepIn),
        E(N, cmd::SameLevel),
        E(N, cmd::StepOut),
        E(0, cmd::RunToCursor),
        E(N, cmd::StopDebugging),
        E(N, cmd::Restart),
        E(N, cmd::Break),
        E(N, cmd::EditBreakpoints),
        E(N, cmd::Cpu),
        E(N, cmd::Stack),
        E(N, cmd::Memory),
        E(N, cmd::MachineInstructions),
        E(N, cmd::Watches),
        E(N, cmd::InsertWatch),
        E(N, cmd::DeleteWatch),
        E(N, cmd::EvaluateSymbol),
        E(N, cmd::ProgramInfo),
        // Utils
        E(N, cmd::ExecuteDialog),
        E(N, cmd::Diff),
        E(N, cmd::Profiler),
        E(N, cmd::ApplyPatch),
        E(N, cmd::ObjXref),
        E(0, cmd::FunctionTree),
        E(0, cmd::GenerateHelp),
        E(0, cmd::Strings),
        E(0, cmd::FileMetrics),
        E(0, cmd::FunctionMetrics),
        E(0, cmd::WritePrototypes),
        E(0, cmd::BrowseFunctions),
        E(0, cmd::ShowGlobals),
        E(0, cmd::Locals),
        E(N, cmd::FileRelations),
        E(0, cmd::Audit),
        E(N, cmd::ExecutableStats),
        E(N, cmd::FunctionSizeStats),
        // Versions
        E(N, cmd::CmsGet),
        E(N, cmd::CmsGetAll),
        E(N, cmd::CmsPut),
        E(N, cmd::CmsPutAll),
        E(N, cmd::CmsChangeLocks),
        E(N, cmd::CmsSeeLocks),
        E(N, cmd::CmsDifferences),
        E(0, cmd::CmsFunctionHistory),
        E(N, cmd::CmsRevisions),
        E(N, cmd::CmsSeeLog),
        E(N, cmd::CmsDefaults),
        E(N, cmd::CmsErase),
        E(N, cmd::CmsQuery),
        E(N, cmd::CmsSeeOperations),
        E(N, cmd::CmsSaveRelease),
        E(N, cmd::CmsGetRelease),
        E(N, cmd::CmsShowRelease),
        // Resources
        E(N, cmd::ResourceOpen),
        E(N, cmd::ResourceNew),
        E(N, cmd::ResourceSave),
        E(N, cmd::ResourceSaveAs),
        E(N, cmd::ResourceNewDialog),
        E(N, cmd::ResourceNewMenu),
        E(N, cmd::ResourceNewStringTable),
        E(N, cmd::ResourceNewIcon),
        E(N, cmd::ResourceNewCursor),
        E(N, cmd::ResourceTest),
        E(N, cmd::ResourceProperties),
        E(N, cmd::ResourceClose),
        // Debugger, added later
        E(N, cmd::AttachToProcess),
    };
    return entries;
}

// Only these three flags take part in matching; Character, NoDocument and Customised never do.
constexpr unsigned kModifiers = Control | Alt | Shift;

bool matches(std::uint32_t entry, KeyPress press) {
    // Key 0 marks an entry without a key, so a press with key 0 is rejected even against such
    // entries.
    if (EntryKey(entry) != press.key || press.key == 0)
        return false;
    const unsigned flags = EntryFlags(entry);
    // Only an entry with no flags, or with just Customised, demands that no modifier be held.
    if ((flags & ~Customised) == 0)
        return (press.modifiers & kModifiers) == 0;
    // Held modifiers beyond the required ones are ignored: Control required and Ctrl+Shift held
    // gives 0x01 & 0x05 == 0x01, a match. An entry whose only flags are N or Ch requires none, so
    // E(N, cmd::Make, F9) matches F9 under every modifier combination.
    return (flags & kModifiers & press.modifiers) == (flags & kModifiers);
}

} // namespace

// Copies the shared static vector, so the built-in list itself is never changed.
CommandTable::CommandTable() : entries_(builtInEntries()) {}

// Returns at the first match, so row order decides between overlapping entries. Ctrl+Shift+F
// reaches FindInFiles before Find's Ctrl+F row, which requires only Control and would also match
// it. Ctrl+F5 reaches ExecuteProgram before Execute's F5 row, which requires no modifier.
std::optional<int> CommandTable::commandForKey(KeyPress press) const {
    for (std::uint32_t entry : entries_)
        if (matches(entry, press))
            return EntryCommand(entry);
    return std::nullopt;
}

std::optional<int> CommandTable::commandForMenuChar(char letter) const {
    // Upper-cased so that 'x' and 'X' both find the Alt+X row (Quit). Only the Alt flag is tested;
    // other modifier flags in the entry do not matter.
    const int key = std::toupper(static_cast<unsigned char>(letter));
    for (std::uint32_t entry : entries_)
        if ((EntryFlags(entry) & Alt) && EntryKey(entry) == key)
            return EntryCommand(entry);
    return std::nullopt;
}

// Any entry counts, with or without a key.
bool CommandTable::contains(int command) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](std::uint32_t entry) { return EntryCommand(entry) == command; });
}

// A command with several rows qualifies when any one of them carries NoDocument.
bool CommandTable::allowedWithoutDocument(int command) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](std::uint32_t entry) {
        return EntryCommand(entry) == command && (EntryFlags(entry) & NoDocument);
    });
}

// Returns the whole entry, so KeyText gets the flags too. Undo yields its Ctrl+Z row rather than
// Alt+Back, because that row comes first.
std::optional<std::uint32_t> CommandTable::keyEntry(int command) const {
    for (std::uint32_t entry : entries_)
        if (EntryCommand(entry) == command && EntryKey(entry) != 0)
            return entry;
    return std::nullopt;
}

const CommandTable& DebuggerCommandTable() {
    // Built on first use. Its rows carry no flags, so each matches only the bare function key;
    // Ctrl+F5 while debugging misses here and reaches the main table's ExecuteProgram.
    static const CommandTable table({
        E(0, cmd::Breakpoint, vk::function(2)),
        E(0, cmd::RunToCursor, vk::function(7)),
        E(0, cmd::Execute, vk::function(5)),
        E(0, cmd::StepIn, vk::function(8)),
        E(0, cmd::SameLevel, vk::function(4)),
        E(0, cmd::StepOut, vk::function(9)),
    });
    return table;
}

std::string KeyText(std::uint32_t entry) {
    const unsigned flags = EntryFlags(entry);
    const int key = EntryKey(entry);
    // E(N, cmd::New) has flags but key 0; it gets past this test and ends as the empty string,
    // because KeyNameOf(0) finds no name.
    if (key == 0 && flags == 0)
        return "<nothing>";
    std::string text;
    // Modifiers are always written Shift, Alt, Ctrl, whatever order the entry was built in.
    if (flags & Shift)
        text += "Shift+";
    if (flags & Alt)
        text += "Alt+";
    if (flags & Control)
        text += "Ctrl+";
    // Letter and digit keys are their own characters, with or without the flag.
    if ((flags & Character) || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        // The key byte itself is printed, so the Save row gives "Ctrl+S".
        text += static_cast<char>(key);
    } else if (key >= platform::vk::F1 && key <= platform::vk::F24) {
        // Counted from F1, so F1 gives "F1" and the twelfth key in the range gives "F12".
        text += "F" + std::to_string(key - platform::vk::F1 + 1);
    } else if (const char* name = KeyNameOf(key)) {
        // A key with no name adds nothing, leaving only the modifier prefix.
        text += name;
    }
    return text;
}

std::string MenuItemText(const std::string& text, const std::string& keyText) {
    // Without a tab, find gives npos and substr keeps the whole text. With one, "&Save\tCtrl+S"
    // plus an empty key text becomes "&Save", and plus "Ctrl+S" becomes "&Save\tCtrl+S" again.
    std::string item = text.substr(0, text.find('\t'));
    if (!keyText.empty())
        item += "\t" + keyText;
    return item;
}

} // namespace scrib
