// The CodeView information moxlnk.exe writes, read by the debugger's rules and
// checked against what the cross binutils say about the same executable.
#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_reader.h"
#include "formats/pe/coff_symbols.h"
#include "formats/pe/pe_directories.h"
#include "formats/pe/pe_image.h"
#include "formats/pe/pe_imports.h"
#include "tests/support/temp_dir.h"
#include "tests/toolchain/codeview_rules.h"
#include "tests/toolchain/outside_readings.h"
#include "tests/toolchain/sample_programs.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

namespace cv = formats::cv;
namespace pe = formats::pe;
namespace rules = toolchain_testing::rules;
using toolchain_testing::Samples;

// Copies the whole file into a byte vector, the string serving only as a buffer.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    const std::string text = testing_support::ReadFile(path.string());
    return {text.begin(), text.end()};
}

// Three readings of one executable: the PE structures, the rules reading and the CodeView
// library's parse. codeView stays null when the debug directory yields no data or the parse fails.
struct LoadedImage {
    std::unique_ptr<pe::Image> image;
    rules::DebugImage debug;
    std::unique_ptr<cv::CodeViewInfo> codeView;
};

// Throws runtime_error with the parser's message only when the PE image itself fails to parse; the
// rules reading may throw on its own. The image base serves as load base, so the rules addresses
// are absolute and compare directly with nm's.
LoadedImage load(const std::filesystem::path& path) {
    LoadedImage loaded;
    std::string error;
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    loaded.image = pe::Image::parse(bytes, error);
    if (!loaded.image)
        throw std::runtime_error(error);
    loaded.debug = rules::ReadDebugImage(bytes, loaded.image->optionalHeader().imageBase);
    std::vector<pe::DebugDirectoryEntry> entries;
    if (pe::ReadDebugDirectory(*loaded.image, entries, error) && !entries.empty()) {
        // Only the first debug directory entry is handed to the CodeView parser.
        if (const auto data = pe::DebugData(*loaded.image, entries.front()))
            loaded.codeView = cv::CodeViewInfo::parse(*data, error);
    }
    return loaded;
}

const LoadedImage& shapes() {
    // Loaded once, on first use, and shared by every test that calls shapes().
    static const LoadedImage image = load(Samples().shapes);
    return image;
}

// Returns the first function with exactly this name, scanning modules from 1 upward, and stores
// its module number when asked; when none is found moduleOut is left untouched.
const rules::Function* findFunction(const rules::DebugImage& debug, const std::string& name,
                                    int* moduleOut = nullptr) {
    for (std::size_t m = 1; m < debug.modules.size(); ++m) {
        for (const rules::Function& function : debug.modules[m].functions) {
            if (function.name == name) {
                if (moduleOut)
                    *moduleOut = static_cast<int>(m);
                return &function;
            }
        }
    }
    return nullptr;
}

// 0 means not found, since slot 0 never holds a real module.
int moduleNamed(const rules::DebugImage& debug, const std::string& name) {
    for (std::size_t m = 1; m < debug.modules.size(); ++m) {
        if (debug.modules[m].name == name)
            return static_cast<int>(m);
    }
    return 0;
}

TEST(CodeView, OneModulePerObjectOfTheProgramAndNoneForTheRunTime) {
    const rules::DebugImage& debug = shapes().debug;
    ASSERT_TRUE(debug.hasCodeView);
    std::vector<std::string> names;
    // Slot 0 and the trailing slot the reader adds hold no module, so only the slots between them
    // are listed.
    for (std::size_t m = 1; m + 1 < debug.modules.size(); ++m)
        names.push_back(debug.modules[m].name);
    // list.obj came in through the static library shapes.lib.
    EXPECT_EQ(names, (std::vector<std::string>{"main.obj", "list.obj"}));
}

