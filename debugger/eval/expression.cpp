/*
 * Evaluates a C-like expression typed at a stop against the debug information and debuggee memory.
 * lex turns the text into tokens that end with an End token. An Evaluator then parses them by
 * recursive descent, one method per precedence level from additive down to primary, and computes
 * each Value while parsing, so no tree is built. A Value sits either at a debuggee address or in
 * bytes held in the Value itself, and carries the TypeView its type index belongs to. Names
 * resolve against the frame's locals first, then symbols, constants, functions and statics, while
 * literals and cast results use the current module's types. Every failure gives an empty value
 * with a message.
 */
#include "debugger/eval/expression.h"

#include "base/format.h"
#include "debugger/debugger_messages.h"
#include "formats/codeview/cv_format.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <vector>

namespace scrib::dbg {

namespace cv = formats::cv;

namespace {

// integer holds the value of Integer tokens, character constants included, and real holds that of
// Real tokens. text keeps the spelling, or a single quote for a character constant.
struct Token {
    enum class Kind { End, Identifier, Integer, Real, Punctuation } kind = Kind::End;
    std::string text;
    std::uint64_t integer = 0;
    double real = 0;
};

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The character of an escape sequence after its backslash; `at` moves past it.
std::optional<std::uint8_t> escapeAt(std::string_view text, std::size_t& at) {
    if (at >= text.size())
        return std::nullopt;
    const char c = text[at++];
    switch (c) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'v':
        return '\v';
    // \x takes every hex digit that follows and keeps the low byte, so \x141 gives 0x41. A \x with
    // no digit after it fails.
    case 'x': {
        unsigned value = 0;
        const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value, 16);
        if (result.ptr == text.data() + at)
            return std::nullopt;
        at = static_cast<std::size_t>(result.ptr - text.data());
        return static_cast<std::uint8_t>(value);
    }
    default:
        if (c >= '0' && c <= '7') {
            unsigned value = static_cast<unsigned>(c - '0');
            for (int digits = 1;
                 digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++digits)
                value = value * 8 + static_cast<unsigned>(text[at++] - '0');
            return static_cast<std::uint8_t>(value);
        }
        return static_cast<std::uint8_t>(c);
    }
}

std::optional<std::vector<Token>> lex(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = at;
            while (at < text.size() && isIdentifierChar(text[at]))
                ++at;
            tokens.push_back(
                {Token::Kind::Identifier, std::string(text.substr(start, at - start))});
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            const std::size_t start = at;
            // A number runs through letters, digits and dots, plus a sign right after e or E in a
            // non-hex number. So 1e+5 is one token, while in 0x1e+5 the + ends it.
            while (at < text.size() && (isIdentifierChar(text[at]) || text[at] == '.' ||
                                        ((text[at] == '+' || text[at] == '-') &&
                                         (text[at - 1] == 'e' || text[at - 1] == 'E') &&
                                         !text.substr(start).starts_with("0x"))))
                ++at;
            std::string number(text.substr(start, at - start));
            Token token{Token::Kind::Integer, number};
            const bool hex = number.starts_with("0x") || number.starts_with("0X");
            // Without 0x, a dot or an exponent letter makes a Real, and the whole text must then
            // parse as a double.
            if (!hex && number.find_first_of(".eE") != std::string::npos) {
                token.kind = Token::Kind::Real;
                const auto result =
                    std::from_chars(number.data(), number.data() + number.size(), token.real);
                if (result.ptr != number.data() + number.size())
                    return std::nullopt;
            } else {
                // The suffixes u, U, l and L are dropped, and a leading 0 with more digits means
                // octal. So 010 is 8 and 0x1Fu is 31, while 08 fails because its 8 is left
                // unparsed.
                while (!number.empty() && (number.back() == 'u' || number.back() == 'U' ||
                                           number.back() == 'l' || number.back() == 'L'))
                    number.pop_back();
                const int base = hex ? 16 : number.size() > 1 && number[0] == '0' ? 8 : 10;
                const char* first = number.data() + (hex ? 2 : 0);
                const auto result =
                    std::from_chars(first, number.data() + number.size(), token.integer, base);
                if (result.ptr != number.data() + number.size() || result.ptr == first)
                    return std::nullopt;
            }
            tokens.push_back(token);
        } else if (c == '\'') {
            ++at;
            std::optional<std::uint8_t> value;
            if (at < text.size() && text[at] == '\\') {
                ++at;
                value = escapeAt(text, at);
            } else if (at < text.size()) {
                value = static_cast<std::uint8_t>(text[at++]);
            }
            if (!value || at >= text.size() || text[at] != '\'')
                return std::nullopt;
            ++at;
            // A character constant is sign-extended as a signed char: 'A' is 65, while '\377'
            // becomes all ones, that is -1.
            tokens.push_back({Token::Kind::Integer, "'",
                              static_cast<std::int8_t>(*value) < 0
                                  ? static_cast<std::uint64_t>(static_cast<std::int8_t>(*value))
                                  : *value});
        } else if (text.substr(at).starts_with("->")) {
            tokens.push_back({Token::Kind::Punctuation, "->"});
            at += 2;
        } else if (std::string_view(".[]()*&+-/%").find(c) != std::string_view::npos) {
            tokens.push_back({Token::Kind::Punctuation, std::string(1, c)});
            ++at;
        } else {
            return std::nullopt;
        }
    }
    // The End token lets peek stop at the end without range checks.
    tokens.push_back({});
    return tokens;
}

