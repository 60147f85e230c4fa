/* The emulator's services, one mode per argument: DLLs imported, loaded,
   relocated and freed; threads with waits, critical sections, events and TLS
   slots; threads preempted in the middle of their work; virtual memory and heaps; signals; exit paths; the environment; time. */
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <windows.h>

/* These come from plugin.dll, so the loader has to map it and run its DllMain before main.
   plugin_attaches returns process attaches times 100 plus thread attaches. */
__declspec(dllimport) int plugin_add(int a, int b);
__declspec(dllimport) int plugin_attaches(void);

static int dll(void) {
    /* 20 + 22 gives 42. After a single process attach and no thread attach, plugin_attaches reads
       100. */
    printf("add %d attaches %d\n", plugin_add(20, 22), plugin_attaches());
    /* The module is already loaded through the imports, so this lookup by name finds it without
       loading it again. */
    HMODULE self = GetModuleHandleA("plugin.dll");
    printf("module found %d, proc %d\n", self != NULL, GetProcAddress(self, "plugin_add") != NULL);
    /* The lookup gets its own statement so that GetLastError, called next as a printf argument,
       still holds the error this failed lookup set. */
    const int missing = GetProcAddress(self, "nothing") == NULL;
    printf("missing proc %d error %lu\n", missing, GetLastError());
    return 0;
}

/* Takes the preferred base of movable.dll first, so the loader must move it. */
static int relocate(void) {
    FILE* file = fopen("movable.dll", "rb");
    if (!file) {
        printf("no movable.dll\n");
        return 1;
    }
    unsigned char header[512];
    fread(header, 1, sizeof header, file);
    fclose(file);
    DWORD peOffset, preferred;
    /* Offset 0x3C holds the PE signature's offset. After the signature's 4 bytes come the 20-byte
       file header, and then ImageBase sits 28 bytes into the 32-bit optional header. */
    memcpy(&peOffset, header + 0x3C, 4);
    memcpy(&preferred, header + peOffset + 4 + 20 + 28, 4);
    /* Reserving 0x10000 inaccessible bytes at the preferred base forces LoadLibraryA to choose
       another base and apply the relocations. Only then does movable_name's table of pointers read
       right, so name(1) gives "beta". */
    void* taken = VirtualAlloc((void*)preferred, 0x10000, MEM_RESERVE, PAGE_NOACCESS);
    HMODULE module = LoadLibraryA("movable.dll");
    typedef const char* (*NameFunction)(int);
    NameFunction name = (NameFunction)GetProcAddress(module, "movable_name");
    printf("taken %d moved %d name %s\n", taken != NULL, (DWORD)module != preferred, name ? name(1) : "?");
    /* This drops the only reference LoadLibraryA took, so the module must be unloaded and
       GetModuleHandleA must then find nothing. */
    printf("freed %d\n", FreeLibrary(module));
    printf("gone %d\n", GetModuleHandleA("movable.dll") == NULL);
    return 0;
}

static CRITICAL_SECTION lock;
static volatile int counter;
static HANDLE ready;
static DWORD slot;

/* Each thread stores id * 10 in its own TLS slot, then waits for the event. It then adds 1000 to
   counter as separate reads and writes under the lock. The Sleep(0) every 100 rounds gives up the
   processor while the lock is held, so other threads must block on it rather than lose updates. */
static DWORD WINAPI worker(LPVOID parameter) {
    const int id = (int)(INT_PTR)parameter;
    TlsSetValue(slot, (LPVOID)(INT_PTR)(id * 10));
    WaitForSingleObject(ready, INFINITE);
    for (int i = 0; i < 1000; ++i) {
        EnterCriticalSection(&lock);
        int seen = counter;
        if (i % 100 == 0)
            Sleep(0);
        counter = seen + 1;
        LeaveCriticalSection(&lock);
    }
    /* The result is 11 * id, for example 33 for thread 3, but only when the slot held this
       thread's own value and not main's 7. */
    return (DWORD)(INT_PTR)TlsGetValue(slot) + id;
}

