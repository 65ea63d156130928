#pragma once

#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "host/ui/event_system.h"

// A small persistent hub of notifications that scene designs may listen to: a message toast opened
// or closed, a coin collected. One per run; a second copy removes itself.
class CallBackManager : public host::Component, public host::SingleInstance<CallBackManager> {
public:
    host::Event onPopupOpened;
    host::Event onPopupClosed;
    host::Event onCoinCollected;

    static CallBackManager* Instance() { return instance; }

    void Awake() override;
    void OnDestroy() override;
};
