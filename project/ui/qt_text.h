// Texts between the project logic (single-byte strings) and Qt: messages and
// labels are Windows-1252, file names are the system's bytes.
#pragma once

#include "base/messages.h"
#include "platform/qt/codepage.h"

#include <QString>
#include <string>
#include <string_view>

namespace scrib {

inline QString qtText(std::string_view text) {
    return platform::fromAnsi(text);
}
inline QString qtText(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}
inline std::string ansiText(const QString& text) {
    return platform::toAnsi(text);
}
inline QString qtPath(std::string_view path) {
    return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
}
inline std::string localPath(const QString& path) {
    return path.toLocal8Bit().toStdString();
}

} // namespace scrib