static int threads(void) {
    InitializeCriticalSection(&lock);
    /* The event is manual-reset and starts unsignalled, so one SetEvent releases all three waiting
       workers and stays set. */
    ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    slot = TlsAlloc();
    TlsSetValue(slot, (LPVOID)7);
    HANDLE handles[3];
    for (int i = 0; i < 3; ++i)
        handles[i] = CreateThread(NULL, 0, worker, (LPVOID)(INT_PTR)(i + 1), 0, NULL);
    /* Every worker is still blocked on the event, so thread 1 cannot finish within 10 ms. */
    printf("timeout %d\n", WaitForSingleObject(handles[0], 10) == WAIT_TIMEOUT);
    SetEvent(ready);
    printf("all done %d\n", WaitForMultipleObjects(3, handles, TRUE, INFINITE) == WAIT_OBJECT_0);
    for (int i = 0; i < 3; ++i) {
        DWORD code = 0;
        GetExitCodeThread(handles[i], &code);
        printf("thread %d exit %lu\n", i + 1, code);
        CloseHandle(handles[i]);
    }
    /* Expected: counter 3000 (3 × 1000) and main's slot still 7. plugin_attaches now also counts
       any DLL_THREAD_ATTACH sent for the three workers. */
    printf("counter %d main slot %d attaches %d\n", counter, (int)(INT_PTR)TlsGetValue(slot), plugin_attaches());
    DWORD start = GetTickCount();
    Sleep(50);
    /* The unsigned tick difference stays right across a counter wrap, and the 40 leaves 10 ms of
       slack. */
    printf("slept %d\n", GetTickCount() - start >= 40);
    DeleteCriticalSection(&lock);
    return 0;
}

/* Threads that never call the system are switched by the clock alone: each one
   must see its own work done exactly once, however often it was interrupted. */
enum { kBusyThreads = 4, kBusyRounds = 300000, kLockedRounds = 4000 };
/* Each thread writes only its own tally. interleaved records that some thread saw a neighbour's
   tally change mid-loop, which means the threads were switched even though they made no system
   calls. */
static volatile int tallies[kBusyThreads];
static volatile int interleaved;

static DWORD WINAPI busy(LPVOID parameter) {
    const int id = (int)(INT_PTR)parameter;
    /* Each thread watches the next one round, for example 3 watches 0. */
    const int other = (id + 1) % kBusyThreads;
    const int before = tallies[other];
    for (int i = 0; i < kBusyRounds; ++i) {
        tallies[id]++;
        if (tallies[other] != before)
            interleaved = 1;
    }
    for (int i = 0; i < kLockedRounds; ++i) {
        EnterCriticalSection(&lock);
        int seen = counter;
        /* The empty spin of i % 16 rounds widens the gap between read and write, so clock switches
           land inside the critical section. */
        for (volatile int spin = 0; spin < i % 16; ++spin) {
        }
        counter = seen + 1;
        LeaveCriticalSection(&lock);
    }
    return 0;
}

/* This mode reuses lock and counter from threads. Expected: each tally is 300000 and counter is 4
   × 4000 = 16000. */
static int preemption(void) {
    InitializeCriticalSection(&lock);
    HANDLE handles[kBusyThreads];
    for (int i = 0; i < kBusyThreads; ++i)
        handles[i] = CreateThread(NULL, 0, busy, (LPVOID)(INT_PTR)i, 0, NULL);
    WaitForMultipleObjects(kBusyThreads, handles, TRUE, INFINITE);
    printf("tallies");
    for (int i = 0; i < kBusyThreads; ++i)
        printf(" %d", tallies[i]);
    printf(" interleaved %d counter %d\n", interleaved, counter);
    return 0;
}

