/*
 * Plays one video advert at a time, stepped by Update. Open admits a player while g_current is
 * null; Begin opens the decoder, captures the keys, builds the canvas and starts the sound. From
 * then on position_ is the clock: the picture, countdown, quartile reports and close button follow
 * from it, while the sound runs beside it without steering it. Finish ends a running advert once
 * and reports why; OnDestroy cleans up when the object goes another way.
 */
#include "host/platform/ad_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "host/audio/audio.h"
#include "host/core/log.h"
#include "host/core/time.h"
#include "host/input/input.h"
#include "host/ui/canvas.h"
#include "host/ui/controls.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace host {

namespace {
// Set by Begin once nothing in it can fail any more, and cleared by Finish or OnDestroy.
AdPlayer* g_current = nullptr;

// Above every canvas of the game, popups and toasts included.
constexpr int kSortingOrder = 30000;

GameObject* Node(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<RectTransform>()->Place(anchor, pos, size, anchor);
    return obj;
}

Text* Label(GameObject* parent, const std::string& text, float size,
            TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* obj = GameObject::Create("Text", parent);
    obj->AddComponent<RectTransform>()->Stretch(16, 8, 16, 8);
    auto* t = obj->AddComponent<Text>(text, size);
    t->alignment = align;
    t->wrap = true;
    return t;
}

GameObject* PillButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& text, Color color, std::function<void()> onClick) {
    GameObject* obj = Node(name, parent, anchor, pos, size);
    obj->AddComponent<Image>(Sprite::Solid(Color::white()), color);
    obj->AddComponent<Button>()->onClick.AddListener(std::move(onClick));
    Label(obj, text, 44);
    return obj;
}

// With a five-letter scheme "://" is found at 5, so the host starts at 8; without a scheme it
// starts at 0. If no "/", "?" or "#" follows, npos keeps the whole rest. A port stays in the
// result.
std::string HostOf(const std::string& url) {
    std::string rest = url.substr(url.find("://") == std::string::npos ? 0 : url.find("://") + 3);
    return rest.substr(0, rest.find_first_of("/?#"));
}
} // namespace

AdPlayer* AdPlayer::current() {
    return g_current;
}

AdPlayer* AdPlayer::Open(Setup setup, Callbacks callbacks) {
    if (g_current) {
        if (callbacks.failed) callbacks.failed("another advert is on the screen");
        return nullptr;
    }
    GameObject* root = GameObject::Create("AdPlayer");
    GameObject::DontDestroyOnLoad(root);
    auto* player = root->AddComponent<AdPlayer>();
    if (!player->Begin(std::move(setup), std::move(callbacks))) {
        GameObject::DestroyImmediate(root);
        return nullptr;
    }
    return player;
}

bool AdPlayer::Begin(Setup setup, Callbacks callbacks) {
    setup_ = std::move(setup);
    callbacks_ = std::move(callbacks);
    std::string error;
    if (!decoder_.Open(setup_.mediaPath, error)) {
        if (callbacks_.failed) callbacks_.failed(error);
        return false;
    }
    // length_ must end up above zero: with 0 from both sources it becomes 1. At length 0 Update
    // would report all quartiles and the completion on its first step.
    length_ = decoder_.durationSeconds() > 0 ? decoder_.durationSeconds() : setup_.durationSeconds;
    if (length_ <= 0) length_ = 1;
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the byte order that
    // ShowFrame copies in.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, decoder_.width(), decoder_.height(), 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        if (callbacks_.failed) callbacks_.failed("no memory for the picture");
        return false;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 255));
    frame_ = Texture::FromSurface(surface, "AdPlayer/frame");
    // Both failure returns lie above, so a player that never began holds neither g_current nor the
    // keys. Build needs frame_ and length_ to be set already.
    g_current = this;
    Input::SetKeysCaptured(true);
    Build();
    StartSound();
    return true;
}

