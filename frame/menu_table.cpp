/*
 * Builds the main menu once, as a tree of MenuItem values, on the first call of EditMenu, and
 * keeps it for the rest of the run. The top level holds eleven submenus, from File to Help, and
 * four of them contain a nested submenu. Ordinary items carry their text with '&' before the
 * mnemonic letter, while optional items and the three fill-in slots carry no text. MenuCommandIds
 * walks the same tree to list the command ids it contains.
 */
#include "frame/menu_table.h"

#include "base/commands/command_ids.h"

namespace scrib {

namespace {

using Kind = MenuItem::Kind;

// An ordinary command: the id ties it to the dispatcher and the command table, and the text is
// shown as given. CommandNameOf derives a command's name from such text by dropping only '&' and
// what follows a tab, so "Find in files... (&grep)" is named "Find in files... (grep)". Changing a
// text here therefore changes that name.
MenuItem item(int id, std::string text) {
    return {Kind::Command, id, std::move(text), {}};
}
// Its text stays empty here, yet collectIds lists its id like any other command's, whether or not
// the item is shown at the moment.
MenuItem optional(int id) {
    return {Kind::OptionalCommand, id, {}, {}};
}
// Separators carry id 0 and collectIds skips them, so they add nothing to the id list.
MenuItem separator() {
    return {Kind::Separator, 0, {}, {}};
}
// A placeholder for items added when the menu opens. It has id 0 and no text, and collectIds skips
// it, so the recently closed files, the windows and the utilities add no ids.
MenuItem slot(Kind kind) {
    return {kind, 0, {}, {}};
}
// A submenu's own id is 0 and only its children count; collectIds descends into them.
MenuItem submenu(std::string text, std::vector<MenuItem> items) {
    return {Kind::Submenu, 0, std::move(text), std::move(items)};
}

// The order of this list sets the order of the menu bar, of each menu and of the result of
// MenuCommandIds. The slots sit at fixed places: the recently closed files just before Quit, the
// utilities at the end of Utils, and the window list at the end of Window. The two optional
// commands are CompileFile after Make and ExecuteProgram at the end of Compiler.
std::vector<MenuItem> buildEditMenu() {
    // Braced initialisers build every MenuItem in place, and nested vectors make the submenus. No
    // item nests deeper than a submenu inside a menu of the bar.
    return {
        submenu("&File",
                {item(cmd::New, "&New"), item(cmd::Open, "&Open..."),
                 item(cmd::OpenBinary, "Open &binary..."), item(cmd::InsertFile, "&Insert a file"),
                 separator(), item(cmd::Save, "&Save"), item(cmd::SaveAs, "Save &as..."),
                 item(cmd::SaveAll, "Save a&ll"), item(cmd::Reload, "&Reload"),
                 item(cmd::Close, "Close"), separator(), item(cmd::Print, "&Print..."), separator(),
                 slot(Kind::RecentlyClosedFiles), item(cmd::Quit, "&Quit")}),
        submenu("&Edit", {item(cmd::Undo, "&Undo"),
                          separator(),
                          item(cmd::Cut, "Cu&t"),
                          item(cmd::Copy, "&Copy"),
                          item(cmd::Paste, "&Paste"),
                          item(cmd::CopyFunction, "Cop&y function..."),
                          item(cmd::CopyToFile, "Copy to &File"),
                          separator(),
                          item(cmd::MarkBlock, "&Mark block"),
                          item(cmd::SpacesToTabs, "Spaces->tabs"),
                          item(cmd::TabsToSpaces, "Tabs->Spaces"),
                          item(cmd::Recenter, "&Recenter"),
                          item(cmd::Level, "&Level"),
                          separator(),
                          submenu("&Description", {item(cmd::FunctionDescription, "&Function..."),
                                                   item(cmd::FileDescription, "F&ile...")}),
                          item(cmd::ShowChanges, "&Show changes..."),
                          item(cmd::Reformat, "&Reformat..."),
                          separator(),
                          item(cmd::CustomizeKeyboard, "Customize the &keyboard..."),
                          item(cmd::KeyboardTemplates, "Keyboard te&mplates...")}),
        submenu(
            "&Search",
            {item(cmd::Find, "&Find..."), item(cmd::FindNext, "Find &Next"),
             item(cmd::FindPrevious, "Find &Previous"), item(cmd::Replace, "&Replace ..."),
             item(cmd::FindInFiles, "Find in files... (&grep)"), separator(),
             submenu("&Goto", {item(cmd::GotoTop, "Top"), item(cmd::GotoEnd, "End"),
                               item(cmd::GotoLine, "Line"), separator(),
                               item(cmd::FunctionsList, "F&unctions list..."),
                               item(cmd::PreviousFunction, "Previous function"),
                               item(cmd::NextFunction, "Next function")}),
             submenu("&Bookmarks", {item(cmd::BookmarkSet, "Set"), item(cmd::BookmarkGoto, "Goto"),
                                    item(cmd::BookmarkGotoNext, "Goto next"),
                                    item(cmd::BookmarkDelete, "Delete")}),
             separator(), item(cmd::SearchDefinition, "Search &definition"),
             item(cmd::StructuresList, "S&tructures list..."),
             item(cmd::SearchFunction, "Search a function..."),
             item(cmd::SymbolUsage, "&Symbol usage"), separator(), item(cmd::IdLine, "ID..."),
             item(cmd::IdentifyFile, "Identify file...")}),
        submenu("&Project",
                {item(cmd::ProjectConfiguration, "&Configuration"), separator(),
                 item(cmd::ProjectCreate, "&Create..."), item(cmd::ProjectOpen, "Open..."),
                 item(cmd::ProjectClose, "Close..."), item(cmd::ProjectErase, "Erase..."),
                 separator(), item(cmd::ProjectFiles, "Add/Delete files..."),
                 item(cmd::ProjectExport, "Export..."), item(cmd::ProjectImport, "Import..."),
                 item(cmd::OpenAllFiles, "Open all files"), item(cmd::ProjectOutline, "Outline")}),
        submenu("&Compiler",
                {item(cmd::Make, "&Make"), optional(cmd::CompileFile),
                 item(cmd::ShowResults, "&Show results..."), separator(), item(cmd::Link, "&Link"),
                 item(cmd::GenerateMakefile, "&Generate Makefile"),
                 item(cmd::RebuildAll, "Re&build all"),
                 item(cmd::MakeArguments, "Make &arguments..."), item(cmd::Clean, "C&lean"),
                 separator(), item(cmd::StartDebugger, "&Debug"), optional(cmd::ExecuteProgram)}),
        submenu("&Debug", {item(cmd::Execute, "Execute"),
                           item(cmd::StepIn, "Step in"),
                           item(cmd::SameLevel, "Same Level"),
                           item(cmd::StepOut, "Step out"),
                           item(cmd::RunToCursor, "Run to cursor"),
                           item(cmd::Break, "Break"),
                           item(cmd::Restart, "Restart"),
                           item(cmd::StopDebugging, "Stop debugging"),
                           item(cmd::AttachToProcess, "Attach to process..."),
                           separator(),
                           item(cmd::Breakpoint, "Breakpoint"),
                           item(cmd::EditBreakpoints, "Edit breakpoints"),
                           separator(),
                           item(cmd::Cpu, "CPU"),
                           item(cmd::Stack, "Stack"),
                           item(cmd::Memory, "Memory"),
                           item(cmd::MachineInstructions, "Machine instructions"),
                           item(cmd::Watches, "Watchs"),
                           item(cmd::InsertWatch, "Insert watch..."),
                           item(cmd::DeleteWatch, "Delete watch"),
                           item(cmd::EvaluateSymbol, "Evaluate symbol"),
                           separator(),
                           item(cmd::ProgramInfo, "Info...")}),
        submenu("&Versions", {item(cmd::CmsGet, "&Get..."),
                              item(cmd::CmsGetAll, "Get &all..."),
                              item(cmd::CmsPut, "&Put..."),
                              item(cmd::CmsPutAll, "Put all..."),
                              separator(),
                              item(cmd::CmsChangeLocks, "Change locks..."),
                              item(cmd::CmsSeeLocks, "&See locks..."),
                              item(cmd::CmsDifferences, "&Differences..."),
                              item(cmd::CmsFunctionHistory, "Function history..."),
                              item(cmd::CmsRevisions, "Revi&sions..."),
                              item(cmd::CmsSeeLog, "See &log..."),
                              item(cmd::CmsDefaults, "&Defaults..."),
                              item(cmd::CmsErase, "Erase..."),
                              separator(),
                              item(cmd::CmsQuery, "Query..."),
                              item(cmd::CmsSeeOperations, "See operations..."),
                              separator(),
                              item(cmd::CmsSaveRelease, "Save release..."),
                              item(cmd::CmsGetRelease, "Get release..."),
                              item(cmd::CmsShowRelease, "Show release...")}),
        submenu("&Utils",
                {item(cmd::ExecuteDialog, "&Execute..."), item(cmd::Diff, "&Diff..."),
                 item(cmd::ApplyPatch, "Apply patch"), item(cmd::Profiler, "&Profiler"),
                 submenu("&Analysis",
                         {item(cmd::ObjXref, "Obj Xref"), item(cmd::FunctionTree, "Function Tree"),
                          item(cmd::BrowseFunctions, "Browse fn defs"),
                          item(cmd::ShowGlobals, "Show globals"), item(cmd::Locals, "Locals"),
                          item(cmd::FileRelations, "File relations"), separator(),
                          item(cmd::FileMetrics, "File metrics"),
                          item(cmd::FunctionMetrics, "Function metrics"), item(cmd::Audit, "Audit"),
                          separator(), item(cmd::WritePrototypes, "Write prototypes"),
                          item(cmd::Strings, "Strings..."),
                          item(cmd::GenerateHelp, "Generate .&HLP...")}),
                 separator(), item(cmd::ExecutableStats, "Executable stats"),
                 item(cmd::FunctionSizeStats, "Function size stats"), slot(Kind::Utilities)}),
        submenu(
            "&Resources",
            {item(cmd::ResourceOpen, "&Open..."), item(cmd::ResourceNew, "&New"),
             item(cmd::ResourceSave, "&Save"), item(cmd::ResourceSaveAs, "Save &as..."),
             item(cmd::ResourceClose, "&Close"), separator(),
             item(cmd::ResourceNewDialog, "New &dialog"), item(cmd::ResourceNewMenu, "New &menu"),
             item(cmd::ResourceNewStringTable, "New s&tring table"),
             item(cmd::ResourceNewIcon, "New &icon"), item(cmd::ResourceNewCursor, "New c&ursor"),
             separator(), item(cmd::ResourceTest, "&Test"),
             item(cmd::ResourceProperties, "&Properties..."), item(cmd::ResourceGrid, "&Grid")}),
        submenu("&Window",
                {item(cmd::Cascade, "&Cascade"), item(cmd::Tile, "&Tile"),
                 item(cmd::ArrangeIcons, "&Arrange icons"), item(cmd::CloseAll, "Close a&ll"),
                 separator(), item(cmd::Statistics, "Statistics"),
                 item(cmd::Disposition, "&Disposition..."), slot(Kind::WindowList)}),
        submenu("&Help", {item(cmd::HelpIndex, "&Index"), separator(),
                          item(cmd::Version, "&Version"), item(cmd::About, "&About")}),
    };
}

// Appends ids in depth-first pre-order: a submenu's ids go in where the submenu stands, before the
// items that follow it. For Edit this gives Undo, Cut, Copy, and so on to Level, then
// FunctionDescription and FileDescription, then ShowChanges. Nothing removes duplicates, so an id
// listed twice would appear twice.
void collectIds(const std::vector<MenuItem>& items, std::vector<int>& ids) {
    // Items are visited in table order, so separators and slots between commands leave the result
    // unchanged.
    for (const MenuItem& entry : items) {
        // The recursion follows the menu nesting: the top call, one call per menu, and one more
        // for a nested submenu such as Description, so three calls deep at most.
        if (entry.kind == Kind::Submenu)
            collectIds(entry.items, ids);
        else if (entry.kind == Kind::Command || entry.kind == Kind::OptionalCommand)
            ids.push_back(entry.id);
    }
}

} // namespace

// The function-local static is built on the first call, and C++ guarantees a single initialisation
// even when threads race. The returned reference stays valid for the rest of the program.
const std::vector<MenuItem>& EditMenu() {
    static const std::vector<MenuItem> menu = buildEditMenu();
    return menu;
}

// Builds a new vector on each call instead of caching one. Its order is the menu order, as traced
// through collectIds.
std::vector<int> MenuCommandIds() {
    std::vector<int> ids;
    collectIds(EditMenu(), ids);
    return ids;
}

} // namespace scrib
