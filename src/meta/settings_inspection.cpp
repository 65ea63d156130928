/*
 * Adds two fields to the inspector's dump: the state of the open settings popup, and whether
 * motion is reduced. Each field is a callback that looks its values up when it is called, so no
 * popup pointer is kept between dumps. While the popup is not shown or is already closing, its
 * callback returns nullopt instead of a half-valid object.
 */
#include "core/motion.h"
#include "framework/animated_button.h"
#include "framework/popup_lookup.h"
#include "host/inspect/inspector.h"
#include "host/ui/controls.h"
#include "meta/inspection.h"
#include "meta/settings_popup.h"

void InspectSettings() {
    using host::json::Value;
    host::Inspector::AddDumpField("settingsPopup", []() -> std::optional<Value> {
        using Vorlane::Game::Popups::SettingsPopup;
        const SettingsPopup* popup = Vorlane::Core::ShownPopupNotClosing<SettingsPopup>();
        if (!popup) return std::nullopt;
        // A missing toggle reads as off, while a missing slider gives null.
        auto on = [](const host::Toggle* t) { return Value::MakeBool(t && t->isOn()); };
        auto value = [](const host::Slider* s) {
            return s ? Value::MakeInt(static_cast<int>(s->value())) : Value::MakeNull();
        };
        // Pressing reset changes both the interactable flag and the sprite, so either one alone
        // turns this false.
        const bool resetShown = popup->resetProgressButton && popup->resetProgressButton->interactable &&
                                popup->resetProgressImage &&
                                popup->resetProgressImage->sprite != popup->resetProgressDisabledSprite;
        return Value::MakeObject({
            {"sound", value(popup->soundSlider)},
            {"music", value(popup->musicSlider)},
            {"notifications", on(popup->notificationsToggle)},
            {"girl", on(popup->girlToggle)},
            {"boy", on(popup->boyToggle)},
            {"current", Value::MakeArray({Value::MakeInt(popup->currentSound), Value::MakeInt(popup->currentMusic),
                                          Value::MakeInt(popup->currentNotifications)})},
            {"reset", Value::MakeBool(resetShown)},
        });
    });
    // Whether motion is reduced now (the switch or --reduced-motion).
    host::Inspector::AddDumpField("reducedMotion", [] { return std::optional<Value>(Value::MakeBool(Motion::Reduced())); });
}
