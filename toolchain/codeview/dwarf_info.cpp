/*
 * Parses DWARF .debug_info into one flat entry vector per unit. ReadUnits walks the unit headers
 * between two .debug_info offsets and caches abbreviation tables by their .debug_abbrev offset. It
 * hands each compile or partial unit to UnitReader, which decodes entries in file order and links
 * children by index. UnitReader also rebases unit-relative references to .debug_info offsets and,
 * as a last pass, resolves strx and addrx forms through their tables. FindEntry and Unit::entryAt
 * search by binary search, so they rely on units and entries staying in the order they were read.
 * The remaining functions interpret attribute values and address ranges for the converter.
 */
#include "toolchain/codeview/dwarf_info.h"

#include "formats/bytes/byte_reader.h"
#include "toolchain/codeview/dwarf_constants.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace toolchain::dwarf {

using formats::ByteReader;

namespace {

// Only these DWARF 5 unit types are parsed. Other types, such as type or skeleton units, are
// skipped whole by seeking to their end.
constexpr std::uint8_t DW_UT_compile = 0x01;
constexpr std::uint8_t DW_UT_partial = 0x03;
// An initial length of 0xffffffff introduces 64-bit DWARF, which ReadUnits rejects.
constexpr std::uint32_t kDwarf64Escape = 0xffffffff;

struct AbbreviationAttribute {
    std::uint16_t name, form;
    // Set only for DW_FORM_implicit_const, whose value lives in the abbreviation rather than in
    // each entry.
    std::int64_t implicitConst;
};

struct Abbreviation {
    std::uint16_t tag = 0;
    bool hasChildren = false;
    std::vector<AbbreviationAttribute> attributes;
};

using AbbreviationTable = std::map<std::uint64_t, Abbreviation>;

// Reads declarations until the zero code that ends the table. Running off the section leaves the
// loop with failed() set and returns false.
bool readAbbreviations(Bytes section, std::uint64_t offset, AbbreviationTable& table) {
    ByteReader in(section);
    in.seek(offset);
    while (!in.failed()) {
        const std::uint64_t code = in.readUleb();
        if (code == 0)
            return !in.failed();
        Abbreviation& abbreviation = table[code];
        abbreviation.tag = static_cast<std::uint16_t>(in.readUleb());
        abbreviation.hasChildren = in.readU8() != 0;
        for (;;) {
            const auto name = static_cast<std::uint16_t>(in.readUleb());
            const auto form = static_cast<std::uint16_t>(in.readUleb());
            if (in.failed())
                return false;
            if (name == 0 && form == 0)
                break;
            // An implicit constant is stored as a signed LEB128 right after its form, and no bytes
            // for it appear in the entries.
            const std::int64_t implicitConst = form == DW_FORM_implicit_const ? in.readSleb() : 0;
            abbreviation.attributes.push_back({name, form, implicitConst});
        }
    }
    return false;
}

// ok only ever goes from true to false, so several lookups can share one flag and be checked once.
std::string_view stringAt(Bytes section, std::uint64_t offset, bool& ok) {
    ByteReader in(section);
    in.seek(offset);
    const std::string_view text = in.readCString();
    ok = ok && !in.failed();
    return text;
}

class UnitReader {
public:
    UnitReader(const Sections& sections, Unit& unit, std::string& error)
        : sections_(sections), unit_(unit), error_(error) {}

    // parents is a stack of the indexes of entries whose children are still being read, and a zero
    // code closes the innermost one. A root with children A and B yields entries [root, A, B] with
    // root.children = {1, 2}.
    bool readEntries(ByteReader& in, const AbbreviationTable& abbreviations) {
        std::vector<std::uint32_t> parents;
        while (in.position() < unit_.end && !in.failed()) {
            const std::uint64_t offset = in.position();
            const std::uint64_t code = in.readUleb();
            // A zero code with no open parent is treated as padding and skipped.
            if (code == 0) {
                if (!parents.empty())
                    parents.pop_back();
                continue;
            }
            const auto found = abbreviations.find(code);
            if (found == abbreviations.end())
                return fail("an entry uses an undefined abbreviation");
            Die die;
            die.offset = offset;
            die.tag = found->second.tag;
            // Index 0 serves both as the root's own parent and as the parent of the root's direct
            // children. Callers can only tell the root apart by its index.
            die.parent = parents.empty() ? 0 : parents.back();
            for (const AbbreviationAttribute& spec : found->second.attributes) {
                AttributeValue value;
                value.name = spec.name;
                if (!readValue(in, spec.form, spec.implicitConst, value))
                    return false;
                die.attributes.push_back(value);
            }
            const auto index = static_cast<std::uint32_t>(unit_.entries.size());
            // Only the first entry may lack an open parent; a second top-level entry counts as
            // damage.
            if (!parents.empty())
                unit_.entries[parents.back()].children.push_back(index);
            else if (index != 0)
                return fail("a unit has more than one top-level entry");
            unit_.entries.push_back(std::move(die));
            if (found->second.hasChildren)
                parents.push_back(index);
        }
        // This also rejects a unit whose bytes hold only padding, because front() in
        // resolveIndexedForms needs a root.
        if (in.failed() || unit_.entries.empty())
            return fail("a unit's entries run past its end");
        // The bases are attributes of the root, which may itself use strx before naming its base.
        // Resolution therefore waits until every entry has been read.
        return resolveIndexedForms();
    }

private:
    bool fail(const std::string& text) {
        error_ = "damaged DWARF at unit 0x" + hex(unit_.offset) + ": " + text;
        return false;
    }
    static std::string hex(std::uint64_t value) {
        char text[20];
        std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
        return text;
    }

