#pragma once

#include "host/core/object.h"
#include "host/ui/canvas.h"

namespace Vorlane::Game::UI {

// Sets the canvas scaler's width/height blend for the screen size from the game configuration: the
// first resolution override matching both width and height, else the default blend. Needs the
// persistent game manager; without it, creation fails with "... Didn't start from HomeScene".
class AdjustCanvasToResolution : public host::Component {
public:
    host::CanvasScaler* canvasScaler = nullptr;

    void Awake() override;
};

} // namespace Vorlane::Game::UI
