/*
 * Adds a "comic" field to the inspector's dump through a callback that looks up the live selector
 * and viewer whenever it runs, so no pointer is kept from one scene to the next.
 */
#include "core/player_data.h"
#include "framework/transition.h"
#include "host/core/scene.h"
#include "host/inspect/inspector.h"
#include "host/render/sprite_renderer.h"
#include "host/ui/graphic.h"
#include "meta/comic_scene.h"
#include "meta/inspection.h"

void InspectComics() {
    using host::json::Value;
    using Marrowick::Scripts::PlayComicInOrder;
    using Marrowick::Scripts::Pan::PanZoomComic;
    host::Inspector::AddDumpField("comic", []() -> std::optional<Value> {
        const host::Scene* scene = host::SceneManager::GetActiveScene();
        const PlayComicInOrder* selector = PlayComicInOrder::Active();
        if (!scene || scene->name() != Vorlane::Core::SceneTransition::kComicScene || !selector) return std::nullopt;
        const PanZoomComic* viewer = selector->current();
        // The selector has no viewer when the stored index lies outside its list; the answer is
        // then null, not the empty optional used outside the comic scene.
        if (!viewer) return Value::MakeNull();
        Value tints = Value::MakeArray();
        for (const auto* stripe : viewer->stripes())
            tints.AsArray().push_back(Value::MakeFixed(stripe->color.r, 2));
        // The prompt is null for a comic that plays itself, since the scene builder gives nextText
        // only to tap-driven viewers.
        return Value::MakeObject({
            {"index", Value::MakeInt(PlayerData::GetInt("ComicScene", 0))},
            {"playType",
             Value::MakeString(viewer->playType == PanZoomComic::PlayType::AutoPlay ? "AutoPlay" : "OnClickPlay")},
            {"panel", Value::MakeInt(viewer->currentStripePosition)},
            {"panels", Value::MakeInt(static_cast<std::int64_t>(viewer->stripes().size()))},
            {"tints", std::move(tints)},
            {"prompt", viewer->nextText ? Value::MakeFixed(viewer->nextText->color.a, 2) : Value::MakeNull()},
        });
    });
}
