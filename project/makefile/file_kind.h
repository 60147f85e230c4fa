// How the makefile generator treats a project file, by its extension.
#pragma once

#include <string>
#include <string_view>

namespace scrib {

enum class FileKind {
    CSource,          // c, e: compiled with dependencies
    Assembler,        // asm
    Fortran,          // f: translated by f2c
    ResourceScript,   // rc
    CompiledResource, // res
    Object,           // obj
    Definition,       // def
    Header,           // h
    Other,            // needs a file processor
};

FileKind KindOfFile(std::string_view name);

// The object of a source: its name without directory, with extension "obj".
std::string ObjectName(std::string_view file);
// The macro holding a file's dependencies: the name without directory, every
// '.' made '_', in upper case (main.c gives MAIN_C); see MakeVariableName.
std::string DependencyMacro(std::string_view file);

} // namespace scrib
