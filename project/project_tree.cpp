/*
 * Builds the workspace tree for the current project. BuildProjectTree makes one item per project
 * file, in the project's order, and asks functionsOf for each file's functions. When a file's
 * functions come back, FunctionItems sorts them, and FunctionGroupSizes decides whether they sit
 * directly under the file or in "first - last" groups.
 */
#include "project/project_tree.h"

#include "project/project_lifecycle.h"
#include "project/project_paths.h"

#include <algorithm>

namespace scrib {

namespace {

constexpr int kListedDirectly = 7;
constexpr int kTwoGroupsUpTo = 19;

int groupSize(int count) {
    if (count < 51)
        return 10;
    return count <= 100 ? 15 : 17;
}

} // namespace

// For example, 7 gives none, 8 gives {5, 3}, 19 gives {10, 9}, 23 gives {10, 10, 3}, 60 gives four
// groups of 15, and 101 gives five groups of 17 and then 16.
std::vector<int> FunctionGroupSizes(int count) {
    if (count <= kListedDirectly)
        return {};
    if (count <= kTwoGroupsUpTo)
        return {count / 2 + 1, count - (count / 2 + 1)};
    const int size = groupSize(count);
    std::vector<int> sizes(count / size, size);
    if (count % size)
        sizes.push_back(count % size);
    return sizes;
}

std::vector<ProjectTreeItem> FunctionItems(std::vector<std::string> functions) {
    // This is plain byte order of std::string, so "Zeta" sorts before "alpha".
    std::ranges::sort(functions);
    std::vector<ProjectTreeItem> items;
    for (std::string& name : functions)
        items.push_back({ProjectTreeItem::Kind::Function, std::move(name), {}, false, {}});
    const std::vector<int> sizes = FunctionGroupSizes(static_cast<int>(items.size()));
    if (sizes.empty())
        return items;
    std::vector<ProjectTreeItem> groups;
    auto next = items.begin();
    // The sizes add up to the item count, so next + size never passes the end. Each group
    // therefore has at least one child, which keeps front() and back() valid.
    for (int size : sizes) {
        ProjectTreeItem group{ProjectTreeItem::Kind::Group, {}, {}, false, {}};
        group.children.assign(std::make_move_iterator(next), std::make_move_iterator(next + size));
        next += size;
        group.text = group.children.front().text + " - " + group.children.back().text;
        groups.push_back(std::move(group));
    }
    return groups;
}

ProjectTreeItem BuildProjectTree(
    const Project& project,
    const std::function<std::optional<std::vector<std::string>>(const std::string&)>& functionsOf) {
    ProjectTreeItem root{
        ProjectTreeItem::Kind::Project, std::string(FileNameOf(project.name)), {}, false, {}};
    for (const std::string& file : project.files) {
        ProjectTreeItem item{ProjectTreeItem::Kind::File,
                             std::string(FileNameOf(file)),
                             ProjectFilePath(project, file),
                             false,
                             {}};
        // A path that comes back with functions counts as open in the editor; an empty list still
        // marks the file open, just with no children.
        if (auto functions = functionsOf(item.path)) {
            item.isOpen = true;
            item.children = FunctionItems(std::move(*functions));
        }
        root.children.push_back(std::move(item));
    }
    return root;
}

} // namespace scrib
