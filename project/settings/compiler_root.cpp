/*
 * Finds, stores and reads back the compiler root, the directory that holds bin/, include/ and
 * lib/. On the first run the root is the program's own directory, taken from programPath() or the
 * /proc/self/exe link; if that directory lacks include/windows.h, the user is asked to choose one.
 * WriteCompilerKeys stores root/include and root/lib in two registry values and then sets
 * ideState().compilerRoot. ReadCompilerRoot works the other way: it takes everything before the
 * last '/' of the stored include path. ChangeCompilerRoot checks a new root before doing the same
 * write.
 */
#include "project/settings/compiler_root.h"

#include "base/report.h"
#include "platform/registry.h"
#include "project/project_messages.h"
#include "project/settings/settings.h"
#include "project/settings/settings_keys.h"

#include <filesystem>

namespace scrib {

namespace {

namespace fs = std::filesystem;

// A function-local static, built on first use; while it is empty, programPath() reads the
// executable's link instead.
std::string& programPathOverride() {
    static std::string path;
    return path;
}

std::string currentDirectory() {
    std::error_code error;
    return fs::current_path(error).string();
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string windowsHeaderOf(const std::string& root) {
    return root + "/include/windows.h";
}

// The directory of the program, without a trailing "/bin".
std::string programDirectory() {
    std::string path = programPath();
    // Only a leading quote is removed.
    if (path.starts_with('"'))
        path.erase(0, 1);
    // A bare program name with no directory part resolves to the working directory, as does an
    // empty path.
    if (path.find('/') == std::string::npos)
        return currentDirectory();
    // A relative path is anchored at the working directory and normalised, e.g. "bin/scrib" in
    // /opt/mox becomes /opt/mox/bin/scrib.
    if (!path.starts_with('/'))
        path = (fs::path(currentDirectory()) / path).lexically_normal().string();
    // Drops the file name: /opt/mox/bin/scrib becomes /opt/mox/bin, and the "/bin" check below
    // then gives /opt/mox.
    path.erase(path.rfind('/'));
    if (path.ends_with("/bin"))
        path.erase(path.size() - 4);
    return path;
}

// Creates or opens the key under the current user and writes one string value; each failure is
// reported against the key that failed, then false is returned.
bool writeCompilerValue(const char* keyPath, const char* valueName, const std::string& data) {
    platform::RegKey user = platform::registry().currentUser();
    auto key = user.createKey(keyPath);
    if (!key) {
        ReportRegistryWriteError(user);
        return false;
    }
    if (!key->writeValue(valueName, data)) {
        ReportRegistryWriteError(*key);
        return false;
    }
    return true;
}

} // namespace

void setProgramPath(std::string path) {
    programPathOverride() = std::move(path);
}

std::string programPath() {
    if (!programPathOverride().empty())
        return programPathOverride();
    std::error_code error;
    // With an error_code, read_symlink gives an empty path on failure, so programDirectory then
    // falls back to the working directory.
    return fs::read_symlink("/proc/self/exe", error).string();
}

bool EnsureCompilerKeys() {
    std::string root = programDirectory();
    // Any accepted root must contain include/windows.h, whether it is the program's directory or
    // the user's choice.
    if (!fileExists(windowsHeaderOf(root))) {
        // A false result from ChooseDirectory ends the set-up without writing any key.
        if (!ChooseDirectory(MessageText(Msg::CompilerRootTitle), root))
            return false;
        if (!fileExists(windowsHeaderOf(root))) {
            ReportError(MessageFormat(Msg::CompilerRootFileNotFound, windowsHeaderOf(root)));
            return false;
        }
    }
    return WriteCompilerKeys(root);
}

bool WriteCompilerKeys(const std::string& root) {
    // The include value is written first; if the library value then fails, the include value stays
    // written and compilerRoot is left unchanged.
    if (!writeCompilerValue("Software\\mox\\Compiler", "includepath", root + "/include") ||
        !writeCompilerValue("Software\\mox\\moxlnk", "libpath", root + "/lib"))
        return false;
    ideState().compilerRoot = root;
    return true;
}

std::optional<std::string> ReadIncludePath() {
    auto key = platform::registry().currentUser().openKey("Software\\mox\\Compiler");
    return key ? key->readValue("includepath") : std::nullopt;
}

std::optional<std::string> ReadCompilerRoot() {
    auto includePath = ReadIncludePath();
    if (!includePath)
        return std::nullopt;
    // The root is what precedes the last '/', e.g. /opt/mox/include gives /opt/mox, /include gives
    // "/", and /opt/mox/include/ gives /opt/mox/include.
    const auto slash = includePath->rfind('/');
    if (slash == std::string::npos) {
        ReportMessage(Msg::CompilerPathIncorrect);
        return std::nullopt;
    }
    std::string root = slash == 0 ? std::string("/") : includePath->substr(0, slash);
    ideState().compilerRoot = root;
    return root;
}

bool ChangeCompilerRoot(std::string directory) {
    // Trailing slashes are removed except for a lone "/", so "/opt/mox//" becomes "/opt/mox"
    // before the checks and the write.
    while (directory.size() > 1 && directory.ends_with('/'))
        directory.pop_back();
    if (!directory.starts_with('/')) {
        ReportError(MessageFormat(Msg::CompilerRootNotAbsolute, directory));
        return false;
    }
    // This check requires the compiler and the kernel32 library, not windows.h as the first run
    // does.
    if (!fileExists(directory + "/bin/mox.exe")) {
        ReportError(MessageFormat(Msg::CompilerRootWithoutCompiler, directory));
        return false;
    }
    if (!fileExists(directory + "/lib/kernel32.lib")) {
        ReportError(MessageFormat(Msg::CompilerRootWithoutKernel32, directory));
        return false;
    }
    return WriteCompilerKeys(directory);
}

} // namespace scrib
