// A small synthesiser for the game's sound effects: layered voices (oscillators, inharmonic partials,
// noise and crackle) with pitch sweeps, envelopes, swept filters, FM and repeats, plus echo and reverb.
// Effects are described by recipe files; see data/audio/README.md for the format.
#pragma once

#include "wav.h"

#include <string>

namespace audio_tools {

// Parses a recipe and renders it to a normalised mono sound. Throws std::runtime_error with
// "file:line: message" on a bad recipe.
Sound RenderSfxRecipe(const std::string& path);
Sound RenderSfxText(const std::string& text, const std::string& nameForErrors);

} // namespace audio_tools
