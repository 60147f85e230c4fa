// The global settings of the IDE as the settings store keeps them, with their
// defaults, and the stored forms of the user's utilities, languages, keyboard
// templates and customised keys.
#pragma once

#include "editor/text/keyboard_templates.h"
#include "project/project.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scrib {

// Bits of IdeSettings::editorFlags.
namespace EditorFlags {
inline constexpr std::int32_t AutoIndent = 0x01;
inline constexpr std::int32_t CheckSyntaxOnSave = 0x02;
inline constexpr std::int32_t Backups = 0x04;
inline constexpr std::int32_t SmallOutputFont = 0x08;
inline constexpr std::int32_t SaveBeforeBuild = 0x10;
inline constexpr std::int32_t CheckTargetBeforeDebug = 0x20;
inline constexpr std::int32_t AutoSave = 0x40;
} // namespace EditorFlags

// Bits of IdeSettings::printFlags.
namespace PrintFlags {
inline constexpr std::int32_t CurrentFile = 0x001;
inline constexpr std::int32_t PageHeader = 0x004;
inline constexpr std::int32_t PageFooter = 0x008;
inline constexpr std::int32_t PageNumberInHeader = 0x010;
inline constexpr std::int32_t LineNumbers = 0x100;
inline constexpr std::int32_t AllFiles = 0x200;
inline constexpr std::int32_t OneFunction = 0x800;
} // namespace PrintFlags

// Bits of IdeSettings::debuggerFlags.
namespace DebuggerFlags {
// First-chance exceptions stop the program instead of going to its own handlers.
inline constexpr std::int32_t TrapAllExceptions = 0x1;
} // namespace DebuggerFlags

// Bits of IdeSettings::includeFlags.
namespace IncludeFlags {
inline constexpr std::int32_t FollowQuoted = 0x1;
inline constexpr std::int32_t FollowAngled = 0x2;
} // namespace IncludeFlags

// The rectangle of the open-files toolbar; an empty one means the toolbar is hidden.
struct ToolbarRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isHidden() const { return right <= left || bottom <= top; }
    bool operator==(const ToolbarRect&) const = default;
};

// An external program in the Utils menu; its templates may hold $VARIABLES$.
struct Utility {
    static constexpr std::size_t kNicknameLimit = 11;
    static constexpr std::size_t kTextLimit = 511;
    static constexpr int kFirstCommandId = 1300;

    int id = kFirstCommandId; // the command that runs it
    std::string nickname;
    std::string program;
    std::string arguments;
    std::string startDirectory; // empty: the current directory

    bool operator==(const Utility&) const = default;
};

// A language definition as the settings hold it; the editor merges these into its
// language list by name.
struct StoredLanguage {
    std::string name;
    std::string extensions; // ';'-separated, without the dot
    std::string startFunction;
    std::string endFunction;
    std::string commentChars;
    std::string stringChars;
    std::string icon; // kept and written back only
    std::int32_t flags = 1;
    std::int32_t code = 0;
    std::vector<std::string> keywords;

    bool operator==(const StoredLanguage&) const = default;
};

// A key the user bound to another command: the entry of the command table at
// `index` gets `keyCode` and `modifiers` (the 5-bit modifier field).
struct StoredAccelerator {
    int index = 0;
    int keyCode = 0;
    int commandId = 0;
    int modifiers = 0;

    bool operator==(const StoredAccelerator&) const = default;
};

struct IdeSettings {
    static constexpr int kUseDefault = INT32_MIN; // a frame coordinate the desktop chooses
    // Search options: current window, plain text, forwards, ignore case.
    static constexpr std::int32_t kDefaultFindFlags = 0x0039;
    // The built-in option word of find in files.
    static constexpr std::int32_t kDefaultGrepFlags = 67;

    int tabSize = 4;
    std::int32_t findFlags = kDefaultFindFlags;
    std::int32_t commentColor = 0x808080; // colours are 0x00BBGGRR
    std::int32_t keywordColor = 0x0000C0;
    std::int32_t textColor = 0x000000;
    std::int32_t backgroundColor = 0xFFFFFF;
    int outputWndHeight = 0;
    std::int32_t editorFlags = 0x2F;
    std::int32_t grepFlags = kDefaultGrepFlags;
    int fontHeight = -13;
    int fontStyle = 0;
    int fontFamily = 0x31;
    std::string fontName = "Courier";
    std::int32_t printFlags = 0x41D;
    std::string printerFontName = "Courier New";
    int printerFontSize = 0;
    bool frameZoomed = false;
    int frameX = kUseDefault;
    int frameY = kUseDefault;
    int frameCX = kUseDefault;
    int frameCY = kUseDefault;
    int subScroll = 1; // lines per vertical scroll step: 1, 4 or 10
    std::int32_t includeFlags = IncludeFlags::FollowQuoted;
    std::string winHelpDataBase;
    std::string winHelpComp = "hcrtf.exe";
    std::string currentDir;
    std::string debuggerArguments;
    std::string debuggerDir;
    std::string debuggerExeName;
    std::int32_t debuggerFlags = 0;
    std::string currentFile; // empty: none
    ToolbarRect toolbar;
    // Editor windows when no project is current, in the order saved; the session
    // is restored from the last one (the most recently written) backwards.
    std::vector<OpenFileEntry> openFiles;
    std::vector<Utility> utilities;
    std::vector<StoredLanguage> languages;
    std::vector<KeyboardTemplate> macros;
    std::vector<StoredAccelerator> accelerators;

    bool operator==(const IdeSettings&) const = default;
};

// The tab width the General page accepts: 1 to 8, anything else becomes 4.
int NormalizeTabSize(int tabSize);

} // namespace scrib
