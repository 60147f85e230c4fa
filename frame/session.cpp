/*
 * Moves the saved IDE state into and out of the running windows. ApplySettings copies the stored
 * keys, languages, editor options, colours, fonts and working directory into the editor, the
 * dispatcher and the output window. PlaceFrame places the main frame. RestoreSession reopens the
 * windows listed in the session, and SaveSession writes them back before calling SaveSettings. The
 * session lists live in the open project when there is one and otherwise in the settings; each
 * entry holds global coordinates, with a negated left for minimised and a negated right for
 * maximised.
 */
#include "frame/session.h"

#include "base/commands/command_ids.h"
#include "base/report.h"
#include "editor/language/language_records.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/view/view_geometry.h"
#include "editor/window/search_commands.h"
#include "frame/frame_messages.h"
#include "frame/ide.h"
#include "frame/output/output_window.h"
#include "frame/ui/editor_sub_window.h"
#include "frame/ui/main_frame.h"
#include "frame/ui/menu_bar.h"
#include "platform/ui_services.h"
#include "project/settings/accelerators.h"
#include "project/settings/settings.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <filesystem>

namespace scrib {

namespace {

namespace fs = std::filesystem;

bool insideDirectory(const std::string& name, const std::string& directory) {
    // The character after the prefix must be a slash, so "/src/app/x.c" is inside "/src/app" but
    // "/src/apple.c" is not. An empty directory matches nothing.
    return !directory.empty() && name.size() > directory.size() && name.starts_with(directory) &&
           name[directory.size()] == '/';
}

bool isUntitled(const std::string& name) {
    return fs::path(name).filename() == "untitled";
}

bool readable(const std::string& name) {
    std::error_code error;
    return fs::is_regular_file(name, error);
}

std::vector<OpenFileEntry>& sessionEntries() {
    IdeState& state = ideState();
    // Returns a reference, so RestoreSession and SaveSession read and write the project's list
    // when a project is open, and the settings' list otherwise.
    return state.project.isOpen() ? state.project.openFiles : state.settings.openFiles;
}

std::string& sessionCurrentFile() {
    IdeState& state = ideState();
    return state.project.isOpen() ? state.project.currentFile : state.settings.currentFile;
}

LanguageRecord recordOf(const StoredLanguage& stored) {
    // An empty stored icon becomes no icon, and the stored flags are narrowed to 16 bits.
    return {stored.name,
            stored.code,
            stored.extensions,
            stored.startFunction,
            stored.endFunction,
            stored.commentChars,
            stored.stringChars,
            stored.icon.empty() ? std::nullopt : std::optional(stored.icon),
            static_cast<std::uint16_t>(stored.flags),
            stored.keywords};
}

} // namespace

void ApplySettings(Ide& ide) {
    const IdeSettings& settings = ideState().settings;
    Editor& editor = ide.editor();
    // The user's keys and languages, kept in the settings, before anything runs.
    for (const StoredAccelerator& stored : settings.accelerators)
        ApplyStoredAccelerator(ide.dispatcher().table().entries(), stored);
    // The menus' key texts are refreshed after the stored accelerators are applied, so they show
    // the user's keys.
    ide.frame().menus()->refreshKeyTexts();
    for (const StoredLanguage& stored : settings.languages)
        MergeLanguage(editor.languages, recordOf(stored));
    editor.templates = settings.macros;
    editor.options.tabSize = NormalizeTabSize(settings.tabSize);
    editor.options.editorFlags = static_cast<std::uint32_t>(settings.editorFlags);
    EditorLook& look = ide.editorLook();
    look.colours.text = static_cast<std::uint32_t>(settings.textColor);
    look.colours.background = static_cast<std::uint32_t>(settings.backgroundColor);
    look.colours.comment = static_cast<std::uint32_t>(settings.commentColor);
    look.colours.keyword = static_cast<std::uint32_t>(settings.keywordColor);
    look.subScroll = std::max(1, settings.subScroll);
    ide.search().state().flags = static_cast<std::uint16_t>(settings.findFlags);
    look.setFont(EditorFont(settings.fontName, settings.fontHeight, settings.fontStyle));
    OutputWindow& output = *ide.frame().outputWindow();
    output.setExpandedHeight(settings.outputWndHeight);
    output.setListColours(EditorLook::colour(look.colours.text),
                          EditorLook::colour(look.colours.background));
    if (settings.editorFlags & EditorFlags::SmallOutputFont) {
        QFont small = output.listFont();
        // The small font is 2 points below the list's current size but never under 6, so 9 becomes
        // 7 and 7 becomes 6.
        small.setPointSize(std::max(6, small.pointSize() - 2));
        output.setListFont(small);
    } else {
        output.setListFont(look.font);
    }

    if (!settings.currentDir.empty()) {
        std::error_code error;
        // The working directory is changed only when it exists. Errors from the change itself are
        // ignored, and a missing directory is reported.
        if (fs::is_directory(settings.currentDir, error))
            fs::current_path(settings.currentDir, error);
        else
            ReportError(MessageFormat(Msg::DirectoryMissing, settings.currentDir));
    }
}

void PlaceFrame(Ide& ide) {
    const IdeSettings& settings = ideState().settings;
    MainFrame& frame = ide.frame();
    // A saved placement needs an X other than kUseDefault and a positive width and height. A
    // second instance always starts at 1000 by 720 and ignores both the project placement and the
    // maximised state.
    const bool saved =
        settings.frameX != IdeSettings::kUseDefault && settings.frameCX > 0 && settings.frameCY > 0;
    if (saved && !ide.secondInstance())
        frame.setGeometry(settings.frameX, settings.frameY, settings.frameCX, settings.frameCY);
    else
        frame.resize(1000, 720);
    const FramePlacement& projectFrame = ideState().project.frame;
    // An open project's own placement overrides the settings, unless the frame is to be maximised
    // or the project's width is 0 or less.
    if (ideState().project.isOpen() && !settings.frameZoomed && projectFrame.width > 0 &&
        !ide.secondInstance())
        frame.setGeometry(projectFrame.left, projectFrame.top, projectFrame.width,
                          projectFrame.height);
    if (settings.frameZoomed && !ide.secondInstance())
        frame.setWindowState(frame.windowState() | Qt::WindowMaximized);
}

void RestoreSession(Ide& ide) {
    const std::vector<OpenFileEntry> entries = sessionEntries();
    QMdiArea& area = *ide.frame().mdiArea();
    std::vector<std::string> lost;
    QMdiSubWindow* maximised = nullptr;
    // Entries are opened from last to first, matching SaveSession's topmost-first order.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // Files inside the missing directory, or not readable as regular files, are skipped. All
        // except untitled ones are listed afterwards in one message.
        if (insideDirectory(entry->path, ide.missingDirectory()) || !readable(entry->path)) {
            if (!isUntitled(entry->path))
                lost.push_back(entry->path);
            continue;
        }
        EditorWindow* window = ide.openFileWindow(entry->path);
        QMdiSubWindow* sub = window ? ide.subWindowOf(*window) : nullptr;
        if (!sub)
            continue;
        // std::abs removes the minimised and maximised sign marks before the global corners are
        // mapped into the viewport. showNormal comes first so the geometry is applied to the
        // restored window.
        const QPoint topLeft =
            area.viewport()->mapFromGlobal(QPoint(std::abs(entry->left), entry->top));
        const QPoint bottomRight =
            area.viewport()->mapFromGlobal(QPoint(std::abs(entry->right), entry->bottom));
        sub->showNormal();
        sub->setGeometry(QRect(topLeft, bottomRight));
        Editor& editor = ide.editor();
        GotoLine(editor, std::max(1, entry->caretLine));
        window->view().repaint |= kRepaintAll;
        window->refresh();
        if (entry->left < 0)
            sub->showMinimized();
        else if (entry->right < 0)
            maximised = sub;
    }
    for (QMdiSubWindow* sub : area.subWindowList())
        if (sub->isMinimized()) {
            ide.dispatcher().dispatch(cmd::ArrangeIcons);
            break;
        }
    if (maximised)
        maximised->showMaximized();
    const std::string current = sessionCurrentFile();
    for (EditorWindow* window : ide.editorWindows())
        if (window->view().document->name == current)
            ide.activate(*window);
    if (!lost.empty()) {
        std::string text(MessageText(Msg::LoadErrorText));
        for (const std::string& name : lost)
            text += "\n" + name;
        platform::ui().showMessage(MessageText(Msg::LoadErrorTitle), text);
    }
}

