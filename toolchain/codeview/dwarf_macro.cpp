/*
 * Walks the .debug_macro data of one unit, following imports recursively, and keeps the macros
 * still defined when the walk ends. One MacroReader carries the state across imported units. A
 * stack of files from start_file and end_file gives each definition its file, defined_ holds the
 * latest definition per name, and visiting_ holds the offsets on the current import path.
 * ReadMacros creates the reader, reads from the unit's offset and returns the definitions ordered
 * by name.
 */
#include "toolchain/codeview/dwarf_macro.h"

#include "formats/bytes/byte_reader.h"
#include "toolchain/codeview/dwarf_constants.h"

#include <algorithm>
#include <map>
#include <set>

namespace toolchain::dwarf {

using formats::ByteReader;

namespace {

enum MacroOpcode : std::uint8_t {
    DW_MACRO_define = 0x01,
    DW_MACRO_undef = 0x02,
    DW_MACRO_start_file = 0x03,
    DW_MACRO_end_file = 0x04,
    DW_MACRO_define_strp = 0x05,
    DW_MACRO_undef_strp = 0x06,
    DW_MACRO_import = 0x07,
    DW_MACRO_define_strx = 0x0b,
    DW_MACRO_undef_strx = 0x0c,
};

// Imports nested deeper than this fail the read, which bounds the recursion.
constexpr int kMaxImportDepth = 16;

class MacroReader {
public:
    MacroReader(const Sections& sections, const LineTable& lines)
        : sections_(sections), lines_(lines) {}

    bool read(std::uint64_t offset, int depth, std::string& error) {
        // An offset already on the import path is a cycle; it is erased again at the end, so one
        // unit imported from two places is read both times.
        if (depth > kMaxImportDepth || !visiting_.insert(offset).second)
            return fail("macro imports go round in a circle", error);
        ByteReader in(sections_.macro);
        in.seek(offset);
        in.readU16(); // version
        // Flag bit 0 selects the 64-bit offset size, bit 1 means a .debug_line offset follows, and
        // bit 2 means an opcode-operands table follows.
        const std::uint8_t flags = in.readU8();
        if (flags & 1)
            return fail("64-bit macro information", error);
        if (flags & 2)
            in.readU32(); // the line table's offset
        // Operand forms per opcode from the header's table, consulted only for opcodes the switch
        // does not know.
        std::map<std::uint8_t, std::vector<std::uint8_t>> operandForms;
        if (flags & 4) {
            const std::uint8_t count = in.readU8();
            for (std::uint8_t i = 0; i < count && !in.failed(); ++i) {
                const std::uint8_t opcode = in.readU8();
                std::vector<std::uint8_t>& forms = operandForms[opcode];
                for (std::uint64_t n = in.readUleb(); n > 0 && !in.failed(); --n)
                    forms.push_back(in.readU8());
            }
        }
        while (!in.failed()) {
            const std::uint8_t opcode = in.readU8();
            if (opcode == 0)
                break;
            switch (opcode) {
            case DW_MACRO_define:
            case DW_MACRO_undef: {
                // The line number is read and dropped.
                in.readUleb();
                apply(opcode == DW_MACRO_define, in.readCString());
                break;
            }
            case DW_MACRO_define_strp:
            case DW_MACRO_undef_strp: {
                in.readUleb();
                ByteReader strings(sections_.str);
                strings.seek(in.readU32());
                const std::string_view text = strings.readCString();
                if (strings.failed())
                    return fail("a macro names a string outside .debug_str", error);
                apply(opcode == DW_MACRO_define_strp, text);
                break;
            }
            case DW_MACRO_define_strx:
            case DW_MACRO_undef_strx:
                in.readUleb();
                in.readUleb(); // needs the unit's string offsets base; such macros are left out
                break;
            case DW_MACRO_start_file: {
                in.readUleb();
                const std::uint64_t file = in.readUleb();
                // A file index out of range gives an empty name instead of failing.
                files_.push_back(file < lines_.files.size() ? lines_.files[file] : std::string());
                break;
            }
            case DW_MACRO_end_file:
                // An end_file with no matching start_file is ignored.
                if (!files_.empty())
                    files_.pop_back();
                break;
            case DW_MACRO_import: {
                // The target is a 4-byte offset into .debug_macro; the imported unit's definitions
                // and undefinitions act on the same defined_ map, in place.
                const std::uint32_t target = in.readU32();
                if (!in.failed() && !read(target, depth + 1, error))
                    return false;
                break;
            }
            default: {
                // An unknown opcode can be skipped only when the header's table lists its operand
                // forms.
                const auto forms = operandForms.find(opcode);
                if (forms == operandForms.end())
                    return fail("unknown macro opcode " + std::to_string(opcode), error);
                for (std::uint8_t form : forms->second) {
                    if (!skipForm(in, form))
                        return fail("unknown operand form in the macro opcode table", error);
                }
                break;
            }
            }
        }
        visiting_.erase(offset);
        if (in.failed())
            return fail("the macro information runs past its section", error);
        return true;
    }

