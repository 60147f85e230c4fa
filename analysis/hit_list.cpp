/*
 * Keeps the latest hit list and paints it into the output pane. ShowHits stores the list in a
 * shared pointer that the Search tab's handler reads back. The activate handler captures the same
 * pointer, so the list it opens from stays alive after a newer list replaces it.
 */
#include "analysis/hit_list.h"

#include "analysis/analysis_host.h"
#include "base/output_pane.h"

#include <memory>

namespace scrib {

namespace {

struct HitList {
    std::string heading;
    std::vector<std::string> entries;
    std::vector<HitPlace> places;
};

std::shared_ptr<const HitList>& lastHits() {
    // Function-local static, so the list outlives each call; it is empty until the first ShowHits.
    static std::shared_ptr<const HitList> hits;
    return hits;
}

void show(const std::shared_ptr<const HitList>& hits) {
    OutputPane& pane = output();
    pane.clearAndExpand();
    pane.addLine(hits->heading);
    for (const std::string& entry : hits->entries)
        pane.addLine(entry);
    pane.setActivateHandler(output_tab::Search, [hits](int index, const std::string&) {
        // Line 0 is the heading.
        if (index >= 1 && static_cast<std::size_t>(index) <= hits->places.size()) {
            const HitPlace& place = hits->places[static_cast<std::size_t>(index) - 1];
            analysisHost().openFileAtLine(place.file, place.line);
        }
    });
}

} // namespace

void ShowHits(std::string heading, std::vector<std::string> entries, std::vector<HitPlace> places) {
    auto hits = std::make_shared<HitList>(
        HitList{std::move(heading), std::move(entries), std::move(places)});
    lastHits() = hits;
    show(hits);
}

void InstallSearchTab() {
    output().setTabHandler(output_tab::Search, [] {
        // Before any list has been shown, the tab shows nothing.
        if (lastHits())
            show(lastHits());
    });
}

} // namespace scrib
