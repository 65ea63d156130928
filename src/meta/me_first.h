#pragma once
#include <optional>
#include <string>

#include "host/core/object.h"
#include "host/json/json_value.h"
#include "host/routine/routine.h"

namespace host {
class Text;
class Animator;
} // namespace host

namespace Vorlane::Core {
class AnimatedButton;
}

// The retry popup: a title, a description and Retry (restarts the game after its closing animation
// and 0.5 s), Quit, and "Play offline".
class LoginFailed : public host::Component {
public:
    static constexpr const char* kTemplatePath = "Popups/LoginFailed";
    static constexpr float kRestartDelay = 0.5f;

    Vorlane::Core::AnimatedButton* retry = nullptr;
    Vorlane::Core::AnimatedButton* quit = nullptr;
    Vorlane::Core::AnimatedButton* offline = nullptr;
    host::Animator* animationCom = nullptr;
    host::Text* title = nullptr;
    host::Text* description = nullptr;

    void Start() override;
    void Set(const std::string& titleText, const std::string& des);
    void OnRetry();
    void OnQuit();
    // Restarts the application: the program runs itself anew (re-exec on the desktop).
    static void RestartAndroid();

private:
    host::Routine RetryAfterAnimation();
    bool leaving_ = false;
};

// The start-up's sign-in and download, on a curtain over the home screen of the run's first visit.
// It follows the cloud-save manager's notifications: signed in → download; loaded or nothing in
// the cloud → the scene transition (the home screen anew, reading the record as it now is); a
// failure → the retry popup LoginFailed. With no account (editor mode) nothing shows and the home
// screen is there at once.
class MeFirst : public host::Component {
public:
    static constexpr const char* kTemplatePath = "Startup/MeFirst";
    // Template of the retry popup.
    std::string retryWidow = LoginFailed::kTemplatePath;
    host::Text* status = nullptr;

    // The start-up ran in this run (the home screen's later visits build no curtain).
    static inline bool startupDone = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnSignedIn();
    void OnDataLoaded();
    void OnNoDataFound();
    void OnSignInFailed();
    void OnDataLoadFailed();
    // "Play offline" on the retry popup: the home screen with the local record, this run only.
    void PlayOffline();

private:
    void Retry(const std::string& title, const std::string& description);
    void MoveOn();
    int ids_[5] = {};
    bool movedOn_ = false;
};

void RegisterStartupTemplates();
// Script dump field "loginFailed": the retry popup's texts; left out when none is open.
std::optional<host::json::Value> DumpLoginFailed();
