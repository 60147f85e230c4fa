// A modal list of names to choose one from: a double click, Enter or "Ok" takes
// the current one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace scrib {

// `objectName` names the dialog for tests and styles. None when cancelled.
std::optional<std::string> ChooseFromList(QWidget* parent, std::string_view title,
                                          const char* objectName,
                                          const std::vector<std::string>& names);
// The same, answering with the row chosen (names may repeat).
std::optional<std::size_t> ChooseRowFromList(QWidget* parent, std::string_view title,
                                             const char* objectName,
                                             const std::vector<std::string>& names);

} // namespace scrib
