// Processor-time clocks for manual benchmark timing: our own work by the thread's
// processor time, outside tools by their children's, so that other work on the
// machine does not tilt the ratios.
#pragma once

#include <sys/resource.h>
#include <time.h>

namespace bench_support {

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double ChildrenSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace bench_support
