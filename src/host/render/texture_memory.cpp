/*
 * Keeps a tally of texture memory for each scene, adding up the live textures only when the scene
 * or Texture's change counter differs from the last sample.
 */
#include "host/render/texture_memory.h"

#include <algorithm>
#include <cstdint>

#include "host/render/texture.h"

namespace host {
namespace {
struct MemoryState {
    std::map<std::string, TextureMemory::Figures> byScene;
    std::string scene;
    // The counter starts at 0, so this value makes the first sample count even for an empty scene
    // name.
    uint64_t seenChanges = ~0ull;
};
MemoryState& M() {
    static MemoryState s;
    return s;
}
} // namespace

void TextureMemory::Sample(const std::string& scene) {
    auto& m = M();
    if (scene == m.scene && Texture::memoryChanges() == m.seenChanges) return;
    m.scene = scene;
    m.seenChanges = Texture::memoryChanges();
    Figures& f = m.byScene[scene];
    f.bytes = Texture::totalMemoryBytes();
    f.peakBytes = std::max(f.peakBytes, f.bytes);
    f.textures = Texture::liveCount();
}

const std::map<std::string, TextureMemory::Figures>& TextureMemory::byScene() {
    return M().byScene;
}

void TextureMemory::Reset() {
    M() = MemoryState{};
}

} // namespace host