TEST(CodeView, ProceduresSitWhereTheLinkerPutThemUnderTheirCoffNames) {
    const rules::DebugImage& debug = shapes().debug;
    std::map<std::string, std::uint32_t> nm;
    // nm's addresses by name; for a repeated name the last one wins.
    for (const toolchain_testing::NmSymbol& symbol : toolchain_testing::ReadNm(Samples().shapes))
        nm[symbol.name] = symbol.address;
    // Kind 0x204 goes with the static COFF storage class and 0x205 with the external one, as the
    // check below requires; _weigh@8 keeps its decorated name.
    const std::pair<const char*, std::uint16_t> expected[] = {
        {"_square", 0x204}, {"_weigh@8", 0x205},   {"_factorial", 0x205},   {"_average", 0x205},
        {"_main", 0x205},   {"_make_list", 0x205}, {"_list_length", 0x205}, {"_list_sum", 0x205},
    };
    // The COFF table is kept, with .text as section 1: the reader's fallback for
    // code without CodeView takes the external symbols (storage class 2) of section
    // 1. Their values are offsets into the section, as the format defines them.
    const pe::Image& image = *shapes().image;
    // The COFF values are offsets into section 1, so .text must be that section for them to map to
    // addresses.
    ASSERT_EQ(pe::SectionFullName(image, image.sections().at(0)), ".text");
    std::vector<pe::CoffSymbol> coff;
    std::string error;
    ASSERT_TRUE(pe::ReadCoffSymbols(image, coff, error)) << error;
    std::map<std::string, const pe::CoffSymbol*> coffByName;
    for (const pe::CoffSymbol& symbol : coff)
        coffByName.emplace(symbol.name, &symbol);
    // Image base plus base of code; a COFF value of 0x10 added to a code start of 0x401000 must
    // give the procedure's start 0x401010.
    const std::uint32_t codeStart =
        image.optionalHeader().imageBase + image.optionalHeader().baseOfCode;
    for (const auto& [name, kind] : expected) {
        const rules::Function* function = findFunction(debug, name);
        ASSERT_TRUE(function) << name;
        EXPECT_EQ(function->kind, kind) << name;
        ASSERT_TRUE(nm.count(name)) << name;
        // The CodeView start must agree with nm's address for the same decorated name.
        EXPECT_EQ(function->start, nm[name]) << name;
        ASSERT_TRUE(coffByName.count(name)) << name;
        const pe::CoffSymbol& coffSymbol = *coffByName[name];
        EXPECT_EQ(coffSymbol.sectionNumber, 1) << name;
        EXPECT_EQ(coffSymbol.storageClass,
                  kind == 0x205 ? pe::kStorageClassExternal : pe::kStorageClassStatic)
            << name;
        EXPECT_EQ(coffSymbol.value + codeStart, function->start) << name;
        // The global table finds each one through the name hash.
        const rules::SymbolEntry* symbol = debug.findSymbol(name, 0);
        // Static and external functions alike are expected in the global table.
        ASSERT_TRUE(symbol) << name;
        EXPECT_EQ(symbol->address, function->start);
    }
}

TEST(CodeView, ProcedureBodiesStartAfterTheFrameIsSetUp) {
    const LoadedImage& loaded = shapes();
    const std::vector<toolchain_testing::DecodedLine> rows =
        toolchain_testing::ReadDecodedLines(Samples().shapes, "main.c");
    const std::uint32_t base = loaded.image->optionalHeader().imageBase;
    for (const char* name : {"_square", "_factorial", "_average", "_main"}) {
        const rules::Function* function = findFunction(loaded.debug, name);
        ASSERT_TRUE(function) << name;
        // Three bytes at the function's start, read by RVA, the address minus the image base.
        const auto code = loaded.image->rvaBytes(function->start - base, 3);
        ASSERT_TRUE(code);
        EXPECT_EQ((*code)[0], 0x55) << name << ": push ebp";
        // The debug start is the second statement of the line table: the first
        // after the opening brace's prologue.
        std::uint32_t second = function->end;
        for (const auto& row : rows) {
            if (row.statement && row.address > function->start && row.address < function->end)
                second = std::min(second, row.address);
        }
        EXPECT_EQ(function->debugStart, second) << name;
        // The debug end must fall inside the body, on the instruction that begins the epilogue.
        EXPECT_LT(function->debugEnd, function->end) << name;
        const auto tail = loaded.image->rvaBytes(function->debugEnd - base, 1);
        ASSERT_TRUE(tail);
        EXPECT_TRUE((*tail)[0] == 0xC9 || (*tail)[0] == 0x5D) << name << ": leave or pop ebp";
    }
}

