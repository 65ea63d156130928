#pragma once
#include <cstddef>
#include <functional>
#include <memory>

namespace host {

// Decodes files (art) on worker threads so that a scene change never waits on them. Not sounds:
// SDL_mixer takes the audio device's lock to load one, and a resting device holds that lock.
// A job has two halves: `work` runs on a worker and may only touch what it owns (files, surfaces
// of its own, no renderer, no game objects, no log); `finish` runs on the main thread, in Deliver,
// and hands the result to its owner. Without workers (headless runs, the browser) both halves run
// at once inside Start, so every run that must repeat exactly sees the same frames as before.
class AssetLoader {
public:
    class Job;
    using JobRef = std::shared_ptr<Job>;

    static JobRef Start(std::function<void()> work, std::function<void()> finish);
    // The job's result is needed now: runs its work here when no worker has taken it yet, waits
    // for the worker otherwise, then runs its finish. Nothing happens to a finished or cancelled job.
    static void Finish(const JobRef& job);
    // Its finish never runs (its owner is going away); work already running ends on its worker and
    // whatever it captured is freed there.
    static void Cancel(const JobRef& job);
    // Main thread, once a frame: runs the finishes of completed jobs in the order they completed
    // until `budgetMs` is spent (at least one), so uploads spread over frames.
    static void Deliver(double budgetMs);
    static size_t pending();               // started and neither finished nor cancelled
    static bool IsDone(const JobRef& job); // its finish has run

    // On: jobs go to worker threads (the windowed desktop loop). Off: synchronous.
    static void SetThreaded(bool threaded);
    static bool threaded();
    // Joins the workers; jobs not finished yet are dropped with what they captured.
    static void Shutdown();
};

} // namespace host
