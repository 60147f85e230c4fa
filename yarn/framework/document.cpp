/*
 * Implements a document's path, title and modified flag, its loading and saving through
 * serializeLoad and serializeStore, and the Save, Save As and Close commands. Changes to the title
 * or flag refresh the title of every frame showing one of its views. Failures are shown to the
 * user and reported as false. The modified flag is cleared only after a successful new, open or
 * save.
 */
#include "yarn/framework/document.h"

#include "yarn/framework/app.h"
#include "yarn/framework/child_frame.h"
#include "yarn/framework/command_ids.h"
#include "yarn/framework/doc_template.h"
#include "yarn/framework/file_bytes.h"
#include "yarn/framework/messages.h"
#include "yarn/framework/view.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace yarn::fw {

Document::~Document() {
    // Iterates over a copy, so detaching views cannot disturb a loop over views_.
    for (View* view : std::vector<View*>(views_))
        view->detach();
}

void Document::setPathName(const std::string& path) {
    pathName_ = path;
    // The title becomes the file name: "/work/demo.prj" gives "demo.prj".
    setTitle(std::filesystem::path(path).filename().string());
}

void Document::setTitle(const std::string& title) {
    title_ = title;
    updateFrameTitles();
}

void Document::setModifiedFlag(bool modified) {
    if (modified_ == modified)
        return;
    modified_ = modified;
    updateFrameTitles();
}

void Document::updateFrameTitles() {
    for (View* view : views_)
        if (ChildFrame* frame = FrameOf(*view))
            frame->updateTitle();
}

bool Document::onNewDocument() {
    pathName_.clear();
    setModifiedFlag(false);
    return true;
}

// ENOENT becomes "not found", and EACCES, EPERM and EROFS become "access denied". Any other value
// gives a read or write error, chosen by `writing`.
std::string FileErrorText(int errorNumber, const std::string& path, bool writing) {
    switch (errorNumber) {
    case ENOENT:
        return Format(Msg::FileNotFound, path);
    case EACCES:
    case EPERM:
    case EROFS:
        return Format(Msg::FileAccessDenied, path);
    default:
        return Format(writing ? Msg::FileWriteError : Msg::FileReadError, path);
    }
}

bool Document::onOpenDocument(const std::string& path) {
    FileError error;
    std::optional<std::string> bytes = ReadFileBytes(path, error);
    if (!bytes) {
        ShowError(FileErrorText(error.code, path, false));
        return false;
    }
    if (!serializeLoad(std::move(*bytes))) {
        ShowError(Text(Msg::FailedToOpenDocument));
        return false;
    }
    setModifiedFlag(false);
    return true;
}

bool Document::onSaveDocument(const std::string& path) {
    FileError error;
    if (!ReplaceFileBytes(path, serializeStore(), error)) {
        ShowError(FileErrorText(error.code, path, true));
        return false;
    }
    setModifiedFlag(false);
    return true;
}

bool Document::saveModified() {
    if (!isModified())
        return true;
    // Yes saves, asking for a path if there is none, and returns whether that worked. No lets the
    // caller go on with the changes unsaved. Cancel, or any other answer, stops the caller.
    switch (AskYesNoCancel(Format(Msg::SaveChangesQuestion, title_))) {
    case platform::Answer::Yes:
        return doSave(false);
    case platform::Answer::No:
        return true;
    case platform::Answer::Cancel:
        break;
    }
    return false;
}

bool Document::doSave(bool askForPath) {
    std::string path = pathName_;
    // Save As, or a document never saved, asks for a path. The dialog starts in the current file's
    // folder with the title as the name, and cancelling it saves nothing.
    if (askForPath || path.empty()) {
        platform::FileDialogRequest request;
        request.title = Text(Msg::SaveAsTitle);
        request.filter = TheApp().fileFilter();
        request.initialName = title_;
        if (!pathName_.empty())
            request.directory = std::filesystem::path(pathName_).parent_path().string();
        const std::optional<std::string> chosen = platform::ui().saveFile(request);
        if (!chosen)
            return false;
        path = *chosen;
    }
    if (!onSaveDocument(path))
        return false;
    setPathName(path);
    TheApp().recentFiles().add(path);
    return true;
}

void Document::closeDocument() {
    // Closing frames detaches their views, so the loop walks a copy of views_. The user is not
    // asked again because the Close command has already called saveModified.
    for (View* view : std::vector<View*>(views_))
        if (ChildFrame* frame = FrameOf(*view))
            frame->closeWithoutAsking();
}

void Document::addView(View& view) {
    views_.push_back(&view);
}

void Document::removeView(View& view) {
    std::erase(views_, &view);
}

bool Document::onCommand(int id) {
    switch (id) {
    case ID_FILE_SAVE:
        doSave(false);
        return true;
    case ID_FILE_SAVE_AS:
        doSave(true);
        return true;
    case ID_FILE_CLOSE:
        if (saveModified())
            closeDocument();
        return true;
    default:
        return false;
    }
}

bool Document::onUpdateCommand(int id, CommandState& state) {
    state = {};
    return id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS || id == ID_FILE_CLOSE;
}

} // namespace yarn::fw
