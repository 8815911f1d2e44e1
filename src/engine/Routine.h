#pragma once
// Resumable routines on C++20 coroutines. A routine is a member function returning Routine
// that waits with co_await:
//
//   Routine Blink() {
//       co_await WaitSeconds(0.5f);   // game seconds; 0 or less waits one frame
//       co_await NextFrame();
//       co_await EndOfFrame();
//       co_await StartRoutine("Other");   // waits for that routine to end
//   }
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/Object.h"

namespace vx {

class Behaviour;

enum class WaitKind { None, Frame, Seconds, EndOfFrame, Routine, Until };

struct RoutineState;

// Refers to a started routine; answers false once it ended.
class RoutineRef {
public:
    RoutineRef() = default;
    explicit RoutineRef(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool IsRunning() const;
    // co_await on a RoutineRef waits until that routine ends.
    bool await_ready() const { return !IsRunning(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h);
    void await_resume() const {}

private:
    std::weak_ptr<RoutineState> state_;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// What a suspended routine waits for; the world checks it at the routine step.
// The fields the routine step reads for every routine come first, in one cache line.
struct RoutineState {
    WaitKind wait = WaitKind::None;
    bool done = false;
    bool running = false;    // inside resume(); a stop then only marks it done
    long frameBegun = 0;     // a wait never ends in the frame it began
    double until = 0;        // Seconds: game time to reach
    Handle<Behaviour> owner;
    Routine::Handle handle;
    std::string name;
    std::weak_ptr<RoutineState> other;  // Routine: the one waited for
    std::function<bool()> condition;    // Until
    RoutineState* nextOfOwner = nullptr;  // the owner's next running routine
    size_t place = 0;                     // its entry in the world's list of routines
};

// Sets the wait of the routine being suspended (implemented by the world).
void BeginWait(RoutineState* state, WaitKind kind, double seconds = 0);

struct WaitAwaiter {
    explicit WaitAwaiter(WaitKind k, double s = 0, std::function<bool()> c = {})
        : kind(k), seconds(s), condition(std::move(c)) {}
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) {
        RoutineState* s = h.promise().state;
        if (kind == WaitKind::Until) s->condition = std::move(condition);
        BeginWait(s, kind, seconds);
    }
    void await_resume() const {}
};

inline WaitAwaiter NextFrame() { return WaitAwaiter(WaitKind::Frame); }
inline WaitAwaiter WaitSeconds(double seconds) { return WaitAwaiter(WaitKind::Seconds, seconds); }
inline WaitAwaiter EndOfFrame() { return WaitAwaiter(WaitKind::EndOfFrame); }
// Resumes at the routine step of the first frame in which `condition` holds (never the same frame).
inline WaitAwaiter WaitUntil(std::function<bool()> condition) { return WaitAwaiter(WaitKind::Until, 0, std::move(condition)); }

template <class P>
void RoutineRef::await_suspend(std::coroutine_handle<P> h) {
    RoutineState* s = h.promise().state;
    s->other = state_;
    BeginWait(s, WaitKind::Routine);
}

}  // namespace vx