// The pairs a line table gives: each statement where the line changes, the last
// row winning at one address.
std::vector<std::pair<std::uint16_t, std::uint32_t>>
expectedPairs(std::vector<toolchain_testing::DecodedLine> rows, const std::string& file) {
    // A stable sort keeps rows at one address in their table order, so the later of them is the
    // one that wins below.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.address < b.address; });
    std::vector<std::pair<std::uint16_t, std::uint32_t>> pairs;
    std::uint32_t previousLine = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // A sequence end forgets the previous line, so a line that opens a new sequence always
        // gets a pair.
        if (row.sequenceEnd) {
            previousLine = 0;
            continue;
        }
        // Non-statement rows and rows of other files add nothing; the row's file name must equal
        // `file` exactly.
        if (!row.statement || row.file != file)
            continue;
        if (i + 1 < rows.size() && rows[i + 1].address == row.address && !rows[i + 1].sequenceEnd &&
            rows[i + 1].statement)
            continue;
        if (row.line != previousLine && row.line != 0)
            pairs.emplace_back(static_cast<std::uint16_t>(row.line), row.address);
        previousLine = row.line;
    }
    return pairs;
}

TEST(CodeView, LinePairsFollowTheCompilersLineTable) {
    const rules::DebugImage& debug = shapes().debug;
    for (const char* source : {"main.c", "list.c"}) {
        // The object name is built from the first four characters, which fits the four-letter
        // stems main and list.
        const std::string module = std::string(source).substr(0, 4) + ".obj";
        const int number = moduleNamed(debug, module);
        ASSERT_NE(number, 0) << module;
        const rules::SourceFile* file = nullptr;
        for (const rules::SourceFile& candidate : debug.modules[number].files) {
            // File names are absolute, so the source is matched as a path suffix; the last match
            // wins.
            if (candidate.name.ends_with(std::string("/") + source))
                file = &candidate;
        }
        ASSERT_TRUE(file) << source;
        EXPECT_TRUE(std::filesystem::path(file->name).is_absolute()) << file->name;
        // One contiguous block per source file is expected.
        ASSERT_EQ(file->blocks.size(), 1u);
        std::vector<std::pair<std::uint16_t, std::uint32_t>> pairs;
        for (std::size_t p = 0; p < file->blocks[0].lines.size(); ++p)
            pairs.emplace_back(file->blocks[0].lines[p], file->blocks[0].addresses[p]);
        // The pairs are compared, in order, with those derived from the compiler's decoded line
        // table for the same file.
        EXPECT_EQ(
            pairs,
            expectedPairs(toolchain_testing::ReadDecodedLines(Samples().shapes, source), source));
        // Addresses must ascend, as the derived pairs do after their sort.
        EXPECT_TRUE(
            std::is_sorted(file->blocks[0].addresses.begin(), file->blocks[0].addresses.end()));
    }
}

TEST(CodeView, LineLookupsByTheReadersRules) {
    const rules::DebugImage& debug = shapes().debug;
    int module = 0;
    const rules::Function* factorial = findFunction(debug, "_factorial", &module);
    ASSERT_TRUE(factorial);
    // The function's start must fall within the code range of the module that holds it.
    EXPECT_EQ(debug.moduleFromAddress(factorial->start), module);
    // debugStart lies inside [start, end), so the function is found by its range rather than by
    // its exact start.
    EXPECT_EQ(debug.functionFromAddress(module, factorial->debugStart), factorial);
    // "int factorial(int n)" is line 37, its brace and first statement 38 and 39.
    EXPECT_EQ(debug.lineFromAddress(factorial->start), 38);
    EXPECT_EQ(debug.lineFromAddress(factorial->debugStart), 39);
    // Line 43 is blank: the nearest line with code is 42 (the closing brace).
    const auto nearest = debug.addressFromLine(module, 43);
    ASSERT_TRUE(nearest);
    // addressFromLine returns the nearest line with code together with its address; only the line
    // is checked here.
    EXPECT_EQ(nearest->first, 42);
}

// Where a parameter or local lives: an EBP-relative offset (flags 0) or a
// CodeView register number (flags 2).
using Place = std::pair<long, int>;

