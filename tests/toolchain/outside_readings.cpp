/*
 * Runs the cross nm and objdump in the current directory and turns their text output into plain
 * records, one reader per report. Each reader splits lines into whitespace-separated words and
 * skips any line without the expected shape, so headings, blank lines and unfamiliar rows are
 * ignored rather than refused. ReadDwarfEntries fills each entry's attribute map, and
 * LocationOperand and RegisterOperand then pick numbers out of the DW_AT_location text it stored.
 */
#include "tests/toolchain/outside_readings.h"

#include "tests/toolchain/tool_runner.h"

#include <sstream>

namespace toolchain_testing {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

// Only the tool's output is used; its exit code is not looked at here, so a failed run shows up as
// no rows.
std::string run(const std::vector<std::string>& argv) {
    return RunProgram(argv, std::filesystem::current_path()).output;
}

// "(indirect string, offset: 0x1f): main" gives "main".
std::string attributeValue(std::string value) {
    if (value.starts_with("(indirect")) {
        const std::size_t end = value.find("): ");
        if (end != std::string::npos)
            value = value.substr(end + 3);
    }
    // Trailing blanks are dropped so that a value compares equal to a plain name.
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    return value;
}

} // namespace

std::vector<NmSymbol> ReadNm(const std::filesystem::path& image) {
    std::vector<NmSymbol> symbols;
    std::istringstream lines(run({"i686-w64-mingw32-nm", image.string()}));
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> parts = words(line);
        // Only lines with address, kind and name are kept. An undefined symbol is printed without
        // an address, has two words and is skipped.
        if (parts.size() != 3)
            continue;
        symbols.push_back(
            {static_cast<std::uint32_t>(std::stoul(parts[0], nullptr, 16)), parts[1][0], parts[2]});
    }
    return symbols;
}

std::vector<Instruction> ReadDisassembly(const std::filesystem::path& image, std::uint32_t start,
                                         std::uint32_t stop) {
    // objdump takes its address limits in hexadecimal with a 0x prefix: 4198400 becomes 0x401000.
    auto hex = [](std::uint32_t value) {
        std::ostringstream text;
        text << "0x" << std::hex << value;
        return text.str();
    };
    std::vector<Instruction> instructions;
    std::istringstream lines(run({"i686-w64-mingw32-objdump", "-d", "--start-address=" + hex(start),
                                  "--stop-address=" + hex(stop), image.string()}));
    // "  40106b:\te8 d0 70 00 00       \tcall   408140 <___set_app_type>"; a long
    // instruction continues on a line with bytes only.
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(":\t");
        // Lines without a colon followed by a tab, such as section headings and symbol labels,
        // hold no instruction.
        if (colon == std::string::npos)
            continue;
        const std::size_t textTab = line.find('\t', colon + 2);
        Instruction instruction;
        instruction.address =
            static_cast<std::uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
        // On a continuation line textTab is npos, so the length passed to substr runs past the end
        // and the rest of the line is read as bytes.
        for (const std::string& byte : words(line.substr(colon + 2, textTab - colon - 2)))
            instruction.bytes.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
        if (textTab == std::string::npos) {
            // Continuation bytes join the previous instruction; when there is no previous
            // instruction they are dropped.
            if (!instructions.empty())
                instructions.back().bytes.insert(instructions.back().bytes.end(),
                                                 instruction.bytes.begin(),
                                                 instruction.bytes.end());
            continue;
        }
        instruction.text = line.substr(textTab + 1);
        instructions.push_back(std::move(instruction));
    }
    return instructions;
}