static int memory(void) {
    char* region = VirtualAlloc(NULL, 0x3000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    strcpy(region + 0x1000, "paged");
    DWORD old = 0;
    /* old receives the protection the page had before, PAGE_READWRITE. */
    const int protect = VirtualProtect(region + 0x1000, 0x1000, PAGE_READONLY, &old);
    printf("protect %d old %lx\n", protect, old);
    MEMORY_BASIC_INFORMATION info;
    /* Once only the middle page is read-only, it becomes its own region: base region + 0x1000,
       size 0x1000, committed. The text stays readable. */
    VirtualQuery(region + 0x1004, &info, sizeof info);
    printf("query base %d size %lx protect %lx state %lx text %s\n", (char*)info.BaseAddress == region + 0x1000,
           (unsigned long)info.RegionSize, info.Protect, info.State, region + 0x1000);
    /* The first page now ends where the protection changes, so its region is 0x1000 long, while
       AllocationBase still names the whole allocation. */
    VirtualQuery(region, &info, sizeof info);
    printf("first size %lx alloc base %d\n", (unsigned long)info.RegionSize, (char*)info.AllocationBase == region);
    /* Releasing needs size 0 and the base VirtualAlloc returned. All three pages go, whatever
       their protection. */
    printf("free %d\n", VirtualFree(region, 0, MEM_RELEASE));
    HANDLE heap = HeapCreate(0, 0, 0);
    int* numbers = HeapAlloc(heap, HEAP_ZERO_MEMORY, 64 * sizeof(int));
    numbers[63] = 5;
    /* Growing the block keeps the first 64 ints, so numbers[0] is still the zero from
       HEAP_ZERO_MEMORY, numbers[63] is 5, and HeapSize reports 128 * 4 = 512. */
    numbers = HeapReAlloc(heap, 0, numbers, 128 * sizeof(int));
    printf("heap %d %d size %lu\n", numbers[0], numbers[63], (unsigned long)HeapSize(heap, 0, numbers));
    HeapFree(heap, 0, numbers);
    HeapDestroy(heap);
    return 0;
}

static jmp_buf recover;
/* The jump carries the signal number back, so setjmp returns it as a nonzero value. */
static void onSignal(int number) {
    longjmp(recover, number);
}

static int signals(void) {
    /* The handler is registered again before each case, since the C standard lets a handler be
       reset to the default when it runs. */
    signal(SIGSEGV, onSignal);
    int caught = setjmp(recover);
    if (caught == 0)
        *(volatile int*)8 = 1;
    printf("caught signal %d\n", caught);
    /* A fault inside the run-time's own code reaches the program the same way. */
    signal(SIGSEGV, onSignal);
    caught = setjmp(recover);
    if (caught == 0)
        printf("%d\n", (int)strlen((const char*)8));
    printf("caught in strlen %d\n", caught);
    signal(SIGINT, onSignal);
    caught = setjmp(recover);
    /* raise calls the handler before returning, so the longjmp happens first. */
    if (caught == 0)
        raise(SIGINT);
    printf("raised signal %d\n", caught);
    return 0;
}

static void first(void) {
    printf("atexit first\n");
}
static void second(void) {
    printf("atexit second\n");
}

/* exit runs the atexit handlers in reverse order of registration, so "atexit second" prints before
   "atexit first". abort runs none of them. */
static void leave(int how) {
    atexit(first);
    atexit(second);
    printf("leaving %d\n", how);
    if (how == 1)
        exit(11);
    if (how == 2)
        ExitProcess(12);
    abort();
}

static int environment(void) {
    /* GetEnvironmentVariableA is expected to read back the same value, so _putenv has to reach the
       environment kernel32 keeps, not just the run-time's own copy. */
    _putenv("WINRUN_TEST=from program");
    char value[64] = "";
    GetEnvironmentVariableA("WINRUN_TEST", value, sizeof value);
    printf("getenv <%s> kernel32 <%s> missing %d\n", getenv("WINRUN_TEST"), value, getenv("WINRUN_NONE") == NULL);
    printf("inherited <%s>\n", getenv("WINRUN_INHERITED"));
    return 0;
}

static int clocks(void) {
    time_t now = time(NULL);
    struct tm* local = localtime(&now);
    printf("recent %d\n", local->tm_year + 1900 >= 2020);
    struct tm fixed = {0};
    /* mktime reads 1999-12-31 23:59:58 as local time, normalises it and fills tm_wday, which gives
       Friday, 5. */
    fixed.tm_year = 99;
    fixed.tm_mon = 11;
    fixed.tm_mday = 31;
    fixed.tm_hour = 23;
    fixed.tm_min = 59;
    fixed.tm_sec = 58;
    time_t when = mktime(&fixed);
    /* Three seconds later it is 2000-01-01 00:00:01 local. gmtime gives year 2000 only when the
       local zone is UTC or west of it. */
    when += 3;
    struct tm* later = gmtime(&when);
    char text[64];
    strftime(text, sizeof text, "%Y-%m-%d %A", &fixed);
    printf("%s wday %d later year %d\n", text, fixed.tm_wday, later->tm_year + 1900);
    OutputDebugStringA("nobody hears this");
    return 0;
}

/* The recursion never stops, and each call keeps 256 bytes of frame. The sum of frame[0] with the
   call's result means the call is not the function's last step, so the stack grows until it
   overflows. */
static int deeper(int n) {
    volatile char frame[256];
    frame[0] = (char)n;
    return frame[0] + deeper(n + 1);
}

/* With no argument the mode is "", which no branch matches, so the program prints "unknown mode"
   and returns 2. leave never returns. */
int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (!strcmp(mode, "dll"))
        return dll();
    if (!strcmp(mode, "relocate"))
        return relocate();
    if (!strcmp(mode, "threads"))
        return threads();
    if (!strcmp(mode, "preemption"))
        return preemption();
    if (!strcmp(mode, "memory"))
        return memory();
    if (!strcmp(mode, "signals"))
        return signals();
    if (!strcmp(mode, "exit"))
        leave(1);
    if (!strcmp(mode, "exitprocess"))
        leave(2);
    if (!strcmp(mode, "abort"))
        leave(3);
    if (!strcmp(mode, "environment"))
        return environment();
    if (!strcmp(mode, "clocks"))
        return clocks();
    if (!strcmp(mode, "overflow")) {
        printf("overflow\n");
        return deeper(0);
    }
    printf("unknown mode %s\n", mode);
    return 2;
}
