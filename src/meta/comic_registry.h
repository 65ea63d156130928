#pragma once

#include "host/inspect/inspector.h"
#include "meta/comic_scene.h"

// The story comics: the scene "ComicScene" and the dump field "comic". Called once from
// app::RegisterGame; inline so the game library never depends on the app layer.
inline void RegisterComics() {
    Marrowick::Scripts::RegisterComicScene();
    host::Inspector::AddDumpField("comic", Marrowick::Scripts::ComicScript::Comic);
}
