// The one file that reads every area's message list: the lists are checked and
// merged into one table sorted by number, all at compile time. An area with
// messages adds its header and list here.
#include "base/message_table.h"

#include "analysis/analysis_messages.h"
#include "base/base_messages.h"
#include "cms/cms_messages.h"
#include "debugger/debugger_messages.h"
#include "editor/editor_messages.h"
#include "editor/regex/regex_messages.h"
#include "frame/frame_messages.h"
#include "project/project_messages.h"

#include <algorithm>
#include <array>

namespace scrib {

namespace {

#undef SCRIB_MESSAGE
// The table's own SCRIB_MESSAGE turns each list entry into a {number, text} pair instead of an
// enumerator, so one .def file gives both an area's ids and its texts.
#define SCRIB_MESSAGE(id, number, text) {number, text},
constexpr MessageEntry kBase[] = {
#include "base/base_messages.def"
};
constexpr MessageEntry kFrame[] = {
#include "frame/frame_messages.def"
};
constexpr MessageEntry kEditor[] = {
#include "editor/editor_messages.def"
};
constexpr MessageEntry kRegex[] = {
#include "editor/regex/regex_messages.def"
};
constexpr MessageEntry kProject[] = {
#include "project/project_messages.def"
};
constexpr MessageEntry kCms[] = {
#include "cms/cms_messages.def"
};
constexpr MessageEntry kAnalysis[] = {
#include "analysis/analysis_messages.def"
};
constexpr MessageEntry kDebugger[] = {
#include "debugger/debugger_messages.def"
};
#undef SCRIB_MESSAGE

// Every number of `list` must lie in the range of the area Ids names, both ends included: with
// 4000 to 4999, an entry numbered 5000 gives false and the static_assert stops the build.
template <typename Ids, std::size_t N> consteval bool fitsItsArea(const MessageEntry (&list)[N]) {
    constexpr MessageRange range = MessageArea<Ids>::range;
    for (const MessageEntry& entry : list)
        if (entry.number < range.first || entry.number > range.last)
            return false;
    return true;
}

// Each list is paired by hand with its area's enum, so a new area needs its own line here.
static_assert(fitsItsArea<Msg::BaseMessage>(kBase), "a number outside the base range");
static_assert(fitsItsArea<Msg::FrameMessage>(kFrame), "a number outside the frame range");
static_assert(fitsItsArea<Msg::EditorMessage>(kEditor), "a number outside the editor range");
static_assert(fitsItsArea<Msg::RegexMessage>(kRegex), "a number outside the regex range");
static_assert(fitsItsArea<Msg::ProjectMessage>(kProject), "a number outside the project range");
static_assert(fitsItsArea<Msg::CmsMessage>(kCms), "a number outside the cms range");
static_assert(fitsItsArea<Msg::AnalysisMessage>(kAnalysis), "a number outside the analysis range");
static_assert(fitsItsArea<Msg::DebuggerMessage>(kDebugger), "a number outside the debugger range");

// Copies the lists one after another into an array as long as all of them together (lists of 3 and
// 2 entries give 5), then sorts it by number for the binary search in MessageText.
template <std::size_t... N> consteval auto sortedTable(const MessageEntry (&... lists)[N]) {
    std::array<MessageEntry, (N + ...)> table{};
    auto next = table.begin();
    ((next = std::ranges::copy(lists, next).out), ...);
    std::ranges::sort(table, {}, &MessageEntry::number);
    return table;
}

constexpr auto kTable =
    sortedTable(kBase, kFrame, kEditor, kRegex, kProject, kCms, kAnalysis, kDebugger);

// After the sort equal numbers sit side by side, so comparing each entry with the one before finds
// a number used twice, in one area or across two.
consteval bool numbersUnique() {
    for (std::size_t i = 1; i < kTable.size(); ++i)
        if (kTable[i].number == kTable[i - 1].number)
            return false;
    return true;
}
static_assert(numbersUnique(), "a message number used twice");

// Areas whose ranges overlap could take the same number in the future.
consteval bool rangesDisjoint() {
    std::array ranges = {
        MessageArea<Msg::BaseMessage>::range,     MessageArea<Msg::FrameMessage>::range,
        MessageArea<Msg::EditorMessage>::range,   MessageArea<Msg::RegexMessage>::range,
        MessageArea<Msg::ProjectMessage>::range,  MessageArea<Msg::CmsMessage>::range,
        MessageArea<Msg::AnalysisMessage>::range, MessageArea<Msg::DebuggerMessage>::range};
    std::ranges::sort(ranges, {}, &MessageRange::first);
    // Sorted by start, two ranges overlap exactly when one starts at or before the end of the one
    // before it: 1000 to 1999 followed by 1999 to 2999 fails.
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first <= ranges[i - 1].last)
            return false;
    return true;
}
static_assert(rangesDisjoint(), "two areas with overlapping ranges");

} // namespace

// A view of the static table, valid for the whole run.
std::span<const MessageEntry> AllMessages() {
    return kTable;
}

} // namespace scrib
