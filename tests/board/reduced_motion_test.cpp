// Reduced motion on the board: a dynamite pair blasts the same cells at the same moments, but the
// camera holds still, the white-hot core, the shockwave and the dark under the pair stay away and
// the bursts are thinner.
#include <algorithm>

#include "board_fixture.h"
#include "board/board_fx.h"
#include "core/motion.h"
#include "host/render/particles.h"

namespace board_test {
namespace {

// What a blast looked like, frame by frame.
struct BlastWatch {
    float maxShake = 0;      // the camera's furthest step from its home
    bool coreShown = false;  // the white-hot core or the shockwave drew
    float maxDim = 0;        // the darkest the dark sheet under the pair got
    int maxEmbers = 0;       // the most embers alive at once
    std::vector<std::vector<std::string>> boards; // the board every tenth frame
};

class ReducedMotion : public BoardTest {
protected:
    void TearDown() override {
        Motion::Force(false);
        BoardTest::TearDown();
    }

    BlastWatch Blast(bool reduced) {
        Motion::Force(reduced);
        host::Random::Seed(20240601); // both runs refill from the same draws
        Load({{"1 2 3 4 5", "2 3 4 5 1", "3 4 D D 2", "4 5 1 2 3", "5 1 2 3 4"}});
        BlastWatch watch;
        const host::Vector3 home = scene->mainCamera->transform().position();
        scene->DestroyBooster(At(2, 2));
        for (int frame = 0; frame < 120; ++frame) {
            Frames(1);
            const host::Vector3 at = scene->mainCamera->transform().position();
            watch.maxShake = std::max(watch.maxShake, (at - home).Length());
            for (auto& fx : scene->gamePools->dynamiteParticlesPool->gameObject()->children()) {
                if (!fx->activeSelf()) continue;
                for (const char* name : {"Core", "Shockwave"})
                    if (auto* flash = fx->FindChild(name)->GetComponent<host::SpriteRenderer>(); flash->enabled())
                        watch.coreShown = true;
                if (auto* embers = fx->FindChild("Embers")->GetComponent<host::ParticleSystem>())
                    watch.maxEmbers = std::max(watch.maxEmbers, embers->aliveCount());
            }
            if (host::GameObject* dim = host::GameObject::Find("BoardDim"))
                watch.maxDim = std::max(watch.maxDim, dim->GetComponent<host::SpriteRenderer>()->color.a);
            if (frame % 10 == 0) watch.boards.push_back(Rows());
        }
        return watch;
    }
};

TEST_F(ReducedMotion, ADynamitePairClearsTheSameWayWithoutShakeFlashOrDarkAndWithFewerEmbers) {
    const BlastWatch full = Blast(false);
    const BlastWatch calm = Blast(true);

    EXPECT_GT(full.maxShake, 0.1f);
    EXPECT_TRUE(full.coreShown);
    EXPECT_GT(full.maxDim, 0.1f);
    EXPECT_EQ(calm.maxShake, 0.0f) << "no shake";
    EXPECT_FALSE(calm.coreShown) << "no white-hot core, no shockwave";
    EXPECT_EQ(calm.maxDim, 0.0f) << "no dark flash under the pair";
    EXPECT_GT(calm.maxEmbers, 0) << "the burst thins out, it does not go";
    EXPECT_LE(calm.maxEmbers, full.maxEmbers / 2);
    EXPECT_EQ(calm.boards, full.boards) << "the blast, the fall and the refill keep their timing";
}

TEST(ReducedMotionBursts, KeepAtLeastOneParticleOfEveryBurst) {
    Motion::Force(false);
    EXPECT_EQ(Motion::BurstCount(24), 24);
    Motion::Force(true);
    const struct {
        int count, thinned;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {5, 2}, {12, 5}, {24, 10}};
    for (const auto& c : cases) EXPECT_EQ(Motion::BurstCount(c.count), c.thinned) << c.count;
    Motion::Force(false);
}

} // namespace
} // namespace board_test
