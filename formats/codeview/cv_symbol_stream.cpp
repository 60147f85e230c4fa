/*
 * Builds a symbol block by appending finished records and keeping a stack of open scope offsets.
 * openScope links a record to its enclosing scope. closeScope appends S_END and writes its offset
 * back into the opening record, so calls must nest and balance.
 */
#include "formats/codeview/cv_symbol_stream.h"

#include "formats/codeview/cv_format.h"

namespace formats::cv {

namespace {
// Field offsets within a finished scope record, counted past its length and kind words.
constexpr std::size_t kParentField = 4;
constexpr std::size_t kEndField = 8;
} // namespace

SymbolStream::SymbolStream(bool withSignature) {
    if (withSignature)
        bytes_ = {kSymbolSignature, 0, 0, 0};
}

void SymbolStream::add(const RecordBytes& record) {
    bytes_.insert(bytes_.end(), record.begin(), record.end());
}

void SymbolStream::openScope(RecordBytes record) {
    const std::size_t at = bytes_.size();
    PatchU32(record, kParentField,
             scopes_.empty() ? 0 : static_cast<std::uint32_t>(scopes_.back()));
    add(record);
    scopes_.push_back(at);
}

void SymbolStream::closeScope() {
    const std::size_t end = bytes_.size();
    add(RecordWriter(S_END).finishSymbol());
    PatchU32(bytes_, scopes_.back() + kEndField, static_cast<std::uint32_t>(end));
    scopes_.pop_back();
}

} // namespace formats::cv
