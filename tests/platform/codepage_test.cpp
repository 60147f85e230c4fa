/*
 * Tests the conversion between single-byte ANSI text and QString, and the translation of
 * pipe-separated Windows file filters into Qt's ";;" form.
 */
#include "platform/qt/codepage.h"
#include "platform/qt/qt_ui_services.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Bytes 1..255 round-trip unchanged. A character the codepage lacks becomes "?".
TEST(Codepage, EveryByteRoundTrips) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
    EXPECT_EQ(fromAnsi("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(toAnsi(QString(QChar(0x4E2D))), "?");
}

// "*.*" becomes "*", and ';' inside a pattern list becomes a space.
TEST(QtFileFilter, TranslatesWindowsFilters) {
    EXPECT_EQ(qtFileFilter("C sources|*.c|All|*.*|"), "C sources (*.c);;All (*)");
    EXPECT_EQ(qtFileFilter("Both|*.c;*.h|"), "Both (*.c *.h)");
}

} // namespace
} // namespace platform