    bool readValue(ByteReader& in, std::uint16_t form, std::int64_t implicitConst,
                   AttributeValue& value) {
        value.form = form;
        bool stringOk = true;
        switch (form) {
        case DW_FORM_addr:
            // The address size comes from the unit header and was already checked to be 1 to 8.
            value.value = in.readUnsigned(unit_.addressSize);
            break;
        case DW_FORM_data1:
        case DW_FORM_ref1:
        case DW_FORM_flag:
        case DW_FORM_strx1:
        case DW_FORM_addrx1:
            value.value = in.readU8();
            break;
        case DW_FORM_data2:
        case DW_FORM_ref2:
        case DW_FORM_strx2:
        case DW_FORM_addrx2:
            value.value = in.readU16();
            break;
        case DW_FORM_strx3:
        case DW_FORM_addrx3:
            value.value = in.readUnsigned(3);
            break;
        case DW_FORM_data4:
        case DW_FORM_ref4:
        case DW_FORM_sec_offset:
        case DW_FORM_strx4:
        case DW_FORM_addrx4:
        case DW_FORM_ref_sup4:
        case DW_FORM_strp_sup:
            // Only 32-bit DWARF is accepted, so section offsets and strp offsets are 4 bytes.
            value.value = in.readU32();
            break;
        case DW_FORM_data8:
        case DW_FORM_ref8:
        case DW_FORM_ref_sig8:
        case DW_FORM_ref_sup8:
            value.value = in.readU64();
            break;
        case DW_FORM_data16:
            value.block = in.readBytes(16);
            break;
        case DW_FORM_sdata:
            value.signedValue = in.readSleb();
            // Both views are kept: SignedConstant returns signedValue, while Constant returns the
            // same bits as unsigned.
            value.value = static_cast<std::uint64_t>(value.signedValue);
            break;
        case DW_FORM_udata:
        case DW_FORM_ref_udata:
        case DW_FORM_strx:
        case DW_FORM_addrx:
        case DW_FORM_loclistx:
        case DW_FORM_rnglistx:
            value.value = in.readUleb();
            break;
        case DW_FORM_implicit_const:
            value.signedValue = implicitConst;
            value.value = static_cast<std::uint64_t>(implicitConst);
            break;
        case DW_FORM_flag_present:
            value.value = 1;
            break;
        case DW_FORM_ref_addr:
            // In DWARF 2, ref_addr is address-sized; from version 3 on it is offset-sized, which
            // is 4 bytes in 32-bit DWARF.
            value.value = unit_.version <= 2 ? in.readUnsigned(unit_.addressSize) : in.readU32();
            break;
        case DW_FORM_string:
            value.string = in.readCString();
            break;
        case DW_FORM_strp:
            value.value = in.readU32();
            value.string = stringAt(sections_.str, value.value, stringOk);
            break;
        case DW_FORM_line_strp:
            value.value = in.readU32();
            value.string = stringAt(sections_.lineStr, value.value, stringOk);
            break;
        case DW_FORM_exprloc:
        case DW_FORM_block:
            value.block = in.readBytes(in.readUleb());
            break;
        case DW_FORM_block1:
            value.block = in.readBytes(in.readU8());
            break;
        case DW_FORM_block2:
            value.block = in.readBytes(in.readU16());
            break;
        case DW_FORM_block4:
            value.block = in.readBytes(in.readU32());
            break;
        case DW_FORM_indirect: {
            const auto actual = static_cast<std::uint16_t>(in.readUleb());
            if (actual == DW_FORM_indirect || actual == DW_FORM_implicit_const)
                return fail("an indirect form names itself");
            // implicitConst is passed as 0 because implicit_const was refused as a target just
            // above.
            return readValue(in, actual, 0, value);
        }
        default:
            return fail("unknown attribute form 0x" + hex(form));
        }
        if (in.failed())
            return fail("an attribute runs past the end of its unit");
        if (!stringOk)
            return fail("a string offset lies outside its string section");
        // Unit-relative references become offsets in .debug_info.
        if (form == DW_FORM_ref1 || form == DW_FORM_ref2 || form == DW_FORM_ref4 ||
            form == DW_FORM_ref8 || form == DW_FORM_ref_udata)
            value.value += unit_.offset;
        return true;
    }