// Parameters and locals of the program's own functions, by function name, as the
// DWARF that the compiler wrote places them.
std::map<std::string, std::map<std::string, Place>> dwarfFrameOffsets() {
    // Walks the entries in order: a compile unit decides whether the entries that follow belong to
    // the program's own sources, a subprogram with a frame base names the current function, and
    // its parameters and variables are recorded under that name until an entry at the function's
    // depth or shallower ends it.
    const std::vector<toolchain_testing::DwarfEntry> entries =
        toolchain_testing::ReadDwarfEntries(Samples().shapes);
    std::map<std::string, std::map<std::string, Place>> offsets;
    bool ownUnit = false;
    std::string function;
    int functionDepth = 0;
    for (const auto& entry : entries) {
        if (entry.tag == "DW_TAG_compile_unit") {
            const std::string name = entry.attribute("DW_AT_name").value_or("");
            // Only main.c and list.c count; entries of every other unit are skipped.
            ownUnit = name.ends_with("main.c") || name.ends_with("list.c");
            function.clear();
            continue;
        }
        if (!ownUnit)
            continue;
        // An entry no deeper than the current function closes it; this runs before the subprogram
        // test, so a function directly following another replaces it.
        if (entry.depth <= functionDepth)
            function.clear();
        if (entry.tag == "DW_TAG_subprogram" && entry.attribute("DW_AT_frame_base")) {
            function = entry.attribute("DW_AT_name").value_or("");
            functionDepth = entry.depth;
            continue;
        }
        if (function.empty() ||
            (entry.tag != "DW_TAG_formal_parameter" && entry.tag != "DW_TAG_variable"))
            continue;
        // Worked: DW_OP_fbreg -12 gives -12 + 8 = -4, four bytes below EBP; DWARF register 3 gives
        // 17 + 3 = 20. Variables with none of these three locations are left out.
        const std::string name = entry.attribute("DW_AT_name").value_or("");
        // After "push ebp; mov ebp, esp" the frame base (the call frame address) is EBP + 8.
        if (const auto frame = toolchain_testing::LocationOperand(entry, "DW_OP_fbreg"))
            offsets[function][name] = {*frame + 8, 0};
        else if (const auto ebp = toolchain_testing::LocationOperand(entry, "DW_OP_breg5"))
            offsets[function][name] = {*ebp, 0};
        else if (const auto reg = toolchain_testing::RegisterOperand(entry))
            offsets[function][name] = {17 + *reg, 2}; // CodeView numbers EAX as 17
    }
    return offsets;
}

TEST(CodeView, FrameOffsetsAreThoseOfTheCompilersFrame) {
    const rules::DebugImage& debug = shapes().debug;
    const auto expected = dwarfFrameOffsets();
    // Guards against a DWARF walk that found nothing, which would let the loop below pass without
    // checking anything.
    ASSERT_TRUE(expected.count("average") && expected.count("main") && expected.count("make_list"));
    // The register variable of list_sum lives in EBX.
    ASSERT_EQ(expected.at("list_sum").at("total"), Place(20, 2));
    for (const auto& [function, variables] : expected) {
        // CodeView names carry a leading underscore, and the stdcall function also its
        // argument-size suffix.
        const rules::Function* converted =
            findFunction(debug, function == "weigh" ? "_weigh@8" : "_" + function);
        ASSERT_TRUE(converted) << function;
        std::map<std::string, Place> actual;
        for (const rules::Local& local : converted->locals)
            actual[local.name] = {local.offsetOrRegister, local.flags};
        // The whole map must match: a missing, extra or misplaced local fails the function.
        EXPECT_EQ(actual, variables) << function;
    }
    // Parameters sit above the frame pointer, locals below (the stack display
    // takes the positive offsets as the parameters).
    const rules::Function* main = findFunction(debug, "_main");
    ASSERT_TRUE(main);
    for (const rules::Local& local : main->locals)
        EXPECT_EQ(local.offsetOrRegister > 0, local.name == "argc" || local.name == "argv")
            << local.name;
}

