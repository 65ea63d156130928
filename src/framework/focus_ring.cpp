#include "framework/focus_ring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "framework/animated_button.h"
#include "framework/base_scene.h"
#include "framework/ui_kit.h"
#include "host/core/scene.h"
#include "host/input/input.h"
#include "host/inspect/inspector.h"
#include "host/json/json_value.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "host/ui/controls.h"
#include "host/ui/event_system.h"
#include "host/ui/graphic.h"
#include "host/ui/input_field.h"
#include "host/ui/rect_transform.h"

namespace Vorlane::Core {
using namespace host;

namespace {
// The ring stands this far (canvas units) outside the button's edges.
constexpr float kRingMargin = 18;

struct ScreenBox {
    Vector2 min, max;
    Vector2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
    float area() const { return (max.x - min.x) * (max.y - min.y); }
};

// The button's rectangle in screen pixels.
std::optional<ScreenBox> BoxOf(GameObject* obj) {
    auto* rt = obj->GetComponent<RectTransform>();
    auto* canvas = obj->GetComponentInParent<Canvas>();
    if (!rt || !canvas) return std::nullopt;
    Rect r = rt->rect();
    ScreenBox box{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                  {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    for (Vector2 corner : {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y}, Vector2{r.x, r.y + r.height},
                           Vector2{r.x + r.width, r.y + r.height}}) {
        Vector2 s = canvas->CanvasToScreen(rt->localToCanvas().Apply(corner));
        box.min = {std::min(box.min.x, s.x), std::min(box.min.y, s.y)};
        box.max = {std::max(box.max.x, s.x), std::max(box.max.y, s.y)};
    }
    return box;
}

bool Interactable(GameObject* obj) {
    if (auto* b = obj->GetComponent<AnimatedButton>()) return b->interactable;
    if (auto* b = obj->GetComponent<Button>()) return b->interactable;
    if (auto* t = obj->GetComponent<Toggle>()) return t->interactable;
    // An on/off switch drawn as a slider flips on a click, so Enter flips it too; a plain slider has
    // nothing for Enter to do.
    if (auto* s = obj->GetComponent<Slider>(); s && dynamic_cast<PointerClickHandler*>(s)) return s->interactable;
    // A text field: Enter starts typing in it, Enter or Tab ends.
    if (obj->GetComponent<InputField>()) return UiSystem::Interactable(obj);
    return false;
}

// A group above the object that takes no input (a fading screen, a hidden panel) hides its buttons.
bool GroupAllowsInput(GameObject* obj) {
    for (GameObject* p = obj; p; p = p->parent())
        if (auto* g = p->GetComponent<CanvasGroup>(); g && (!g->interactable || !g->blocksRaycasts || g->alpha <= 0.01f))
            return false;
    return true;
}

// Asked every frame: the screens keep their scene object at a root, so look there before walking
// every object (the pools' too).
BaseScene* ActiveScene() {
    BaseScene* found = nullptr;
    Scene* active = SceneManager::GetActiveScene();
    for (const auto& root : active->roots())
        if (!root->isDestroyed())
            if (auto* scene = root->GetComponent<BaseScene>()) return scene;
    SceneManager::ForEachObject([&](GameObject* o) {
        if (!found && !o->isDestroyed() && o->scene() == active) found = o->GetComponent<BaseScene>();
    });
    return found;
}
} // namespace

void FocusRing::Awake() {
    if (!ClaimFirstInstance()) return;
    GameObject::DontDestroyOnLoad(gameObject());
    if (GameObject* ring = gameObject()->FindChild("Ring")) ring_ = Ref<GameObject>(ring);
}

void FocusRing::OnDestroy() { ReleaseInstance(); }

GameObject* FocusRing::FocusRoot() const {
    BaseScene* scene = ActiveScene();
    if (!scene) return nullptr;
    for (auto it = scene->currentPopups.rbegin(); it != scene->currentPopups.rend(); ++it) {
        GameObject* popup = it->get();
        if (!popup || popup->isDestroyed() || !popup->activeInHierarchy()) continue;
        // A closing popup's buttons are on their way out.
        if (auto* p = popup->GetComponent<Popup>(); p && p->closing()) continue;
        return popup;
    }
    return scene->canvas.get();
}

std::vector<GameObject*> FocusRing::Focusables() const {
    std::vector<GameObject*> out;
    GameObject* root = FocusRoot();
    if (!root) return out;
    const Rect view = Renderer::viewport();
    std::vector<GameObject*> open{root};
    if (BaseScene* scene = ActiveScene(); scene && root == scene->canvas.get())
        for (const auto& more : scene->moreFocusCanvases)
            if (more && !more->isDestroyed()) open.push_back(more.get());
    while (!open.empty()) {
        GameObject* node = open.back();
        open.pop_back();
        if (!node->activeInHierarchy() || node->isDestroyed()) continue;
        if (Interactable(node) && GroupAllowsInput(node)) {
            // Only what the player can see: a button scrolled out of the view waits until it is in.
            if (auto box = BoxOf(node); box && box->center().x >= 0 && box->center().x <= view.width &&
                                        box->center().y >= 0 && box->center().y <= view.height)
                out.push_back(node);
            continue; // a button's own parts are not buttons of their own
        }
        for (auto it = node->children().rbegin(); it != node->children().rend(); ++it) open.push_back(it->get());
    }
    // Reading order: rows from the top, then left to right. A row gathers the buttons whose centres
    // lie within a third of the smallest button's height of its top one, so buttons a few units
    // apart in height still read as one row.
    float band = std::numeric_limits<float>::max();
    for (GameObject* b : out)
        if (auto box = BoxOf(b)) band = std::min(band, std::max(8.0f, (box->max.y - box->min.y) / 3));
    std::vector<std::pair<GameObject*, Vector2>> placed;
    placed.reserve(out.size());
    for (GameObject* b : out) placed.push_back({b, BoxOf(b)->center()});
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second.y > b.second.y; });
    out.clear();
    for (size_t first = 0; first < placed.size();) {
        size_t end = first + 1;
        while (end < placed.size() && placed[first].second.y - placed[end].second.y <= band) ++end;
        std::stable_sort(placed.begin() + static_cast<long>(first), placed.begin() + static_cast<long>(end),
                         [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
        for (size_t i = first; i < end; ++i) out.push_back(placed[i].first);
        first = end;
    }
    return out;
}

// The button a screen's keys start on: the one the screen names, else its biggest (the main
// action: Play, Continue...).
GameObject* FocusRing::DefaultFocus(const std::vector<GameObject*>& buttons) const {
    if (BaseScene* scene = ActiveScene(); scene && FocusRoot() == scene->canvas.get() && !scene->defaultFocus.empty())
        for (GameObject* b : buttons)
            if (b->name == scene->defaultFocus) return b;
    if (GameObject* root = FocusRoot())
        if (auto* popup = root->GetComponent<Popup>(); popup && !popup->defaultFocus.empty())
            for (GameObject* b : buttons)
                if (b->name == popup->defaultFocus) return b;
    // A text field, however wide, is no main action.
    GameObject* best = nullptr;
    float bestArea = -1;
    for (GameObject* b : buttons)
        if (auto box = BoxOf(b); box && !b->GetComponent<InputField>() && box->area() > bestArea + 1)
            best = b, bestArea = box->area();
    return best;
}

void FocusRing::Focus(GameObject* button) {
    focused_ = Ref<GameObject>(button);
    chosen_ = false;
}

void FocusRing::Step(int delta) {
    std::vector<GameObject*> buttons = Focusables();
    if (buttons.empty()) return Focus(nullptr);
    auto it = std::find(buttons.begin(), buttons.end(), focused_.get());
    if (it == buttons.end()) {
        Focus(delta > 0 ? buttons.front() : buttons.back());
        chosen_ = true;
        return;
    }
    const int n = static_cast<int>(buttons.size());
    const int index = static_cast<int>(it - buttons.begin());
    Focus(buttons[static_cast<size_t>(((index + delta) % n + n) % n)]);
    chosen_ = true;
}

// The nearest button in that direction. Buttons in line with the current one (overlapping it across
// the direction, as a button right below overlaps it sideways) come before any other, so Down from a
// corner button goes to the wide one under it rather than to a neighbour a little lower.
void FocusRing::MoveToward(Vector2 direction) {
    std::vector<GameObject*> buttons = Focusables();
    if (!focused_ || std::find(buttons.begin(), buttons.end(), focused_.get()) == buttons.end())
        return Focus(DefaultFocus(buttons));
    const ScreenBox here = *BoxOf(focused_.get());
    const Vector2 from = here.center();
    auto inLine = [&](const ScreenBox& b) {
        return direction.x != 0 ? b.min.y < here.max.y && b.max.y > here.min.y
                                : b.min.x < here.max.x && b.max.x > here.min.x;
    };
    GameObject* best = nullptr;
    bool bestInLine = false;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* b : buttons) {
        if (b == focused_.get()) continue;
        const ScreenBox box = *BoxOf(b);
        const Vector2 d = box.center() - from;
        const float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1) continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        const float score = along + 2 * across;
        const bool line = inLine(box);
        if ((line && !bestInLine) || (line == bestInLine && score < bestScore))
            best = b, bestScore = score, bestInLine = line;
    }
    if (best) {
        Focus(best);
        chosen_ = true;
    }
}

