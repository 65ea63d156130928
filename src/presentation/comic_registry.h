#pragma once

#include "app/script_runner.h"
#include "presentation/comic_scene.h"

// The story comics: the scene "ComicScene" and the dump field "comic". Called once from
// app::RegisterGame; inline so the game library never depends on the app layer.
inline void RegisterComics() {
    Marrowick::Scripts::RegisterComicScene();
    app::ScriptRunner::AddDumpField("comic", Marrowick::Scripts::ComicScript::Comic);
}
