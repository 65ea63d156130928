#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/platform/video_decoder.h"
#include "host/render/texture.h"

namespace host {

class Text;

// A full-screen video advert over everything: the picture letterboxed on black, a countdown in
// the corner, a close button once the viewer may leave, and a tap on the picture that asks before
// it opens the advertiser's page. Time runs on the unscaled clock of the frame loop, so a paused or
// slowed game does not stretch the advert, and headless runs play it deterministically.
class AdPlayer : public Component {
public:
    struct Setup {
        std::string mediaPath;
        double durationSeconds = 0;          // from the answer; the file's own length wins
        std::optional<double> closableAfter; // the close button shows from then on ("skippable")
        bool rewarded = false;               // the countdown reads "Reward in ..."
        std::string clickThrough;            // "" = the picture is not clickable
    };
    struct Callbacks {
        std::function<void()> started;                      // the first picture is on the screen
        std::function<void(int quartile)> progress;         // 1, 2 and 3 as the quarters pass
        std::function<void()> completed;                    // the last picture was reached
        std::function<void(bool completed)> closed;         // the viewer closed it (the player is gone)
        std::function<void(const std::string& why)> failed; // decode fault: the player is gone
        std::function<void()> clickConfirmed;               // the viewer agreed to open the page
    };

    // Opens the player on an object of its own that survives scene changes; null (after
    // `callbacks.failed`) when the file cannot be opened.
    static AdPlayer* Open(Setup setup, Callbacks callbacks);
    static AdPlayer* current();

    void Update() override;
    void OnDestroy() override;

    // What the buttons do (public for tests and the script runner).
    void PressClose();
    void PressPicture();
    void ConfirmClick(bool open);

    double position() const { return position_; }
    double length() const { return length_; }
    bool completed() const { return completed_; }
    bool closable() const;
    bool askingToOpen() const { return confirm_ != nullptr && confirmShown_; }
    std::string countdownText() const;

private:
    bool Begin(Setup setup, Callbacks callbacks);
    void Build();
    void ShowFrame();
    void Finish(bool failed, const std::string& why);
    void StartSound();
    void StopSound();

    Setup setup_;
    Callbacks callbacks_;
    VideoDecoder decoder_;
    std::shared_ptr<Texture> frame_;
    double position_ = 0, length_ = 0;
    int quartilesSent_ = 0;
    bool started_ = false, completed_ = false, finished_ = false, confirmShown_ = false;
    GameObject* closeButton_ = nullptr;
    GameObject* confirm_ = nullptr;
    Text* countdown_ = nullptr;
    std::vector<int16_t> sound_;
    int channel_ = -1;
    void* chunk_ = nullptr; // Mix_Chunk
    bool musicWasPaused_ = false;
};

} // namespace host
