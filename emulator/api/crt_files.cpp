/*
 * Implements the run-time's descriptor table, where each Entry ties a small integer to a kernel32
 * handle and carries its text-mode state. Reads and writes look up the Entry, then fetch the
 * FileObject through the process's handle table. In text mode they translate line ends on the way.
 * Between calls, a read keeps bytes it has not delivered in the Entry's pending buffer, along with
 * a possibly held CR. Every text read of a descriptor therefore depends on what earlier reads left
 * in its Entry.
 */
#include "emulator/api/crt_files.h"

#include "emulator/api/file_object.h"
#include "emulator/core/process.h"

#include <unistd.h>

namespace emulator::api {

namespace {

constexpr char kControlZ = 0x1A;

} // namespace

std::string ToTextModeOutput(const char* data, std::size_t size) {
    std::string out;
    // Reserves room for about one added CR per 16 bytes; the string still grows if there are more
    // LFs.
    out.reserve(size + size / 16);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            out.push_back('\r');
        out.push_back(data[i]);
    }
    return out;
}

// Reuses the lowest closed slot before growing the vector. Resetting the Entry clears any pending
// bytes, held CR or end flag left by the previous user.
int CrtFiles::open(std::uint32_t handle, bool text, bool append) {
    for (std::size_t fd = 0; fd < entries_.size(); ++fd) {
        if (!entries_[fd].open) {
            entries_[fd] = Entry();
            entries_[fd].handle = handle;
            entries_[fd].open = true;
            entries_[fd].text = text;
            entries_[fd].append = append;
            return static_cast<int>(fd);
        }
    }
    if (entries_.size() >= kMaxDescriptors)
        return -1;
    entries_.emplace_back();
    entries_.back().handle = handle;
    entries_.back().open = true;
    entries_.back().text = text;
    entries_.back().append = append;
    return static_cast<int>(entries_.size() - 1);
}

CrtFiles::Entry* CrtFiles::get(int fd) {
    if (fd < 0 || static_cast<std::size_t>(fd) >= entries_.size() || !entries_[fd].open)
        return nullptr;
    return &entries_[fd];
}

std::shared_ptr<FileObject> CrtFiles::file(ApiCall& call, int fd) {
    Entry* entry = get(fd);
    return entry ? call.process().handles().get<FileObject>(entry->handle) : nullptr;
}

bool CrtFiles::close(ApiCall& call, int fd) {
    Entry* entry = get(fd);
    if (!entry)
        return false;
    call.process().handles().close(entry->handle);
    entry->open = false;
    return true;
}

int CrtFiles::read(ApiCall& call, int fd, char* buffer, std::uint32_t size) {
    Entry* entry = get(fd);
    // Both are checked because file returns null for a closed descriptor and also when the handle
    // is not a FileObject.
    auto object = file(call, fd);
    if (!entry || !object)
        return -1;
    if (!entry->text)
        return static_cast<int>(object->read(call, buffer, size));
    // Once a Ctrl+Z has been seen, every later read returns 0 without touching the file.
    if (entry->sawEnd || size == 0)
        return 0;
    // Translates until something comes out: a lone CR waits for the byte after it.
    for (;;) {
        std::uint32_t produced = 0;
        if (entry->pending.empty()) {
            entry->pending.resize(size);
            entry->pending.resize(object->read(call, entry->pending.data(), size));
            // An empty host read is the end of the file; a CR held from the previous chunk is
            // delivered then as itself.
            if (entry->pending.empty()) {
                if (entry->heldReturn) {
                    entry->heldReturn = false;
                    buffer[produced++] = '\r';
                }
                return static_cast<int>(produced);
            }
        }
        std::size_t used = 0;
        while (used < entry->pending.size()) {
            const char c = entry->pending[used];
            // A held CR followed by LF yields a single LF and consumes the LF. Otherwise the CR is
            // emitted and the current byte is examined on the next pass. For example, "a\r\nb"
            // reads as "a\nb".
            if (entry->heldReturn) {
                if (produced == size)
                    break;
                entry->heldReturn = false;
                buffer[produced++] = c == '\n' ? '\n' : '\r';
                if (c == '\n')
                    ++used;
                continue;
            }
            if (c == kControlZ) {
                entry->sawEnd = true;
                // Everything after the Ctrl+Z in this chunk is dropped.
                used = entry->pending.size();
                break;
            }
            if (c == '\r') {
                entry->heldReturn = true;
                ++used;
                continue;
            }
            if (produced == size)
                break;
            buffer[produced++] = c;
            ++used;
        }
        // Bytes left over because the buffer filled stay in pending for the next call.
        entry->pending.erase(0, used);
        // Loops again when a chunk produced nothing, such as a chunk that was only a CR.
        if (produced > 0 || entry->sawEnd)
            return static_cast<int>(produced);
    }
}

int CrtFiles::write(ApiCall& call, int fd, const char* buffer, std::uint32_t size) {
    Entry* entry = get(fd);
    auto object = file(call, fd);
    if (!entry || !object)
        return -1;
    // In append mode, every write first seeks the host descriptor to its end.
    if (entry->append)
        ::lseek(object->fd(), 0, SEEK_END);
    bool written;
    if (entry->text) {
        const std::string out = ToTextModeOutput(buffer, size);
        written = object->write(out.data(), out.size());
    } else {
        written = object->write(buffer, size);
    }
    // Reports the caller's count, not the translated length, so a text write of "a\n" returns 2
    // even though 3 bytes went out.
    return written ? static_cast<int>(size) : -1;
}

} // namespace emulator::api
