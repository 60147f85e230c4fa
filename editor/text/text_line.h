// One line of a document's text: a small header and the characters, kept in one
// block of the guarded allocator. Lines never hold CR or LF.
#pragma once

#include <cstdint>
#include <string_view>

namespace scrib {

// Bits of TextLine::lineFlags.
inline constexpr std::uint8_t kLineDifference = 0x04; // marked by the diff display
inline constexpr std::uint8_t kLineBreakpoint = 0x40; // carries a saved breakpoint
inline constexpr std::uint8_t kLineExecution = 0x80;  // the debugger's current line

// The length field is 16-bit signed: no edit may make a line longer than this.
inline constexpr int kMaxLineLength = 32000;

struct TextLine {
    TextLine* next;
    TextLine* prev;
    std::uint16_t capacity;
    std::int16_t length;
    std::uint8_t lineFlags;

    // capacity + 1 bytes follow the header; text()[length] is always NUL.
    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const { return {text(), static_cast<std::size_t>(length)}; }
    bool empty() const { return length == 0; }

    // An unlinked line holding `text`, able to hold at least `room` characters;
    // null when memory is refused or the text is longer than kMaxLineLength.
    static TextLine* Create(std::string_view text, int room = 0);
    static void Destroy(TextLine* line);

    // Sets the length and the NUL behind the text; the caller checks the capacity
    // (asserted).
    void setLength(int newLength);
};

// Capacity of a line created for `length` characters: rounded up to 16, at least 16.
int LineCapacityFor(int length);

} // namespace scrib