    // strx and addrx forms index tables whose base the unit entry names.
    bool resolveIndexedForms() {
        const Die& root = unit_.entries.front();
        const AttributeValue* strBase = root.find(DW_AT_str_offsets_base);
        const AttributeValue* addrBase = root.find(DW_AT_addr_base);
        for (Die& die : unit_.entries) {
            for (AttributeValue& value : die.attributes) {
                switch (value.form) {
                case DW_FORM_strx:
                case DW_FORM_strx1:
                case DW_FORM_strx2:
                case DW_FORM_strx3:
                case DW_FORM_strx4: {
                    ByteReader table(sections_.strOffsets);
                    // Without a base, 8 is used: the size of a 32-bit string offsets header
                    // (length 4, version 2, padding 2). Index 3 is then read at 8 + 3 * 4 = 20.
                    table.seek((strBase ? strBase->value : 8) + value.value * 4);
                    const std::uint32_t offset = table.readU32();
                    bool ok = !table.failed();
                    value.string = stringAt(sections_.str, offset, ok);
                    if (!ok)
                        return fail("a string index lies outside the string offsets");
                    break;
                }
                case DW_FORM_addrx:
                case DW_FORM_addrx1:
                case DW_FORM_addrx2:
                case DW_FORM_addrx3:
                case DW_FORM_addrx4: {
                    ByteReader table(sections_.addr);
                    // The default 8 is the 32-bit address table header (length 4, version 2,
                    // address size 1, segment selector size 1). Index 2 with 4-byte addresses
                    // reads at 8 + 2 * 4 = 16.
                    table.seek((addrBase ? addrBase->value : 8) + value.value * unit_.addressSize);
                    value.value = table.readUnsigned(unit_.addressSize);
                    if (table.failed())
                        return fail("an address index lies outside the address table");
                    // The form is rewritten to DW_FORM_addr so that later code, such as
                    // LowHighRange, treats the value as a plain address.
                    value.form = DW_FORM_addr;
                    break;
                }
                default:
                    break;
                }
            }
        }
        return true;
    }

    const Sections& sections_;
    Unit& unit_;
    std::string& error_;
};

} // namespace

// Linear scan; if an entry repeats an attribute, the first occurrence is returned.
const AttributeValue* Die::find(std::uint16_t attributeName) const {
    for (const AttributeValue& value : attributes) {
        if (value.name == attributeName)
            return &value;
    }
    return nullptr;
}

std::string_view Die::name() const {
    const AttributeValue* value = find(DW_AT_name);
    return value ? value->string : std::string_view();
}

// The binary search holds because readEntries appends entries in file order. An offset that is not
// the start of an entry gives null.
const Die* Unit::entryAt(std::uint64_t entryOffset) const {
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), entryOffset,
                         [](const Die& die, std::uint64_t offset) { return die.offset < offset; });
    return found != entries.end() && found->offset == entryOffset ? &*found : nullptr;
}