TEST(CodeView, GlobalStaticAndConstantSymbols) {
    const rules::DebugImage& debug = shapes().debug;
    std::map<std::string, std::uint32_t> nm;
    for (const toolchain_testing::NmSymbol& symbol : toolchain_testing::ReadNm(Samples().shapes))
        nm[symbol.name] = symbol.address;
    // Module numbers for the lookups below; 0 if absent, which would make findSymbol search the
    // global table only.
    const int main = moduleNamed(debug, "main.obj");
    const int list = moduleNamed(debug, "list.obj");

    // Data names are undecorated; globals are found from any module.
    for (const char* name : {"grid", "names"}) {
        const rules::SymbolEntry* symbol = debug.findSymbol(name, list);
        ASSERT_TRUE(symbol) << name;
        EXPECT_EQ(symbol->kind, 0x202);
        // nm reports the name with its leading underscore.
        EXPECT_EQ(symbol->address, nm[std::string("_") + name]) << name;
    }
    // A file-level static belongs to its module's local data.
    const rules::SymbolEntry* calls = debug.findSymbol("calls", main);
    ASSERT_TRUE(calls);
    EXPECT_EQ(calls->kind, 0x201);
    EXPECT_EQ(calls->address, nm["_calls"]);
    EXPECT_FALSE(debug.findSymbol("calls", list));
    // A static local too, under its own name.
    ASSERT_TRUE(debug.findSymbol("runs", main));

    // The enumerators as string constants of their module.
    for (const auto& [name, text] :
         std::map<std::string, std::string>{{"RED", "0"}, {"GREEN", "5"}, {"BLUE", "6"}}) {
        // Constants live in per-module tables that findSymbol does not search, so they are looked
        // up directly.
        const rules::SymbolEntry* constant = debug.modules[main].constants.find(name);
        ASSERT_TRUE(constant) << name;
        EXPECT_EQ(constant->constantText, text);
    }
    EXPECT_FALSE(debug.modules[list].constants.find("RED"));

    // main.c was compiled with -g3: its own macros are string constants too, those
    // of the compiler's headers are not.
    const rules::SymbolEntry* length = debug.modules[main].constants.find("LIST_LENGTH");
    ASSERT_TRUE(length);
    // The macro's value is kept as its text.
    EXPECT_EQ(length->constantText, "3");
    EXPECT_TRUE(debug.modules[main].constants.find("GREETING"));
    EXPECT_FALSE(debug.modules[main].constants.find("EOF"));
    EXPECT_FALSE(debug.modules[main].constants.find("BUFSIZ"));
}

class Types : public testing::Test {
protected:
    // These helpers require the shapes image's CodeView to have parsed; codeView is dereferenced
    // directly.
    const cv::TypeTable& types() const { return shapes().codeView->types(); }

    // The type of a local or parameter of a procedure, from its S_BPREL32 record.
    std::uint16_t localType(const std::string& procedure, const std::string& name) const {
        // Walks each module's records in order; each procedure record sets `inside` anew, so a
        // frame record counts for the procedure most recently seen.
        const cv::CodeViewInfo& info = *shapes().codeView;
        for (const cv::Module& module : info.modules()) {
            bool inside = false;
            for (const cv::SymbolRecord& record : info.moduleSymbols(module.index).records) {
                if (const auto proc = cv::DecodeProcedure(record))
                    inside = proc->name == procedure;
                if (const auto frame = cv::DecodeFrame(record);
                    frame && inside && frame->name == name)
                    return frame->type;
            }
        }
        // Records a failure and carries on with type 0.
        ADD_FAILURE() << procedure << ": " << name << " not found";
        return 0;
    }

    // The first global data record of that name gives its type.
    std::uint16_t globalType(const std::string& name) const {
        for (const cv::SymbolRecord& record : shapes().codeView->globalSymbols().records) {
            if (const auto data = cv::DecodeData(record); data && data->name == name)
                return data->type;
        }
        ADD_FAILURE() << name << " not found";
        return 0;
    }

    // A missing record throws; gtest reports the exception as a failure of the running test.
    cv::TypeRecord record(std::uint16_t index) const {
        const std::optional<cv::TypeRecord> found = types().record(index);
        if (!found)
            throw std::runtime_error("no record " + std::to_string(index));
        return *found;
    }

    // Decodes the aggregate, then its field list; enumerators are discarded, and a failed decoding
    // is recorded as a failure while whatever fields were filled are returned.
    std::vector<cv::FieldMember> members(std::uint16_t recordIndex) const {
        const auto type = cv::DecodeRecord(record(recordIndex));
        std::vector<cv::FieldMember> fields;
        std::vector<cv::Enumerator> unused;
        EXPECT_TRUE(type && cv::DecodeFieldList(record(type->fieldList), fields, unused));
        return fields;
    }
};

