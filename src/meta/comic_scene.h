#pragma once
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "meta/pan_zoom_comic.h"

namespace Marrowick::Scripts {

// The comic scene's selector: shows the comic that the player data key "ComicScene" names (0 the
// prologue, 1 to 6 the comics of the levels in SceneTransition::playComicAtLevels) and plays the
// comic music. An index past the list leaves through the SceneTransition on the same object.
class PlayComicInOrder : public host::Component, public host::SingleInstance<PlayComicInOrder> {
public:
    std::vector<host::Ref<host::GameObject>> comicList; // in index order, all inactive in the scene

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The comic being shown, or null.
    Pan::PanZoomComic* current() const;
    // The selector of the comic scene while it lives, or null.
    static PlayComicInOrder* Active() { return instance; }

private:
    host::Ref<Pan::PanZoomComic> current_;
};

// One comic as the scene lays it out: its panels top to bottom and how it plays.
struct ComicContent {
    std::string title;    // "Chapter 2"
    std::string subtitle; // "The Clay Mask in the Dark"
    std::vector<std::string> panels;
    Pan::PanZoomComic::PlayType playType = Pan::PanZoomComic::PlayType::AutoPlay;
    float fixedTransitionTime = 1.0f;
    int startStripeCount = 2, endStripeCount = 2;
};
// The prologue and the six level comics, in index order.
const std::vector<ComicContent>& Comics();

// Registers "ComicScene".
void RegisterComicScene();

} // namespace Marrowick::Scripts
