/*
 * Adds a "textureMemory" field to the inspector's dump through a callback that reads the per-scene
 * texture totals and returns one entry per scene.
 */
#include "framework/inspection.h"
#include "host/inspect/inspector.h"
#include "host/render/texture_memory.h"

namespace Vorlane::Core {
using host::json::Value;

void InspectTextures() {
    host::Inspector::AddDumpField("textureMemory", []() -> std::optional<Value> {
        // Rounds up, so 1 byte shows as 1, 1025 bytes as 2, and only zero bytes as 0.
        auto kib = [](size_t bytes) { return Value::MakeInt(static_cast<int64_t>((bytes + 1023) / 1024)); };
        Value scenes = Value::MakeObject();
        for (const auto& [scene, f] : host::TextureMemory::byScene())
            scenes.AsObject().push_back(
                {scene, Value::MakeObject({
                            {"kib", kib(f.bytes)},
                            {"peakKib", kib(f.peakBytes)},
                            {"textures", Value::MakeInt(static_cast<int64_t>(f.textures))},
                        })});
        return scenes;
    });
}

} // namespace Vorlane::Core
