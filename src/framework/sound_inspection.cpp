/*
 * Adds two read-only dump fields, one for the music source and one for the effects now sounding.
 * Both look up the live instances at each dump and give no value when those are missing.
 */
#include "framework/background_music.h"
#include "framework/inspection.h"
#include "framework/sound_manager.h"
#include "host/audio/audio.h"
#include "host/inspect/inspector.h"

namespace Vorlane::Core {
using host::json::Value;

void InspectSound() {
    host::Inspector::AddDumpField("music", []() -> std::optional<Value> {
        BackgroundMusic* music = BackgroundMusic::instance;
        if (!music || !music->audioSource) return std::nullopt;
        const host::AudioSource& source = *music->audioSource;
        // "playing" and "muted" are separate because switched-off music is muted but keeps
        // running. A source without a clip reports a null track.
        return Value::MakeObject({
            {"track", source.clip ? Value::MakeString(SoundManager::SoundName(*source.clip)) : Value::MakeNull()},
            {"playing", Value::MakeBool(source.isPlaying())},
            {"muted", Value::MakeBool(source.mute)},
            {"starts", Value::MakeInt(music->trackStarts)},
        });
    });
    host::Inspector::AddDumpField("playingSounds", []() -> std::optional<Value> {
        // Keeps "no manager" distinct from an empty list, which means silence.
        if (!SoundManager::instance) return std::nullopt;
        Value names = Value::MakeArray();
        for (const auto& name : SoundManager::instance->PlayingEffects())
            names.AsArray().push_back(Value::MakeString(name));
        return names;
    });
}

} // namespace Vorlane::Core
