// The recent-file list of the File menu: the newest first, each path once, at
// most `size` of them, kept in the program's "Recent File List" section as
// "File1", "File2", ...
#pragma once

#include <string>
#include <vector>

namespace yarn::fw {

class App;

class RecentFileList {
public:
    RecentFileList(App& app, std::size_t size) : app_(app), size_(size) {}

    void load();
    // Puts the path first and stores the list.
    void add(const std::string& path);
    void remove(std::size_t index);
    const std::vector<std::string>& paths() const { return paths_; }
    std::size_t size() const { return size_; }

private:
    void store() const;

    App& app_;
    std::size_t size_;
    std::vector<std::string> paths_;
};

} // namespace yarn::fw
