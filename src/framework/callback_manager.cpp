/*
 * Keeps one notification hub alive across scene loads and gives up its claim on destruction.
 */
#include "framework/callback_manager.h"

void CallBackManager::Awake() {
    if (!ClaimFirstInstance()) return;
    host::GameObject::DontDestroyOnLoad(gameObject());
}

void CallBackManager::OnDestroy() {
    ReleaseInstance();
}
