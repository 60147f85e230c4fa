// Pictures of Yarn for the documentation, made without a display: the frame
// with an Eiffel class open, and the Syntax Hilighting dialog over it.
#pragma once

#include <string>

namespace yarn {

class CYarnApp;

// Writes "yarn-eiffel-class.png" and "yarn-syntax-dialog.png" into `directory`;
// false, with a line on standard error, when a picture cannot be written.
bool SaveScreenshots(CYarnApp& app, const std::string& directory);

} // namespace yarn