TEST_F(Types, PrimitivesUseTheCodeViewIndices) {
    const struct {
        const char* procedure;
        const char* name;
        std::uint16_t type;
    } cases[] = {
        {"_square", "x", 0x74},         // int
        {"_main", "total", 0x12},       // long
        {"_average", "sum", 0x41},      // double
        {"_average", "values", 0x441},  // const double *
        {"_report", "format", 0x470},  // const char *
    };
    for (const auto& c : cases)
        EXPECT_EQ(localType(c.procedure, c.name), c.type) << c.procedure << " " << c.name;
}

TEST_F(Types, PointersArraysAndPointersToPointers) {
    // char **arg: a pointer record to char * (0x470).
    const auto pointer = cv::DecodePointer(record(localType("_main", "arg")));
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->target, 0x470);
    // char *names[2]
    const auto names = cv::DecodeArray(record(globalType("names")));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->element, 0x470);
    // Two 4-byte pointers: 2 * 4 = 8 bytes.
    EXPECT_EQ(names->size, 8);
    // int grid[3][4]: 3 arrays of 4 ints.
    const auto grid = cv::DecodeArray(record(globalType("grid")));
    ASSERT_TRUE(grid);
    // 3 rows of 16 bytes: 48.
    EXPECT_EQ(grid->size, 48);
    const auto row = cv::DecodeArray(record(grid->element));
    ASSERT_TRUE(row);
    // 4 ints of 4 bytes: 16.
    EXPECT_EQ(row->size, 16);
    EXPECT_EQ(row->element, 0x74);
}

TEST_F(Types, StructureMembersAtTheCompilersOffsets) {
    // The member offsets the compiler's DWARF gives struct point and struct node.
    std::map<std::string, std::map<std::string, long>> dwarf;
    std::string current;
    // Collects member offsets from DWARF: a structure entry sets the current name, members count
    // only under point and node, and any other entry at depth 1 or less clears it. A missing
    // location reads as -1; stol throws if the location is not a plain number.
    for (const auto& entry : toolchain_testing::ReadDwarfEntries(Samples().shapes)) {
        if (entry.tag == "DW_TAG_structure_type")
            current = entry.attribute("DW_AT_name").value_or("");
        else if (entry.tag == "DW_TAG_member" && (current == "point" || current == "node"))
            dwarf[current][entry.attribute("DW_AT_name").value_or("")] =
                std::stol(entry.attribute("DW_AT_data_member_location").value_or("-1"));
        else if (entry.depth <= 1)
            current.clear();
    }
    // Both structures must be found before their members are compared.
    ASSERT_EQ(dwarf.size(), 2u);

    const auto point = cv::DecodeRecord(record(localType("_main", "origin")));
    ASSERT_TRUE(point);
    EXPECT_EQ(point->name, "point");
    EXPECT_EQ(point->size, 8);
    std::map<std::string, long> actual;
    for (const cv::FieldMember& member : members(localType("_main", "origin")))
        actual[member.name] = member.offset;
    EXPECT_EQ(actual, dwarf["point"]);

    // struct node *list: its member next points back at struct node itself.
    const auto list = cv::DecodePointer(record(localType("_main", "list")));
    ASSERT_TRUE(list);
    actual.clear();
    for (const cv::FieldMember& member : members(list->target)) {
        actual[member.name] = member.offset;
        // The self-reference must lead back to the very type index the outer pointer targets.
        if (member.name == "next") {
            const auto next = cv::DecodePointer(record(member.type));
            ASSERT_TRUE(next);
            EXPECT_EQ(next->target, list->target);
        }
    }
    EXPECT_EQ(actual, dwarf["node"]);
}

