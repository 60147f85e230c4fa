/*
 * Keeps the find-in-files state between searches and runs a search for display. GrepState starts
 * from the saved flag word and the process's current directory. accept checks a dialog request,
 * normalises its directory, moves the pattern and the directory to the front of their histories
 * and writes the flags back to the settings. RunGrep calls FindInFiles, reports a bad pattern or
 * an empty result in the error box, and otherwise gives ShowHits one entry per hit, then one note
 * per unreadable path, with places only for the hits.
 */
#include "analysis/grep/grep_command.h"

#include "analysis/analysis_messages.h"
#include "analysis/hit_list.h"
#include "base/report.h"
#include "project/settings/settings.h"

#include <algorithm>
#include <filesystem>

namespace scrib {

namespace {

// Each history keeps at most this many entries; the oldest falls off the end.
constexpr std::size_t kHistory = 16;

// An earlier copy of the entry is erased first, so each entry appears once: history [b, a] given a
// becomes [a, b], not [a, b, a].
void remember(std::vector<std::string>& history, const std::string& entry) {
    std::erase(history, entry);
    history.insert(history.begin(), entry);
    if (history.size() > kHistory)
        history.pop_back();
}

std::string currentDirectory() {
    // The error_code overload returns an empty path instead of throwing, so a failure gives an
    // empty string here.
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

} // namespace

GrepState::GrepState() {
    options.flags = ideState().settings.grepFlags;
    options.directory = currentDirectory();
}

std::optional<std::string> GrepState::accept(GrepOptions request) {
    // A mask of nothing but blanks and tabs is refused like an empty one.
    if (request.mask.find_first_not_of(" \t") == std::string::npos)
        return std::string(MessageText(Msg::GrepNoFiles));
    if (request.pattern.empty())
        return std::string(MessageText(Msg::GrepEmptyPattern));
    std::string& directory = request.directory;
    // Trailing slashes go but a lone "/" stays: "/src//" becomes "/src".
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    if (directory.empty())
        directory = currentDirectory();
    std::error_code error;
    // Checked before the path is made absolute, so the message names the directory as it was typed
    // (less its trailing slashes).
    if (!std::filesystem::is_directory(directory, error))
        return MessageFormat(Msg::GrepNoDirectory, directory);
    // Normalising folds "." and ".." so a history holds one spelling of a directory; it can leave
    // a trailing '/' (as from "/src/."), which goes again below unless it is the root.
    directory = std::filesystem::absolute(directory, error).lexically_normal().string();
    if (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    // Histories, options and the setting change only after every check has passed; a refused
    // request leaves them all as they were.
    remember(patterns, request.pattern);
    remember(directories, directory);
    options = std::move(request);
    ideState().settings.grepFlags = options.flags;
    return std::nullopt;
}

int GrepFlags(bool regularExpression, bool ignoreCase, bool wholeWords, bool multiple,
              bool subdirectories) {
    // With all five boxes set, Multiple clears what ignoring case and whole words left: 0x40 |
    // 0x08 | 0x100 gives 0x148.
    int flags = 0;
    if (regularExpression)
        flags |= grep_flags::RegularExpression;
    if (!ignoreCase)
        flags |= grep_flags::CaseSensitive;
    if (wholeWords)
        flags |= grep_flags::WholeWords;
    if (subdirectories)
        flags |= grep_flags::Subdirectories;
    if (multiple) {
        flags |= grep_flags::Multiple;
        flags &= ~(grep_flags::CaseSensitive | grep_flags::WholeWords);
    }
    return flags;
}

std::size_t RunGrep(const GrepOptions& options) {
    const GrepResult result = FindInFiles(options);
    if (!result.patternError.empty()) {
        ReportError(MessageFormat(Msg::GrepBadPattern, result.patternError));
        return 0;
    }
    // Nothing is shown only when there are neither hits nor unreadable paths; unreadable paths
    // alone still fill the list, and the not-found message follows it below.
    if (result.hits.empty() && result.unreadable.empty()) {
        ReportError(MessageFormat(Msg::GrepNotFound, options.pattern));
        return 0;
    }
    const std::string current = currentDirectory();
    std::vector<std::string> entries;
    std::vector<HitPlace> places;
    // Entries and places grow together, so entry i matches place i; the unreadable notes come
    // after and have no place.
    for (const GrepHit& hit : result.hits) {
        entries.push_back(GrepHitEntry(hit, current));
        places.push_back({hit.file, hit.line});
    }
    for (const std::string& unreadable : result.unreadable)
        entries.push_back(MessageFormat(Msg::GrepUnreadable, unreadable));
    // The heading shows the mask FindInFiles uses when the mask is empty.
    const std::string mask = options.mask.empty() ? "*.c *.h" : options.mask;
    ShowHits(MessageFormat(Msg::GrepHeading, options.pattern, mask,
                           static_cast<int>(result.hits.size())),
             std::move(entries), std::move(places));
    if (result.hits.empty())
        ReportError(MessageFormat(Msg::GrepNotFound, options.pattern));
    // The count is of hits, not of the entries shown.
    return result.hits.size();
}

} // namespace scrib