// The C base types a cast may name, as sorted keyword lists.
struct BaseTypeName {
    // words is sorted because typeName sorts the words it reads before comparing. So unsigned int
    // and int unsigned both match {int, unsigned}, and repeated words must match in count, as in
    // long long.
    std::vector<std::string_view> words;
    std::uint16_t type;
};

const std::vector<BaseTypeName>& baseTypeNames() {
    // Plain char gets T_RCHAR, apart from signed char's T_CHAR.
    static const std::vector<BaseTypeName> names = {
        {{"char"}, cv::T_RCHAR},
        {{"char", "signed"}, cv::T_CHAR},
        {{"char", "unsigned"}, cv::T_UCHAR},
        {{"short"}, cv::T_INT2},
        {{"int", "short"}, cv::T_INT2},
        {{"short", "signed"}, cv::T_INT2},
        {{"short", "unsigned"}, cv::T_UINT2},
        {{"int", "short", "unsigned"}, cv::T_UINT2},
        {{"int"}, cv::T_INT4},
        {{"signed"}, cv::T_INT4},
        {{"int", "signed"}, cv::T_INT4},
        {{"unsigned"}, cv::T_UINT4},
        {{"int", "unsigned"}, cv::T_UINT4},
        {{"long"}, cv::T_LONG},
        {{"int", "long"}, cv::T_LONG},
        {{"long", "unsigned"}, cv::T_ULONG},
        {{"int", "long", "unsigned"}, cv::T_ULONG},
        {{"long", "long"}, cv::T_INT8},
        {{"int", "long", "long"}, cv::T_INT8},
        {{"long", "long", "unsigned"}, cv::T_UINT8},
        {{"int", "long", "long", "unsigned"}, cv::T_UINT8},
        {{"float"}, cv::T_REAL32},
        {{"double"}, cv::T_REAL64},
        {{"void"}, cv::T_VOID},
    };
    return names;
}

// Only these words after ( open a cast. A parenthesized expression starting with any other name, a
// typedef name included, is parsed as grouping.
bool isTypeWord(std::string_view word) {
    static constexpr std::string_view kWords[] = {
        "char",     "short", "int",    "long",  "float", "double", "signed",
        "unsigned", "void",  "struct", "union", "enum",  "const",  "volatile"};
    return std::ranges::find(kWords, word) != std::end(kWords);
}

