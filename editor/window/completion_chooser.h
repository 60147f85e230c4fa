// Offers the names that could finish the word at the caret: a popup menu at the
// caret for a few, a list dialog for many.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scrib {

class EditorWindow;

std::optional<std::string> ChooseCompletion(EditorWindow& window,
                                            const std::vector<std::string>& names);

} // namespace scrib
