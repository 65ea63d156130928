#include "framework/callback_manager.h"

void CallBackManager::Awake() {
    if (instance_ && instance_ != this) {
        host::GameObject::Destroy(gameObject());
        return;
    }
    instance_ = this;
    host::GameObject::DontDestroyOnLoad(gameObject());
}

void CallBackManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}