    std::vector<Macro> result() const {
        std::vector<Macro> macros;
        for (const auto& [name, macro] : defined_)
            macros.push_back(macro);
        return macros;
    }

private:
    static bool fail(const std::string& what, std::string& error) {
        error = "damaged DWARF macro information: " + what;
        return false;
    }

    // Consumes one operand by its form's size; returns false for forms whose size it does not
    // know, such as data16.
    static bool skipForm(ByteReader& in, std::uint8_t form) {
        switch (form) {
        case DW_FORM_data1:
        case DW_FORM_flag:
            in.skip(1);
            return true;
        case DW_FORM_data2:
            in.skip(2);
            return true;
        case DW_FORM_data4:
        case DW_FORM_sec_offset:
        case DW_FORM_strp:
        case DW_FORM_line_strp:
            in.skip(4);
            return true;
        case DW_FORM_data8:
            in.skip(8);
            return true;
        case DW_FORM_udata:
        case DW_FORM_sdata:
        case DW_FORM_strx:
            in.readUleb();
            return true;
        case DW_FORM_string:
            in.readCString();
            return true;
        case DW_FORM_block:
            in.skip(in.readUleb());
            return true;
        default:
            return false;
        }
    }

    // "NAME value" defines an object-like macro; "NAME(args) body" a function-like
    // one, which has no value to show and is left out.
    void apply(bool define, std::string_view text) {
        // E.g. "MAX 10" gives name MAX and value "10", "SQ(x) ((x)*(x))" is skipped, and "DEBUG"
        // alone gives an empty value. An undefinition removes the name whatever text follows it.
        const std::size_t nameEnd = text.find_first_of(" (");
        const std::string name(text.substr(0, nameEnd));
        if (!define) {
            defined_.erase(name);
            return;
        }
        if (nameEnd != std::string_view::npos && text[nameEnd] == '(')
            return;
        const std::string value(nameEnd == std::string_view::npos ? std::string_view()
                                                                  : text.substr(nameEnd + 1));
        // A redefinition replaces the earlier entry, so the latest definition and its file win.
        defined_[name] = Macro{name, value, files_.empty() ? std::string() : files_.back()};
    }

    const Sections& sections_;
    const LineTable& lines_;
    std::vector<std::string> files_;
    // Keyed by name, so result() returns the macros in name order.
    std::map<std::string, Macro> defined_;
    std::set<std::uint64_t> visiting_;
};

} // namespace

// macros is assigned only on success; on failure it keeps its previous contents.
bool ReadMacros(const Sections& sections, std::uint64_t offset, const LineTable& lines,
                std::vector<Macro>& macros, std::string& error) {
    MacroReader reader(sections, lines);
    if (!reader.read(offset, 0, error))
        return false;
    macros = reader.result();
    return true;
}

} // namespace toolchain::dwarf
