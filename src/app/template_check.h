#pragma once

namespace app {

// The script command "check-templates": builds every registered template on the current screen
// (a popup opens and closes on the scene's stack as a player sees it) and reports each fault: a
// button nobody listens to, a sprite no art answers, two siblings of one name, a popup that does not
// open or does not go away again.
void RegisterTemplateCheck();

} // namespace app
