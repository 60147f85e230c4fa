// Text in the programs is single-byte Windows-1252; Qt speaks UTF-16.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString fromAnsi(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
std::string toAnsi(const QString& text);

} // namespace platform
