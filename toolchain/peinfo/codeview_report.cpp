/*
 * Writes two text reports from CodeView information that has already been decoded. WriteCodeView
 * walks each module in turn: its code segments, its source files with their line-pair counts, and
 * its symbols. It then writes the global symbols and every type record. writeSymbol prints one
 * symbol and adds a procedure's line numbers from the module's source information. writeType
 * prints one type, with the members or enumerators of its field list. A single TypeNames, built
 * from the type table, names each type index mentioned anywhere in the report. WriteFunctionSizes
 * lists every procedure of every module by size.
 */
#include "formats/codeview/cv_format.h"
#include "toolchain/peinfo/report_parts.h"
#include "toolchain/peinfo/type_names.h"

#include <algorithm>

namespace toolchain::peinfo {

namespace cv = formats::cv;

namespace {

// With 14 pairs, the output lines hold 6, 6 and 2 pairs.
constexpr std::size_t kPairsPerLine = 6;

const char* registerName(std::uint16_t number) {
    static const char* const kNames[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
    if (number >= cv::CV_REG_EAX && number <= cv::CV_REG_EDI)
        return kNames[number - cv::CV_REG_EAX];
    return "??";
}

// Returns the first source module with this module index, or nullptr when the module has no line
// information.
const cv::SourceModule* sourceOf(const cv::CodeViewInfo& info, std::uint16_t module) {
    for (const cv::SourceModule& source : info.sourceModules()) {
        if (source.module == module)
            return &source;
    }
    return nullptr;
}

// Keeps only the pairs whose offset lies in the procedure: for offset 0x1000 and length 0x20,
// 0x101F is shown and 0x1020 is not. The >= test comes first, so the subtraction cannot wrap.
void writeLines(const cv::SourceModule* source, const cv::ProcedureSymbol& procedure,
                ReportWriter& out) {
    if (!source)
        return;
    for (const cv::SourceFile& file : source->files) {
        std::vector<std::string> pairs;
        for (const cv::LineBlock& block : file.blocks) {
            for (std::size_t i = 0; i < block.offsets.size(); ++i) {
                if (block.offsets[i] >= procedure.offset &&
                    block.offsets[i] - procedure.offset < procedure.length)
                    pairs.push_back(std::to_string(block.lines[i]) + "@" + Hex(block.offsets[i]));
            }
        }
        // Files with no line inside this procedure print no heading.
        if (pairs.empty())
            continue;
        out.line("    Lines in %s:", file.name.c_str());
        for (std::size_t i = 0; i < pairs.size(); i += kPairsPerLine) {
            // The indentation is five spaces, plus one more before each "line@offset" pair.
            std::string text = "     ";
            for (std::size_t j = i; j < std::min(pairs.size(), i + kPairsPerLine); ++j)
                text += " " + pairs[j];
            out.raw(text);
        }
    }
}

// Records of kinds not listed, and records that fail to decode, print nothing.
void writeSymbol(TypeNames& names, const cv::SourceModule* source, const cv::SymbolRecord& record,
                 ReportWriter& out) {
    switch (record.kind) {
    case cv::S_COMPILE:
        if (const auto compile = cv::DecodeCompile(record))
            out.line("  Compiler: %s", compile->version.c_str());
        break;
    case cv::S_GPROC32:
    case cv::S_LPROC32:
        if (const auto procedure = cv::DecodeProcedure(record)) {
            // The body's start and end are stored relative to the procedure and are printed as
            // absolute offsets.
            out.line("  Procedure %s (%s) at %s, %u bytes, body %s to %s, %s",
                     procedure->name.c_str(), record.kind == cv::S_GPROC32 ? "global" : "local",
                     Hex(procedure->offset).c_str(), procedure->length,
                     Hex(procedure->offset + procedure->debugStart).c_str(),
                     Hex(procedure->offset + procedure->debugEnd).c_str(),
                     names.name(procedure->type).c_str());
            writeLines(source, *procedure, out);
        }
        break;
    case cv::S_BLOCK32:
        if (const auto block = cv::DecodeBlock(record))
            out.line("    Block at %s, %u bytes", Hex(block->offset).c_str(), block->length);
        break;
    case cv::S_BPREL32:
        // A positive EBP offset is shown as a parameter, zero or negative as a local. %+d always
        // prints the sign, as in [EBP+8] or [EBP-4].
        if (const auto frame = cv::DecodeFrame(record))
            out.line("    %s %s: [EBP%+d], %s", frame->offset > 0 ? "Parameter" : "Local",
                     frame->name.c_str(), frame->offset, names.name(frame->type).c_str());
        break;
    case cv::S_REGREL32:
        if (const auto relative = cv::DecodeRegisterRelative(record))
            out.line("    Local %s: [%s%+d], %s", relative->name.c_str(),
                     registerName(relative->registerNumber), relative->offset,
                     names.name(relative->type).c_str());
        break;
    case cv::S_REGISTER:
        if (const auto reg = cv::DecodeRegister(record))
            out.line("    Register variable %s: %s, %s", reg->name.c_str(),
                     registerName(reg->registerNumber), names.name(reg->type).c_str());
        break;
    case cv::S_LDATA32:
    case cv::S_GDATA32:
        if (const auto data = cv::DecodeData(record))
            out.line("  %s %s: section %u + %s, %s",
                     record.kind == cv::S_GDATA32 ? "Global data" : "Static data",
                     data->name.c_str(), data->segment, Hex(data->offset).c_str(),
                     names.name(data->type).c_str());
        break;
    case cv::S_CONSTANT:
        if (const auto constant = cv::DecodeConstant(record)) {
            // Text is shown when the constant has it, otherwise its number, or 0 when it has
            // neither.
            if (constant->text)
                out.line("  Constant %s = \"%s\"", constant->name.c_str(), constant->text->c_str());
            else
                out.line("  Constant %s = %lld", constant->name.c_str(),
                         static_cast<long long>(constant->number.value_or(0)));
        }
        break;
    default:
        break;
    }
}

void writeType(const cv::TypeTable& types, TypeNames& names, std::uint16_t index,
               ReportWriter& out) {
    // Indices without a record are skipped silently.
    const std::optional<cv::TypeRecord> record = types.record(index);
    if (!record)
        return;
    switch (record->leaf) {
    case cv::LF_STRUCTURE:
    case cv::LF_UNION: {
        const auto type = cv::DecodeRecord(*record);
        if (!type)
            break;
        out.line("  0x%04X  %s, %lld bytes, %u members%s", index, names.name(index).c_str(),
                 static_cast<long long>(type->size), type->count,
                 type->property & cv::kPropertyForwardReference ? " (declared only)" : "");
        std::vector<cv::FieldMember> members;
        std::vector<cv::Enumerator> enumerators;
        // A missing field list leaves the type with no member lines.
        if (const auto list = types.record(type->fieldList))
            cv::DecodeFieldList(*list, members, enumerators);
        for (const cv::FieldMember& member : members) {
            std::string bits;
            if (const auto field = types.record(member.type)) {
                // A member whose type decodes as a bitfield also shows its bit range: position 3,
                // length 4 gives "bits 3 to 6".
                if (const auto bitfield = cv::DecodeBitfield(*field))
                    bits = ", bits " + std::to_string(bitfield->position) + " to " +
                           std::to_string(bitfield->position + bitfield->length - 1);
            }
            out.line("          +%-4lld %s: %s%s", static_cast<long long>(member.offset),
                     member.name.c_str(), names.name(member.type).c_str(), bits.c_str());
        }
        // Returns so the generic line at the end is not written as well.
        return;
    }
    case cv::LF_ENUM: {
        const auto type = cv::DecodeEnum(*record);
        if (!type)
            break;
        out.line("  0x%04X  %s", index, names.name(index).c_str());
        std::vector<cv::FieldMember> members;
        std::vector<cv::Enumerator> enumerators;
        if (const auto list = types.record(type->fieldList))
            cv::DecodeFieldList(*list, members, enumerators);
        for (const cv::Enumerator& enumerator : enumerators)
            out.line("          %s = %lld", enumerator.name.c_str(),
                     static_cast<long long>(enumerator.value));
        return;
    }
    case cv::LF_FIELDLIST:
    case cv::LF_ARGLIST:
        // These records are never listed on their own.
        return; // shown with the records that use them
    default:
        break;
    }
    // Reached by every other leaf, and by a structure, union or enum that failed to decode: one
    // line with the index and its name.
    out.line("  0x%04X  %s", index, names.name(index).c_str());
}

} // namespace

void WriteFunctionSizes(const cv::CodeViewInfo& info, const std::string& name, ReportWriter& out) {
    struct Entry {
        std::string function, module;
        std::uint32_t size;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    for (const cv::Module& module : info.modules()) {
        for (const cv::SymbolRecord& record : info.moduleSymbols(module.index).records) {
            // Every record in every module that decodes as a procedure is counted.
            if (const auto procedure = cv::DecodeProcedure(record)) {
                entries.push_back({procedure->name, module.name, procedure->length});
                // The total is 64 bits wide, so the sum of 32-bit lengths cannot overflow.
                total += procedure->length;
            }
        }
    }
    // Largest first; equal sizes are ordered by name, so the list comes out the same on every run.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.size != b.size ? a.size > b.size : a.function < b.function;
    });
    out.line("Function sizes of %s", name.c_str());
    out.blank();
    out.line("%10s  %-32s %s", "Bytes", "Function", "Module");
    for (const Entry& entry : entries)
        out.line("%10u  %-32s %s", entry.size, entry.function.c_str(), entry.module.c_str());
    out.blank();
    out.line("%zu functions, %llu bytes", entries.size(), static_cast<unsigned long long>(total));
}

void WriteCodeView(const cv::CodeViewInfo& info, const std::string& name, ReportWriter& out) {
    TypeNames names(info.types());
    out.line("CodeView information of %s (%s)", name.c_str(), info.signature().c_str());
    for (const cv::Module& module : info.modules()) {
        out.blank();
        out.line("Module %u: %s", module.index, module.name.c_str());
        for (const cv::ModuleSegment& segment : module.segments)
            out.line("  Code: segment %u, %s to %s", segment.segment, Hex(segment.offset).c_str(),
                     Hex(segment.offset + segment.size).c_str());
        // Looked up once per module and used both for the source counts and for the line numbers
        // of its procedures.
        const cv::SourceModule* source = sourceOf(info, module.index);
        if (source) {
            for (const cv::SourceFile& file : source->files) {
                std::size_t pairs = 0;
                // A file's pair count is the sum of the lines in all of its blocks.
                for (const cv::LineBlock& block : file.blocks)
                    pairs += block.lines.size();
                out.line("  Source %s: %zu line pairs", file.name.c_str(), pairs);
            }
        }
        for (const cv::SymbolRecord& record : info.moduleSymbols(module.index).records)
            writeSymbol(names, source, record, out);
    }
    out.blank();
    out.line("Global symbols:");
    for (const cv::SymbolRecord& record : info.globalSymbols().records)
        writeSymbol(names, nullptr, record, out);
    out.blank();
    out.line("Types: %zu records", info.types().count());
    // Type indices begin at cv::kFirstRecord, so the i-th record is index kFirstRecord + i.
    for (std::size_t i = 0; i < info.types().count(); ++i)
        writeType(info.types(), names, static_cast<std::uint16_t>(cv::kFirstRecord + i), out);
}

} // namespace toolchain::peinfo
