/*
 * Carries the player from launch to a usable home screen. A curtain subscribes to the cloud
 * manager's notifications, asks it to sign in and then to open the save; success ends in a
 * transition to the home scene, failure in a popup created as a child of the curtain. movedOn_
 * lets the curtain leave only once, while the static startupDone tells other code that start-up is
 * over: the cloud manager does not mark local changes as pending before that.
 */
#include "meta/me_first.h"

#include <cmath>

#include "framework/animated_button.h"
#include "framework/theme.h"
#include "framework/transition.h"
#include "framework/ui_kit.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/inspect/inspector.h"
#include "host/platform/application.h"
#include "host/render/animator.h"
#include "host/resources/resources.h"
#include "host/tween/ease.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "meta/play_service_manager.h"

using namespace host;

namespace {
// The dots after the status text breathe, so the player sees the game is at work.
class Working : public Component {
public:
    Text* text = nullptr;
    std::string base;
    void Update() override {
        if (!text) return;
        // Unscaled time keeps the dots moving even when game time is slowed or stopped.
        t_ += Time::unscaledDeltaTime();
        // Each dot count lasts 0.4 s and the cycle 1.6 s: at t_ = 1 the product 2.5 truncates to 2
        // dots, and at 1.6 it reaches 4, which wraps to none.
        const int dots = static_cast<int>(t_ * 2.5f) % 4;
        text->text = base + std::string(static_cast<std::size_t>(dots), '.');
    }

private:
    float t_ = 0;
};

LoginFailed* OpenLoginFailed() {
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) return nullptr;
    for (const auto& root : scene->roots())
        if (auto* p = root->GetComponentInChildren<LoginFailed>()) return p;
    return nullptr;
}
} // namespace

void MeFirst::OnEnable() {
    auto* m = PlayServiceManager::Instance();
    if (!m) return;
    // The callbacks hold a checked reference, not a bare this, so a notification that arrives
    // after the curtain is destroyed does nothing. The slot order in ids_ must match OnDisable.
    Ref<MeFirst> self(this);
    ids_[0] = m->onSignedIn.AddListener([self] { if (self) self->OnSignedIn(); });
    ids_[1] = m->onDataLoaded.AddListener([self] { if (self) self->OnDataLoaded(); });
    ids_[2] = m->noDataFound.AddListener([self] { if (self) self->OnNoDataFound(); });
    ids_[3] = m->onDataLoadFailed.AddListener([self] { if (self) self->OnDataLoadFailed(); });
    ids_[4] = m->onSignInFailed.AddListener([self] { if (self) self->OnSignInFailed(); });
}

void MeFirst::OnDisable() {
    auto* m = PlayServiceManager::Instance();
    if (!m) return;
    m->onSignedIn.RemoveListener(ids_[0]);
    m->onDataLoaded.RemoveListener(ids_[1]);
    m->noDataFound.RemoveListener(ids_[2]);
    m->onDataLoadFailed.RemoveListener(ids_[3]);
    m->onSignInFailed.RemoveListener(ids_[4]);
}

void MeFirst::Start() {
    auto* m = PlayServiceManager::Instance();
    if (!m) {
        MoveOn();
        return;
    }
    if (m->editorMode) {
        // Nothing to wait for: the curtain never shows and the home screen is usable at once.
        gameObject()->SetActive(false);
        // In editor mode SignIn raises onSignedIn before it returns, so the curtain is switched
        // off first; startupDone is then set here directly, with no scene transition.
        m->SignIn();
        startupDone = true;
        return;
    }
    m->SignIn();
}

void MeFirst::OnSignedIn() {
    auto* m = PlayServiceManager::Instance();
    if (m && m->editorMode) return MoveOn();
    // Working rewrites the label every frame from its base, so a new message has to go into base;
    // text set on the label itself would be overwritten.
    if (status)
        if (auto* w = status->GetComponent<Working>()) w->base = "Loading your saved game";
    // This asks for a download, but the manager uploads instead when this account has pending
    // local changes. That upload reports success through noDataFound and failure through
    // onDataLoadFailed, so both outcomes still reach this curtain.
    if (m) m->OpenSave(false);
}

void MeFirst::OnDataLoaded() { MoveOn(); }
void MeFirst::OnNoDataFound() { MoveOn(); }

