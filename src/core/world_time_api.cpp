#include "core/world_time_api.h"

#include "core/game_configuration.h"
#include "core/puzzle_match_manager.h"
#include "host/core/log.h"
#include "host/platform/http_client.h"

namespace {

std::string DisplayForm(const host::DateTime& t) {
    std::string text = t.ToIso();
    text[10] = ' ';
    return text;
}

class HttpsTimeRequest : public InternetTimeRequest {
public:
    HttpsTimeRequest(const std::string& url, float timeoutSeconds) : get_(url, {timeoutSeconds}) {}

    std::optional<InternetTimeReply> Poll() override {
        if (!get_.Poll()) return std::nullopt;
        const host::HttpResponse& r = get_.response();
        InternetTimeReply reply;
        if (r.networkError || r.httpError) {
            reply.error = r.error;
            return reply;
        }
        const std::string* date = r.Header("date");
        if (!date) {
            reply.error = "the time server's reply has no Date header";
            return reply;
        }
        reply.ok = true;
        reply.dateHeader = *date;
        return reply;
    }

private:
    host::HttpGet get_;
};

// A request that has already failed (an address the game will not use).
class FailedTimeRequest : public InternetTimeRequest {
public:
    explicit FailedTimeRequest(std::string why) : why_(std::move(why)) {}
    std::optional<InternetTimeReply> Poll() override { return InternetTimeReply{false, "", why_}; }

private:
    std::string why_;
};

} // namespace

WorldTimeAPI::Source WorldTimeAPI::HttpsSource() {
    return [](const std::string& url, float timeoutSeconds) -> std::unique_ptr<InternetTimeRequest> {
        const host::TimeSource where = host::InternetTimeSource(url);
        if (where.url.empty()) return std::make_unique<FailedTimeRequest>(where.refusal);
        return std::make_unique<HttpsTimeRequest>(where.url, timeoutSeconds);
    };
}

void WorldTimeAPI::Awake() {
    _currentDateTime = host::Clock::Now();
    anchorUtc_ = host::DateTime::UtcFromLocal(_currentDateTime);
    anchorRunningTime_ = host::Time::realtimeSinceStartup();
}

bool WorldTimeAPI::IsPlausibleServerTime(int64_t utcSeconds) {
    // No true date comes before the game itself, nor fifty years after the build ("Dec 25 2026"):
    // the far end moves on with every release, and the near one never makes a dated test go stale.
    constexpr int64_t kFirstDay = 1767225600; // 2026-01-01T00:00:00Z
    static const int64_t built = [] {
        static const char* const kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
        const std::string date = __DATE__;
        host::DateTime d;
        d.month = static_cast<int>(std::string(kMonths).find(date.substr(0, 3)) / 3 + 1);
        d.day = std::stoi(date.substr(4, 2));
        d.year = std::stoi(date.substr(7, 4));
        return d.ToEpochSeconds();
    }();
    constexpr int64_t kYear = int64_t{366} * 86400;
    return utcSeconds >= kFirstDay && utcSeconds <= built + 50 * kYear;
}

void WorldTimeAPI::Start() {
    // The configuration names the server; without one the built-in default stays.
    if (const auto* manager = GetComponent<PuzzleMatchManager>(); manager && manager->gameConfig)
        timeServerUrl = manager->gameConfig->timeServerUrl;
    GetInternetTime();
}

void WorldTimeAPI::Update() {
    if (!request_) return;
    std::optional<InternetTimeReply> reply = request_->Poll();
    if (!reply) return;
    request_.reset();
    OnReply(*reply);
}

void WorldTimeAPI::UpdateTime() {
    GetInternetTime();
}

void WorldTimeAPI::GetInternetTime() {
    request_.reset();
    if (!source) {
        host::Log::Info("Internet time: no time source in this run, so the time stays unknown");
        return;
    }
    request_ = source(timeServerUrl, timeoutSeconds);
}

void WorldTimeAPI::OnReply(const InternetTimeReply& reply) {
    if (!reply.ok) {
        host::Log::Error("Error: " + reply.error);
        return;
    }
    const std::optional<int64_t> utc = host::ParseHttpDate(reply.dateHeader);
    if (!utc) {
        host::Log::Error("Error: the time server's date '" + reply.dateHeader + "' could not be read");
        return;
    }
    if (!IsPlausibleServerTime(*utc)) {
        host::Log::Error("Error: the time server's date '" + reply.dateHeader + "' is not plausible; the time stays unknown");
        return;
    }
    SetFetchedUtcTime(*utc);
}

void WorldTimeAPI::SetFetchedUtcTime(int64_t utcSeconds) {
    SetFetchedTime(host::DateTime::LocalFromUtc(utcSeconds));
    anchorUtc_ = utcSeconds; // exact, even in the hour a summer time change repeats
}

void WorldTimeAPI::SetFetchedTime(const host::DateTime& localTime) {
    _currentDateTime = localTime;
    anchorUtc_ = host::DateTime::UtcFromLocal(localTime);
    // Advance from the moment the answer arrived, not from start-up: counting the start-up seconds
    // again would put the time ahead by however long the fetch took.
    anchorRunningTime_ = host::Time::realtimeSinceStartup();
    internetTime = DisplayForm(localTime);
    isTimeLoaded = true;
    ++testNumber;
}

void WorldTimeAPI::ForgetFetchedTime() {
    isTimeLoaded = false;
}

host::DateTime WorldTimeAPI::GetCurrentDateTime(bool& isLoaded) const {
    isLoaded = isTimeLoaded;
    // The small margin keeps a sum of 1/60 s steps from falling just short of a whole second.
    return _currentDateTime.AddSeconds(host::Time::realtimeSinceStartup() - anchorRunningTime_ + 1e-6);
}

host::DateTime WorldTimeAPI::GetCurrentUtcDateTime(bool& isLoaded) const {
    isLoaded = isTimeLoaded;
    return host::DateTime::FromEpochSeconds(anchorUtc_).AddSeconds(host::Time::realtimeSinceStartup() -
                                                                   anchorRunningTime_ + 1e-6);
}
