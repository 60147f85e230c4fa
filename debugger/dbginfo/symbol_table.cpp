/*
 * Hashes names into the table's buckets and keeps each bucket as a singly linked chain of heap
 * entries owned by the table: add pushes onto a chain's head, find walks one chain for an exact
 * match, and the destructor frees every chain.
 */
#include "debugger/dbginfo/symbol_table.h"

#include <bit>
#include <cstring>

namespace scrib::dbg {

std::uint32_t SymbolHash(std::string_view name) {
    std::size_t n = name.size();
    std::uint32_t tail = 0;
    while (n % 4 != 0) {
        // Bytes past the last whole word are taken from the end backward, each masked with 0xDF
        // and shifted up a byte: for "ab" the tail is 0x424100 and no word is hashed.
        tail = (tail | (static_cast<std::uint8_t>(name[n - 1]) & 0xDF)) << 8;
        --n;
    }
    std::uint32_t hash = 0;
    for (std::size_t at = 0; at < n; at += 4) {
        std::uint32_t word;
        std::memcpy(&word, name.data() + at, 4); // little-endian, as the debuggee's
        hash = std::rotl(hash ^ (word & 0xDFDFDFDF), 4);
    }
    return hash ^ tail;
}

SymbolTable::~SymbolTable() {
    for (SymbolEntry*& head : buckets_) {
        while (head) {
            SymbolEntry* next = head->next;
            delete head;
            head = next;
        }
    }
}

SymbolEntry* SymbolTable::add(std::string name, std::uint16_t kind, std::uint16_t type,
                              std::uint32_t address, FunctionRecord* function) {
    auto* entry = new SymbolEntry;
    if (!entry)
        return nullptr;
    // The bucket is chosen before name is moved into the entry.
    SymbolEntry*& head = buckets_[SymbolHash(name) % kBuckets];
    entry->name = std::move(name);
    entry->kind = kind;
    entry->type = type;
    entry->address = address;
    entry->function = function;
    entry->next = head;
    head = entry;
    ++size_;
    return entry;
}

const SymbolEntry* SymbolTable::find(std::string_view name) const {
    for (const SymbolEntry* entry = buckets_[SymbolHash(name) % kBuckets]; entry;
         entry = entry->next) {
        if (entry->name == name)
            return entry;
    }
    return nullptr;
}

} // namespace scrib::dbg