void MeFirst::OnSignInFailed() {
    Retry("LogIn Failed", "Failed to login. Check your internet connection.");
}

void MeFirst::OnDataLoadFailed() {
    Retry("Data Load Failed", "Failed to load data from cloud. Check your internet connection.");
}

void MeFirst::Retry(const std::string& titleText, const std::string& descriptionText) {
    // The manager also raises onDataLoadFailed when opening the save for an upload fails, so a
    // late failure must not bring up the popup once the curtain is leaving.
    if (movedOn_) return;
    if (status) status->gameObject()->SetActive(false);
    // The curtain has to be the parent: "Play offline" finds MeFirst by climbing from the popup,
    // and destroying the curtain takes the popup with it.
    GameObject* popup = GameObject::Instantiate(retryWidow, gameObject());
    if (!popup) return;
    if (auto* p = popup->GetComponent<LoginFailed>()) p->Set(titleText, descriptionText);
}

void MeFirst::PlayOffline() {
    Log::Info("Playing offline: the changes go up at the next sign-in.");
    movedOn_ = true;
    // From here on the cloud manager can mark local writes as pending, provided this device has
    // synced with an account before.
    startupDone = true;
    // The home screen under the curtain read the local record, which stays: no reload needed.
    GameObject::Destroy(gameObject());
}

void MeFirst::MoveOn() {
    if (movedOn_) return;
    movedOn_ = true;
    // Set before the transition starts, so the home scene it loads already sees start-up as done
    // and builds no second curtain.
    startupDone = true;
    if (auto* t = GetComponent<Vorlane::Core::SceneTransition>())
        t->PerformTransition();
    else
        GameObject::Destroy(gameObject());
}

void LoginFailed::Start() {
    if (animationCom) animationCom->Play("Popup Animation on");
}

void LoginFailed::Set(const std::string& titleText, const std::string& des) {
    if (title) title->text = titleText;
    if (description) description->text = des;
}

void LoginFailed::OnRetry() {
    // OnRetry and OnQuit share leaving_, so the first press wins and a second one cannot start
    // another restart or a quit.
    if (leaving_) return;
    leaving_ = true;
    if (animationCom) animationCom->Play("Popup Animation off");
    StartRoutine(RetryAfterAnimation());
}

Routine LoginFailed::RetryAfterAnimation() {
    // The 0.5 s wait outlasts the 0.3 s closing clip, so the popup has shrunk away before the
    // restart.
    co_await WaitRealSeconds(kRestartDelay);
    Log::Info("Restarting the game to sign in again");
    RestartAndroid();
}

void LoginFailed::OnQuit() {
    if (leaving_) return;
    leaving_ = true;
    if (animationCom) animationCom->Play("Popup Animation off");
    Application::Quit();
}

void LoginFailed::RestartAndroid() {
    Application::Restart();
}

namespace {
void AddShowHideClips(Animator* animator) {
    AnimationClip on;
    on.duration = 0.35f;
    on.next = "Shown";
    on.sample = [](GameObject& o, float t) {
        // OutBack overshoots full size before settling at 1, which gives the popup its bounce.
        const float s = Evaluate(Ease::OutBack, Clamp01(t / 0.35f));
        o.transform.localScale = {s, s, 1};
    };
    animator->AddState("Popup Animation on", on);
    AnimationClip shown;
    shown.loop = true;
    // Pins the scale at exactly 1 after the opening clip, and for as long as no other clip is
    // played.
    shown.sample = [](GameObject& o, float) { o.transform.localScale = {1, 1, 1}; };
    animator->AddState("Shown", shown);
    AnimationClip off;
    off.duration = 0.3f;
    off.next = "Hidden";
    off.sample = [](GameObject& o, float t) {
        // The shrink starts slowly and speeds up: halfway, at 0.15 s, InQuad gives 0.25 and the
        // scale is still 0.75.
        const float s = 1 - Evaluate(Ease::InQuad, Clamp01(t / 0.3f));
        o.transform.localScale = {s, s, 1};
    };
    animator->AddState("Popup Animation off", off);
    AnimationClip hidden;
    hidden.loop = true;
    // Holds the popup at zero size after the closing clip, so it does not reappear during the rest
    // of the restart delay.
    hidden.sample = [](GameObject& o, float) { o.transform.localScale = {0, 0, 1}; };
    animator->AddState("Hidden", hidden);
    animator->defaultState = "Shown";
}

void BuildLoginFailed(GameObject& root) {
    Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, {900, 900});
    Rt(&root)->pivot = {0.5f, 0.5f};
    ui::AddSlicedImage(&root, "UI/PanelSmall", 90);
    auto* popup = root.AddComponent<LoginFailed>();
    popup->animationCom = root.AddComponent<Animator>();
    AddShowHideClips(popup->animationCom);

