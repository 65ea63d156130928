// The asset loader: work on its workers, finishes on the main thread; a job whose owner goes first
// is dropped with what it holds; art decodes through it in the window and in place elsewhere, with
// the same fallback for a file that will not decode.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../support/asset_loads.h"
#include "../../support/engine_fixture.h"
#include "host/render/renderer.h"
#include "host/render/texture.h"
#include "host/resources/asset_loader.h"
#include "host/resources/resources.h"

namespace fs = std::filesystem;
using namespace host;

namespace {

// Counts how many copies of itself live: a capture that is never freed shows as a leak.
struct Tracked {
    // Work runs on worker threads, so a job's captures may be copied or destroyed there while the
    // test reads the count, hence the atomic.
    static inline std::atomic<int> alive{0};
    Tracked() { ++alive; }
    // Counts a copy like a new object. Declaring it also leaves the type without a move
    // constructor, so moving a capture copies it, and each destructor call still has one increment
    // to match.
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
};

class AssetLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Workers are on for every test here. A test that wants jobs to run in place has to call
        // Shutdown first.
        AssetLoader::SetThreaded(true);
    }
    void TearDown() override {
        // Shutdown has to come before the checks: until the workers have ended, a running job may
        // still hold its captures and the count could read above zero.
        AssetLoader::Shutdown();
        EXPECT_EQ(AssetLoader::pending(), 0u);
        EXPECT_EQ(Tracked::alive, 0) << "a job's captures outlived it";
        EngineTest::TearDown();
    }
};

TEST_F(AssetLoaderTest, WorkRunsOffTheMainThreadAndFinishesOnItInDeliver) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> workedOn;
    std::vector<int> finished;
    std::vector<AssetLoader::JobRef> jobs;
    jobs.reserve(3);
    // Sized before any job starts, so each worker writes its own element of a vector that no
    // longer reallocates, and no lock is needed.
    workedOn.resize(3);
    for (int i = 0; i < 3; ++i)
        jobs.push_back(AssetLoader::Start(
            [&workedOn, i] { workedOn[static_cast<size_t>(i)] = std::this_thread::get_id(); },
            [&finished, i, mainThread] {
                // The finishes share one vector without a lock, which holds because they run on
                // this thread.
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                finished.push_back(i);
            }));
    // A job counts as pending until its finish has run, so this is 3 however far the workers have
    // got by now.
    EXPECT_EQ(AssetLoader::pending(), 3u);
    EXPECT_TRUE(finished.empty()) << "finishes wait for the main thread";
    ASSERT_TRUE(DeliverAllLoads());
    EXPECT_EQ(finished.size(), 3u);
    for (const auto& id : workedOn)
        EXPECT_NE(id, mainThread);
    for (const auto& job : jobs)
        EXPECT_TRUE(AssetLoader::IsDone(job));
}

