// The checks run before saving a C or Eiffel file: strings closed on their line,
// brackets balanced. Each stops at the first problem and returns its message.
#pragma once

#include <optional>
#include <string>

namespace scrib {

class Document;

std::optional<std::string> CheckCBalance(const Document& document);
std::optional<std::string> CheckEiffelBalance(const Document& document);

} // namespace scrib