// One Evaluator serves one expression. tokens_ and the cursor at_ hold the parse state, and error_
// holds a specific message for run to report.
class Evaluator {
public:
    Evaluator(const EvalScope& scope, std::string_view text) : scope_(scope), text_(text) {
        // Literals and cast results take the current module's types.
        literalTypes_ = TypeView(scope.info ? scope.info->currentTypes() : nullptr);
    }

    EvalResult run() {
        auto tokens = lex(text_);
        // A single token can only be End, which means the input was empty or blank.
        if (!tokens || tokens->size() == 1)
            return {std::nullopt, MessageFormat(Msg::EvalIncorrectExpression, std::string(text_))};
        tokens_ = std::move(*tokens);
        std::optional<Value> value = additive();
        // Tokens left after a complete parse, as in a b, make the expression incorrect.
        if (value && peek().kind != Token::Kind::End)
            return incorrect();
        if (!value)
            return {std::nullopt, error_.empty() ? failed() : error_};
        return {value, {}};
    }

private:
    const Token& peek(std::size_t ahead = 0) const {
        // Looking past the end gives the End token.
        return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
    }
    bool accept(std::string_view punctuation) {
        if (peek().kind != Token::Kind::Punctuation || peek().text != punctuation)
            return false;
        ++at_;
        return true;
    }
    std::string failed() const { return MessageFormat(Msg::EvalFailed, std::string(text_)); }
    EvalResult incorrect() const {
        return {std::nullopt, MessageFormat(Msg::EvalIncorrectExpression, std::string(text_))};
    }
    std::nullopt_t syntaxError() {
        // syntaxError keeps any message already set.
        if (error_.empty())
            error_ = MessageFormat(Msg::EvalIncorrectExpression, std::string(text_));
        return std::nullopt;
    }

    // additive := multiplicative (("+" | "-") multiplicative)*
    std::optional<Value> additive() {
        std::optional<Value> left = multiplicative();
        while (left) {
            const std::string op = peek().text;
            if (peek().kind != Token::Kind::Punctuation || (op != "+" && op != "-"))
                break;
            ++at_;
            const std::optional<Value> right = multiplicative();
            if (!right)
                return std::nullopt;
            // Operators associate to the left, so 8-2-1 is (8-2)-1, which is 5.
            left = arithmetic(op[0], *left, *right);
        }
        return left;
    }

    // multiplicative := unary (("*" | "/" | "%") unary)*
    std::optional<Value> multiplicative() {
        // * binds tighter than + because additive reads its operands through multiplicative, so
        // 1+2*3 is 7.
        std::optional<Value> left = unary();
        while (left) {
            const std::string op = peek().text;
            if (peek().kind != Token::Kind::Punctuation || (op != "*" && op != "/" && op != "%"))
                break;
            ++at_;
            const std::optional<Value> right = unary();
            if (!right)
                return std::nullopt;
            left = arithmetic(op[0], *left, *right);
        }
        return left;
    }

    // unary := ("*" | "&" | "-" | "+") unary | "(" type ")" unary | postfix
    std::optional<Value> unary() {
        if (accept("*")) {
            const std::optional<Value> operand = unary();
            return operand ? dereference(*operand) : std::nullopt;
        }
        if (accept("&")) {
            const std::optional<Value> operand = unary();
            return operand ? addressOf(*operand) : std::nullopt;
        }
        if (accept("-")) {
            const std::optional<Value> operand = unary();
            if (!operand)
                return std::nullopt;
            // Negation is computed as 0 - operand with an int zero, so the usual conversions apply
            // and -x of an unsigned int stays unsigned.
            const Value zero = integerValue(0, cv::T_INT4);
            return arithmetic('-', zero, *operand);
        }
        if (accept("+"))
            return unary();
        // A ( starts a cast only when the next token is a type word. Otherwise the ( falls through
        // to primary as grouping.
        if (peek().kind == Token::Kind::Punctuation && peek().text == "(" &&
            peek(1).kind == Token::Kind::Identifier && isTypeWord(peek(1).text)) {
            ++at_;
            const std::optional<std::uint16_t> type = typeName();
            if (!type || !accept(")"))
                return syntaxError();
            const std::optional<Value> operand = unary();
            return operand ? cast(*operand, *type) : std::nullopt;
        }
        return postfix();
    }