void AdPlayer::Build() {
    GameObject* root = gameObject();
    root->AddComponent<RectTransform>();
    root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;

    // The black backdrop catches every press, so nothing under the advert reacts to it.
    GameObject* backdrop = GameObject::Create("Backdrop", root);
    backdrop->AddComponent<RectTransform>()->Stretch();
    backdrop->AddComponent<Image>(Sprite::Solid(Color::white()), Color(0, 0, 0, 1));

    GameObject* picture = GameObject::Create("Picture", root);
    picture->AddComponent<RectTransform>()->Stretch(0, 140, 0, 140);
    auto* image = picture->AddComponent<Image>(Sprite::FromTexture(frame_, "AdPlayer/frame"));
    image->preserveAspect = true;
    picture->AddComponent<Button>()->onClick.AddListener([this] { PressPicture(); });

    GameObject* pill = Node("Countdown", root, {0, 1}, {32, -32}, {420, 84});
    pill->AddComponent<Image>(Sprite::Solid(Color::white()), Color(0, 0, 0, 0.6f))->raycastTarget = false;
    countdown_ = Label(pill, countdownText(), 38);

    closeButton_ = PillButton("CloseButton", root, {1, 1}, {-32, -32}, {200, 84}, "Close",
                              Color(0.1f, 0.1f, 0.1f, 0.85f), [this] { PressClose(); });
    closeButton_->SetActive(closable());

    if (!setup_.clickThrough.empty()) {
        GameObject* more = Node("LearnMore", root, {0.5f, 0}, {0, 36}, {520, 84});
        more->AddComponent<Image>(Sprite::Solid(Color::white()), Color(0.85f, 0.65f, 0.15f, 1));
        more->AddComponent<Button>()->onClick.AddListener([this] { PressPicture(); });
        Label(more, "Learn more", 40)->color = Color(0.08f, 0.08f, 0.08f, 1);
    }

    confirm_ = GameObject::Create("OpenConfirm", root);
    confirm_->AddComponent<RectTransform>()->Stretch();
    confirm_->AddComponent<Image>(Sprite::Solid(Color::white()), Color(0, 0, 0, 0.7f));
    GameObject* box = Node("Box", confirm_, {0.5f, 0.5f}, {0, 0}, {880, 520});
    box->AddComponent<Image>(Sprite::Solid(Color::white()), Color(0.96f, 0.94f, 0.88f, 1));
    GameObject* question = Node("Question", box, {0.5f, 1}, {0, -40}, {800, 260});
    Text* q =
        Label(question, "Open the advertiser's page in your browser?\n" + HostOf(setup_.clickThrough), 44);
    q->color = Color(0.1f, 0.1f, 0.1f, 1);
    PillButton("OpenButton", box, {0, 0}, {60, 50}, {340, 110}, "Open", Color(0.16f, 0.55f, 0.35f, 1),
               [this] { ConfirmClick(true); });
    PillButton("BackButton", box, {1, 0}, {-60, 50}, {340, 110}, "Back", Color(0.45f, 0.45f, 0.45f, 1),
               [this] { ConfirmClick(false); });
    confirm_->SetActive(false);
}

// A plain advert with closableAfter 5 cannot be closed at 4.9 and can at 5.0; with no
// closableAfter it can be closed only after completion.
bool AdPlayer::closable() const {
    if (completed_) return true;
    if (setup_.rewarded) return true; // leaving early is allowed; it simply pays nothing
    return setup_.closableAfter && position_ >= *setup_.closableAfter;
}

std::string AdPlayer::countdownText() const {
    // Rounds up, so 2.2 s left reads 3. The 1e-6 absorbs floating-point noise: 3.0000001 still
    // reads 3, not 4.
    const int left = static_cast<int>(std::ceil(std::max(0.0, length_ - position_) - 1e-6));
    if (completed_) return setup_.rewarded ? "Reward earned" : "Advert ended";
    if (setup_.rewarded) return "Reward in " + std::to_string(left) + " s";
    if (setup_.closableAfter && position_ < *setup_.closableAfter) {
        const int wait = static_cast<int>(std::ceil(*setup_.closableAfter - position_ - 1e-6));
        return "Close in " + std::to_string(wait) + " s";
    }
    return "Advert " + std::to_string(left) + " s";
}

// Copies row by row because the surface's pitch may be larger than the picture's width * 4 bytes.
// The decoder must keep the size that Begin gave the surface.
void AdPlayer::ShowFrame() {
    SDL_Surface* surface = frame_->surface();
    const auto& pixels = decoder_.rgba();
    const int rowBytes = decoder_.width() * 4;
    SDL_LockSurface(surface);
    for (int y = 0; y < decoder_.height(); ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    pixels.data() + static_cast<std::ptrdiff_t>(y) * rowBytes,
                    static_cast<std::size_t>(rowBytes));
    SDL_UnlockSurface(surface);
    frame_->PixelsChanged();
}

void AdPlayer::Update() {
    if (finished_) return;
    // Escape answers an open question with "Back" first; it closes the advert only when no
    // question is shown and closable() agrees.
    if (Input::GetCapturedKeyDown(Key::Escape)) {
        if (confirmShown_)
            ConfirmClick(false);
        else if (closable())
            PressClose();
        if (finished_) return;
    }
    // An open question freezes position_, so time spent reading it counts neither towards the
    // reward nor towards the close button.
    if (!confirmShown_ && !completed_) {
        // The first step shows the first picture at 0; later ones advance by the step's real time.
        if (started_) position_ = std::min(length_, position_ + Time::unscaledDeltaTime());
        std::string error;
        if (decoder_.AdvanceTo(position_, error))
            ShowFrame();
        else if (!error.empty())
            return Finish(true, error);
        if (!started_) {
            started_ = true;
            if (callbacks_.started) callbacks_.started();
            // The callback may have closed the advert, and then nothing further may be reported.
            if (finished_) return;
        }
        // For a length of 20 the marks are 5, 10 and 15. A long step from 4 to 11 sends 1 and 2 in
        // the same frame, in order. The fourth quarter is reported by completed instead.
        while (quartilesSent_ < 3 && position_ >= length_ * (quartilesSent_ + 1) / 4.0) {
            ++quartilesSent_;
            if (callbacks_.progress) callbacks_.progress(quartilesSent_);
        }
        // The stream may run out slightly before the stated length: at length 20 an ended decoder
        // completes the advert from 19.75 on, but at 19 the clock still has to run. Setting
        // position_ to length_ brings the time left to 0.
        if (position_ >= length_ || (decoder_.ended() && position_ >= length_ - 0.25)) {
            completed_ = true;
            position_ = length_;
            StopSound();
            if (callbacks_.completed) callbacks_.completed();
        }
    }
    if (countdown_) countdown_->text = countdownText();
    if (closeButton_) closeButton_->SetActive(closable());
}

