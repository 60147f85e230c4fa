// Symbols by name: 1024 buckets chosen by SymbolHash, each a chain of entries,
// newest first. Letter case does not choose the bucket but does tell names
// apart. Lookup costs one hash and a walk of one short chain.
#pragma once

#include "base/memory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::dbg {

struct FunctionRecord;

// The hash of a name: 32-bit words of the name with letter case folded, each
// XORed in and the total rotated left by 4; the bytes past the last whole word
// folded in as a tail.
std::uint32_t SymbolHash(std::string_view name);

struct SymbolEntry : GuardedRecord {
    SymbolEntry* next = nullptr;
    std::string name;
    std::uint16_t kind = 0; // kSymbol... of debug_records.h
    // The type index of data; for a procedure its kind again (it has no size).
    std::uint16_t type = 0;
    std::uint32_t address = 0;          // in the debuggee
    FunctionRecord* function = nullptr; // for procedures
    std::string value;                  // for string constants
};

class SymbolTable {
public:
    static constexpr std::size_t kBuckets = 1024;

    SymbolTable() = default;
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;
    ~SymbolTable();

    // Adds an entry in front of its bucket; null when memory is refused.
    SymbolEntry* add(std::string name, std::uint16_t kind, std::uint16_t type,
                     std::uint32_t address, FunctionRecord* function = nullptr);
    // The newest entry of exactly this name, or null.
    const SymbolEntry* find(std::string_view name) const;
    std::size_t size() const { return size_; }

    // Every entry, bucket by bucket, newest first within a bucket.
    template <typename Visit> void forEach(Visit&& visit) const {
        for (const SymbolEntry* head : buckets_)
            for (const SymbolEntry* entry = head; entry; entry = entry->next)
                visit(*entry);
    }

private:
    std::array<SymbolEntry*, kBuckets> buckets_{};
    std::size_t size_ = 0;
};

} // namespace scrib::dbg