TEST_F(Types, UnionsEnumerationsAndBitFields) {
    const cv::TypeRecord number = record(localType("_main", "n"));
    // The record itself must be a union leaf, not a structure.
    EXPECT_EQ(number.leaf, cv::LF_UNION);
    const auto numberType = cv::DecodeRecord(number);
    ASSERT_TRUE(numberType);
    EXPECT_EQ(numberType->size, 4);
    // Every member of a union sits at offset 0.
    for (const cv::FieldMember& member : members(localType("_main", "n")))
        EXPECT_EQ(member.offset, 0) << member.name;

    const auto color = cv::DecodeEnum(record(localType("_main", "c")));
    ASSERT_TRUE(color);
    EXPECT_EQ(color->name, "color");
    std::vector<cv::FieldMember> unused;
    std::vector<cv::Enumerator> enumerators;
    ASSERT_TRUE(cv::DecodeFieldList(record(color->fieldList), unused, enumerators));
    std::vector<std::pair<std::string, std::int64_t>> values;
    for (const cv::Enumerator& enumerator : enumerators)
        values.emplace_back(enumerator.name, enumerator.value);
    EXPECT_EQ(values, (std::vector<std::pair<std::string, std::int64_t>>{
                          {"RED", 0}, {"GREEN", 5}, {"BLUE", 6}}));

    // struct flags { unsigned ready : 1; unsigned mode : 3; int level : 4; }
    struct Field {
        std::string name;
        std::int64_t offset;
        int position, length;
        std::uint16_t type;
    };
    std::vector<Field> fields;
    // Each member's type must itself be a bit-field record carrying position, length and base
    // type.
    for (const cv::FieldMember& member : members(localType("_main", "f"))) {
        const auto bits = cv::DecodeBitfield(record(member.type));
        ASSERT_TRUE(bits) << member.name;
        fields.push_back({member.name, member.offset, bits->position, bits->length, bits->type});
    }
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ((std::tuple(fields[0].name, fields[0].offset, fields[0].position, fields[0].length,
                          fields[0].type)),
              std::tuple(std::string("ready"), 0, 0, 1, std::uint16_t{0x75}));
    // Positions follow on: mode starts at bit 1 after ready's single bit, and level at 1 + 3 = 4.
    EXPECT_EQ((std::tuple(fields[1].position, fields[1].length)), std::tuple(1, 3));
    EXPECT_EQ((std::tuple(fields[2].position, fields[2].length, fields[2].type)),
              std::tuple(4, 4, std::uint16_t{0x74}));
}

TEST_F(Types, ProcedureTypesWithTheirArguments) {
    const cv::CodeViewInfo& info = *shapes().codeView;
    std::map<std::string, cv::ProcedureType> procedures;
    for (const cv::Module& module : info.modules()) {
        for (const cv::SymbolRecord& record : info.moduleSymbols(module.index).records) {
            // The loop variable `record` hides the fixture's method, hence this->record.
            if (const auto proc = cv::DecodeProcedure(record)) {
                const auto type = cv::DecodeProcedureType(this->record(proc->type));
                ASSERT_TRUE(type) << proc->name;
                procedures[proc->name] = *type;
            }
        }
    }
    const cv::ProcedureType weigh = procedures.at("_weigh@8");
    // The stdcall function takes two ints, 8 bytes, matching its @8 suffix.
    EXPECT_EQ(weigh.callingConvention, cv::kCallNearStdcall);
    EXPECT_EQ(weigh.returnType, 0x74);
    // Argument lists come back as type indices, in order.
    EXPECT_EQ(cv::DecodeArgumentList(record(weigh.argumentList)),
              (std::vector<std::uint16_t>{0x74, 0x74}));
    const cv::ProcedureType average = procedures.at("_average");
    EXPECT_EQ(average.callingConvention, cv::kCallNearC);
    EXPECT_EQ(average.returnType, 0x41);
    EXPECT_EQ(cv::DecodeArgumentList(record(average.argumentList)),
              (std::vector<std::uint16_t>{0x441, 0x74}));
}

TEST(CodeView, StrippedProgramCarriesNeitherSymbolsNorCodeView) {
    const LoadedImage stripped = load(Samples().shapesStripped);
    // No COFF symbol table and no debug directory: the rules reader stops at the missing symbol
    // table before looking for CodeView.
    EXPECT_EQ(stripped.image->fileHeader().pointerToSymbolTable, 0u);
    EXPECT_EQ(stripped.image->directory(pe::DirectoryIndex::Debug).virtualAddress, 0u);
    EXPECT_FALSE(stripped.debug.hasCodeView);
}