void AdPlayer::PressClose() {
    if (finished_ || !closable()) return;
    Finish(false, "");
}

// Serves both the picture and the "Learn more" button. It only asks; the answer arrives in
// ConfirmClick.
void AdPlayer::PressPicture() {
    if (finished_ || setup_.clickThrough.empty() || confirmShown_) return;
    confirmShown_ = true;
    confirm_->SetActive(true);
    Audio::Settle();
    if (channel_ >= 0 && !Audio::deviceReleased()) Mix_Pause(channel_);
}

// Either answer lets the advert go on from where it stopped. Agreeing only calls clickConfirmed,
// last, when the question is already gone; nothing here opens the page.
void AdPlayer::ConfirmClick(bool open) {
    if (!confirmShown_) return;
    confirmShown_ = false;
    confirm_->SetActive(false);
    Audio::Settle();
    if (channel_ >= 0 && !completed_ && !Audio::deviceReleased()) Mix_Resume(channel_);
    if (open && callbacks_.clickConfirmed) callbacks_.clickConfirmed();
}

// finished_ is set first, so a second call does nothing. g_current is cleared before the
// callbacks, so one of them may open the next advert. callbacks_ and completed_ are read after
// Destroy, so the object has to outlive this call.
void AdPlayer::Finish(bool failed, const std::string& why) {
    if (finished_) return;
    finished_ = true;
    StopSound();
    Input::ReleaseKeysNextFrame();
    if (g_current == this) g_current = nullptr;
    GameObject::Destroy(gameObject());
    if (failed) {
        Log::Warning("The advert stopped: " + why);
        if (callbacks_.failed) callbacks_.failed(why);
    } else if (callbacks_.closed) {
        callbacks_.closed(completed_);
    }
}

void AdPlayer::OnDestroy() {
    StopSound();
    if (g_current == this) {
        g_current = nullptr;
        Input::ReleaseKeysNextFrame();
    }
}

// Each early return leaves the advert running silently, since Update does not depend on the sound.
void AdPlayer::StartSound() {
    if (!Audio::deviceOpen() || Audio::masterVolume <= 0) return;
    Audio::Wake(); // a device closed at rest opens again, in its own format
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuickLoad_RAW converts nothing, so the samples must be decoded at the mixer's own rate
    // and channel count, and sound_ can only serve a 16-bit mixer.
    if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS) return;
    std::string error;
    if (!VideoDecoder::DecodeAudio(setup_.mediaPath, rate, channels, sound_, error)) {
        Log::Warning("The advert plays without sound: " + error);
        return;
    }
    if (sound_.empty()) return;
    // The chunk points into sound_ without copying it, so sound_ must not be resized or cleared
    // until the chunk is freed. The length is in bytes: 48000 samples make 96000.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound_.data()),
                                         static_cast<Uint32>(sound_.size() * sizeof(int16_t)));
    if (!chunk) return;
    chunk_ = chunk;
    // The game's music rests while the advert speaks.
    musicWasPaused_ = Mix_PausedMusic() != 0;
    // The earlier state has to be read before this call, because afterwards Mix_PausedMusic
    // reports paused in either case.
    Mix_PauseMusic();
    Audio::Wake();
    // Channel -1 takes the first free one and 0 loops means one play. The result is -1 when none
    // is free, which later calls check for.
    channel_ = Mix_PlayChannel(-1, chunk, 0);
    if (channel_ >= 0)
        Mix_Volume(channel_, static_cast<int>(MIX_MAX_VOLUME * std::clamp(Audio::masterVolume, 0.0f, 1.0f)));
}

void AdPlayer::StopSound() {
    // A device closed at rest has no channels left to halt (the advert's sound had ended).
    Audio::Settle();
    if (channel_ >= 0 && !Audio::deviceReleased()) Mix_HaltChannel(channel_);
    channel_ = -1;
    // A chunk also marks that StartSound paused the music, so a silent advert never resumes it.
    // Resetting both members makes repeated calls harmless.
    if (chunk_) {
        Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
        chunk_ = nullptr;
        if (!musicWasPaused_) Mix_ResumeMusic();
    }
    // Comes last, after the chunk that points into this buffer has been freed.
    sound_.clear();
}

} // namespace host
