/*
 * Autosave writes periodic copies of modified documents into one directory, records the paths this
 * run wrote, and removes them on stop or when a document's copy is dropped. start() must run
 * first: it checks the directory, offers to restore copies left from an earlier run, and only then
 * starts the timer. The Autosaved flag keeps a document from being written again until deleteCopy
 * clears it.
 */
#include "frame/autosave/autosave.h"

#include "base/messages.h"
#include "base/report.h"
#include "editor/text/document_load.h"
#include "frame/autosave/autosave_copy.h"
#include "frame/frame_messages.h"
#include "frame/ide.h"
#include "platform/ui_services.h"
#include "project/project.h"
#include "project/settings/settings.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace scrib {

namespace {

// The environment can set the period in milliseconds: "500" gives 500, while "abc", "0" or "-5"
// fall back to kPeriodMs.
int periodMs() {
    if (const char* text = std::getenv("SCRIB_AUTOSAVE_MS")) {
        const int period = std::atoi(text);
        if (period > 0)
            return period;
    }
    return Autosave::kPeriodMs;
}

} // namespace

Autosave::Autosave(Ide& ide) : ide_(ide), directory_(AutosaveDirectory()) {
    connect(&timer_, &QTimer::timeout, this, &Autosave::tick);
}

void Autosave::start() {
    // An unusable directory turns the autosave setting off and skips both restore and the timer.
    if (!directoryUsable()) {
        ideState().settings.editorFlags &= ~EditorFlags::AutoSave;
        return;
    }
    restore();
    timer_.start(periodMs());
}

void Autosave::stop() {
    timer_.stop();
    std::error_code error;
    // Only copies this run wrote are removed; failures are ignored through the error code.
    for (const std::string& path : written_)
        fs::remove(path, error);
    written_.clear();
}

// Made when missing; a file written into it shows that copies can be written.
bool Autosave::directoryUsable() {
    std::error_code error;
    // A failure here is ignored; the probe write below decides whether the directory is usable.
    fs::create_directories(directory_, error);
    // The leading dot makes restore skip the probe, and the process id gives each process its own
    // probe name.
    const std::string probe = directory_ + "/.probe." + std::to_string(::getpid());
    bool written = false;
    {
        std::ofstream out(probe, std::ios::binary);
        out << std::string(256, ' ');
        written = out.good();
    }
    fs::remove(probe, error);
    if (!written)
        ReportError(MessageFormat(Msg::AutosaveDirectoryUnwritable, directory_));
    return written;
}

std::string Autosave::copyPath(const Document& document) const {
    return directory_ + "/" + AutosaveCopyName(document.name);
}

void Autosave::tick() {
    int count = 0;
    const std::time_t now = std::time(nullptr);
    for (Document* document = ide_.editor().documents; document; document = document->next) {
        // Unmodified documents, internal buffers and documents already copied are skipped, so each
        // edit session writes a copy once.
        if (!document->has(Document::Modified) || document->has(Document::InternalBuffer) ||
            document->has(Document::Autosaved))
            continue;
        const std::string path = copyPath(*document);
        if (!WriteAutosaveCopy(*document, path, now)) {
            ReportError(MessageFormat(Msg::AutosaveFailed, path));
            // The first failure stops this tick; the documents left unwritten are tried again on
            // the next one.
            break;
        }
        written_.insert(path);
        document->set(Document::Autosaved);
        ++count;
    }
    if (count > 0)
        ide_.printOutput(MessageFormat(Msg::FilesAutosaved, count));
}

void Autosave::deleteCopy(Document& document) {
    const std::string path = copyPath(document);
    // Only a copy this run wrote is deleted, but the flag is cleared in any case, so the next tick
    // writes the document again.
    if (written_.erase(path) > 0) {
        std::error_code error;
        fs::remove(path, error);
    }
    document.clear(Document::Autosaved);
}

void Autosave::restore() {
    std::vector<AutosavedCopy> copies;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory_, error)) {
        // Dot files, such as the probe, are not copies.
        if (!entry.is_regular_file(error) || entry.path().filename().string().starts_with('.'))
            continue;
        const std::optional<AutosavedCopy> copy = ReadAutosaveHeader(entry.path().string());
        if (!copy) {
            ReportError(MessageFormat(Msg::AutosaveUnreadable, entry.path().string()));
            // One unreadable header stops the whole restore before any question is asked, and
            // every copy stays where it is.
            return;
        }
        copies.push_back(*copy);
    }
    if (copies.empty())
        return;
    std::ranges::sort(copies, {}, &AutosavedCopy::documentName);
    std::string names;
    for (const AutosavedCopy& copy : copies)
        names += "\n" + copy.documentName + "  " + copy.date;
    if (!platform::ui().askYesNo(MessageText(Msg::AutosaveTitle),
                                 std::string(MessageText(Msg::AutosaveRestoreQuestion)) + names)) {
        // Declining the restore asks next whether to erase; declining that as well keeps the
        // copies for the next start.
        if (platform::ui().askYesNo(MessageText(Msg::AutosaveTitle),
                                    MessageText(Msg::AutosaveEraseQuestion)))
            for (const AutosavedCopy& copy : copies)
                fs::remove(copy.path, error);
        return;
    }
    int restored = 0;
    for (const AutosavedCopy& copy : copies) {
        if (!ide_.openFileWindow(copy.documentName))
            continue;
        if (!RestoreCopyIntoActiveDocument(ide_.editor(), copy.path))
            continue; // the copy stays for the next start
        if (EditorWindow* window = ide_.activeEditorWindow())
            window->repaintAll();
        // This relies on openFileWindow having made the opened document active.
        ide_.documentStateChanged(*ide_.editor().activeDocument());
        // A restored copy is deleted at once and never enters written_.
        fs::remove(copy.path, error);
        ++restored;
    }
    if (restored > 0)
        platform::ui().showMessage(MessageText(Msg::AutosaveTitle),
                                   MessageText(Msg::AutosavedFilesRestored));
}

} // namespace scrib