    GameObject* ribbon = ui::Node("Ribbon", &root, {0.5f, 1}, {0, 6}, {760, 151});
    ui::AddImage(ribbon, "UI/Ribbon")->raycastTarget = false;
    GameObject* title = ui::Node("Title", ribbon, {0.5f, 0.5f}, {0, 12}, {600, 90});
    popup->title = ui::AddTitle(title, "LogIn Failed", 58);
    GameObject* body = ui::Node("Description", &root, {0.5f, 0.5f}, {0, 150}, {740, 260});
    // Empty until Retry calls Set, which it does right after instantiating the popup.
    popup->description = ui::AddText(body, "", 44, theme::kInk);
    popup->description->wrap = true;
    popup->description->balanceLines = true;

    Ref<LoginFailed> ref(popup);
    popup->retry = ui::MakeButton(&root, "RetryButton", "UI/ButtonGreenMedium", {0.5f, 0}, {-200, 290},
                                  {360, 140}, "Retry", 58);
    popup->retry->onClick.AddListener([ref] { if (ref) ref->OnRetry(); });
    popup->quit = ui::MakeButton(&root, "QuitButton", "UI/ButtonRedMedium", {0.5f, 0}, {200, 290}, {360, 140},
                                 "Quit", 58);
    popup->quit->onClick.AddListener([ref] { if (ref) ref->OnQuit(); });
    popup->offline = ui::MakeButton(&root, "PlayOfflineButton", "UI/ButtonBlueMedium", {0.5f, 0}, {0, 120},
                                    {440, 120}, "Play offline", 48);
    popup->offline->onClick.AddListener([ref] {
        if (!ref) return;
        // The curtain is looked up at press time; under any other parent the button does nothing.
        if (auto* me = ref->gameObject()->GetComponentInParent<MeFirst>()) me->PlayOffline();
    });
}

void BuildMeFirst(GameObject& root) {
    // Over the home screen and its buttons, under the message toasts.
    root.AddComponent<RectTransform>();
    root.AddComponent<CanvasScaler>();
    root.AddComponent<Canvas>()->sortingOrder = 800;
    GameObject* shade = ui::Fill("Shade", &root);
    ui::AddImage(shade, "", Color::Hex(0x06231a, 0.82f)); // catches every press meant for the home screen
    GameObject* label = ui::Node("Status", &root, {0.5f, 0.5f}, {0, -380}, {900, 100});
    Rt(label)->pivot = {0.5f, 0.5f};
    auto* me = root.AddComponent<MeFirst>();
    me->status = ui::AddTitle(label, "Signing in to your cloud save", 52);
    // Sits on the same object as the status text because OnSignedIn looks it up there.
    auto* working = label->AddComponent<Working>();
    working->text = me->status;
    working->base = "Signing in to your cloud save";
    auto* transition = root.AddComponent<Vorlane::Core::SceneTransition>();
    // Loading the home scene again, rather than just lifting the curtain, makes it read the record
    // the download may have replaced.
    transition->scene = "HomeScene";
    transition->duration = 0.6f;
}
} // namespace

void RegisterStartupTemplates() {
    Resources::RegisterTemplate(LoginFailed::kTemplatePath, BuildLoginFailed);
    Resources::RegisterTemplate(MeFirst::kTemplatePath, BuildMeFirst);
}

std::optional<json::Value> DumpLoginFailed() {
    // Searches the active scene only and takes the first popup found under its roots.
    LoginFailed* p = OpenLoginFailed();
    if (!p) return std::nullopt;
    return json::Value::MakeObject({
        {"title", json::Value::MakeString(p->title ? p->title->text : "")},
        {"description", json::Value::MakeString(p->description ? p->description->text : "")},
    });
}
