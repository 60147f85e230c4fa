/*
 * Gives the built-in host its few working parts. Build output goes to standard output, a
 * mutex-guarded queue holds work posted for the interface thread until processEvents, and the CMS
 * login name falls back on the environment. projectHost returns the installed host, else the
 * built-in one.
 */
#include "project/project_host.h"

#include "project/project_paths.h"
#include "project/settings/settings.h"

#include <cstdio>
#include <cstdlib>

namespace scrib {

namespace {

ProjectHost*& installedHost() {
    static ProjectHost* host = nullptr;
    return host;
}

} // namespace

void StandardOutputBuild::addEntry(std::string text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ProjectHost::postToUi(std::function<void()> task) {
    std::lock_guard lock(pendingMutex_);
    pending_.push_back(std::move(task));
}

void ProjectHost::processEvents() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(pendingMutex_);
        // The queue is swapped out under the lock and run without it, so a task may post again;
        // such tasks wait for the next call.
        tasks.swap(pending_);
    }
    for (auto& task : tasks)
        task();
}

std::string ProjectHost::cmsLoginName() const {
    if (!ideState().cmsUserName.empty())
        return ideState().cmsUserName;
    const char* user = std::getenv("USER");
    return ToUpper(user && *user ? user : "USER");
}

ProjectHost& projectHost() {
    static ProjectHost builtIn;
    return installedHost() ? *installedHost() : builtIn;
}

void setProjectHost(ProjectHost* host) {
    installedHost() = host;
}

} // namespace scrib
