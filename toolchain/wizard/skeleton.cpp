/*
 * Builds the files of a new project from fixed templates and writes them. ParseWizardArguments
 * turns the command line into a WizardRequest. MakeSkeleton picks templates by kind and fills
 * "@NAME@" with the project name and "@IDENT@" with an identifier made from it. WriteSkeleton
 * creates the directory, writes only the files that are missing, and then writes the answer file
 * from AnswerText, which lists every skeleton file whether it was written or kept. Templates are
 * written with LF and turned into CR LF when filled.
 */
#include "toolchain/wizard/skeleton.h"

#include <cctype>
#include <filesystem>
#include <fstream>

namespace wizard {

namespace {

constexpr const char* kConsoleSource = R"(/* @NAME@.c: a console application. */
#include <stdio.h>

int main(int argc, char *argv[])
{
    int i;
    printf("@NAME@\n");
    for (i = 1; i < argc; i++)
        printf("argument %d: %s\n", i, argv[i]);
    return 0;
}
)";

constexpr const char* kWindowsSource =
    R"(/* @NAME@.c: a Windows application with a main window and a menu. */
#include <windows.h>

#define IDM_EXIT 100

static LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDM_EXIT)
            DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    WNDCLASS wc;
    HWND hwnd;
    MSG msg;

    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszMenuName = "@IDENT@Menu";
    wc.lpszClassName = "@IDENT@WndClass";
    if (!RegisterClass(&wc))
        return 0;
    hwnd = CreateWindow("@IDENT@WndClass", "@NAME@", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, hInstance, NULL);
    if (!hwnd)
        return 0;
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);
    while (GetMessage(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}
)";

// The menu name "@IDENT@Menu" must match lpszMenuName in the Windows source. IDM_EXIT is defined
// here with the same value 100 as in the source, since this script does not include it.
constexpr const char* kWindowsResources = R"(/* @NAME@.rc: the resources of @NAME@. */
#define IDM_EXIT 100

@IDENT@Menu MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "E&xit", IDM_EXIT
    END
END
)";

constexpr const char* kDllSource = R"(/* @NAME@.c: a dynamic link library. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    return TRUE;
}

__declspec(dllexport) int @IDENT@Version(void)
{
    return 1;
}
)";

// The project name as a C identifier.
std::string identifierOf(const std::string& name) {
    // Each character that is not a letter or digit becomes '_'. A 'p' is put in front when the
    // result is empty or starts with a digit, so "3d demo" gives "3d_demo" and then "p3d_demo".
    std::string identifier;
    for (char c : name)
        identifier += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    if (identifier.empty() || std::isdigit(static_cast<unsigned char>(identifier[0])))
        identifier.insert(0, "p");
    return identifier;
}

std::string fill(std::string text, const WizardRequest& request) {
    const std::pair<std::string, std::string> fields[] = {
        {"@NAME@", request.projectName}, {"@IDENT@", identifierOf(request.projectName)}};
    // The search resumes after the inserted value, so a value that itself contains the placeholder
    // is not replaced again and the loop ends.
    for (const auto& [placeholder, value] : fields)
        for (auto at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    std::string crlf;
    // Each LF gets a CR in front of it. The templates hold no CR, so none is doubled.
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// The caller has already matched option case-insensitively. The value keeps its own case, so
// "/PRJNAME:Demo" gives "Demo".
std::string valueOf(const std::string& argument, const std::string& option) {
    return argument.substr(option.size());
}

// Only text is lowered, so prefix must already be lowercase, as every literal passed here is.
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool writeText(const std::string& path, const std::string& text) {
    // Binary mode writes the CR LF text byte for byte.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The stream is closed before it is tested, so a failure while flushing also counts.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

std::optional<WizardRequest> ParseWizardArguments(const std::vector<std::string>& arguments,
                                                  std::string& error) {
    WizardRequest request;
    for (const std::string& argument : arguments) {
        // Options match as prefixes, so for example "/dllx" still selects Dll. A repeated option
        // overrides the earlier one.
        if (startsWithNoCase(argument, "/prjname:"))
            request.projectName = valueOf(argument, "/prjname:");
        else if (startsWithNoCase(argument, "/prjpath:"))
            request.projectPath = valueOf(argument, "/prjpath:");
        else if (startsWithNoCase(argument, "/out:"))
            request.answerFile = valueOf(argument, "/out:");
        else if (startsWithNoCase(argument, "/scrib:"))
            continue; // the IDE's window: nothing to send it
        else if (startsWithNoCase(argument, "/console"))
            request.kind = ProgramKind::Console;
        else if (startsWithNoCase(argument, "/dll"))
            request.kind = ProgramKind::Dll;
        else if (startsWithNoCase(argument, "/accept"))
            request.accept = true;
        else {
            error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    // Checked after the loop, so options may come in any order.
    const std::pair<const std::string*, const char*> required[] = {
        {&request.projectName, "/prjname"},
        {&request.projectPath, "/prjpath"},
        {&request.answerFile, "/out"},
    };
    for (const auto& [value, option] : required)
        if (value->empty()) {
            error = std::string("missing ") + option;
            return std::nullopt;
        }
    return request;
}

std::vector<SkeletonFile> MakeSkeleton(const WizardRequest& request) {
    const std::string base = request.projectPath + "/" + request.projectName;
    switch (request.kind) {
    case ProgramKind::Console:
        return {{base + ".c", fill(kConsoleSource, request)}};
    case ProgramKind::Dll:
        return {{base + ".c", fill(kDllSource, request)}};
    // A Windows program leaves the switch and gets both the source and the resource script.
    case ProgramKind::Windows:
        break;
    }
    return {{base + ".c", fill(kWindowsSource, request)},
            {base + ".rc", fill(kWindowsResources, request)}};
}

std::string AnswerText(const WizardRequest& request, const std::vector<SkeletonFile>& files) {
    std::string text = "Project:" + request.projectName + "\r\n";
    for (const SkeletonFile& file : files)
        text += (file.path.ends_with(".rc") ? "Resource:" : "Source:") + file.path + "\r\n";
    return text;
}

bool WriteSkeleton(const WizardRequest& request, std::string& error) {
    const std::vector<SkeletonFile> files = MakeSkeleton(request);
    std::error_code ignored;
    // Errors here are ignored. A directory that cannot be created shows up as a failure to write
    // the first file.
    std::filesystem::create_directories(request.projectPath, ignored);
    for (const SkeletonFile& file : files) {
        // An existing file is kept untouched, but it still appears in the answer file because
        // AnswerText gets the full list.
        if (std::filesystem::exists(file.path, ignored))
            continue;
        if (!writeText(file.path, file.text)) {
            error = "cannot write " + file.path;
            return false;
        }
    }
    // Reached only when every missing file was written, so a failed skeleton leaves no answer
    // file.
    if (!writeText(request.answerFile, AnswerText(request, files))) {
        error = "cannot write " + request.answerFile;
        return false;
    }
    return true;
}

} // namespace wizard
