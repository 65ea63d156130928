#pragma once

#include <string>

#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "host/render/animator.h"
#include "host/ui/graphic.h"

class LogController;

// The developer log panel's owner: forwards each message to its LogController.
class LogDisplayManager : public host::Component, public host::SingleInstance<LogDisplayManager> {
public:
    LogController* _controller = nullptr;

    static LogDisplayManager* Instance() { return instance; }

    void Log(const std::string& text);

    void Awake() override;
    void OnDestroy() override;
};

// The sliding log panel: numbered lines ("Log [1]: ...") and a handle that slides it in and out.
class LogController : public host::Component {
public:
    // Lines the panel shows: the newest ones. The whole text is kept (text()); drawing all of it
    // would need an ever taller texture.
    static constexpr int kVisibleLines = 40;

    host::Animator* animationCom = nullptr;
    host::Ref<host::GameObject> buttonImg;
    host::Text* logTextBox = nullptr;
    bool _panelOpen = false;
    int _logID = 1;

    // Appends "Log [<_logID>]: <text>\n" and advances _logID.
    void SetLogText(const std::string& text);
    void OpenPanel();
    void ClosePanel();
    void LogPanelToggle();

    // Everything logged since the panel was created.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Builds the log panel under `parent` (the message service's canvas): the LogDisplayManager object
// with the sliding panel inside. Returns the LogDisplayManager object.
host::GameObject* BuildLogPanel(host::GameObject* parent);
