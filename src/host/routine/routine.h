#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>

namespace host {

class Component;

// A timed routine: a C++20 coroutine owned by a component. Start it with Component::StartRoutine;
// it runs at once up to its first wait, then the host resumes it after each wait. It ends with its
// owner (destroyed or deactivated), when stopped, or when an exception escapes it (logged).
//
//   host::Routine Blink() { co_await host::WaitSeconds(0.5f); Hide(); }
class Routine {
public:
    enum class WaitKind { None, Frame, GameTime, RealTime, EndOfFrame, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        int64_t frame = 0;
        std::function<bool()> predicate;
        uint64_t child = 0; // the routine awaited (WaitKind::Child)
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

// Names one started routine; StopRoutine with it ends that routine. Empty handles are ignored.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
template <class P>
constexpr void CheckPromise() {
    static_assert(std::is_same_v<P, Routine::promise_type>,
                  "host waits (WaitSeconds, NextFrame, ...) can only be awaited inside a host::Routine");
}
void SuspendOnGameTime(Routine::promise_type& p, double seconds);
void SuspendOnRealTime(Routine::promise_type& p, double seconds);
void SuspendOnNextFrame(Routine::promise_type& p);
void SuspendOnEndOfFrame(Routine::promise_type& p);
// Starts `child` beside the running routine; false when it ended at once (no need to wait).
bool SuspendOnChild(Routine::promise_type& p, Routine child);
} // namespace detail

// Waits `seconds` of game time (scaled).
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::CheckPromise<P>();
        detail::SuspendOnGameTime(h.promise(), seconds);
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of unscaled time.
struct WaitRealSeconds {
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::CheckPromise<P>();
        detail::SuspendOnRealTime(h.promise(), seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::CheckPromise<P>();
        detail::SuspendOnNextFrame(h.promise());
    }
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame (after every update and the draw).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::CheckPromise<P>();
        detail::SuspendOnEndOfFrame(h.promise());
    }
    void await_resume() const noexcept {}
};

// Resumes in the first routine step in which the predicate holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::CheckPromise<P>();
        h.promise().wait = Routine::WaitKind::Until;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

// Runs another routine to its end and then resumes, in the same routine step: the awaited routine
// belongs to the same owner and scope, so ending either ends both.
//
//   host::Routine Award() { co_await host::Await(PlaceBoosters()); co_await host::Await(SetThemOff()); }
struct Await {
    Routine child;
    explicit Await(Routine r) : child(std::move(r)) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        detail::CheckPromise<P>();
        return detail::SuspendOnChild(h.promise(), std::move(child));
    }
    void await_resume() const noexcept {}
};

// The host's scheduler of routines. The engine calls the Run* steps; game code uses Component's
// StartRoutine / StopRoutine / Invoke.
class Routines {
public:
    static RoutineHandle Start(Component* owner, Routine routine);
    // Starts a routine that also ends when its scope ends (scope 0: none).
    static RoutineHandle Start(Component* owner, Routine routine, uint64_t scope);
    static void Stop(RoutineHandle handle);
    static void StopScope(uint64_t scope);
    static size_t CountInScope(uint64_t scope);
    static void StopAll(const Component* owner);
    static bool IsRunning(RoutineHandle handle);
    static void RunFrameStep();    // time, frame and predicate waits
    static void RunEndOfFrame();   // end-of-frame waits, then frees finished routines
    // Unscaled seconds until the next routine (or delayed call) is due to go on: 0 while one looks
    // again every frame (a frame wait, a predicate), infinity while none waits on time.
    static double SecondsUntilDue();
    static size_t count();
    static void Clear();
};

// Delayed call: `fn` runs after `seconds` of game time, unless the owner is gone by then.
RoutineHandle Invoke(Component* owner, std::function<void()> fn, double seconds);

// Routines that end together, kept as a member: when the scope ends (End, or its destruction) every
// routine started through it ends, wherever it waits, together with the routines they await. A
// level attempt keeps one, so a restart cannot leave a step of the old attempt behind.
class RoutineScope {
public:
    RoutineScope();
    ~RoutineScope() { End(); }
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;

    RoutineHandle Start(Component* owner, Routine routine) { return Routines::Start(owner, std::move(routine), id_); }
    RoutineHandle Invoke(Component* owner, std::function<void()> fn, double seconds);
    // Ends every routine of the scope; routines started afterwards belong to it again.
    void End() { Routines::StopScope(id_); }
    size_t count() const { return Routines::CountInScope(id_); }

private:
    uint64_t id_;
};

} // namespace host
