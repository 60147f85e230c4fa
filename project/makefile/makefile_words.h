// How names reach the generated makefile. Make reads targets and prerequisites
// with special characters of its own (blanks, '#', ':', ';', '%', '|', wildcards,
// '$'), and hands every recipe line to /bin/sh: a name written bare could split
// in two, start a comment, turn a rule into a pattern, or run a command (a
// source named "q`id`.c"). Each function below gives a name's text for one
// place in the makefile. A name of plain characters (letters, digits and
// "_-./+,@" among others) comes back unchanged, so the makefiles of ordinary
// projects read exactly as they always did.
//
// GNU make cannot take a control character, a backslash or '=' in a file name
// at all; every function requires a name that MakefileCanName accepts.
#pragma once

#include <string>
#include <string_view>

namespace scrib {

bool MakefileCanName(std::string_view name);

// A target of a rule line ("main.obj:").
std::string MakeTarget(std::string_view name);
// A prerequisite written in a rule line.
std::string MakePrerequisite(std::string_view name);
// A prerequisite listed in a variable that rule lines expand (OBJS, the
// dependency lists).
std::string MakeListEntry(std::string_view name);

// A name as a word of a recipe line: quoted for the shell when it needs it, '$'
// doubled for make. A relative name that starts with '-' gets "./" in front,
// here and in the make forms above, so that no tool takes it for an option.
std::string RecipeWord(std::string_view name);
// An option word of a recipe line ("-I<directory>", "/OUT:<library>"): quoted
// as a name is, without the "./".
std::string RecipeOption(std::string_view option);
// Recipe text kept in a variable that recipes expand (CFLAGS, LIBS, CC): '#'
// kept from starting a comment of the assignment.
std::string InAssignment(std::string_view recipeText);

// The name of a make variable made from `text`: '.' becomes '_', letters go to
// upper case (main.c gives MAIN_C), and any character a variable reference
// cannot hold becomes 'x' and two lower-case hex digits (a b.c gives Ax20B_C),
// which no upper-cased name can produce.
std::string MakeVariableName(std::string_view text);

} // namespace scrib
