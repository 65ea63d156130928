#include "host/routine/routine.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "host/core/log.h"
#include "host/core/object.h"
#include "host/core/time.h"

namespace host {
namespace {

constexpr double kEpsilon = 1e-7;

struct Entry {
    uint64_t id;
    Routine::Handle handle;
    Ref<Component> owner;
    bool ownerless;
    bool finished = false;
    bool inEndPhase = false; // set while the end-of-frame pass resumes it
};

struct RunnerState {
    std::vector<Entry> entries;
    uint64_t nextId = 1;
    bool inEndOfFramePass = false;
};
RunnerState& RState() {
    static RunnerState s;
    return s;
}

bool OwnerGone(const Entry& e) {
    if (e.ownerless) return false;
    Component* c = e.owner.get();
    return !c || c->isDestroyed() || !c->gameObject() || !c->gameObject()->activeInHierarchy();
}

// Resumes one routine; returns false when it has ended (done, failed or stopped).
// Takes copies: resuming may grow the entry list and move the entries.
bool Resume(Routine::Handle h, Ref<Component> owner) {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::None;
    p.predicate = nullptr;
    h.resume();
    if (p.error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        Component* c = owner.get();
        Log::Error(std::string("Exception in a routine of ") + (c ? typeid(*c).name() : "a destroyed component") +
                   ": " + what);
        p.error = nullptr;
        return false;
    }
    return !h.done();
}

Entry* FindEntry(uint64_t id) {
    for (auto& e : RState().entries)
        if (e.id == id) return &e;
    return nullptr;
}

} // namespace

namespace detail {
void SuspendOnGameTime(Routine::promise_type& p, double seconds) {
    p.wait = Routine::WaitKind::GameTime;
    p.until = Time::time() + seconds;
}
void SuspendOnRealTime(Routine::promise_type& p, double seconds) {
    p.wait = Routine::WaitKind::RealTime;
    p.until = Time::unscaledTime() + seconds;
}
void SuspendOnNextFrame(Routine::promise_type& p) {
    p.wait = Routine::WaitKind::Frame;
    p.frame = Time::frameCount() + 1;
}
void SuspendOnEndOfFrame(Routine::promise_type& p) {
    p.wait = Routine::WaitKind::EndOfFrame;
    // Asked for during the end-of-frame pass itself: that is the next frame's end.
    p.frame = Time::frameCount() + (RState().inEndOfFramePass ? 1 : 0);
}
} // namespace detail

RoutineHandle Routines::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto& s = RState();
    if (owner && (owner->isDestroyed() || !owner->gameObject()->activeInHierarchy())) {
        Log::Warning("Routine couldn't be started because the game object '" + owner->gameObject()->name +
                     "' is inactive");
        h.destroy();
        return {};
    }
    uint64_t id = s.nextId++;
    s.entries.push_back(Entry{id, h, Ref<Component>(owner), owner == nullptr});
    // The routine runs now up to its first wait; it may start routines itself (entries may grow).
    bool alive = Resume(h, Ref<Component>(owner));
    if (Entry* e = FindEntry(id); e && !alive) e->finished = true;
    return {id};
}

void Routines::Stop(RoutineHandle handle) {
    if (!handle) return;
    if (Entry* e = FindEntry(handle.id)) e->finished = true;
}

void Routines::StopAll(const Component* owner) {
    for (auto& e : RState().entries)
        if (!e.ownerless && e.owner.get() == owner) e.finished = true;
}

bool Routines::IsRunning(RoutineHandle handle) {
    Entry* e = handle ? FindEntry(handle.id) : nullptr;
    return e && !e->finished && !OwnerGone(*e);
}

void Routines::RunFrameStep() {
    auto& s = RState();
    const double now = Time::time(), real = Time::unscaledTime();
    const int64_t frame = Time::frameCount();
    for (size_t i = 0, n = s.entries.size(); i < n; ++i) {
        Entry& e = s.entries[i];
        if (e.finished) continue;
        if (OwnerGone(e)) {
            e.finished = true;
            continue;
        }
        auto& p = e.handle.promise();
        bool ready = false;
        switch (p.wait) {
        case Routine::WaitKind::None: ready = true; break;
        case Routine::WaitKind::Frame: ready = frame >= p.frame; break;
        case Routine::WaitKind::GameTime: ready = now + kEpsilon >= p.until; break;
        case Routine::WaitKind::RealTime: ready = real + kEpsilon >= p.until; break;
        case Routine::WaitKind::Until: ready = p.predicate && p.predicate(); break;
        case Routine::WaitKind::EndOfFrame: ready = false; break;
        }
        if (!ready) continue;
        uint64_t id = e.id;
        bool alive = Resume(e.handle, e.owner); // may push entries: `e` may dangle afterwards
        if (!alive)
            if (Entry* again = FindEntry(id)) again->finished = true;
    }
}

void Routines::RunEndOfFrame() {
    auto& s = RState();
    s.inEndOfFramePass = true;
    const int64_t frame = Time::frameCount();
    for (size_t i = 0; i < s.entries.size(); ++i) {
        Entry& e = s.entries[i];
        if (e.finished) continue;
        if (OwnerGone(e)) {
            e.finished = true;
            continue;
        }
        auto& p = e.handle.promise();
        if (p.wait != Routine::WaitKind::EndOfFrame || p.frame > frame) continue;
        uint64_t id = e.id;
        bool alive = Resume(e.handle, e.owner);
        if (!alive)
            if (Entry* again = FindEntry(id)) again->finished = true;
    }
    s.inEndOfFramePass = false;
    // Free finished frames last: a frame's locals may still be in use by callers up the stack until now.
    std::vector<Routine::Handle> dead;
    auto it = std::remove_if(s.entries.begin(), s.entries.end(), [&](Entry& e) {
        if (!e.finished) return false;
        dead.push_back(e.handle);
        return true;
    });
    s.entries.erase(it, s.entries.end());
    for (auto h : dead) h.destroy();
}

size_t Routines::count() {
    size_t n = 0;
    for (auto& e : RState().entries)
        if (!e.finished) ++n;
    return n;
}

void Routines::Clear() {
    auto& s = RState();
    auto entries = std::move(s.entries);
    s.entries.clear();
    for (auto& e : entries) e.handle.destroy();
}

namespace {
Routine DelayedCall(double seconds, std::function<void()> fn) {
    co_await WaitSeconds(seconds);
    fn();
}
} // namespace

RoutineHandle Invoke(Component* owner, std::function<void()> fn, double seconds) {
    return Routines::Start(owner, DelayedCall(seconds, std::move(fn)));
}

} // namespace host
