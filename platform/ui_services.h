// Every box, question and file or directory dialog of the programs goes through
// this interface, so that tests can replace the windows with a script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Answer { Yes, No, Cancel };

struct FileDialogRequest {
    std::string title;
    std::string directory;
    // Windows filter text: "C sources|*.c|All|*.*|".
    std::string filter;
    std::string initialName;
};

// What the directory dialog's user did on "Ok": the typed text and the directory
// the dialog was showing at that moment.
struct DirectoryDialogEntry {
    std::string typed;
    std::string shown;
};

// A font as the font dialog shows and answers it. The height is in pixels.
struct FontChoice {
    std::string family;
    int pixelHeight = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontChoice&) const = default;
};

class UiServices {
public:
    virtual ~UiServices() = default;

    virtual void showError(std::string_view title, std::string_view text) = 0;
    virtual void showMessage(std::string_view title, std::string_view text) = 0;
    virtual bool askYesNo(std::string_view title, std::string_view text) = 0;
    virtual Answer askYesNoCancel(std::string_view title, std::string_view text) = 0;
    virtual std::optional<std::string> promptText(std::string_view title, std::string_view label,
                                                  std::string_view initial) = 0;
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    // Several files; empty when cancelled.
    virtual std::vector<std::string> openFiles(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    // One round of the directory dialog, starting in `shownDirectory`; none when cancelled.
    virtual std::optional<DirectoryDialogEntry>
    directoryDialog(std::string_view title, std::string_view shownDirectory) = 0;
    // The font dialog, with its effects; none when cancelled.
    virtual std::optional<FontChoice> chooseFont(std::string_view title,
                                                 const FontChoice& initial) = 0;
    // The colour dialog on a colour 0x00BBGGRR; none when cancelled.
    virtual std::optional<std::uint32_t> chooseColor(std::string_view title,
                                                     std::uint32_t initial) = 0;
};

// The services in use: a console implementation until a program or a test installs another.
UiServices& ui();
// Installs `services` (not owned); null goes back to the console implementation.
void setUi(UiServices* services);

// Installs services for the lifetime of a scope and restores the previous ones.
class ScopedUi {
public:
    explicit ScopedUi(UiServices& services);
    ~ScopedUi();
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    UiServices* previous_;
};

// For programs without windows: boxes go to standard error, questions are answered
// No (or Cancel), and dialogs are cancelled, each with a line saying so.
class ConsoleUi : public UiServices {
public:
    void showError(std::string_view title, std::string_view text) override;
    void showMessage(std::string_view title, std::string_view text) override;
    bool askYesNo(std::string_view title, std::string_view text) override;
    Answer askYesNoCancel(std::string_view title, std::string_view text) override;
    std::optional<std::string> promptText(std::string_view title, std::string_view label,
                                          std::string_view initial) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::vector<std::string> openFiles(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<DirectoryDialogEntry> directoryDialog(std::string_view title,
                                                        std::string_view shownDirectory) override;
    std::optional<FontChoice> chooseFont(std::string_view title,
                                         const FontChoice& initial) override;
    std::optional<std::uint32_t> chooseColor(std::string_view title,
                                             std::uint32_t initial) override;
};

} // namespace platform
