// msvcrt: the string and memory functions, narrow and wide, and strerror.
#include "emulator/api/crt_errno.h"
#include "emulator/api/crt_state.h"
#include "emulator/api/guest_heap.h"
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctype.h>
#include <vector>

namespace emulator::api {

namespace {

std::string text(ApiCall& call, unsigned index) {
    return call.stringArg(index);
}

// Copies a guest range into host memory, so later writes to the guest do not change the copy. A
// size of zero gives an empty vector.
std::vector<std::uint8_t> bytes(ApiCall& call, std::uint32_t address, std::uint32_t size) {
    std::vector<std::uint8_t> copy(size);
    call.memory().read(address, copy.data(), size);
    return copy;
}

// Host comparisons may return any magnitude, but the program gets only -1, 0 or 1.
int sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// The cast keeps the two's-complement bits, so -1 reaches the program as 0xFFFFFFFF.
void result(ApiCall& call, int value) {
    call.setResult(static_cast<std::uint32_t>(value));
}

// --- memory

void memcpy_(ApiCall& call) {
    // The whole source is copied to the host before anything is written, so overlapping ranges
    // come out as with memmove. This is why memmove is registered to this handler.
    const auto copy = bytes(call, call.arg(1), call.arg(2));
    call.memory().write(call.arg(0), copy.data(), call.arg(2));
    call.setResult(call.arg(0));
}

void memset_(ApiCall& call) {
    const std::uint32_t size = call.arg(2);
    // Only the low byte of the fill argument is used, so 0x1FF fills with 0xFF.
    const std::vector<std::uint8_t> fill(size, static_cast<std::uint8_t>(call.arg(1)));
    call.memory().write(call.arg(0), fill.data(), size);
    call.setResult(call.arg(0));
}

void memcmp_(ApiCall& call) {
    const auto a = bytes(call, call.arg(0), call.arg(2));
    const auto b = bytes(call, call.arg(1), call.arg(2));
    // std::memcmp compares bytes as unsigned values, so 0x80 sorts above 0x7F.
    result(call, sign(std::memcmp(a.data(), b.data(), a.size())));
}

void memicmp(ApiCall& call) {
    const auto a = bytes(call, call.arg(0), call.arg(2));
    const auto b = bytes(call, call.arg(1), call.arg(2));
    // Unlike _stricmp, NUL bytes do not end the comparison. All n bytes are compared, and the
    // first difference after case folding decides.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = std::tolower(a[i]) - std::tolower(b[i]);
        if (d) {
            result(call, sign(d));
            return;
        }
    }
    result(call, 0);
}

void memchr_(ApiCall& call) {
    const std::uint32_t start = call.arg(0), size = call.arg(2);
    const auto wanted = static_cast<std::uint8_t>(call.arg(1));
    // Bytes are read one at a time from the guest. A size of zero returns NULL.
    for (std::uint32_t i = 0; i < size; ++i) {
        if (call.memory().read8(start + i) == wanted) {
            call.setResult(start + i);
            return;
        }
    }
    call.setResult(0);
}

// --- narrow strings

void strlen_(ApiCall& call) {
    call.setResult(static_cast<std::uint32_t>(text(call, 0).size()));
}

void strcpy_(ApiCall& call) {
    call.memory().writeString(call.arg(0), text(call, 1));
    call.setResult(call.arg(0));
}

// Copies at most n characters and pads with NULs to n.
void strncpy_(ApiCall& call) {
    // For "ab" with n = 5, this writes "ab" and three NULs. A source of n or more characters is
    // written without any terminator.
    std::string source = call.memory().readString(call.arg(1), call.arg(2));
    source.resize(call.arg(2), '\0');
    call.memory().write(call.arg(0), source.data(), call.arg(2));
    call.setResult(call.arg(0));
}

void strcat_(ApiCall& call) {
    // The target's current length gives the position of its NUL, and the source is written
    // starting over that NUL.
    const std::string target = text(call, 0);
    call.memory().writeString(call.arg(0) + static_cast<std::uint32_t>(target.size()),
                              text(call, 1));
    call.setResult(call.arg(0));
}

void strncat_(ApiCall& call) {
    const std::string target = text(call, 0);
    // Only the first n characters of the source are appended.
    const std::string source = call.memory().readString(call.arg(1), call.arg(2));
    call.memory().writeString(call.arg(0) + static_cast<std::uint32_t>(target.size()), source);
    call.setResult(call.arg(0));
}

void strcmp_(ApiCall& call) {
    // Also serves strcoll, since the only locale is "C".
    result(call, sign(std::strcmp(text(call, 0).c_str(), text(call, 1).c_str())));
}

void strncmp_(ApiCall& call) {
    // Each string is read with the limit n, so characters beyond n are never read from the guest.
    const std::string a = call.memory().readString(call.arg(0), call.arg(2));
    const std::string b = call.memory().readString(call.arg(1), call.arg(2));
    result(call, sign(std::strncmp(a.c_str(), b.c_str(), call.arg(2))));
}

// Positions past either string count as NUL, so a prefix sorts first: "ab" against "abc" gives -1
// at index 2. Matching NULs end the loop with 0, and a limit of npos means no limit.
int compareIgnoringCase(const std::string& a, const std::string& b, std::size_t limit) {
    for (std::size_t i = 0; i < limit; ++i) {
        const int ca = i < a.size() ? std::tolower(static_cast<unsigned char>(a[i])) : 0;
        const int cb = i < b.size() ? std::tolower(static_cast<unsigned char>(b[i])) : 0;
        if (ca != cb)
            return sign(ca - cb);
        if (ca == 0)
            return 0;
    }
    return 0;
}

void stricmp(ApiCall& call) {
    result(call, compareIgnoringCase(text(call, 0), text(call, 1), std::string::npos));
}

void strnicmp(ApiCall& call) {
    result(call,
           compareIgnoringCase(call.memory().readString(call.arg(0), call.arg(2)),
                               call.memory().readString(call.arg(1), call.arg(2)), call.arg(2)));
}

// npos, the not-found marker of std::string searches, becomes NULL. Any other position becomes an
// address within the program's string.
void pointerResult(ApiCall& call, std::uint32_t base, std::size_t position) {
    call.setResult(position == std::string::npos ? 0 : base + static_cast<std::uint32_t>(position));
}

void strchr_(ApiCall& call) {
    const std::string s = text(call, 0);
    const char c = static_cast<char>(call.arg(1));
    // The terminating NUL is part of the string for strchr.
    pointerResult(call, call.arg(0), c == 0 ? s.size() : s.find(c));
}

void strrchr_(ApiCall& call) {
    const std::string s = text(call, 0);
    const char c = static_cast<char>(call.arg(1));
    // Searching for NUL gives the terminator's address, as strchr does.
    pointerResult(call, call.arg(0), c == 0 ? s.size() : s.rfind(c));
}

void strstr_(ApiCall& call) {
    // An empty pattern is found at position 0, so the string's own address comes back.
    pointerResult(call, call.arg(0), text(call, 0).find(text(call, 1)));
}

void strspn_(ApiCall& call) {
    const std::string s = text(call, 0);
    const std::size_t at = s.find_first_not_of(text(call, 1));
    // npos means every character is in the accept set, so the whole length is returned.
    call.setResult(static_cast<std::uint32_t>(at == std::string::npos ? s.size() : at));
}

void strcspn_(ApiCall& call) {
    const std::string s = text(call, 0);
    const std::size_t at = s.find_first_of(text(call, 1));
    // npos means no reject character occurs, so the whole length is returned.
    call.setResult(static_cast<std::uint32_t>(at == std::string::npos ? s.size() : at));
}

void strpbrk_(ApiCall& call) {
    pointerResult(call, call.arg(0), text(call, 0).find_first_of(text(call, 1)));
}

void strdup_(ApiCall& call) {
    const std::string s = text(call, 0);
    const std::uint32_t copy =
        Crt(call.process()).heap->allocate(static_cast<std::uint32_t>(s.size() + 1));
    // When the allocation yields 0, errno becomes ENOMEM and NULL is returned.
    if (copy)
        call.memory().writeString(copy, s);
    else
        SetErrno(call, kCrtEnomem);
    call.setResult(copy);
}

// strtok keeps its place per thread.
void strtok_(ApiCall& call) {
    GuestMemory& memory = call.memory();
    // The position to continue from is stored in the calling thread's TEB, so threads tokenising
    // at the same time do not disturb each other.
    const std::uint32_t saved = call.thread().teb() + kThreadStrtokNext;
    // A non-null string starts a new scan. NULL continues from the saved position, and a saved 0
    // means the last string is used up.
    std::uint32_t at = call.arg(0) ? call.arg(0) : memory.read32(saved);
    if (!at) {
        call.setResult(0);
        return;
    }
    const std::string delimiters = text(call, 1);
    const std::string rest = memory.readString(at);
    const std::size_t start = rest.find_first_not_of(delimiters);
    // Only delimiters remain, so the saved position is cleared and NULL returned.
    if (start == std::string::npos) {
        memory.write32(saved, 0);
        call.setResult(0);
        return;
    }
    const std::size_t end = rest.find_first_of(delimiters, start);
    if (end == std::string::npos) {
        memory.write32(saved, 0);
    } else {
        // The delimiter ending the token is overwritten with NUL in the program's string. For "
        // a,b" with delimiters " ,", the token starts at offset 2, offset 3 becomes NUL and the
        // saved position is offset 4. The next call returns "b" and clears the saved position.
        memory.write8(at + static_cast<std::uint32_t>(end), 0);
        memory.write32(saved, at + static_cast<std::uint32_t>(end) + 1);
    }
    call.setResult(at + static_cast<std::uint32_t>(start));
}

// Converts the string in place with the host's C conversion, tolower or toupper as registered, and
// returns the same address.
template <int (*Convert)(int)> void mapCase(ApiCall& call) {
    std::string s = text(call, 0);
    // Characters are passed as unsigned char, so bytes above 0x7F reach the conversion as 0 to 255
    // rather than as negative values.
    for (char& c : s)
        c = static_cast<char>(Convert(static_cast<unsigned char>(c)));
    call.memory().writeString(call.arg(0), s);
    call.setResult(call.arg(0));
}

void strrev(ApiCall& call) {
    std::string s = text(call, 0);
    // Only the characters are reversed; the terminator stays at the end.
    std::reverse(s.begin(), s.end());
    call.memory().writeString(call.arg(0), s);
    call.setResult(call.arg(0));
}

void strerror_(ApiCall& call) {
    // One buffer per process, as the run-time keeps it.
    struct Buffer {
        std::uint32_t address = 0;
    };
    auto& buffer = call.process().extension<Buffer>();
    // One 128-byte buffer is allocated on first use and then reused. Each call overwrites the
    // message the previous call returned.
    if (!buffer.address)
        buffer.address = Crt(call.process()).heap->allocate(128);
    // The program's errno value is mapped to the host's. A mapping result of zero gives "Unknown
    // error"; other messages are the host's own text.
    const int host = HostErrno(static_cast<std::int32_t>(call.arg(0)));
    std::string message = host ? std::strerror(host) : "Unknown error";
    // At most 127 characters are kept, one less than the buffer size.
    message.resize(std::min<std::size_t>(message.size(), 127));
    call.memory().writeString(buffer.address, message);
    call.setResult(buffer.address);
}

// --- wide strings

std::u16string wide(ApiCall& call, unsigned index) {
    return call.memory().readWideString(call.arg(index));
}

void writeWide(ApiCall& call, std::uint32_t address, const std::u16string& s) {
    // Writes the units plus the terminator that c_str supplies, two bytes each.
    call.memory().write(address, s.c_str(), static_cast<std::uint32_t>((s.size() + 1) * 2));
}

void wcslen_(ApiCall& call) {
    call.setResult(static_cast<std::uint32_t>(wide(call, 0).size()));
}

void wcscpy_(ApiCall& call) {
    writeWide(call, call.arg(0), wide(call, 1));
    call.setResult(call.arg(0));
}

void wcscat_(ApiCall& call) {
    const std::u16string target = wide(call, 0);
    // The target's length in units, times two, gives the byte offset of its terminator: for "ab"
    // at 0x2000 the source goes to 0x2004.
    writeWide(call, call.arg(0) + static_cast<std::uint32_t>(target.size()) * 2, wide(call, 1));
    call.setResult(call.arg(0));
}

void wcscmp_(ApiCall& call) {
    // std::u16string compares by unsigned code-unit value, and a prefix sorts before the longer
    // string.
    result(call, sign(wide(call, 0).compare(wide(call, 1))));
}

void wcsncmp_(ApiCall& call) {
    // Both strings are read with the limit n before they are compared.
    result(call, sign(call.memory()
                          .readWideString(call.arg(0), call.arg(2))
                          .compare(call.memory().readWideString(call.arg(1), call.arg(2)))));
}

void wcschr_(ApiCall& call) {
    const std::u16string s = wide(call, 0);
    const auto c = static_cast<char16_t>(call.arg(1));
    // Asking for 0 returns the terminator's address. A found index is doubled to give a byte
    // offset.
    const std::size_t at = c == 0 ? s.size() : s.find(c);
    call.setResult(at == std::u16string::npos ? 0
                                              : call.arg(0) + static_cast<std::uint32_t>(at) * 2);
}

} // namespace

