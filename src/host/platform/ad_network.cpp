/*
 * Holds the installed ad back end and delivers its queued events. Back ends record events with
 * Post; PollInstalled leads to Poll, which runs Advance and then the queue. NullAdNetwork stands
 * in until Install supplies another, and answers initialisation and show requests through that
 * same queue.
 */
#include "host/platform/ad_network.h"

#include "host/core/log.h"

namespace host::ads {

std::string_view AdKindName(AdKind kind) {
    switch (kind) {
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Rewarded:
        return "rewarded";
    case AdKind::RewardedInterstitial:
        return "rewarded interstitial";
    case AdKind::Banner:
        return "banner";
    }
    return "unknown";
}

std::string_view ErrorCodeName(ErrorCode code) {
    switch (code) {
    case ErrorCode::Unspecified:
        return "Unspecified";
    case ErrorCode::NoFill:
        return "NoFill";
    case ErrorCode::NetworkError:
        return "NetworkError";
    case ErrorCode::NetworkTimeout:
        return "NetworkTimeout";
    case ErrorCode::HttpStatus:
        return "HttpStatus";
    case ErrorCode::XmlParsing:
        return "XmlParsing";
    case ErrorCode::WrapperLimit:
        return "WrapperLimit";
    case ErrorCode::NoSupportedMedia:
        return "NoSupportedMedia";
    case ErrorCode::FileNotFound:
        return "FileNotFound";
    case ErrorCode::MediaDecode:
        return "MediaDecode";
    case ErrorCode::NotReady:
        return "NotReady";
    }
    return "Unspecified";
}

AdEvents& AdNetwork::events(AdKind kind) {
    switch (kind) {
    case AdKind::Interstitial:
        return interstitial;
    case AdKind::Rewarded:
        return rewarded;
    case AdKind::RewardedInterstitial:
        return rewardedInterstitial;
    case AdKind::Banner:
        break;
    }
    // Shared by Banner and by a value outside the enum, so there is a list to return in either
    // case.
    return banner;
}

void AdNetwork::Poll() {
    // Goes first, so events that it posts are delivered in this same call.
    Advance();
    // Only what was queued before this call: an event's handler that queues more waits a frame.
    std::deque<std::function<void()>> now;
    now.swap(queue_);
    for (auto& event : now) {
        // Caught per event, so the events behind a failing one still run. Handlers of the same
        // signal that come after the throwing one are skipped.
        try {
            event();
        } catch (const std::exception& e) {
            Log::Error(std::string("An ad event handler failed: ") + e.what());
        }
    }
}

namespace {
// Created on first use and starting with a NullAdNetwork, so Get has an object to return even
// before any Install.
std::unique_ptr<AdNetwork>& Installed() {
    static std::unique_ptr<AdNetwork> network = std::make_unique<NullAdNetwork>();
    return network;
}
} // namespace

AdNetwork& AdNetwork::Get() {
    return *Installed();
}

// Null brings back the no-ads back end, so the pointer stays non-null. The previous back end is
// destroyed along with its listeners and undelivered events, and references obtained from Get end
// with it.
void AdNetwork::Install(std::unique_ptr<AdNetwork> network) {
    Installed() = network ? std::move(network) : std::make_unique<NullAdNetwork>();
}

void AdNetwork::PollInstalled() {
    Installed()->Poll();
}

void NullAdNetwork::InitializeSdk() {
    if (initialized_) return;
    // Set at once, while the event waits for the next Poll; a repeated call therefore posts
    // nothing more.
    initialized_ = true;
    Post([this] { initialised.Invoke(SdkConfiguration{"no ads", false}); });
}

void NullAdNetwork::Show(AdKind kind, const std::string& adUnitId) {
    // The unit id is captured by value because the event runs after Show has returned, when the
    // caller's string may be gone.
    Post([this, kind, adUnitId] {
        AdInfo info;
        info.adUnitIdentifier = adUnitId;
        events(kind).displayFailed.Invoke(adUnitId, ErrorInfo{ErrorCode::NotReady, "no ad is loaded"}, info);
    });
}

std::string NullAdNetwork::Describe() const {
    return reason_.empty() ? "This build shows no adverts."
                           : "This build shows no adverts (" + reason_ + ").";
}

} // namespace host::ads
