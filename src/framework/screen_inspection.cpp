/*
 * Registers text commands and dump fields with the host's Inspector, so that a script can drive
 * the running screens and read back what they show. Each command takes one argument string and
 * answers with an empty string on success or a sentence saying what went wrong. The commands go
 * through the same scene, popup and event calls as the game and keep no state of their own. A
 * command that needs its effect to be visible runs frames before it answers. Dump fields only read
 * the live objects, and some return nullopt when the object they describe does not exist.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "framework/alert_popup.h"
#include "framework/animated_button.h"
#include "framework/base_scene.h"
#include "framework/inspection.h"
#include "framework/log_display.h"
#include "framework/popup_lookup.h"
#include "framework/popup_manager.h"
#include "framework/transition.h"
#include "host/core/scene.h"
#include "host/core/text.h"
#include "host/inspect/inspector.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "host/ui/controls.h"
#include "host/ui/event_system.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace Vorlane::Core {
using host::json::Value;

namespace {
std::string LoadScene(const std::string& args) {
    const std::string name = host::Trim(args);
    if (!host::SceneManager::IsRegistered(name)) return "no scene named '" + name + "'";
    // Taken before the transition starts, so the wait below sees the counter pass this value.
    // Counting loads rather than comparing names also makes reloading the current scene work.
    const int loads = host::SceneManager::loadCount();
    Transition::LoadLevel(name, 1.0f, host::Color(0, 0, 0, 1));
    // The wait is bounded by 600, so a load that never finishes gives an error instead of hanging
    // the caller.
    if (!host::Inspector::RunUntil([&] { return host::SceneManager::loadCount() > loads; }, 600))
        return "scene '" + name + "' did not load";
    host::Inspector::RunFrames(1); // its Start hooks
    return "";
}

// The active object at that path, or "PopupClass/ButtonName": a button inside the top-most open
// popup of that class, by path below it or else by name anywhere below it.
host::GameObject* FindButton(const std::string& path) {
    // A full path wins; the popup form is tried only when nothing is found under it.
    if (auto* o = host::GameObject::Find(path)) return o;
    auto slash = path.find('/');
    if (slash == std::string::npos) return nullptr;
    // Splits at the first slash only: "ShopPopup/Panel/Buy" gives the class "ShopPopup" and the
    // rest "Panel/Buy", which may itself be a path.
    std::string popupClass = path.substr(0, slash), rest = path.substr(slash + 1);
    host::GameObject* found = nullptr;
    host::SceneManager::ForEachObject([&](host::GameObject* o) {
        if (o->activeInHierarchy() && !o->isDestroyed() && o->name == popupClass && o->GetComponent<Popup>()) {
            // A later match overwrites an earlier one, so with two open popups of the same class
            // the one visited last is returned.
            if (auto* b = o->FindChild(rest))
                found = b;
            else {
                // Depth-first search, a child before its own children. It is a std::function
                // because a lambda held in auto cannot call itself by name.
                std::function<host::GameObject*(host::GameObject*)> byName =
                    [&](host::GameObject* n) -> host::GameObject* {
                    for (auto& ch : n->children()) {
                        if (ch->activeInHierarchy() && ch->name == rest) return ch.get();
                        if (auto* f = byName(ch.get())) return f;
                    }
                    return nullptr;
                };
                // Assigned only on success, so a popup without such a button does not erase a
                // match from an earlier one.
                if (auto* b2 = byName(o)) found = b2;
            }
        }
    });
    return found;
}

std::string Click(const std::string& args) {
    const std::string path = host::Trim(args);
    host::GameObject* obj = FindButton(path);
    if (!obj) return "no active object '" + path + "'";
    if (!host::EventSystem::SimulateClick(obj)) return "'" + path + "' is not a button";
    // One frame lets the click's handlers take effect before the next command or dump looks at the
    // screen.
    host::Inspector::RunFrames(1);
    return "";
}

BaseScene* ActiveBaseScene() {
    BaseScene* found = nullptr;
    host::Scene* active = host::SceneManager::GetActiveScene();
    host::SceneManager::ForEachObject([&](host::GameObject* o) {
        // The walk cannot be broken off, so once a BaseScene is found the remaining visits return
        // at once. Objects of other scenes are passed over, as the popup must open in the active
        // one.
        if (found || o->isDestroyed() || o->scene() != active) return;
        found = o->GetComponent<BaseScene>();
    });
    return found;
}

std::string Alert(const std::string& args) {
    // The first bar separates the two parts, so the text may hold more: "Hi | a | b" gives the
    // title "Hi" and the text "a | b".
    const auto bar = args.find('|');
    if (bar == std::string::npos) return "alert needs TITLE | TEXT";
    auto* scene = ActiveBaseScene();
    if (!scene) return "alert: the active scene has no BaseScene";
    const std::string title = host::Trim(args.substr(0, bar)), text = host::Trim(args.substr(bar + 1));
    using Vorlane::Game::Popups::AlertPopup;
    // The strings are captured by value, so the callback stays valid even if it runs after this
    // function has returned.
    scene->OpenPopup<AlertPopup>([title, text](AlertPopup* popup) {
        if (!popup) return;
        popup->SetTitle(title);
        popup->SetText(text);
    });
    return "";
}

std::string OpenPopupAt(const std::string& args) {
    const std::string path = host::Trim(args);
    // Checked first so that a mistyped path is answered with a message and OpenPopup is not
    // called.
    if (!host::Resources::TemplateExists(path)) return "open-popup: no template '" + path + "'";
    auto* scene = ActiveBaseScene();
    if (!scene) return "open-popup: the active scene has no BaseScene";
    scene->OpenPopup<Popup>(path);
    return "";
}

std::string ToggleLogPanel(const std::string&) {
    LogDisplayManager* panel = LogDisplayManager::Instance();
    if (!panel || !panel->_controller) return "toggle-log-panel: there is no log panel";
    panel->_controller->LogPanelToggle();
    return "";
}

// The toasts on screen, top row first, as [[TITLE, TEXT], ...].
std::optional<Value> Toasts() {
    PopupManager* manager = PopupManager::Instance();
    // No manager leaves the field without a value, while a manager with no toasts gives an empty
    // array.
    if (!manager) return std::nullopt;
    std::vector<const SetPopup*> toasts;
    for (auto& child : manager->gameObject()->children())
        if (const auto* toast = child->GetComponent<SetPopup>(); toast && !child->isDestroyed())
            toasts.push_back(toast);
    // Child order need not match screen order, so the rows are sorted by slot, lowest first.
    std::sort(toasts.begin(), toasts.end(), [](auto* a, auto* b) { return a->slot() < b->slot(); });
    Value out = Value::MakeArray();
    for (const SetPopup* toast : toasts) {
        Value row = Value::MakeArray();
        row.AsArray().push_back(Value::MakeString(toast->title ? toast->title->text : ""));
        row.AsArray().push_back(Value::MakeString(toast->description ? toast->description->text : ""));
        out.AsArray().push_back(std::move(row));
    }
    return out;
}
// Where a text's letters lie in its rectangle (local units): a box is often wider than its words.
host::Rect GlyphRect(host::Text& text, const host::Rect& box, float pixelsPerUnit) {
    // Wrapped text is measured at the box's width, unwrapped text at its natural size.
    const host::Vector2 size =
        text.wrap ? text.WrappedSize(box.width, pixelsPerUnit) : text.PreferredSize(pixelsPerUnit);
    // Clamped to the box, so the result never extends past it.
    const float w = std::min(box.width, size.x), h = std::min(box.height, size.y);
    // The alignment value is read as a cell of a 3 by 3 grid, row by row from the top left: 5
    // gives col 2 and row 1, the middle right.
    const int a = static_cast<int>(text.alignment), col = a % 3, row = a / 3;
    // The spare width goes right, to both sides or left. In a box at x = 0 that is 200 wide,
    // centred words 80 wide start at 60.
    const float x = col == 0 ? box.x : col == 1 ? box.x + (box.width - w) / 2 : box.x + box.width - w;
    // Here y grows upwards, so the top row is the one pushed up by the spare height.
    const float y = row == 0 ? box.y + box.height - h : row == 1 ? box.y + (box.height - h) / 2 : box.y;
    return {x, y, w, h};
}

// The shown buttons, boxes and texts that reach past the view's edges by more than a pixel, by path:
// what a player would find cut off. What scrolls (the map, a list) or is faded out does not count.
std::optional<Value> OffScreen() {
    const float width = static_cast<float>(host::Screen::width());
    const float height = static_cast<float>(host::Screen::height());
    Value out = Value::MakeArray();
    host::SceneManager::ForEachObject([&](host::GameObject* o) {
        if (o->isDestroyed() || !o->activeInHierarchy()) return;
        auto* text = o->GetComponent<host::Text>();
        // Buttons and boxes (panels, pills, captions are sliced pictures) whole; texts by their letters.
        const auto* image = o->GetComponent<host::Image>();
        // A button counts even with no picture of its own; a picture counts only when sliced and
        // not transparent. An object that is both box and text is measured as a box.
        const bool box = o->GetComponent<AnimatedButton>() != nullptr ||
                         (image && image->type == host::Image::Type::Sliced && image->color.a > 0.01f);
        if (!box && (!text || text->text.empty() || text->color.a < 0.01f)) return;
        // Starts at the object itself, so a scroll area or faded group is left out along with
        // everything below it.
        for (const host::GameObject* p = o; p; p = p->parent()) {
            if (p->GetComponent<host::ScrollRect>()) return;
            if (const auto* g = p->GetComponent<host::CanvasGroup>(); g && g->alpha < 0.01f) return;
        }
        const auto* canvas = o->GetComponentInParent<host::Canvas>();
        auto* rt = o->GetComponent<host::RectTransform>();
        if (!canvas || !rt) return;
        const float scale = canvas->scaleFactor();
        const host::Affine2& m = rt->localToCanvas();
        host::Rect r = rt->rect();
        // The text is measured at the pixel density it is drawn with, the canvas scale times the
        // object's own vertical scale, since its size depends on that.
        if (text && !box) r = GlyphRect(*text, r, scale * m.scaleY());
        const host::Vector2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.width, r.y + r.height});
        // The matrix gives canvas units and the scale factor turns them into pixels. Min and max
        // put the corners in order when a negative scale or a turn has swapped them.
        const float x0 = std::min(a.x, b.x) * scale, x1 = std::max(a.x, b.x) * scale;
        const float y0 = std::min(a.y, b.y) * scale, y1 = std::max(a.y, b.y) * scale;
        // The one-pixel margin absorbs rounding: on a 1080 wide view a right edge at 1081 passes
        // and one at 1081.5 is listed.
        if (x0 < -1 || y0 < -1 || x1 > width + 1 || y1 > height + 1)
            out.AsArray().push_back(Value::MakeString(o->Path()));
    });
    return out;
}
} // namespace

// Must run before a script uses these names. The callbacks capture nothing and look up managers,
// scenes and objects at each call, so they stay valid across scene changes.
void InspectScreens() {
    host::Inspector::AddCommand("scene", LoadScene);
    host::Inspector::AddCommand("click", Click);
    host::Inspector::AddCommand("message", [](const std::string& args) {
        PopupManager::ShowPopup(host::Trim(args), "Popup", false);
        return std::string();
    });
    // Differs from "message" only in the last argument passed to ShowPopup.
    host::Inspector::AddCommand("log-message", [](const std::string& args) {
        PopupManager::ShowPopup(host::Trim(args), "Popup", true);
        return std::string();
    });
    host::Inspector::AddCommand("alert", Alert);
    host::Inspector::AddCommand("open-popup", OpenPopupAt);
    host::Inspector::AddCommand("toggle-log-panel", ToggleLogPanel);
    host::Inspector::AddDumpField("popups", []() -> std::optional<Value> {
        Value names = Value::MakeArray();
        ForEachStackedPopup([&](host::GameObject& p) { names.AsArray().push_back(Value::MakeString(p.name)); });
        return names;
    });
    host::Inspector::AddDumpField("toasts", Toasts);
    host::Inspector::AddDumpField("offScreen", OffScreen);
    host::Inspector::AddDumpField("canvasMatch", []() -> std::optional<Value> {
        const host::GameObject* canvas = host::GameObject::Find("Canvas");
        const auto* scaler = canvas ? canvas->GetComponent<host::CanvasScaler>() : nullptr;
        // No value when there is no "Canvas" object or it has no scaler, so a missing canvas is
        // not mistaken for a match of 0.
        if (!scaler) return std::nullopt;
        return Value::MakeFixed(scaler->matchWidthOrHeight, 2);
    });
}

} // namespace Vorlane::Core