void FocusRing::Update() {
    GameObject* root = FocusRoot();
    if (root != root_.get()) {
        // A popup opened or closed, or the screen changed: the ring starts on the new front's main
        // button when the player is on the keys, nowhere otherwise; back on a front it left, it
        // goes back to the button it stood on there.
        if (root_ && focused_ && chosen_) returnTo_.emplace_back(root_, focused_);
        pendingReturn_ = {};
        for (size_t i = returnTo_.size(); i-- > 0;)
            if (returnTo_[i].first.get() == root) {
                pendingReturn_ = returnTo_[i].second;
                returnTo_.resize(i);
                break;
            }
        std::erase_if(returnTo_,
                      [](const auto& entry) { return !entry.first || entry.first->isDestroyed(); });
        root_ = Ref<GameObject>(root);
        Focus(nullptr);
        pendingDefault_ = wasUsingKeys_ && root;
    }
    // The new front's buttons may still be fading in: wait for the first one to take input.
    // It stays waiting while the ring has nowhere to be (the focused button went with its popup).
    // A screen with a cursor of its own (the board) keeps the keys, unless the player comes back to
    // the button they had tabbed onto.
    if (pendingDefault_ && !focused_) {
        const std::vector<GameObject*> buttons = Focusables();
        const bool back = pendingReturn_ &&
                          std::find(buttons.begin(), buttons.end(), pendingReturn_.get()) != buttons.end();
        if (back) {
            Focus(pendingReturn_.get());
            chosen_ = true;
        } else if (!(cursorWantsKeys && cursorWantsKeys())) {
            Focus(DefaultFocus(buttons));
        }
    }
    wasUsingKeys_ = Input::usingKeys();
    if (focused_ && (!focused_->activeInHierarchy() || !Interactable(focused_.get()))) Focus(nullptr);

    const bool cursor = cursorWantsKeys && cursorWantsKeys();
    if (!Input::usingKeys()) pendingDefault_ = false; // a tap or a click: the pointer leads now
    // A text field has the keys. The Enter that ends typing must not start it again: the frame the
    // field lets go, the ring only moves.
    if (Input::textInputActive()) {
        typing_ = true;
        // Tab leaves a field the ring had put the keys in, on to the next control.
        const bool tab = Input::GetKeyDown(Key::Tab), backTab = Input::GetKeyDown(Key::BackTab);
        if ((tab || backTab) && focused_ && InputField::focusedField() &&
            InputField::focusedField()->gameObject() == focused_.get()) {
            InputField::ClearFocus();
            Step(tab ? +1 : -1);
        }
        return;
    }
    const bool justTyped = std::exchange(typing_, false);
    if (Input::GetKeyDown(Key::Tab)) Step(+1);
    if (Input::GetKeyDown(Key::BackTab)) Step(-1);
    if (cursor && !focused_) return; // the screen's cursor has the arrows and Enter
    const struct {
        Key key;
        Vector2 direction;
    } arrows[] = {{Key::Up, {0, 1}}, {Key::Down, {0, -1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};
    for (const auto& a : arrows)
        if (Input::GetKeyDown(a.key)) {
            if (cursor) {
                Focus(nullptr); // back to the board
                return;
            }
            MoveToward(a.direction);
        }
    if ((Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space)) && !justTyped) {
        if (focused_) {
            Ref<GameObject> pressed = focused_;
            EventSystem::SimulateClick(pressed.get());
        } else if (!cursor) {
            Focus(DefaultFocus(Focusables()));
        }
    }
}

// After every Update and layout of the frame, so the ring sits on where the button is drawn.
void FocusRing::LateUpdate() {
    if (!ring_) return;
    const bool show = focused_ && Input::usingKeys();
    if (!show) {
        if (ring_->activeSelf()) ring_->SetActive(false);
        return;
    }
    auto box = BoxOf(focused_.get());
    auto* canvas = gameObject()->GetComponent<Canvas>();
    if (!box || !canvas) return;
    Vector2 a = canvas->ScreenToCanvas(box->min), b = canvas->ScreenToCanvas(box->max);
    auto* rt = Rt(ring_.get());
    rt->sizeDelta = {std::fabs(b.x - a.x) + 2 * kRingMargin, std::fabs(b.y - a.y) + 2 * kRingMargin};
    rt->SetCanvasPosition({(a.x + b.x) / 2, (a.y + b.y) / 2});
    if (!ring_->activeSelf()) ring_->SetActive(true);
}

void RegisterFocusRingTemplate() {
    // Scripts read the ring: "focus" is the focused button's name ("" for none), "focusOrder" the
    // buttons it visits, in order.
    Inspector::AddDumpField("focus", []() -> std::optional<json::Value> {
        FocusRing* ring = FocusRing::Instance();
        return json::Value::MakeString(ring && ring->focused() ? ring->focused()->name : "");
    });
    Inspector::AddDumpField("focusOrder", []() -> std::optional<json::Value> {
        json::Value::ArrayType names;
        if (FocusRing* ring = FocusRing::Instance())
            for (GameObject* b : ring->Focusables()) names.push_back(json::Value::MakeString(b->name));
        return json::Value::MakeArray(std::move(names));
    });
    Resources::RegisterTemplate(FocusRing::kTemplatePath, [](GameObject& root) {
        Rt(&root);
        root.AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
        root.AddComponent<Canvas>()->sortingOrder = 950; // over the popups and toasts, under the fade
        GameObject* ring = ui::Node("Ring", &root, {0, 0}, {0, 0}, {200, 120});
        Rt(ring)->pivot = {0.5f, 0.5f};
        auto* img = ui::AddSlicedImage(ring, "UI/FocusRing", 40);
        img->raycastTarget = false;
        ring->SetActive(false);
        root.AddComponent<FocusRing>();
    });
}

} // namespace Vorlane::Core