bool ReadUnits(const Sections& sections, std::uint64_t begin, std::uint64_t end,
               std::vector<Unit>& units, std::string& error) {
    std::map<std::uint64_t, AbbreviationTable> abbreviationTables;
    ByteReader in(sections.info);
    in.seek(begin);
    // end is clamped to the section, so an end past .debug_info just stops at its last byte.
    end = std::min<std::uint64_t>(end, sections.info.size());
    while (in.position() < end && !in.failed()) {
        Unit unit;
        unit.offset = in.position();
        const std::uint32_t length = in.readU32();
        if (length == kDwarf64Escape) {
            error = "64-bit DWARF is not supported";
            return false;
        }
        // The length excludes its own 4-byte field, so a length of 0x50 at 0x100 ends the unit at
        // 0x154.
        unit.end = unit.offset + 4 + length;
        if (in.failed() || unit.end > sections.info.size()) {
            error = "damaged DWARF: a unit runs past the end of .debug_info";
            return false;
        }
        unit.version = in.readU16();
        std::uint64_t abbreviationOffset = 0;
        bool compileUnit = true;
        // DWARF 5 moved the header fields: unit type, address size, then the abbreviation offset.
        // Versions 2 to 4 have the abbreviation offset before the address size.
        if (unit.version >= 5) {
            const std::uint8_t type = in.readU8();
            compileUnit = type == DW_UT_compile || type == DW_UT_partial;
            unit.addressSize = in.readU8();
            abbreviationOffset = in.readU32();
        } else {
            abbreviationOffset = in.readU32();
            unit.addressSize = in.readU8();
        }
        if (in.failed() || unit.version < 2 || unit.version > 5 || unit.addressSize == 0 ||
            unit.addressSize > 8) {
            error = "damaged DWARF: unit header at 0x" + std::to_string(unit.offset) +
                    " has version " + std::to_string(unit.version);
            return false;
        }
        // Copied before unit is moved into units, since the seek below needs it afterwards.
        const std::uint64_t unitEnd = unit.end;
        if (compileUnit) {
            auto table = abbreviationTables.find(abbreviationOffset);
            if (table == abbreviationTables.end()) {
                // The table is inserted before it is read. Failure returns at once, so a half-read
                // table is never reused.
                table = abbreviationTables.emplace(abbreviationOffset, AbbreviationTable()).first;
                if (!readAbbreviations(sections.abbrev, abbreviationOffset, table->second)) {
                    error = "damaged DWARF: unreadable abbreviations at offset " +
                            std::to_string(abbreviationOffset);
                    return false;
                }
            }
            if (!UnitReader(sections, unit, error).readEntries(in, table->second))
                return false;
            units.push_back(std::move(unit));
        }
        // Seeking to the recorded end skips padding after the last entry, as well as whole units
        // of other types.
        in.seek(unitEnd);
    }
    return !in.failed();
}

// upper_bound finds the first unit starting after offset, so only the unit before it can contain
// it. With units at 0x0 (ending 0x80) and 0x80, offset 0x90 falls to the unit at 0x80. An offset
// in a gap between units, or before the first unit, gives null.
const Die* FindEntry(const std::vector<Unit>& units, std::uint64_t offset, const Unit** owner) {
    const auto found = std::upper_bound(
        units.begin(), units.end(), offset,
        [](std::uint64_t wanted, const Unit& unit) { return wanted < unit.offset; });
    if (found == units.begin())
        return nullptr;
    const Unit& unit = *std::prev(found);
    if (offset >= unit.end)
        return nullptr;
    if (owner)
        *owner = &unit;
    return unit.entryAt(offset);
}

// Only constant-class forms qualify; flags, references, blocks and strings give nullopt. Signed
// data comes back as its two's-complement bits.
std::optional<std::uint64_t> Constant(const AttributeValue& value) {
    switch (value.form) {
    case DW_FORM_data1:
    case DW_FORM_data2:
    case DW_FORM_data4:
    case DW_FORM_data8:
    case DW_FORM_udata:
    case DW_FORM_sdata:
    case DW_FORM_implicit_const:
        return value.value;
    default:
        return std::nullopt;
    }
}

// Fixed-size data is sign-extended from its own width, so data1 0xff gives -1. data8 and udata are
// reinterpreted bit for bit.
std::optional<std::int64_t> SignedConstant(const AttributeValue& value) {
    switch (value.form) {
    case DW_FORM_sdata:
    case DW_FORM_implicit_const:
        return value.signedValue;
    case DW_FORM_data1:
        return static_cast<std::int8_t>(value.value);
    case DW_FORM_data2:
        return static_cast<std::int16_t>(value.value);
    case DW_FORM_data4:
        return static_cast<std::int32_t>(value.value);
    case DW_FORM_data8:
    case DW_FORM_udata:
        return static_cast<std::int64_t>(value.value);
    default:
        return std::nullopt;
    }
}

// Only forms that point into .debug_info count. The supplementary-file forms and ref_sig8 are not
// references here.
bool IsReference(const AttributeValue& value) {
    return value.form == DW_FORM_ref1 || value.form == DW_FORM_ref2 || value.form == DW_FORM_ref4 ||
           value.form == DW_FORM_ref8 || value.form == DW_FORM_ref_udata ||
           value.form == DW_FORM_ref_addr;
}