    // postfix := primary ("[" additive "]" | "." name | "->" name)*
    std::optional<Value> postfix() {
        std::optional<Value> value = primary();
        while (value) {
            // Subscripts, member selections and -> chain left to right, as in p->a[2].b.
            if (accept("[")) {
                const std::optional<Value> index = additive();
                if (!index)
                    return std::nullopt;
                if (!accept("]"))
                    return syntaxError();
                value = subscript(*value, *index);
            } else if (accept(".")) {
                if (peek().kind != Token::Kind::Identifier)
                    return syntaxError();
                value = memberOf(*value, tokens_[at_++].text);
            } else if (accept("->")) {
                if (peek().kind != Token::Kind::Identifier)
                    return syntaxError();
                // -> needs a pointer to a structure or union, and it works as a dereference
                // followed by a member lookup.
                const std::optional<Value> target = pointedRecord(*value);
                value = target ? memberOf(*target, tokens_[at_++].text) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<Value> primary() {
        const Token token = peek();
        switch (token.kind) {
        case Token::Kind::Identifier:
            ++at_;
            return name(token.text);
        case Token::Kind::Integer:
            ++at_;
            // Integer literals above 0x7FFFFFFF are unsigned int, others are int, and character
            // constants are plain char: 42 is int and 3000000000 is unsigned int.
            return integerValue(token.integer, token.text == "'"            ? cv::T_RCHAR
                                               : token.integer > 0x7FFFFFFF ? cv::T_UINT4
                                                                            : cv::T_INT4);
        case Token::Kind::Real:
            ++at_;
            return Value::heldValue(literalTypes_, cv::T_REAL64, &token.real, 8);
        case Token::Kind::Punctuation:
            // Inside parentheses a full additive expression is parsed again, so (1+2)*3 is 9.
            if (accept("(")) {
                std::optional<Value> inner = additive();
                if (inner && !accept(")"))
                    return syntaxError();
                return inner;
            }
            return syntaxError();
        case Token::Kind::End:
            return syntaxError();
        }
        return std::nullopt;
    }

    // A cast's type: base type words, or struct/union/enum TAG, then stars.
    std::optional<std::uint16_t> typeName() {
        std::vector<std::string_view> words;
        std::optional<std::uint16_t> type;
        // const and volatile are read and ignored. A struct, union or enum tag must come first and
        // alone, and it is looked up among the current module's records.
        while (peek().kind == Token::Kind::Identifier && isTypeWord(peek().text)) {
            const std::string word = tokens_[at_++].text;
            if (word == "const" || word == "volatile")
                continue;
            if (word == "struct" || word == "union" || word == "enum") {
                if (peek().kind != Token::Kind::Identifier || !words.empty() || type)
                    return std::nullopt;
                const TypeKind kind = word == "struct"  ? TypeKind::Structure
                                      : word == "union" ? TypeKind::Union
                                                        : TypeKind::Enumeration;
                type = literalTypes_.recordNamed(tokens_[at_++].text, kind);
                if (!type)
                    return std::nullopt;
                continue;
            }
            words.push_back(tokens_[at_ - 1].text);
        }
        if (!type) {
            std::ranges::sort(words);
            for (const BaseTypeName& candidate : baseTypeNames()) {
                if (candidate.words == words)
                    type = candidate.type;
            }
            if (!type)
                return std::nullopt;
        }
        // Each * wraps the type in a pointer, so char ** is a pointer to a pointer to T_RCHAR.
        while (accept("*")) {
            type = literalTypes_.pointerTo(*type);
            if (!type)
                return std::nullopt;
        }
        return type;
    }

    std::optional<Value> name(const std::string& text) {
        DebugInfo* info = scope_.info;
        // Locals come first, only for a function whose record is not from COFF, read with the
        // types of that function's module. Frame locals are counted from the scope's frame
        // pointer, stack locals from its stack pointer.
        if (const FunctionRecord* function = scope_.function; function && !function->fromCoff) {
            const TypeView types(info->typesOfModule(function->module));
            for (const LocalEntry& local : function->locals) {
                if (local.name != text)
                    continue;
                switch (local.place) {
                case LocalPlace::Frame:
                    return Value{types,
                                 local.type,
                                 scope_.framePointer + static_cast<std::uint32_t>(local.offset),
                                 {},
                                 false,
                                 std::nullopt};
                case LocalPlace::Stack:
                    return Value{types,
                                 local.type,
                                 scope_.stackPointer + static_cast<std::uint32_t>(local.offset),
                                 {},
                                 false,
                                 std::nullopt};
                case LocalPlace::Register: {
                    // A register local has no address. Its contents are copied into the Value and
                    // inRegister is set, so & cannot be applied to it.
                    const auto contents = RegisterVariable(scope_.context, local.offset);
                    if (!contents)
                        return std::nullopt;
                    Value value = Value::heldValue(types, local.type, &*contents, 4);
                    value.inRegister = true;
                    return value;
                }
                }
            }
        }
        const SymbolEntry* symbol = info->findSymbol(text);
        if (!symbol) {
            // When there is no symbol, a named constant is tried next, then a function by name,
            // then a static of any module. A constant's text is read with atoi as an int.
            if (const SymbolEntry* constant = info->findConstant(text)) {
                const int number = std::atoi(constant->value.c_str());
                return integerValue(static_cast<std::uint64_t>(number), cv::T_INT4);
            }
            if (const FunctionRecord* function = info->findFunctionByName(text))
                return functionValue(function->start);
            symbol = info->findStaticAnywhere(text);
        }
        if (!symbol) {
            error_ = MessageFormat(Msg::EvalSymbolNotFound, text);
            return std::nullopt;
        }
        if (symbol->function)
            return functionValue(symbol->function->start);
        if (symbol->kind == kSymbolLocalProcedure || symbol->kind == kSymbolGlobalProcedure)
            return functionValue(symbol->address);
        // A variable's type index is read with the types found for its address.
        return Value{TypeView(info->typesAt(symbol->address)),
                     symbol->type,
                     symbol->address,
                     {},
                     false,
                     std::nullopt};
    }

    // A function becomes a value with no address. Its start is held as an unsigned int and also
    // recorded in function, which makes & return it unchanged and keeps arithmetic from treating
    // it as a pointer.
    Value functionValue(std::uint32_t start) const {
        Value value{literalTypes_, cv::T_UINT4, std::nullopt, {}, false, start};
        std::memcpy(value.held.data(), &start, 4);
        return value;
    }

    Value integerValue(std::uint64_t bits, std::uint16_t type) const {
        // Integers are held as eight bytes whatever their type.
        return Value::heldValue(literalTypes_, type, &bits, 8);
    }

    Value pointerValue(const TypeView& types, std::uint16_t type, std::uint32_t address) const {
        return Value::heldValue(types, type, &address, 4);
    }

    std::optional<Scalar> scalar(const Value& value) const {
        return ReadScalar(value, scope_.read);
    }

    // The address a pointer holds or an array starts at, with the type it leads to.
    std::optional<std::pair<std::uint32_t, std::uint16_t>> target(const Value& value) const {
        // An array yields its own address and its element type, and it needs an address. A pointer
        // yields the address it holds, read as a scalar, and its pointee type.
        const TypeView& types = value.types;
        if (const auto element = types.element(types.complete(value.type))) {
            if (!value.address)
                return std::nullopt;
            return std::pair(*value.address, element->first);
        }
        const auto pointee = types.pointee(value.type);
        if (!pointee)
            return std::nullopt;
        const auto pointer = scalar(value);
        if (!pointer)
            return std::nullopt;
        return std::pair(static_cast<std::uint32_t>(pointer->bits), *pointee);
    }

    std::optional<Value> dereference(const Value& value) const {
        const auto found = target(value);
        // void pointers cannot be dereferenced. The result lives in debuggee memory at the
        // pointer's target.
        if (!found || value.types.kind(found->second) == TypeKind::Void)
            return std::nullopt;
        return Value{value.types, found->second, found->first, {}, false, std::nullopt};
    }

    std::optional<Value> addressOf(const Value& value) const {
        if (value.function)
            return value;
        // A bitfield, or a value with no address such as a register local or a literal, has no
        // address to take. A type with no known pointer type falls back to a 32-bit near pointer
        // to void.
        if (!value.address || value.types.kind(value.type) == TypeKind::Bitfield)
            return std::nullopt;
        const std::uint16_t type =
            value.types.pointerTo(value.type).value_or(cv::T_VOID | cv::kNear32PointerMode);
        return pointerValue(value.types, type, *value.address);
    }

    std::optional<Value> subscript(const Value& base, const Value& index) const {
        const auto found = target(base);
        const auto offset = scalar(index);
        if (!found || !offset || offset->kind == Scalar::Kind::Float)
            return std::nullopt;
        const std::uint32_t size = base.types.size(found->second);
        if (size == 0)
            return std::nullopt;
        // The index is scaled by the element size, so with 4-byte elements index 3 is 12 bytes
        // past the start.
        const auto address =
            found->first +
            static_cast<std::uint32_t>(offset->integer() * static_cast<std::int64_t>(size));
        return Value{base.types, found->second, address, {}, false, std::nullopt};
    }

    std::optional<Value> pointedRecord(const Value& value) const {
        const auto pointee = value.types.pointee(value.type);
        if (!pointee)
            return std::nullopt;
        const TypeKind kind = value.types.kind(*pointee);
        if (kind != TypeKind::Structure && kind != TypeKind::Union)
            return std::nullopt;
        return dereference(value);
    }

    std::optional<Value> memberOf(const Value& base, const std::string& wanted) const {
        const std::uint16_t type = base.types.complete(base.type);
        const TypeKind kind = base.types.kind(type);
        // A member can only be taken from a structure or union that has an address.
        if ((kind != TypeKind::Structure && kind != TypeKind::Union) || !base.address)
            return std::nullopt;
        // The record is decoded, then its field list, and member names are compared in order. The
        // first match gives the base address plus that member's offset.
        const auto record = cv::DecodeRecord(*base.types.record(type));
        const auto fields = record ? base.types.record(record->fieldList) : std::nullopt;
        if (!fields)
            return std::nullopt;
        std::vector<cv::FieldMember> members;
        std::vector<cv::Enumerator> enumerators;
        cv::DecodeFieldList(*fields, members, enumerators);
        for (const cv::FieldMember& member : members) {
            if (member.name == wanted)
                return Value{base.types,
                             member.type,
                             *base.address + static_cast<std::uint32_t>(member.offset),
                             {},
                             false,
                             std::nullopt};
        }
        return std::nullopt;
    }

    std::optional<Value> cast(const Value& value, std::uint16_t type) const {
        const TypeKind kind = value.types.kind(type);
        // typeName resolves a record type, or any index from the type records, in the current
        // module's types, so the result keeps those types. A basic type keeps the operand's view.
        const TypeView& types =
            kind == TypeKind::Structure || kind == TypeKind::Union || type >= cv::kFirstRecord
                ? literalTypes_
                : value.types;
        if (kind == TypeKind::Structure || kind == TypeKind::Union) {
            // A cast to a structure or union reinterprets the operand's memory, so the operand
            // needs an address.
            if (!value.address)
                return std::nullopt;
            return Value{types, type, value.address, {}, false, std::nullopt};
        }
        std::optional<Scalar> number = scalar(value);
        // An array has no scalar of its own, so it decays to its address.
        if (!number && value.types.element(value.type) && value.address)
            number = Scalar{Scalar::Kind::Unsigned, *value.address, 0}; // an array decays
        if (!number)
            return std::nullopt;
        if (kind == TypeKind::Float) {
            const double real = number->kind == Scalar::Kind::Float ? number->real
                                : number->kind == Scalar::Kind::Signed
                                    ? static_cast<double>(number->integer())
                                    : static_cast<double>(number->bits);
            // A float target converts through double, and a 4-byte float type is stored as a
            // float: (float)1 holds 4 bytes and (double)1 holds 8.
            if (types.size(type) == 4) {
                const auto single = static_cast<float>(real);
                return Value::heldValue(types, type, &single, 4);
            }
            return Value::heldValue(types, type, &real, 8);
        }
        // An integer target takes a float's value truncated toward zero, so (int)2.7 is 2. Integer
        // operands keep their bits.
        std::uint64_t bits =
            number->kind == Scalar::Kind::Float
                ? static_cast<std::uint64_t>(static_cast<std::int64_t>(number->real))
                : number->bits;
        return Value::heldValue(types, type, &bits, 8);
    }

    // The type of an integer result: C's usual conversions over int, unsigned
    // int, long long and unsigned long long.
    static std::uint16_t integerResult(const Value& left, const Value& right) {
        // The rank adds 2 for a size above four bytes and 1 for an unsigned type of at least four
        // bytes, so smaller types rank as int. Example: unsigned char + int is int, and int +
        // unsigned long long is unsigned long long.
        const auto rank = [](const Value& value) {
            const std::uint32_t size = value.types.size(value.type);
            const bool isUnsigned = value.types.kind(value.type) == TypeKind::Unsigned && size >= 4;
            return (size > 4 ? 2 : 0) + (isUnsigned ? 1 : 0);
        };
        static constexpr std::uint16_t kTypes[] = {cv::T_INT4, cv::T_UINT4, cv::T_INT8,
                                                   cv::T_UINT8};
        return kTypes[std::max(rank(left), rank(right))];
    }

    std::optional<Value> arithmetic(char op, const Value& left, const Value& right) {
        const bool leftPointer = isAddress(left), rightPointer = isAddress(right);
        // If either side is a pointer or an array, pointer rules apply instead.
        if (leftPointer || rightPointer)
            return pointerArithmetic(op, left, right, leftPointer, rightPointer);
        const auto a = scalar(left), b = scalar(right);
        if (!a || !b)
            return std::nullopt;
        // Any float operand makes the operation double. % on a float and division by zero fail.
        if (a->kind == Scalar::Kind::Float || b->kind == Scalar::Kind::Float) {
            const auto real = [](const Scalar& s) {
                return s.kind == Scalar::Kind::Float    ? s.real
                       : s.kind == Scalar::Kind::Signed ? static_cast<double>(s.integer())
                                                        : static_cast<double>(s.bits);
            };
            const double x = real(*a), y = real(*b);
            if (op == '%' || (op == '/' && y == 0))
                return std::nullopt;
            const double result = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
            return Value::heldValue(literalTypes_, cv::T_REAL64, &result, 8);
        }
        const std::uint16_t type = integerResult(left, right);
        const bool isUnsigned = type == cv::T_UINT4 || type == cv::T_UINT8;
        std::uint64_t x = a->bits, y = b->bits;
        // For 32-bit results the operands are cut to 32 bits and widened by sign or by zero. So in
        // int -1 / unsigned 2 the left side is 0xFFFFFFFF, and the result is 0x7FFFFFFF.
        if (type == cv::T_INT4 || type == cv::T_UINT4) {
            x = isUnsigned ? static_cast<std::uint32_t>(x)
                           : static_cast<std::uint64_t>(static_cast<std::int32_t>(x));
            y = isUnsigned ? static_cast<std::uint32_t>(y)
                           : static_cast<std::uint64_t>(static_cast<std::int32_t>(y));
        }
        std::uint64_t result = 0;
        switch (op) {
        case '+':
            result = x + y;
            break;
        case '-':
            result = x - y;
            break;
        case '*':
            result = x * y;
            break;
        default:
            if (y == 0)
                return std::nullopt; // division by zero
            // Signed division and remainder truncate toward zero: 7 / -2 is -3 and 7 % -2 is 1.
            if (isUnsigned)
                result = op == '/' ? x / y : x % y;
            else
                result = static_cast<std::uint64_t>(
                    op == '/' ? static_cast<std::int64_t>(x) / static_cast<std::int64_t>(y)
                              : static_cast<std::int64_t>(x) % static_cast<std::int64_t>(y));
        }
        return integerValue(result, type);
    }

    bool isAddress(const Value& value) const {
        if (value.function)
            return false;
        const TypeKind kind = value.types.kind(value.types.complete(value.type));
        return kind == TypeKind::Pointer || kind == TypeKind::Array;
    }

    std::optional<Value> pointerArithmetic(char op, const Value& left, const Value& right,
                                           bool leftPointer, bool rightPointer) const {
        // Pointer minus pointer is the byte distance, taken as signed 32 bits and divided by the
        // left element size. So &a[5] - &a[1] with 4-byte elements is 16 / 4 = 4, an int.
        if (op == '-' && leftPointer && rightPointer) {
            const auto a = target(left), b = target(right);
            const std::uint32_t size = a ? left.types.size(a->second) : 0;
            if (!a || !b || size == 0)
                return std::nullopt;
            const auto difference =
                static_cast<std::int64_t>(static_cast<std::int32_t>(a->first - b->first)) / size;
            return integerValue(static_cast<std::uint64_t>(difference), cv::T_INT4);
        }
        // What remains allowed is pointer + integer, integer + pointer and pointer - integer.
        if ((op != '+' && op != '-') || (op == '-' && rightPointer) ||
            (leftPointer && rightPointer))
            return std::nullopt;
        const Value& pointer = leftPointer ? left : right;
        const auto found = target(pointer);
        const auto offset = scalar(leftPointer ? right : left);
        if (!found || !offset || offset->kind == Scalar::Kind::Float)
            return std::nullopt;
        const std::uint32_t size = pointer.types.size(found->second);
        if (size == 0)
            return std::nullopt;
        const std::int64_t step = (op == '-' ? -1 : 1) * offset->integer() * size;
        // The result keeps a pointer's own type. An array decays to a pointer to its element, so a
        // + 1 on an int array is an int pointer 4 bytes further on.
        const std::uint16_t type = pointer.types.pointee(pointer.type)
                                       ? pointer.type
                                       : pointer.types.pointerTo(found->second)
                                             .value_or(cv::T_VOID | cv::kNear32PointerMode);
        return pointerValue(pointer.types, type, found->first + static_cast<std::uint32_t>(step));
    }

    const EvalScope& scope_;
    std::string_view text_;
    TypeView literalTypes_;
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    std::string error_;
};

} // namespace

std::optional<std::uint32_t> RegisterVariable(const platform::debugapi::Context& context,
                                              std::int32_t number) {
    // Maps CodeView register numbers of the general registers to their values at the stop. Any
    // other number gives nullopt, and the name then ends in the generic failure.
    switch (number) {
    case cv::CV_REG_EAX:
        return context.eax;
    case cv::CV_REG_EAX + 1:
        return context.ecx;
    case cv::CV_REG_EAX + 2:
        return context.edx;
    case cv::CV_REG_EAX + 3:
        return context.ebx;
    case cv::CV_REG_EBP:
        return context.ebp;
    case cv::CV_REG_EBP + 1:
        return context.esi;
    case cv::CV_REG_EDI:
        return context.edi;
    default:
        return std::nullopt;
    }
}

EvalResult Evaluate(const EvalScope& scope, std::string_view expression) {
    // A new Evaluator is made per call, so nothing carries over between expressions. info and read
    // must be set.
    assert(scope.info && scope.read);
    return Evaluator(scope, expression).run();
}

} // namespace scrib::dbg
