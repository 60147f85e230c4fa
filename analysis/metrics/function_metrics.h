// The measures of one C function: lines, characters, comment characters,
// operators by kind, operands, identifiers, statements, brace depth, gotos and
// control keywords, and the Halstead length, volume and level derived from them.
// A measurement reads the function's header comment and its body through the
// document's lines; it is linear in their length and changes nothing.
#pragma once

#include "analysis/scan/name_set.h"

#include <array>
#include <optional>
#include <string>

namespace scrib {

class Document;
struct FunctionEntry;
struct TextLine;

// Operator kinds, by index (kOperatorKinds of them): / /= + += ++ - -= -> -- | ||
// |= & && &= ( ) [ ] ! . % << >> <= >= == > < ^ ~ = *(no operand after) *=
// *(an operand after) ? %= #. "!=" counts as "!" and "="; "," and ":" are none.
inline constexpr int kOperatorKinds = 38;

struct FunctionMetrics {
    std::string name;
    std::array<int, kOperatorKinds> operatorCounts{};
    int lines = 0;             // header-comment lines plus body lines
    int totalOperands = 0;     // N2: identifiers that are no keywords, strings, characters, numbers
    int distinctOperands = 0;  // n2: distinct identifiers
    int totalOperators = 0;    // N1: operators of every kind plus keywords
    int expressions = 0;       // ';' characters
    int references = 0;        // identifiers that are no keywords
    int maxDepth = -1;         // the function's own '{' is depth 1; -1 without any '{'
    int gotos = 0;             // keywords beginning with 'g'
    int controlOperators = 0;  // control keywords
    int characters = 0;        // line lengths, comments once more
    int commentCharacters = 0; // header lines and comments
    NameList identifiers;      // distinct identifiers, newest first
    // Derived (DeriveMetrics); 0 unless characters > 2 and totalOperands != 0.
    double length = 0;          // N1 + N2
    double volume = 0;          // length * log2(n1 + n2)
    double commentsPercent = 0; // commentCharacters / characters * 100
    double level = 0;           // (2 / n1) * (n2 / N2); 0 when n1 is 0
};

// n1: the operator kinds met at least once (keywords are no kind).
int OperatorKindsUsed(const FunctionMetrics& metrics);
// volume / level; none when the level is 0.
std::optional<double> Density(const FunctionMetrics& metrics);

// Fills the derived measures from the counts.
void DeriveMetrics(FunctionMetrics& metrics);

// The line where the header comment of the function whose name stands on
// `first` begins; `first` itself when it has none.
TextLine* HeaderCommentStart(const Document& document, TextLine* first);

// Measures a function of `document` (its header comment, then its body from the
// line of its '{' up to its last line, that line itself only when the body opens
// and closes on it; to the end of the text while the last line is unknown). None
// when it holds no characters at all. Keywords are those of the document's
// language.
std::optional<FunctionMetrics> MeasureFunction(const Document& document,
                                               const FunctionEntry& function);

} // namespace scrib
