#pragma once
#include <functional>

#include "framework/base_scene.h"
#include "host/core/scene.h"

namespace Vorlane::Core {

// Every popup in the open-popup stacks of the live scenes, bottom to top, closing ones included.
inline void ForEachStackedPopup(const std::function<void(host::GameObject&)>& fn) {
    host::SceneManager::ForEachObject([&](host::GameObject* o) {
        if (auto* scene = o->GetComponent<BaseScene>(); scene && !o->isDestroyed())
            for (auto& p : scene->currentPopups)
                if (p) fn(*p);
    });
}

// The top-most popup of class T in the open-popup stacks, even while it closes; null when none.
template <class T> T* TopPopupInStack() {
    T* found = nullptr;
    ForEachStackedPopup([&](host::GameObject& p) {
        if (auto* t = p.GetComponent<T>()) found = t;
    });
    return found;
}

// The last active popup of class T in scene order that is not closing, whether stacked or not;
// null when none.
template <class T> T* ShownPopupNotClosing() {
    T* found = nullptr;
    host::SceneManager::ForEachActiveObject([&](host::GameObject* o) {
        if (o->isDestroyed()) return;
        if (auto* p = o->GetComponent<T>(); p && !p->closing()) found = p;
    });
    return found;
}

} // namespace Vorlane::Core
