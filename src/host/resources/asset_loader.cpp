#include "host/resources/asset_loader.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace host {

class AssetLoader::Job {
public:
    enum class State { Queued, Running, Done, Finished, Cancelled };
    std::function<void()> work;
    std::function<void()> finish;
    State state = State::Queued; // guarded by the loader's mutex
};

namespace {
using State = AssetLoader::Job::State;

// Two workers: a scene's handful of large pictures decode side by side, and the main thread, the
// mixer and the renderer keep cores of their own on a phone.
constexpr int kWorkers = 2;

struct LoaderState {
    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable jobDone;
    std::deque<AssetLoader::JobRef> queue; // waiting for a worker
    std::deque<AssetLoader::JobRef> done;  // work done, finish not run
    // SDL's threads, not std::thread: SDL frees its per-thread error text when one of its own ends.
    std::vector<SDL_Thread*> workers;
    bool stopping = false;
    bool threaded = false;
    size_t pending = 0; // main thread only
};
LoaderState& L() {
    static LoaderState s;
    return s;
}

int RunWorker(void* /*unused*/) {
    auto& s = L();
    std::unique_lock lock(s.mutex);
    while (true) {
        s.workReady.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        if (s.stopping) return 0;
        AssetLoader::JobRef job = std::move(s.queue.front());
        s.queue.pop_front();
        job->state = State::Running;
        std::function<void()> work = std::move(job->work);
        lock.unlock();
        work();
        work = nullptr; // its captures go here, off the main thread
        lock.lock();
        if (job->state == State::Running) {
            job->state = State::Done;
            s.done.push_back(job);
        }
        s.jobDone.notify_all();
    }
}

// Runs a job's finish on the main thread and forgets it.
void RunFinish(const AssetLoader::JobRef& job) {
    std::function<void()> finish;
    {
        std::lock_guard lock(L().mutex);
        if (job->state != State::Done) return;
        job->state = State::Finished;
        finish = std::move(job->finish);
        std::erase(L().done, job);
    }
    --L().pending;
    if (finish) finish();
}
} // namespace

AssetLoader::JobRef AssetLoader::Start(std::function<void()> work, std::function<void()> finish) {
    auto& s = L();
    auto job = std::make_shared<Job>();
    ++s.pending;
    if (!s.threaded) {
        if (work) work();
        job->state = State::Done;
        {
            std::lock_guard lock(s.mutex);
            s.done.push_back(job);
        }
        job->finish = std::move(finish);
        RunFinish(job);
        return job;
    }
    job->work = std::move(work);
    job->finish = std::move(finish);
    {
        std::lock_guard lock(s.mutex);
        s.queue.push_back(job);
    }
    s.workReady.notify_one();
    return job;
}

void AssetLoader::Finish(const JobRef& job) {
    if (!job) return;
    auto& s = L();
    std::unique_lock lock(s.mutex);
    if (job->state == State::Queued) {
        std::erase(s.queue, job);
        job->state = State::Running;
        std::function<void()> work = std::move(job->work);
        lock.unlock();
        if (work) work();
        lock.lock();
        job->state = State::Done;
        s.done.push_back(job);
    }
    s.jobDone.wait(lock, [&] { return job->state != State::Running; });
    lock.unlock();
    RunFinish(job);
}

void AssetLoader::Cancel(const JobRef& job) {
    if (!job) return;
    auto& s = L();
    std::function<void()> work, finish; // freed outside the lock
    {
        std::lock_guard lock(s.mutex);
        if (job->state == State::Finished || job->state == State::Cancelled) return;
        if (job->state == State::Queued) std::erase(s.queue, job);
        if (job->state == State::Done) std::erase(s.done, job);
        job->state = State::Cancelled;
        work = std::move(job->work);
        finish = std::move(job->finish);
    }
    --s.pending;
}

void AssetLoader::Deliver(double budgetMs) {
    auto& s = L();
    const auto start = std::chrono::steady_clock::now();
    while (true) {
        JobRef job;
        {
            std::lock_guard lock(s.mutex);
            if (s.done.empty()) return;
            job = s.done.front();
        }
        RunFinish(job);
        const double spent =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (spent >= budgetMs) return;
    }
}

size_t AssetLoader::pending() {
    return L().pending;
}

bool AssetLoader::IsDone(const JobRef& job) {
    if (!job) return false;
    std::lock_guard lock(L().mutex);
    return job->state == State::Finished;
}

namespace {
// Lets running work end, then joins the workers (queued jobs stay queued).
void StopWorkers() {
    auto& s = L();
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.workReady.notify_all();
    for (SDL_Thread* t : s.workers)
        SDL_WaitThread(t, nullptr);
    s.workers.clear();
    std::lock_guard lock(s.mutex);
    s.stopping = false;
}
} // namespace

void AssetLoader::SetThreaded(bool threaded) {
#ifdef __EMSCRIPTEN__
    threaded = false; // a page has no threads unless built for them
#endif
    auto& s = L();
    if (threaded == s.threaded) return;
    if (threaded) {
        s.threaded = true;
        for (int i = 0; i < kWorkers; ++i)
            if (SDL_Thread* t = SDL_CreateThread(RunWorker, "AssetLoader", nullptr)) s.workers.push_back(t);
        // No thread to be had: decode in place, as before.
        if (s.workers.empty()) s.threaded = false;
        return;
    }
    // Whatever is under way is finished here, so nothing waits for a worker afterwards.
    StopWorkers();
    s.threaded = false;
    while (true) {
        JobRef job;
        {
            std::lock_guard lock(s.mutex);
            if (!s.queue.empty())
                job = s.queue.front();
            else if (!s.done.empty())
                job = s.done.front();
            else
                break;
        }
        Finish(job);
    }
}

bool AssetLoader::threaded() {
    return L().threaded;
}

void AssetLoader::Shutdown() {
    auto& s = L();
    StopWorkers();
    s.threaded = false;
    std::vector<JobRef> dropped;
    {
        std::lock_guard lock(s.mutex);
        dropped.assign(s.queue.begin(), s.queue.end());
        dropped.insert(dropped.end(), s.done.begin(), s.done.end());
        s.queue.clear();
        s.done.clear();
        for (const JobRef& job : dropped)
            job->state = State::Cancelled;
    }
    s.pending -= std::min(s.pending, dropped.size());
    for (const JobRef& job : dropped)
        job->work = nullptr, job->finish = nullptr;
}

} // namespace host