std::vector<DecodedLine> ReadDecodedLines(const std::filesystem::path& image,
                                          const std::string& unit) {
    std::vector<DecodedLine> rows;
    std::istringstream lines(
        run({"i686-w64-mingw32-objdump", "--dwarf=decodedline", image.string()}));
    bool inUnit = false;
    for (std::string line; std::getline(lines, line);) {
        // A line ending in a colon with no space in it is taken as a unit heading. It decides
        // whether the rows after it are kept, up to the next heading.
        if (!line.empty() && line.back() == ':' && line.find(' ') == std::string::npos) {
            const std::string heading = line.substr(0, line.size() - 1);
            // The unit matches either the whole heading or its last path part, so main.c matches
            // src/main.c but not xmain.c.
            inUnit = heading == unit || heading.ends_with("/" + unit);
            continue;
        }
        const std::vector<std::string> parts = words(line);
        // A row needs a file, a line number or a dash, and a 0x address as its third word.
        if (!inUnit || parts.size() < 3 || !parts[2].starts_with("0x"))
            continue;
        DecodedLine row;
        row.file = parts[0];
        row.sequenceEnd = parts[1] == "-";
        row.line = row.sequenceEnd ? 0 : static_cast<std::uint32_t>(std::stoul(parts[1]));
        row.address = static_cast<std::uint32_t>(std::stoul(parts[2], nullptr, 16));
        row.statement = parts.back() == "x";
        rows.push_back(row);
    }
    return rows;
}

std::optional<std::string> DwarfEntry::attribute(const std::string& name) const {
    const auto found = attributes.find(name);
    if (found == attributes.end())
        return std::nullopt;
    return found->second;
}

std::vector<DwarfEntry> ReadDwarfEntries(const std::filesystem::path& image) {
    std::vector<DwarfEntry> entries;
    std::istringstream lines(run({"i686-w64-mingw32-objdump", "--dwarf=info", image.string()}));
    for (std::string line; std::getline(lines, line);) {
        // " <1><6bb>: Abbrev Number: 17 (DW_TAG_subprogram)"
        const std::size_t tag = line.find("(DW_TAG_");
        if (line.starts_with(" <") && tag != std::string::npos) {
            DwarfEntry entry;
            // stoi stops at the first non-digit, so " <1><6bb>: ..." gives depth 1.
            entry.depth = std::stoi(line.substr(2));
            entry.tag = line.substr(tag + 1, line.find(')', tag) - tag - 1);
            entries.push_back(entry);
            continue;
        }
        // "    <6bc>   DW_AT_name        : main"
        const std::size_t name = line.find("DW_AT_");
        const std::size_t colon = line.find(": ", name);
        // Attribute lines that come before the first entry have nowhere to go and are skipped.
        if (entries.empty() || name == std::string::npos || colon == std::string::npos)
            continue;
        std::string attribute = line.substr(name, colon - name);
        while (!attribute.empty() && attribute.back() == ' ')
            attribute.pop_back();
        // Each attribute belongs to the most recent entry, and a repeated name overwrites the
        // earlier value.
        entries.back().attributes[attribute] = attributeValue(line.substr(colon + 2));
    }
    return entries;
}

std::optional<long> LocationOperand(const DwarfEntry& entry, const std::string& op) {
    const std::optional<std::string> location = entry.attribute("DW_AT_location");
    if (!location)
        return std::nullopt;
    // The operand follows ": " after the name, and stol stops at the closing parenthesis, so
    // (DW_OP_fbreg: -12) gives -12.
    const std::size_t at = location->find("(" + op);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t colon = location->find(": ", at);
    if (colon == std::string::npos)
        return std::nullopt;
    return std::stol(location->substr(colon + 2));
}

std::optional<int> RegisterOperand(const DwarfEntry& entry) {
    const std::optional<std::string> location = entry.attribute("DW_AT_location");
    if (!location)
        return std::nullopt;
    // The opening parenthesis keeps DW_OP_breg from matching. Skipping its ten characters leaves
    // the register number, which stoi reads up to the next space.
    const std::size_t at = location->find("(DW_OP_reg");
    if (at == std::string::npos)
        return std::nullopt;
    return std::stoi(location->substr(at + 10));
}

} // namespace toolchain_testing