TEST(CodeView, DllHasItsOwnModuleWithExportedAndStaticFunctions) {
    const LoadedImage dll = load(Samples().dll);
    ASSERT_TRUE(dll.debug.hasCodeView);
    // One module with line information gives three slots: 0, the module and the trailing one.
    ASSERT_EQ(dll.debug.modules.size(), 3u);
    EXPECT_EQ(dll.debug.modules[1].name, "small.obj");
    std::map<std::string, std::uint16_t> kinds;
    for (const rules::Function& function : dll.debug.modules[1].functions)
        kinds[function.name] = function.kind;
    // The exported functions appear as 0x205 and the static twice as 0x204.
    EXPECT_EQ(kinds, (std::map<std::string, std::uint16_t>{
                         {"_Add@8", 0x205}, {"_Square", 0x205}, {"_twice", 0x204}}));
    // Global data is found even when the search starts from module 1.
    const rules::SymbolEntry* uses = dll.debug.findSymbol("uses", 1);
    ASSERT_TRUE(uses);
    EXPECT_EQ(uses->kind, 0x202);
}

// What the debugger's stepping relies on in the program's own code: an EBP frame
// in every function, and calls into DLLs only through the `jmp [IAT slot]` stubs.
TEST(CompiledCode, EbpFramesAndDllCallsThroughImportStubs) {
    const struct {
        std::filesystem::path image;
        const char* importCalled;
    } cases[] = {{Samples().shapes, "malloc"}, {Samples().dll, "SetLastError"}};
    for (const auto& c : cases) {
        const LoadedImage loaded = load(c.image);
        const std::uint32_t base = loaded.image->optionalHeader().imageBase;
        std::vector<pe::ImportedDll> dlls;
        std::string error;
        ASSERT_TRUE(pe::ReadImports(*loaded.image, dlls, error)) << error;
        // Maps each IAT slot's absolute address to the imported function's name.
        std::map<std::uint32_t, std::string> slots;
        for (const pe::ImportedDll& dll : dlls) {
            for (const pe::ImportedFunction& function : dll.functions)
                slots[base + function.iatRva] = function.name;
        }
        std::set<std::string> called;
        // Every function of every module, from slot 1 on.
        for (std::size_t m = 1; m < loaded.debug.modules.size(); ++m) {
            for (const rules::Function& function : loaded.debug.modules[m].functions) {
                // Disassembles [start, end) of the function from the image file.
                const auto code =
                    toolchain_testing::ReadDisassembly(c.image, function.start, function.end);
                ASSERT_GE(code.size(), 2u) << function.name;
                // The first two instructions must have exactly these encodings: push ebp, then the
                // frame set-up that follows it.
                EXPECT_EQ(code[0].bytes, std::vector<std::uint8_t>{0x55}) << function.name;
                EXPECT_EQ(code[1].bytes, (std::vector<std::uint8_t>{0x89, 0xE5})) << function.name;
                for (const auto& instruction : code) {
                    // No instruction names an import slot itself (call [slot], mov reg, [slot]).
                    const std::vector<std::uint8_t>& bytes = instruction.bytes;
                    // Every 4-byte window of every instruction is compared with the slot
                    // addresses, so any instruction carrying a slot address in its bytes fails,
                    // whatever its form.
                    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
                        std::uint32_t operand;
                        std::memcpy(&operand, &bytes[at], 4);
                        EXPECT_FALSE(slots.count(operand))
                            << function.name << ": " << instruction.text;
                    }
                    // Only 5-byte instructions starting with 0xE8 are taken as relative calls.
                    if (bytes.size() != 5 || bytes[0] != 0xE8)
                        continue;
                    std::int32_t displacement;
                    std::memcpy(&displacement, &bytes[1], 4);
                    // The displacement counts from the next instruction: at 0x401000 with
                    // displacement 0x20 the target is 0x401025; unsigned wrap-around handles
                    // negative displacements.
                    const std::uint32_t target = instruction.address + 5 + displacement;
                    const auto stub = loaded.image->rvaBytes(target - base, 6);
                    ASSERT_TRUE(stub) << instruction.text;
                    // A stub is 0xFF 0x25 followed by the slot's absolute address; any other
                    // target is code of the image itself.
                    if ((*stub)[0] != 0xFF || (*stub)[1] != 0x25)
                        continue; // a call within the image
                    std::uint32_t slot;
                    std::memcpy(&slot, stub->data() + 2, 4);
                    // A stub must name a known slot, and the function reached through it counts as
                    // called.
                    ASSERT_TRUE(slots.count(slot)) << instruction.text;
                    called.insert(slots[slot]);
                }
            }
        }
        // At least the expected import must be reached through a stub.
        EXPECT_TRUE(called.count(c.importCalled)) << c.image;
    }
}

} // namespace