void SaveSession(Ide& ide) {
    IdeState& state = ideState();
    IdeSettings& settings = state.settings;
    MainFrame& frame = ide.frame();
    const QRect placement =
        frame.normalGeometry().isValid() ? frame.normalGeometry() : frame.geometry();
    settings.frameX = placement.x();
    settings.frameY = placement.y();
    settings.frameCX = placement.width();
    settings.frameCY = placement.height();
    settings.frameZoomed = frame.isMaximized();
    settings.outputWndHeight = frame.outputWindow()->expandedHeight();
    settings.tabSize = ide.editor().options.tabSize;
    settings.findFlags = ide.search().state().flags;
    settings.accelerators = CustomisedAccelerators(ide.dispatcher().table().entries());
    std::error_code error;
    // On failure current_path returns an empty path, so currentDir is stored empty and
    // ApplySettings then leaves the directory alone.
    settings.currentDir = fs::current_path(error).string();

    std::vector<OpenFileEntry> entries;
    QMdiArea& area = *frame.mdiArea();
    const auto stacking = area.subWindowList(QMdiArea::StackingOrder);
    // Topmost first: the session reopens from the last entry, so the topmost comes last.
    for (auto sub = stacking.rbegin(); sub != stacking.rend(); ++sub) {
        auto* editorSub = qobject_cast<EditorSubWindow*>(*sub);
        if (!editorSub)
            continue;
        const Document& document = *editorSub->editorWindow()->view().document;
        if (document.has(Document::InternalBuffer))
            continue;
        // Each window's normal placement is mapped to global coordinates and given the sign marks
        // RestoreSession reads. Sub-windows that are not EditorSubWindow, and internal buffers,
        // are not saved.
        const QRect normal = editorSub->normalPlacement().isValid() ? editorSub->normalPlacement()
                                                                    : editorSub->geometry();
        const QPoint topLeft = area.viewport()->mapToGlobal(normal.topLeft());
        const QPoint bottomRight = area.viewport()->mapToGlobal(normal.bottomRight());
        OpenFileEntry entry;
        entry.path = document.name;
        entry.caretLine = const_cast<Document&>(document).lineNumberOf(
            editorSub->editorWindow()->view().caretLine);
        entry.left = editorSub->isMinimized() ? -topLeft.x() : topLeft.x();
        entry.top = topLeft.y();
        entry.right = editorSub->isMaximized() ? -bottomRight.x() : bottomRight.x();
        entry.bottom = bottomRight.y();
        entries.push_back(entry);
    }
    sessionEntries() = entries;
    const Document* active = ide.editor().activeDocument();
    // The current file is empty when no document or no editor window is active.
    sessionCurrentFile() = active && ide.activeEditorWindow() ? active->name : std::string();
    if (state.project.isOpen())
        state.project.projectPath = settings.currentDir;
    // Settings are written last, after the session lists are updated and, with a project open, its
    // projectPath.
    SaveSettings();
}

} // namespace scrib