// memmove shares the memcpy handler, which copies through a host buffer. strcoll shares strcmp,
// and the stricmp and strnicmp names without an underscore share the underscored handlers.
void AddCrtStringFunctions(SystemLibrary& m) {
    m.cdecl("memcpy", memcpy_);
    m.cdecl("memmove", memcpy_);
    m.cdecl("memset", memset_);
    m.cdecl("memcmp", memcmp_);
    m.cdecl("_memicmp", memicmp);
    m.cdecl("memchr", memchr_);
    m.cdecl("strlen", strlen_);
    m.cdecl("strcpy", strcpy_);
    m.cdecl("strncpy", strncpy_);
    m.cdecl("strcat", strcat_);
    m.cdecl("strncat", strncat_);
    m.cdecl("strcmp", strcmp_);
    m.cdecl("strncmp", strncmp_);
    m.cdecl("strcoll", strcmp_);
    m.cdecl("_stricmp", stricmp);
    m.cdecl("_strcmpi", stricmp);
    m.cdecl("_strnicmp", strnicmp);
    m.cdecl("strchr", strchr_);
    m.cdecl("strrchr", strrchr_);
    m.cdecl("strstr", strstr_);
    m.cdecl("strspn", strspn_);
    m.cdecl("strcspn", strcspn_);
    m.cdecl("strpbrk", strpbrk_);
    m.cdecl("_strdup", strdup_);
    m.cdecl("strdup", strdup_);
    m.cdecl("stricmp", stricmp);
    m.cdecl("strnicmp", strnicmp);
    m.cdecl("strtok", strtok_);
    m.cdecl("_strlwr", mapCase<::tolower>);
    m.cdecl("_strupr", mapCase<::toupper>);
    m.cdecl("_strrev", strrev);
    m.cdecl("strerror", strerror_);
    m.cdecl("wcslen", wcslen_);
    m.cdecl("wcscpy", wcscpy_);
    m.cdecl("wcscat", wcscat_);
    m.cdecl("wcscmp", wcscmp_);
    m.cdecl("wcsncmp", wcsncmp_);
    m.cdecl("wcschr", wcschr_);
}

} // namespace emulator::api
