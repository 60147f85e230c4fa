// Host routines that call back into the program's code (qsort's comparison, DLL
// entry points, exception handlers, atexit functions) are coroutines: a call into
// the program suspends the routine, the program runs on, and its return resumes
// the routine. A routine may await another routine.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace emulator {

class GuestTask {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        GuestTask get_return_object() {
            return GuestTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<>
            await_suspend(std::coroutine_handle<promise_type> done) noexcept {
                if (auto next = done.promise().continuation)
                    return next;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    GuestTask() = default;
    explicit GuestTask(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    GuestTask(GuestTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    GuestTask& operator=(GuestTask&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    GuestTask(const GuestTask&) = delete;
    GuestTask& operator=(const GuestTask&) = delete;
    ~GuestTask() { destroy(); }

    // Runs the routine until it calls into the program or ends.
    void start() { handle_.resume(); }
    bool done() const { return !handle_ || handle_.done(); }
    // Rethrows what ended the routine, if anything did.
    void rethrowError() const {
        if (handle_ && handle_.promise().error)
            std::rethrow_exception(handle_.promise().error);
    }

    // Awaiting a routine runs it, and continues the awaiting one when it ends.
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    void await_resume() const { rethrowError(); }

private:
    void destroy() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

    std::coroutine_handle<promise_type> handle_;
};

} // namespace emulator
