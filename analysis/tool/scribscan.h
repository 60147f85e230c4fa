// scribscan: the C scanner's results on the command line, one item a line,
// from the same library as the IDE's commands.
//   scribscan functions|calls|callers|globals|structs [-I DIR]... FILES...
//   scribscan usage NAME|definition NAME [-I DIR]... FILES...
// A directory among FILES stands for its C files (*.c and *.h, subdirectories
// included). Includes are followed along the -I directories (both kinds).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace scrib {

// Runs one command; the exit code: 0 when done, 1 when something could not be
// read or found, 2 for a wrong command line.
int RunScribscan(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace scrib
