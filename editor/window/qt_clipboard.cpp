#include "editor/window/qt_clipboard.h"

#include "platform/qt/codepage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace scrib {

std::optional<std::string> QtClipboard::text() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    std::string text = platform::toAnsi(data->text());
    std::erase(text, '\r');
    return text;
}

void QtClipboard::setText(std::string_view text) {
    // At most 65,000 bytes go out; line breaks stay LF, as this desktop's programs expect.
    constexpr std::size_t kLimit = 65000;
    QGuiApplication::clipboard()->setText(platform::fromAnsi(text.substr(0, kLimit)));
}

} // namespace scrib
