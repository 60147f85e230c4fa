#include "toolchain/mox/mox_options.h"

#include "toolchain/support/compiler_root.h"

#include <string_view>

namespace toolchain {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool isAssembly(const std::string& source) {
    const std::string extension = std::filesystem::path(source).extension().string();
    return extension == ".asm" || extension == ".s" || extension == ".S";
}

} // namespace

std::optional<MoxOptions> ParseMoxArguments(const std::vector<std::string>& arguments,
                                            std::string& error) {
    MoxOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // An option with a value takes it attached ("-Idir") or as the next argument.
        auto value = [&](std::string_view option) -> std::optional<std::string> {
            if (arg.size() > option.size())
                return arg.substr(option.size());
            if (i + 1 < arguments.size())
                return arguments[++i];
            error = "option " + std::string(option) + " needs a value";
            return std::nullopt;
        };
        auto collect = [&](std::string_view option, auto& into) {
            const std::optional<std::string> v = value(option);
            if (v)
                into = *v;
            return v.has_value();
        };

        if (arg.empty() || arg[0] != '-') {
            options.sources.push_back(arg);
            continue;
        }
        bool ok = true;
        std::string text;
        if (startsWith(arg, "-I")) {
            ok = collect("-I", text);
            options.includeDirs.push_back(text);
        } else if (startsWith(arg, "-D")) {
            ok = collect("-D", text);
            options.defines.push_back(text);
        } else if (startsWith(arg, "-U")) {
            ok = collect("-U", text);
            options.undefines.push_back(text);
        } else if (startsWith(arg, "-Fo")) {
            ok = collect("-Fo", options.outputName);
        } else if (arg == "-o") {
            ok = collect("-o", options.outputName);
        } else if (arg == "-c") {
            // Compiling is all mox.exe does; -c is accepted for the makefile's sake.
        } else if (arg == "-O") {
            options.optimize = true;
        } else if (arg == "-g" || arg == "-g2") {
            options.debugLevel = 2;
        } else if (arg == "-g3") {
            options.debugLevel = 3;
        } else if (arg == "-g4") {
            options.debugLevel = 4;
        } else if (arg == "-S") {
            options.assemblyListing = true;
        } else if (arg == "-A") {
            options.allWarnings = true;
        } else if (arg == "-x") {
            options.browseInfo = true;
        } else if (arg == "-z") {
            options.intermediateFile = true;
        } else if (arg == "-p6") {
            options.pentiumPro = true;
        } else if (arg == "-M") {
            options.dependencies = true;
        } else if (arg == "-Zp1" || arg == "-Zp2" || arg == "-Zp4" || arg == "-Zp8" ||
                   arg == "-Zp16") {
            options.packing = std::stoi(arg.substr(3));
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        if (!ok)
            return std::nullopt;
    }
    if (options.sources.empty()) {
        error = "no source file given";
        return std::nullopt;
    }
    if (options.sources.size() > 1 && !options.outputName.empty()) {
        error = "-Fo names one output but several sources are given";
        return std::nullopt;
    }
    if (options.dependencies && options.outputName.empty()) {
        error = "-M needs -Fo naming the dependency file";
        return std::nullopt;
    }
    return options;
}

std::filesystem::path ObjectPath(const MoxOptions& options, const std::string& source) {
    if (!options.outputName.empty())
        return options.outputName;
    return std::filesystem::path(source).stem().string() + ".obj";
}

std::vector<std::string> CompilerArguments(const MoxOptions& options,
                                           const std::vector<std::string>& extraIncludeDirs) {
    // Every function gets an EBP frame (the debugger's locals are EBP-relative) and
    // calls into DLLs go through the import stubs (the debugger steps over them).
    // Taking the incoming stack as 8-byte aligned keeps functions with double
    // locals from realigning it, which would address their locals from ESP; the
    // outgoing stack stays 4-byte aligned as 32-bit Windows compilers keep it.
    // printf and its family come from msvcrt.dll, as with the platform's own
    // compilers, not from MinGW's static C99 formatter.
    std::vector<std::string> args = {"-fno-omit-frame-pointer", "-mpreferred-stack-boundary=2",
                                     "-mincoming-stack-boundary=3",
                                     "-DDECLSPEC_IMPORT=", "-D__USE_MINGW_ANSI_STDIO=0",
                                     "-fdiagnostics-plain-output"};
    // The root's headers are system headers: not listed as dependencies, no warnings.
    args.push_back("-isystem");
    args.push_back(RootInclude().string());
    for (const std::string& dir : options.includeDirs)
        args.push_back("-I" + dir);
    for (const std::string& dir : extraIncludeDirs)
        args.push_back("-I" + dir);
    for (const std::string& define : options.defines)
        args.push_back("-D" + define);
    for (const std::string& name : options.undefines)
        args.push_back("-U" + name);
    args.push_back(options.pentiumPro ? "-march=pentiumpro" : "-march=i586");
    if (options.optimize)
        args.push_back("-O2");
    if (options.debugLevel >= 3)
        args.push_back("-g3"); // with the macros, which become string constants
    else if (options.debugLevel > 0)
        args.push_back("-g");
    if (options.allWarnings)
        args.push_back("-Wall");
    if (options.packing > 0)
        args.push_back("-fpack-struct=" + std::to_string(options.packing));
    return args;
}

std::vector<std::string> CompileCall(const std::string& compiler, const MoxOptions& options,
                                     const std::vector<std::string>& extraIncludeDirs,
                                     const std::string& source, const std::string& object) {
    std::vector<std::string> call = {compiler};
    for (std::string& arg : CompilerArguments(options, extraIncludeDirs))
        call.push_back(std::move(arg));
    call.insert(call.end(), {"-x", isAssembly(source) ? "assembler-with-cpp" : "c"});
    call.insert(call.end(), {"-c", source, "-o", object});
    return call;
}

} // namespace toolchain