TEST_F(AssetLoaderTest, FinishWaitsForItsJobAndRunsItOnce) {
    std::atomic<bool> release{false};
    int finishes = 0;
    // One job per worker held busy, so the next one is still queued when it is asked for.
    std::vector<AssetLoader::JobRef> busy;
    busy.reserve(2);
    // Both workers spin on release, so they can take nothing more until the test sets it.
    for (int i = 0; i < 2; ++i)
        busy.push_back(AssetLoader::Start(
            [&release] {
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            nullptr));
    int result = 0;
    AssetLoader::JobRef queued = AssetLoader::Start([&result] { result = 42; }, [&finishes] { ++finishes; });
    // The workers are still blocked here. If Finish waited for one of them it would never return,
    // so getting past this line shows the work ran on the calling thread.
    AssetLoader::Finish(queued); // taken from the queue and run here
    EXPECT_EQ(result, 42);
    EXPECT_EQ(finishes, 1);
    // Two more chances to run the finish again, by handle and through delivery. The count has to
    // stay at 1.
    AssetLoader::Finish(queued);
    AssetLoader::Deliver(1000);
    EXPECT_EQ(finishes, 1) << "a finished job is never finished again";

    // Set before Finish, which waits for the running job. The other way round the wait would not
    // end.
    release = true;
    AssetLoader::Finish(busy[0]); // running on a worker: waited for
    EXPECT_TRUE(AssetLoader::IsDone(busy[0]));
    // Lets the second busy job end while release, which it holds by reference, is still in scope.
    ASSERT_TRUE(DeliverAllLoads());
}

TEST_F(AssetLoaderTest, ACancelledJobNeverFinishesAndFreesWhatItHeld) {
    std::atomic<bool> release{false};
    bool finished = false;
    std::vector<AssetLoader::JobRef> jobs;
    jobs.reserve(4);
    for (int i = 0; i < 4; ++i) // two running, two queued
        jobs.push_back(AssetLoader::Start(
            [&release, t = Tracked()] {
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            [&finished, t = Tracked()] { finished = true; }));
    for (const auto& job : jobs)
        AssetLoader::Cancel(job);
    // Pending is zero while release is still false, so Cancel lets go of a running job without
    // waiting for it.
    EXPECT_EQ(AssetLoader::pending(), 0u);
    // Has to come before Shutdown, which waits for the two jobs still looping on this flag.
    release = true;
    AssetLoader::Shutdown(); // the running ones end on their workers
    AssetLoader::Deliver(1000);
    EXPECT_FALSE(finished);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(AssetLoaderTest, ShutdownDropsWhatIsLeftAndWithoutWorkersJobsRunAtOnce) {
    // The returned handles are dropped, so no reference in the test keeps a job alive and the
    // count shows what the loader itself frees.
    for (int i = 0; i < 6; ++i)
        AssetLoader::Start([t = Tracked()] {}, [t = Tracked()] {});
    AssetLoader::Shutdown();
    EXPECT_EQ(AssetLoader::pending(), 0u);
    EXPECT_EQ(Tracked::alive, 0);

    // Shutdown has also switched the loader out of threaded mode, which the in-place part below
    // relies on.
    ASSERT_FALSE(AssetLoader::threaded());
    bool worked = false, finished = false;
    // The finish copies worked rather than storing true, so finished also proves that the work ran
    // first.
    auto job = AssetLoader::Start([&] { worked = true; }, [&] { finished = worked; });
    EXPECT_TRUE(finished) << "in place: both halves inside Start";
    EXPECT_TRUE(AssetLoader::IsDone(job));
    EXPECT_EQ(AssetLoader::pending(), 0u);
}

// The colour is ARGB with alpha in its top byte: 0xff gives an opaque picture, 0x80 a see-through
// one. A failed ASSERT here returns from this helper, not from the caller.
void WritePng(const fs::path& file, int w, int h, Uint32 colour) {
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, colour);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

// Large art on the loader: the map's and the comic's pictures, at half size on a 540 x 960 view.
class ArtOnWorkers : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folders.
        dir_ = fs::temp_directory_path() / ("maskfall_artload_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        WritePng(dir_ / "Backgrounds/Wide.png", 1080, 640, 0xff20a040);
        // Alpha 0x80 makes this the see-through picture, which the opaque() check on it depends
        // on.
        WritePng(dir_ / "Backgrounds/Tall.png", 720, 1280, 0x80ffffff);
        // A PNG whose header promises a large picture and whose pixels are cut off.
        WritePng(dir_ / "Backgrounds/Whole.png", 1080, 640, 0xff000000);
        std::ifstream in(dir_ / "Backgrounds/Whole.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A PNG starts with an 8-byte signature and a 25-byte header chunk, so 60 bytes keep the
        // width and height but not the whole picture. The stream is a temporary, so the file is
        // closed when this statement ends.
        std::ofstream(dir_ / "Backgrounds/Broken.png", std::ios::binary) << bytes.substr(0, 60);
        saved_ = Resources::SearchPaths();
        Resources::SetSearchPaths({dir_});
        Texture::ClearCache();
        // At 0.5 the 1080 x 640 picture is held at 540 x 320 and the 720 x 1280 one at 360 x 640,
        // the sizes the tests check.
        Texture::SetViewScale(0.5f);
        ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960}));
    }
    void TearDown() override {
        // The workers stop first: their jobs read files from dir_, which is removed below, and
        // their results go to textures and the renderer.
        AssetLoader::Shutdown();
        Renderer::Shutdown();
        Texture::SetViewScale(1);
        Texture::ClearCache();
        Resources::SetSearchPaths(saved_);
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    // Draws the whole picture at half its canvas size in a frame of its own, so Wide covers 540 x
    // 320. For large art this is what sends the decode job to the loader.
    static void DrawOnce(Texture* t) {
        Renderer::BeginFrame(Color::black());
        Renderer::Draw(t, {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())},
                       {0, 0, t->width() * 0.5f, t->height() * 0.5f}, 0, Color::white());
    }
    // Counts the log lines that contain the text; a line holding it twice counts once.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& line : log)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    fs::path dir_;
    std::vector<fs::path> saved_;
};

TEST_F(ArtOnWorkers, ADrawAsksForTheArtAndItArrivesUploadedAtItsDrawnSize) {
    AssetLoader::SetThreaded(true);
    auto wide = Texture::Load("Backgrounds/Wide");
    ASSERT_TRUE(wide);
    // Taken before the draw, so the change seen later can be put down to the art arriving.
    const uint64_t before = wide->version();
    DrawOnce(wide.get());
    EXPECT_EQ(Renderer::drawsWaitingForArt(), 1) << "nothing shown of it yet";
    EXPECT_FALSE(wide->decoded());
    EXPECT_EQ(wide->Native(), nullptr) << "a draw never decodes on the main thread";
    // Delivery runs the job's finish on this thread, and the texture gets its picture there.
    ASSERT_TRUE(DeliverAllLoads());
    EXPECT_TRUE(wide->decoded());
    EXPECT_NE(wide->version(), before) << "a new picture: the frame is drawn again";
    EXPECT_TRUE(wide->opaque());
    EXPECT_EQ(wide->memoryBytes(), size_t{540} * 320 * 4) << "uploaded, the decoded copy freed";
    DrawOnce(wide.get());
    EXPECT_EQ(Renderer::drawsWaitingForArt(), 0);
    EXPECT_EQ(wide->width(), 1080) << "its size on the canvas stays the file's";
}

