/*
 * Allocates each line as one block with its characters right after the header, sized by
 * LineCapacityFor plus one byte for the NUL that setLength keeps behind the text.
 */
#include "editor/text/text_line.h"

#include "base/memory.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace scrib {

int LineCapacityFor(int length) {
    // Rounds up to a multiple of 16: 0 gives 16 and 17 gives 32, while kMaxLineLength 32000 stays
    // 32000, so the capacity fits the 16-bit field.
    return std::max(16, (length + 15) / 16 * 16);
}

TextLine* TextLine::Create(std::string_view text, int room) {
    const int length = static_cast<int>(text.size());
    if (length > kMaxLineLength || room > kMaxLineLength)
        return nullptr;
    const int capacity = LineCapacityFor(std::max(length, room));
    auto* line = static_cast<TextLine*>(AllocBlock(sizeof(TextLine) + capacity + 1));
    if (!line)
        return nullptr;
    line->next = nullptr;
    line->prev = nullptr;
    line->capacity = static_cast<std::uint16_t>(capacity);
    line->lineFlags = 0;
    if (length)
        std::memcpy(line->text(), text.data(), text.size());
    line->setLength(length);
    return line;
}

void TextLine::Destroy(TextLine* line) {
    FreeBlock(line);
}

void TextLine::setLength(int newLength) {
    assert(newLength >= 0 && newLength <= capacity);
    length = static_cast<std::int16_t>(newLength);
    text()[newLength] = '\0';
}

} // namespace scrib
