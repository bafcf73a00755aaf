#pragma once
// Timed routines as C++20 coroutines. A routine is a function returning `Routine` that uses
//   co_await WaitSeconds{0.5f};   // resumes once that much game time has passed
//   co_await NextFrame{};         // resumes in the next frame
//   co_await EndOfFrame{};        // resumes after this frame's render
//   co_await SomeOtherRoutine();  // runs another routine to its end, then goes on
// It is started on a component (Component::StartRoutine), runs at once up to its first wait,
// and is stopped with its handle, by StopAllRoutines, or when the component is destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, EndOfFrame, Child } kind = Kind::None;
    float seconds = 0;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // set while awaiting a nested routine
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }
    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> parent) {
        parent.promise().wait = {RoutineWait::Kind::Child, 0};
        parent.promise().child = Release();
    }
    void await_resume() const noexcept {}

  private:
    Handle m_handle;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::Seconds, seconds};
    }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::NextFrame, 0};
    }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::EndOfFrame, 0};
    }
    void await_resume() const noexcept {}
};

// Identifies a started routine; 0 means none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
