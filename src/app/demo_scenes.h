#pragma once

namespace app {
// A start scene that shows the framework working: a title, an alert popup over a darkened panel,
// and a fade to a second scene and back. Replaced by the title screen as soon as it exists.
void RegisterDemoScenes();
} // namespace app
