#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/ui_kit.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "rules/ingame_boosters.h"
#include "support/engine_fixture.h"

using namespace host;
using Vorlane::Game::UI::InGameBoosterOverlay;

namespace {
class BoosterVeilTest : public EngineTest {
protected:
    void TearDown() override {
        Screen::Set(540, 960);
        EngineTest::TearDown();
    }
    // The veil as the game scene builds it: four pieces under one panel that fills the canvas.
    InGameBoosterOverlay* BuildVeil(GameObject* canvas) {
        GameObject* panel = ui::Fill("IngameBoosterPanel", canvas);
        auto* overlay = panel->AddComponent<InGameBoosterOverlay>();
        for (Ref<GameObject>* ref :
             {&overlay->dimTop, &overlay->dimBottom, &overlay->dimLeft, &overlay->dimRight}) {
            GameObject* piece = GameObject::Create("Dim", panel);
            auto* rt = piece->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->pivot = {0, 0};
            *ref = Ref<GameObject>(piece);
        }
        return overlay;
    }
    // The pixels a piece fills: its screen rectangle (y down, from its centre and size as an image
    // places itself) with the fraction of its start and of its size dropped, as the software
    // renderer fills it.
    static void Fill(GameObject* piece, float scale, int width, int height, std::vector<int>& hits) {
        const auto* rt = Rt(piece);
        const Rect r = rt->rect();
        const Vector2 c = rt->localToCanvas().Apply(r.center());
        const float w0 = r.width * rt->localToCanvas().scaleX() * scale;
        const float h0 = r.height * rt->localToCanvas().scaleY() * scale;
        const float x0 = c.x * scale - w0 / 2, y0 = static_cast<float>(height) - c.y * scale - h0 / 2;
        const float x1 = x0 + w0, y1 = y0 + h0;
        const int x = static_cast<int>(x0), y = static_cast<int>(y0);
        const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
        for (int j = std::max(0, y); j < std::min(height, y + h); ++j)
            for (int i = std::max(0, x); i < std::min(width, x + w); ++i)
                ++hits[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)];
    }
};
} // namespace

// Over window sizes whose canvas scale leaves the board's window between pixels: every screen pixel
// outside the window is dimmed exactly once (no bright column at an edge, no bright or doubly dark
// seam between two pieces), and no pixel inside it.
TEST_F(BoosterVeilTest, PiecesCoverEveryPixelOutsideTheWindowOnce) {
    struct Case {
        int width, height;
        Rect hole; // world units
    };
    const Case cases[] = {
        {540, 960, {-3.2f, -2.9f, 6.4f, 6.1f}},
        {700, 1000, {-3.17f, -3.43f, 6.31f, 7.07f}},
        {660, 900, {-3.03f, -2.71f, 6.13f, 5.88f}},
        {390, 844, {-2.5f, -3.3f, 5.0f, 6.6f}},
        {700, 1000, {-20, -20, 40, 40}}, // a window past the screen: the pieces round it vanish
    };
    for (const Case& c : cases) {
        Screen::Set(c.width, c.height);
        GameObject* cam = GameObject::Create("Main Camera");
        auto* camera = cam->AddComponent<Camera>();
        GameObject* canvasObj = ui::MakeCanvas("Canvas");
        InGameBoosterOverlay* veil = BuildVeil(canvasObj);
        veil->SetHole(c.hole);
        Frames(1); // lays the pieces out
        const Vector2 a = camera->WorldToScreenPoint({c.hole.x, c.hole.y, 0}).xy();
        const Vector2 b =
            camera->WorldToScreenPoint({c.hole.x + c.hole.width, c.hole.y + c.hole.height, 0}).xy();
        const int left = std::clamp(static_cast<int>(std::lround(a.x)), 0, c.width);
        const int right = std::clamp(static_cast<int>(std::lround(b.x)), 0, c.width);
        const int top = std::clamp(c.height - static_cast<int>(std::lround(b.y)), 0, c.height); // y down
        const int bottom = std::clamp(c.height - static_cast<int>(std::lround(a.y)), 0, c.height);

        std::vector<int> hits(static_cast<size_t>(c.width * c.height), 0);
        const float scale = canvasObj->GetComponent<Canvas>()->scaleFactor();
        for (GameObject* piece :
             {veil->dimTop.get(), veil->dimBottom.get(), veil->dimLeft.get(), veil->dimRight.get()})
            Fill(piece, scale, c.width, c.height, hits);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                const int want = inside ? 0 : 1;
                const int got =
                    hits[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)];
                if (got != want && wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + " dimmed " + std::to_string(got) +
                            " times";
            }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << ": first pixel " << first;
        GameObject::DestroyImmediate(canvasObj);
        GameObject::DestroyImmediate(cam);
    }
}
