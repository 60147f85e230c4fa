/*
 * Chooses the colour for one LEdit token from the view's syntax set and the shared window colours.
 */
#include "yarn/settings/token_colour.h"

namespace yarn {

namespace {

// Tokens of this kind are coloured like ledit::TokenWord, by keyword lookup.
constexpr std::uint16_t kOtherWordKind = 0x8000;
constexpr std::uint16_t kNumberBit = 4;

} // namespace

std::optional<ColorRef> TokenColour(const CSyntaxColoring& coloring, const CSyntaxSet* set,
                                    const ledit::WordRecord& token) {
    if (!set)
        return std::nullopt;
    switch (token.kind) {
    case ledit::TokenWord:
    case kOtherWordKind:
        if (const ColorRef* colour = KeywordColour(*set, token.text))
            return *colour;
        return coloring.defaultColour;
    case ledit::TokenQuoted:
    case ledit::TokenOpenQuoted:
        return coloring.quotedText;
    default:
        // The constant is used as a mask, not a bit position. A kind of 6 (binary 110) gives
        // Number and 3 gives Default, provided neither matches a case above.
        return (token.kind & kNumberBit) ? coloring.number : coloring.defaultColour;
    }
}

} // namespace yarn
