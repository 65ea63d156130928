#pragma once
#include <cstddef>
#include <map>
#include <string>

namespace host {

// The texture memory of a run, scene by scene: what the textures held when the scene was last
// sampled (when it was left, for a scene gone) and the most they held while it was on screen. The
// frame loop samples after every step; a sample costs nothing when no texture changed.
class TextureMemory {
public:
    struct Figures {
        size_t bytes = 0;
        size_t peakBytes = 0;
        size_t textures = 0; // holding pixels, at the last sample
    };

    static void Sample(const std::string& scene);
    static const std::map<std::string, Figures>& byScene();
    static void Reset();
};

} // namespace host
