/*
 * Runs the line-number program of one unit from .debug_line into a LineTable. The header is parsed
 * first, giving the opcode parameters, the directory list and the file list: version 5 reads them
 * through entry formats, older versions as string lists. Only then is the program decoded, so file
 * names and opcode operand counts are already known. A LineRow state is advanced by special,
 * standard and extended opcodes and copied into table.rows whenever a row is emitted. On success
 * every row's file index has been checked against table.files.
 */
#include "toolchain/codeview/dwarf_line.h"

#include "formats/bytes/byte_reader.h"
#include "toolchain/codeview/dwarf_constants.h"

#include <filesystem>

namespace toolchain::dwarf {

using formats::ByteReader;

namespace {

// Only the standard opcodes the switch acts on are named; the others fall to the default case and
// are skipped using the header's operand counts.
enum StandardOpcode : std::uint8_t {
    DW_LNS_copy = 1,
    DW_LNS_advance_pc = 2,
    DW_LNS_advance_line = 3,
    DW_LNS_set_file = 4,
    DW_LNS_negate_stmt = 6,
    DW_LNS_const_add_pc = 8,
    DW_LNS_fixed_advance_pc = 9,
};

enum ExtendedOpcode : std::uint8_t {
    DW_LNE_end_sequence = 1,
    DW_LNE_set_address = 2,
    DW_LNE_define_file = 3,
};

// Content codes of the version 5 entry formats; fields of any other content type are read by
// readEntry and dropped.
enum ContentType : std::uint16_t {
    DW_LNCT_path = 1,
    DW_LNCT_directory_index = 2,
};

// Absolute names and names with no directory are only normalised; otherwise the name is appended
// to the directory, e.g. "src" and "../inc/a.h" give "inc/a.h".
std::string joinPath(std::string_view directory, std::string_view name) {
    const std::filesystem::path path(name);
    if (path.is_absolute() || directory.empty())
        return path.lexically_normal().string();
    return (std::filesystem::path(directory) / path).lexically_normal().string();
}

// One (content type, form) pair of a version 5 directory or file entry format, listed in the order
// the fields appear in each entry.
struct EntryFormat {
    std::uint64_t contentType, form;
};

// One directory or file entry of a version 5 header: its path and directory index.
bool readEntry(ByteReader& in, const Sections& sections, const std::vector<EntryFormat>& formats,
               std::string& path, std::uint64_t& directory) {
    // Each field is read by its form, and only a path and a directory index are kept, the last of
    // each winning; data16 and block fields are consumed and dropped.
    for (const EntryFormat& format : formats) {
        std::string_view text;
        std::uint64_t number = 0;
        switch (format.form) {
        case DW_FORM_string:
            text = in.readCString();
            break;
        case DW_FORM_line_strp:
        case DW_FORM_strp: {
            // Both string forms are 4-byte offsets (32-bit format), into .debug_line_str or
            // .debug_str; an offset outside that section fails the entry instead of yielding an
            // empty path.
            ByteReader strings(format.form == DW_FORM_line_strp ? sections.lineStr : sections.str);
            strings.seek(in.readU32());
            text = strings.readCString();
            if (strings.failed())
                return false;
            break;
        }
        case DW_FORM_udata:
            number = in.readUleb();
            break;
        case DW_FORM_data1:
            number = in.readU8();
            break;
        case DW_FORM_data2:
            number = in.readU16();
            break;
        case DW_FORM_data4:
            number = in.readU32();
            break;
        case DW_FORM_data8:
            number = in.readU64();
            break;
        case DW_FORM_data16:
            in.skip(16);
            break;
        case DW_FORM_block:
            in.skip(in.readUleb());
            break;
        // An unknown form has no known size, so the rest of the entry could not be located.
        default:
            return false;
        }
        if (format.contentType == DW_LNCT_path)
            path = std::string(text);
        else if (format.contentType == DW_LNCT_directory_index)
            directory = number;
    }
    return !in.failed();
}

bool readFormats(ByteReader& in, std::vector<EntryFormat>& formats) {
    // The count is one byte and each format is a pair of ULEBs; formats are appended, so the
    // caller clears the vector between the directory and file lists.
    const std::uint8_t count = in.readU8();
    for (std::uint8_t i = 0; i < count; ++i) {
        const std::uint64_t type = in.readUleb();
        formats.push_back({type, in.readUleb()});
    }
    return !in.failed();
}

} // namespace

bool ReadLineTable(const Sections& sections, std::uint64_t offset, std::string_view compDir,
                   LineTable& table, std::string& error) {
    auto fail = [&](const char* what) {
        error = std::string("damaged DWARF line table at offset ") + std::to_string(offset) + ": " +
                what;
        return false;
    };
    ByteReader in(sections.line);
    in.seek(offset);
    const std::uint32_t length = in.readU32();
    // The unit length excludes its own 4 bytes; 0xffffffff marks the 64-bit format, which is
    // refused.
    const std::uint64_t end = offset + 4 + std::uint64_t{length};
    if (in.failed() || length == 0xffffffff || end > sections.line.size())
        return fail("its length runs past the section");
    const std::uint16_t version = in.readU16();
    if (version < 2 || version > 5)
        return fail("unknown version");
    // Versions before 5 carry no address size; 4 is only the fallback for DW_LNE_set_address when
    // its operand length is over 8.
    std::uint8_t addressSize = 4;
    if (version >= 5) {
        addressSize = in.readU8();
        in.readU8(); // segment selector size
    }
    const std::uint32_t headerLength = in.readU32();
    // The program starts header_length bytes after that field, so the program is found exactly
    // however the file lists below are read.
    const std::uint64_t programStart = in.position() + headerLength;
    const std::uint8_t minimumInstructionLength = in.readU8();
    // The maximum-operations field is read and ignored; addresses advance as if it were 1.
    if (version >= 4)
        in.readU8(); // maximum operations per instruction: 1 on x86
    const bool defaultIsStatement = in.readU8() != 0;
    const auto lineBase = static_cast<std::int8_t>(in.readU8());
    const std::uint8_t lineRange = in.readU8();
    const std::uint8_t opcodeBase = in.readU8();
    // A lineRange of 0 would divide by zero in special opcodes; an opcodeBase of 0 would leave
    // operandCounts empty.
    if (in.failed() || lineRange == 0 || opcodeBase == 0 || programStart > end)
        return fail("unreadable header");
    // operandCounts[i] is the operand count of standard opcode i; index 0 stays unused, since
    // opcode 0 introduces extended opcodes.
    std::vector<std::uint8_t> operandCounts(opcodeBase, 0);
    for (std::uint8_t i = 1; i < opcodeBase; ++i)
        operandCounts[i] = in.readU8();

    std::vector<std::string> directories;
    if (version >= 5) {
        std::vector<EntryFormat> formats;
        if (!readFormats(in, formats))
            return fail("unreadable directory formats");
        const std::uint64_t count = in.readUleb();
        for (std::uint64_t i = 0; i < count && !in.failed(); ++i) {
            std::string path;
            std::uint64_t unused = 0;
            if (!readEntry(in, sections, formats, path, unused))
                return fail("unreadable directory entry");
            // Directories are made full against compDir here, so file entries can be joined with
            // them directly.
            directories.push_back(joinPath(compDir, path));
        }
        formats.clear();
        if (!readFormats(in, formats))
            return fail("unreadable file formats");
        const std::uint64_t files = in.readUleb();
        for (std::uint64_t i = 0; i < files && !in.failed(); ++i) {
            std::string path;
            std::uint64_t directory = 0;
            if (!readEntry(in, sections, formats, path, directory))
                return fail("unreadable file entry");
            // A directory index out of range falls back to compDir instead of failing.
            table.files.push_back(
                joinPath(directory < directories.size() ? directories[directory] : compDir, path));
        }
    } else {
        // In versions 2 to 4, directory index 0 means the compilation directory, so it goes first
        // and the listed directories follow at 1, 2, and so on; each list ends at an empty string.
        directories.emplace_back(compDir);
        for (std::string_view directory = in.readCString(); !directory.empty() && !in.failed();
             directory = in.readCString())
            directories.push_back(joinPath(compDir, directory));
        table.files.emplace_back(); // file numbers start at 1
        for (std::string_view name = in.readCString(); !name.empty() && !in.failed();
             name = in.readCString()) {
            const std::uint64_t directory = in.readUleb();
            in.readUleb(); // modification time
            in.readUleb(); // length
            table.files.push_back(
                joinPath(directory < directories.size() ? directories[directory] : compDir, name));
        }
    }
    if (in.failed())
        return fail("unreadable file names");

    // Seeking to programStart skips any header fields this reader does not parse.
    in.seek(programStart);
    LineRow state;
    auto reset = [&] {
        state = LineRow();
        state.file = 1;
        state.line = 1;
        state.isStatement = defaultIsStatement;
    };
    reset();
    while (in.position() < end && !in.failed()) {
        const std::uint8_t opcode = in.readU8();
        // A special opcode advances address and line together and emits a row. E.g. opcodeBase 13,
        // lineBase -5, lineRange 14, opcode 75: adjusted 62, address += 62/14 = 4 instruction
        // lengths, line += -5 + 62%14 = +1.
        if (opcode >= opcodeBase) {
            const unsigned adjusted = opcode - opcodeBase;
            state.address += (adjusted / lineRange) * minimumInstructionLength;
            state.line += lineBase + static_cast<int>(adjusted % lineRange);
            table.rows.push_back(state);
            continue;
        }
        switch (opcode) {
        case 0: {
            // An extended opcode is a ULEB length, then the sub-opcode and its operands; seeking
            // to next afterwards keeps unknown sub-opcodes and odd operand sizes from
            // desynchronising the program.
            const std::uint64_t size = in.readUleb();
            const std::uint64_t next = in.position() + size;
            if (size == 0 || next > end)
                return fail("an extended opcode runs past the program");
            switch (in.readU8()) {
            case DW_LNE_end_sequence:
                state.endSequence = true;
                table.rows.push_back(state);
                // end_sequence emits its row before resetting, so the next sequence starts from
                // the defaults.
                reset();
                break;
            case DW_LNE_set_address:
                // The length counts the sub-opcode byte, so the address takes size-1 bytes;
                // lengths over 8 fall back to addressSize.
                state.address =
                    in.readUnsigned(static_cast<unsigned>(size - 1 <= 8 ? size - 1 : addressSize));
                break;
            case DW_LNE_define_file: {
                const std::string_view name = in.readCString();
                const std::uint64_t directory = in.readUleb();
                // Files defined mid-program are appended, so their numbers follow the header's
                // files.
                table.files.push_back(joinPath(
                    directory < directories.size() ? directories[directory] : compDir, name));
                break;
            }
            default:
                break;
            }
            in.seek(next);
            break;
        }
        case DW_LNS_copy:
            table.rows.push_back(state);
            break;
        case DW_LNS_advance_pc:
            state.address += in.readUleb() * minimumInstructionLength;
            break;
        case DW_LNS_advance_line:
            // The signed advance is added in wider arithmetic and truncated back to 32 bits.
            state.line = static_cast<std::uint32_t>(state.line + in.readSleb());
            break;
        case DW_LNS_set_file:
            state.file = static_cast<std::uint32_t>(in.readUleb());
            break;
        case DW_LNS_negate_stmt:
            state.isStatement = !state.isStatement;
            break;
        case DW_LNS_const_add_pc:
            // Advances the address as special opcode 255 would, without emitting a row or touching
            // the line; e.g. (255-13)/14 = 17 instruction lengths for opcodeBase 13 and lineRange
            // 14.
            state.address += ((255u - opcodeBase) / lineRange) * minimumInstructionLength;
            break;
        case DW_LNS_fixed_advance_pc:
            // The operand is a plain 2-byte count of bytes, not scaled by the minimum instruction
            // length.
            state.address += in.readU16();
            break;
        default: // set_column, basic_block, prologue_end and the unknown ones
            // Operands are skipped as ULEBs, their count taken from the header; opcode is below
            // opcodeBase here, so operandCounts[opcode] is in range.
            for (std::uint8_t i = 0; i < operandCounts[opcode]; ++i)
                in.readUleb();
            break;
        }
    }
    if (in.failed())
        return fail("the program runs past its end");
    // Checked only after the whole program, since DW_LNE_define_file may add a file after rows
    // that name it; on failure the rows and files already appended stay in table.
    for (const LineRow& row : table.rows) {
        if (row.file >= table.files.size())
            return fail("a row names a file that is not in the header");
    }
    return true;
}

} // namespace toolchain::dwarf