TEST_F(ArtOnWorkers, ArtDroppedBeforeItArrivesIsForgottenSafely) {
    AssetLoader::SetThreaded(true);
    // Twenty rounds give the drop a chance to meet the jobs at different points: queued, being
    // decoded or waiting for delivery.
    for (int round = 0; round < 20; ++round) {
        auto tall = Texture::Load("Backgrounds/Tall");
        auto wide = Texture::Load("Backgrounds/Wide");
        DrawOnce(tall.get());
        DrawOnce(wide.get());
        // In odd rounds the cache lets go first and the resets below drop the last references. In
        // even rounds the resets come first and the ClearCache after them frees the textures.
        if (round % 2) Texture::ClearCache(); // the scene is left: the cache lets go too
        tall.reset();
        wide.reset();
        Texture::ClearCache();
        // No Deliver has run, so the jobs were dropped because their textures went.
        EXPECT_EQ(AssetLoader::pending(), 0u) << "their jobs went with them";
    }
    AssetLoader::Deliver(1000); // nothing left to hand to a texture that is gone
    AssetLoader::Shutdown();
    // No job kept a texture alive through its captures.
    EXPECT_EQ(Texture::liveCount(), 0u);
}

TEST_F(ArtOnWorkers, PixelsWantedNowAreDecodedInPlaceAndTheWorkersCopyIsDropped) {
    AssetLoader::SetThreaded(true);
    auto tall = Texture::Load("Backgrounds/Tall");
    DrawOnce(tall.get());
    // The draw has already queued a decode. Asking for the surface doesn't wait for delivery: it
    // returns pixels at once, 720 x 0.5 = 360 wide.
    SDL_Surface* s = tall->surface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 360);
    EXPECT_FALSE(tall->opaque());
    // The queued job is withdrawn once the pixels exist.
    EXPECT_EQ(AssetLoader::pending(), 0u);
    // Read after the in-place decode, so any later change could come only from the worker's
    // result.
    const uint64_t version = tall->version();
    AssetLoader::Shutdown();
    EXPECT_EQ(tall->version(), version) << "the worker's late copy never replaces them";
}

TEST_F(ArtOnWorkers, ABrokenFileGivesTheSameWarningOnceOnWorkersAndInPlace) {
    for (bool workers : {false, true}) {
        SCOPED_TRACE(workers ? "on workers" : "in place");
        // Drops the texture of the first pass. Kept, it would have given its one warning already
        // and the second pass would log none.
        Texture::ClearCache();
        log.clear();
        AssetLoader::SetThreaded(workers);
        auto broken = Texture::Load("Backgrounds/Broken");
        ASSERT_TRUE(broken) << "its header names a size";
        // Several frames, because a texture that retried its decode on each draw would log the
        // warning up to five times.
        for (int frame = 0; frame < 5; ++frame) {
            DrawOnce(broken.get());
            EXPECT_EQ(broken->Native(), nullptr);
            ASSERT_TRUE(DeliverAllLoads());
        }
        EXPECT_EQ(Count("Couldn't reload the texture 'Backgrounds/Broken'"), 1)
            << "said once, not every frame";
        EXPECT_EQ(broken->memoryBytes(), 0u);
        EXPECT_EQ(Renderer::drawsWaitingForArt(), 0) << "nothing left to wait for";
        AssetLoader::Shutdown();
    }
}

TEST_F(ArtOnWorkers, ASceneChangePrefetchesWhatTheSceneDrewLastTime) {
    AssetLoader::SetThreaded(true);
    // Names the scene that the draws below are remembered under, so it has to come before them.
    Texture::SceneShown("Map");
    {
        auto wide = Texture::Load("Backgrounds/Wide");
        DrawOnce(wide.get());
        ASSERT_TRUE(DeliverAllLoads());
    }
    // The local reference ended with the block above, so this frees the texture. What the scene
    // drew has to be remembered apart from it.
    Texture::ClearCache(); // the map was left long ago: its art is gone

    Texture::PrefetchSceneArt("Home");
    EXPECT_EQ(AssetLoader::pending(), 0u) << "nothing known of a scene not shown yet";
    Texture::PrefetchSceneArt("Map");
    // One job, for the one large picture drawn while Map was shown.
    EXPECT_EQ(AssetLoader::pending(), 1u) << "decoding while the fade-out runs";
    ASSERT_TRUE(DeliverAllLoads());
    // Nothing has drawn this texture since the cache was cleared, so its pixels can only come from
    // the prefetch.
    auto wide = Texture::Load("Backgrounds/Wide");
    EXPECT_TRUE(wide->decoded()) << "ready for the map's first frame";
}

} // namespace
