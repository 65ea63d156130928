/*
 * Keeps a numbered text log and shows its newest lines in a panel that slides in from the left
 * edge. A message goes from the manager to the controller, which appends it to the full text and
 * copies only the tail into the text box. BuildLogPanel creates both components and fills in the
 * pointers they share, and a click on the handle runs the toggle that picks the slide and mirrors
 * the arrow.
 */
#include "framework/log_display.h"

#include "host/tween/ease.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"
#include "framework/animated_button.h"
#include "framework/sound_manager.h"
#include "framework/ui_kit.h"
#include "framework/theme.h"

using namespace host;

void LogDisplayManager::Awake() {
    if (!ClaimFirstInstance()) return;
}

void LogDisplayManager::OnDestroy() {
    ReleaseInstance();
}

void LogDisplayManager::Log(const std::string& text) {
    // Messages that arrive before BuildLogPanel has set the controller are dropped, not queued.
    if (_controller) _controller->SetLogText(text);
}

void LogController::SetLogText(const std::string& text) {
    text_ += "Log [" + std::to_string(_logID) + "]: " + text + "\n";
    ++_logID;
    // The message is already stored and numbered here, so the log stays complete even without a
    // text box.
    if (!logTextBox) return;
    // The newest kVisibleLines lines; the final line feed does not start a line of its own.
    std::size_t start = text_.size() - 1;
    int lines = 0;
    while (start > 0) {
        // Walks back from the final line feed, counting the ones before it. With 41 one-line
        // messages the 40th found ends message 1, so the box shows 2 to 41. A line feed inside a
        // message counts as well, and a shorter log stops at 0 and is shown whole.
        if (text_[start - 1] == '\n' && ++lines == kVisibleLines) break;
        --start;
    }
    logTextBox->text.assign(text_, start, std::string::npos);
}

void LogController::OpenPanel() {
    if (animationCom) animationCom->Play("Panel Open");
    if (buttonImg) buttonImg->transform.localScale.x = -1;
}

void LogController::ClosePanel() {
    if (animationCom) animationCom->Play("Panel Close");
    if (buttonImg) buttonImg->transform.localScale.x = 1;
}

void LogController::LogPanelToggle() {
    if (_panelOpen) {
        ClosePanel();
    } else {
        OpenPanel();
    }
    // Only the toggle changes this flag; OpenPanel and ClosePanel leave it alone, so calling them
    // directly would put it out of step with the panel.
    _panelOpen = !_panelOpen;
    if (auto* sm = Vorlane::Core::SoundManager::instance) sm->PlaySound("Swoosh");
}

namespace {
constexpr float kPanelWidth = 900;
constexpr float kSlideSeconds = 0.3f;

AnimationClip Slide(float fromX, float toX) {
    AnimationClip clip;
    clip.duration = kSlideSeconds;
    clip.sample = [fromX, toX](GameObject& o, float t) {
        // The clamp holds the panel at its end position once the time is up. Opening, half the
        // time gives u = 0.875 and x = 787.5 of 900.
        const float u = Evaluate(Ease::OutCubic, Clamp01(t / kSlideSeconds));
        Rt(&o)->anchoredPosition.x = Lerp(fromX, toX, u);
    };
    return clip;
}
} // namespace

GameObject* BuildLogPanel(GameObject* parent) {
    GameObject* owner = ui::Fill("LogDisplayManager", parent);
    auto* manager = owner->AddComponent<LogDisplayManager>();

    // Closed, the panel sits just off the left edge with only its handle showing.
    GameObject* panel = ui::Node("LogPanel", owner, {0, 0.5f}, {0, 0}, {kPanelWidth, 1200});
    // The pivot is on the panel's right edge, so x = 0 hides the whole panel left of the screen
    // and x = kPanelWidth brings it fully in. The two slides below rely on this.
    Rt(panel)->pivot = {1, 0.5f};
    ui::AddSlicedImage(panel, "UI/Toast", 40);
    // A dark backing so the lines stay readable over any screen.
    ui::AddImage(ui::Fill("Backing", panel, 22), "", Color(0.05f, 0.09f, 0.08f, 0.9f))->sprite =
        Sprite::Solid(Color::white());
    auto* controller = panel->AddComponent<LogController>();
    manager->_controller = controller;

    GameObject* heading = ui::Node("Heading", panel, {0.5f, 1}, {0, -24}, {kPanelWidth - 80, 64});
    Rt(heading)->pivot = {0.5f, 1};
    ui::AddTitle(heading, "Log", 48, theme::kGoldTitle);

    GameObject* viewport = ui::Fill("Viewport", panel, 36);
    // The margin of 100 clears the heading, which ends 24 + 64 = 88 units below the panel's top.
    Rt(viewport)->Stretch(36, 36, 36, 100);
    viewport->AddComponent<RectMask>();
    GameObject* textObj = ui::Fill("LogText", viewport);
    auto* text = ui::AddText(textObj, "", 28, theme::kMist);
    text->alignment = TextAnchor::LowerLeft;
    text->wrap = true;
    text->shrinkToFit = false; // overflow upwards, clipped by the viewport: the newest line stays visible
    controller->logTextBox = text;

    auto* handle = ui::MakeButton(panel, "LogPanelToggle", "UI/Toast", {1, 0.5f}, {-6, 0}, {96, 220});
    // Hangs the handle outward from the panel's right edge, overlapping it by 6 units, so it stays
    // in reach when the panel is closed.
    Rt(handle->gameObject())->pivot = {0, 0.5f};
    if (auto* image = handle->GetComponent<Image>()) {
        image->sprite = Sprite::LoadSliced("UI/Toast", 40, 40, 40, 40);
        image->type = Image::Type::Sliced;
    }
    GameObject* arrow = ui::Node("Arrow", handle->gameObject(), {0.5f, 0.5f}, {0, 0}, {64, 64});
    ui::AddImage(arrow, "UI/IconPlay")->raycastTarget = false;
    controller->buttonImg = Ref<GameObject>(arrow);
    Ref<LogController> ref(controller);
    handle->onClick.AddListener([ref] {
        if (ref) ref->LogPanelToggle();
    });

    auto* animator = panel->AddComponent<Animator>();
    // The state names must match the strings that OpenPanel and ClosePanel play.
    animator->AddState("Panel Open", Slide(0, kPanelWidth));
    animator->AddState("Panel Close", Slide(kPanelWidth, 0));
    controller->animationCom = animator;
    return owner;
}