bool IsBlock(const AttributeValue& value) {
    return value.form == DW_FORM_exprloc || value.form == DW_FORM_block ||
           value.form == DW_FORM_block1 || value.form == DW_FORM_block2 ||
           value.form == DW_FORM_block4;
}

// A high_pc in address form is absolute, while any other form is a length added to low_pc. For
// example, low 0x401000 with a data4 high of 0x40 gives [0x401000, 0x401040). An end below the
// start, from wraparound, is rejected.
std::optional<CodeRange> LowHighRange(const Die& die) {
    const AttributeValue* low = die.find(DW_AT_low_pc);
    const AttributeValue* high = die.find(DW_AT_high_pc);
    if (!low || !high || low->form != DW_FORM_addr)
        return std::nullopt;
    const std::uint64_t end = high->form == DW_FORM_addr ? high->value : low->value + high->value;
    if (end < low->value)
        return std::nullopt;
    return CodeRange{low->value, end};
}

// Offsets in a list are relative to a base that starts at the unit's low_pc and can be replaced by
// base-address entries. Returns false if the list runs off its section before its end marker.
bool ReadRanges(const Sections& sections, const Unit& unit, const AttributeValue& ranges,
                std::vector<CodeRange>& out) {
    const Die& root = unit.root();
    std::uint64_t base = 0;
    if (const AttributeValue* low = root.find(DW_AT_low_pc))
        base = low->value;
    const unsigned size = unit.addressSize;
    // An all-ones value of the address size, such as 0xffffffff for 4 bytes, marks a base-address
    // entry in pre-version-5 range lists.
    const std::uint64_t largest =
        size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;

    if (unit.version < 5) {
        ByteReader in(sections.ranges);
        in.seek(ranges.value);
        while (!in.failed()) {
            const std::uint64_t begin = in.readUnsigned(size);
            const std::uint64_t end = in.readUnsigned(size);
            if (in.failed())
                return false;
            if (begin == 0 && end == 0)
                return true;
            // In such an entry the second value is the new base. After (0xffffffff, 0x401000), a
            // pair (0x10, 0x20) yields [0x401010, 0x401020).
            if (begin == largest)
                base = end;
            else
                out.push_back({base + begin, base + end});
        }
        return false;
    }

    std::uint64_t offset = ranges.value;
    if (ranges.form == DW_FORM_rnglistx) {
        const AttributeValue* listsBase = root.find(DW_AT_rnglists_base);
        ByteReader table(sections.rngLists);
        // The default 12 is the 32-bit range list header (length 4, version 2, address size 1,
        // segment selector size 1, offset entry count 4).
        const std::uint64_t tableBase = listsBase ? listsBase->value : 12;
        table.seek(tableBase + ranges.value * 4);
        // Table entries are relative to the table base. With base 12, index 1 is read at 16, and a
        // stored 0x20 puts the list at 0x2c.
        offset = tableBase + table.readU32();
        if (table.failed())
            return false;
    }
    enum : std::uint8_t {
        DW_RLE_end_of_list = 0,
        DW_RLE_base_addressx = 1,
        DW_RLE_startx_endx = 2,
        DW_RLE_startx_length = 3,
        DW_RLE_offset_pair = 4,
        DW_RLE_base_address = 5,
        DW_RLE_start_end = 6,
        DW_RLE_start_length = 7,
    };
    ByteReader in(sections.rngLists);
    in.seek(offset);
    while (!in.failed()) {
        switch (in.readU8()) {
        case DW_RLE_end_of_list:
            // The end marker succeeds only if reading it did not fail, since a failed read also
            // comes back as zero.
            return !in.failed();
        case DW_RLE_base_address:
            base = in.readUnsigned(size);
            break;
        case DW_RLE_offset_pair: {
            const std::uint64_t begin = in.readUleb();
            const std::uint64_t end = in.readUleb();
            out.push_back({base + begin, base + end});
            break;
        }
        case DW_RLE_start_end: {
            const std::uint64_t begin = in.readUnsigned(size);
            out.push_back({begin, in.readUnsigned(size)});
            break;
        }
        case DW_RLE_start_length: {
            const std::uint64_t begin = in.readUnsigned(size);
            // The length of start_length is ULEB128-encoded, unlike the start, which is
            // address-sized.
            out.push_back({begin, begin + in.readUleb()});
            break;
        }
        default: // the indexed forms need .debug_addr, which linked images do not use
            return false;
        }
    }
    return false;
}

} // namespace toolchain::dwarf
