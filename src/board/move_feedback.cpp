/*
 * Keeps the state behind a move's sound and effect timing. A tap sets the pitch and crowd size,
 * blasts leave a delay per cell, and the code that destroys a piece takes that delay back out.
 */
#include "board/move_feedback.h"

#include "board/callout.h"

namespace Vorlane::Game::Common {

void MoveFeedback::BeginTap(int groupSize, double now) {
    // With taps at 10.0, 11.0 and 12.5 the chain goes 0, 1, 0, because the last gap of 1.5 s
    // exceeds 1.2 s.
    tapChain_ = now - lastGoodTapAt_ <= kTapChainSeconds ? tapChain_ + 1 : 0;
    lastGoodTapAt_ = now;
    tapPitch_ = TapPitchSemitones(groupSize, tapChain_);
    piecesAtOnce_ = groupSize;
}

void MoveFeedback::DelayFx(int cell, float seconds) {
    if (cell >= 0 && static_cast<size_t>(cell) < fxDelay_.size())
        fxDelay_[static_cast<size_t>(cell)] = std::max(fxDelay_[static_cast<size_t>(cell)], seconds);
}

float MoveFeedback::FxDelay(int cell) const {
    return cell >= 0 && static_cast<size_t>(cell) < fxDelay_.size() ? fxDelay_[static_cast<size_t>(cell)]
                                                                    : 0.0f;
}

float MoveFeedback::TakeFxDelay(int cell) {
    const float delay = FxDelay(cell);
    if (cell >= 0 && static_cast<size_t>(cell) < fxDelay_.size()) fxDelay_[static_cast<size_t>(cell)] = 0;
    return delay;
}

void MoveFeedback::ShowCallout(host::GameObject* canvas, const std::string& word) {
    if (word.empty() || !canvas) return;
    // Made on first use, then reused for later words.
    if (!callout_) callout_ = UI::Callout::Create(canvas);
    callout_->Show(word);
}

} // namespace Vorlane::Game::Common
