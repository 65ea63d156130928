#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/core/object.h"
#include "host/core/time.h"

// What a time source reports once it is done: the response's "Date" header as the server sent it,
// or what went wrong.
struct InternetTimeReply {
    bool ok = false;
    std::string dateHeader; // "Tue, 03 Mar 2026 10:15:00 GMT"
    std::string error;      // when !ok
};

// One fetch of the date in flight. Polled once per frame on the main thread; never blocks.
class InternetTimeRequest {
public:
    virtual ~InternetTimeRequest() = default;
    // The reply once there is one (then the request is finished), nullopt while it is under way.
    virtual std::optional<InternetTimeReply> Poll() = 0;
};

// Internet time: fetches the current date once, from the "Date" header of a web server's reply, and
// from then on advances it with the application's running time, so changing the device's clock
// changes nothing. Lives on the game manager's object; reached through
// PuzzleMatchManager::instance->worldTimeAPI.
class WorldTimeAPI : public host::Component {
public:
    // Starts a fetch from `url`, giving up after `timeoutSeconds`; null when nothing can be fetched.
    using Source =
        std::function<std::unique_ptr<InternetTimeRequest>(const std::string& url, float timeoutSeconds)>;
    // Where every WorldTimeAPI fetches from. Empty (the default) fetches nothing and the time stays
    // unknown: tests and headless runs never go online. The app sets HttpsSource() for windowed runs.
    static inline Source source;
    // An HTTPS GET through the host's HTTP client; refuses an address that is not https://.
    static Source HttpsSource();

    // The time server: any reliable HTTPS server whose replies carry a standard "Date" header. Taken
    // from the configuration's "timeServerUrl" when the component starts.
    std::string timeServerUrl = "https://www.google.com/";
    float timeoutSeconds = 10;

    bool isTimeLoaded = false; // false until a fetch succeeds
    int testNumber = 0;        // successful fetches
    std::string internetTime;  // the fetched time as shown ("2026-03-03 11:15:00")
    // The device's local time at creation, replaced by each fetched time; the running time
    // `anchorRunningTime_` goes with it.
    host::DateTime _currentDateTime;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The internet time now: the last fetched time plus the running seconds since it arrived.
    // `isLoaded` tells whether a fetch succeeded; before that the value follows the device's clock.
    host::DateTime GetCurrentDateTime(bool& isLoaded) const;
    // The same moment in UTC, which no change of the device's time zone moves: what the daily
    // reward's clock counts in.
    host::DateTime GetCurrentUtcDateTime(bool& isLoaded) const;
    // The server dates taken as true: from the start of 2026, before the game existed, to fifty
    // years after this build. A date outside (a server's clock far off, a year past 9999) leaves
    // the time unknown.
    static bool IsPlausibleServerTime(int64_t utcSeconds);
    // Starts a new fetch (replacing one under way). Nothing in the game calls it: the time is fetched
    // once per run.
    void UpdateTime();
    bool fetchInFlight() const { return request_ != nullptr; }

    // What a successful fetch does, with the date already in local time (script command, tests).
    void SetFetchedTime(const host::DateTime& localTime);
    // The same with the server's own form of the date: a UTC instant (seconds since the epoch).
    void SetFetchedUtcTime(int64_t utcSeconds);
    // Forgets the fetched time, as if no fetch had succeeded (script command).
    void ForgetFetchedTime();

private:
    void GetInternetTime();
    void OnReply(const InternetTimeReply& reply);

    std::unique_ptr<InternetTimeRequest> request_;
    double anchorRunningTime_ = 0;
    int64_t anchorUtc_ = 0; // `_currentDateTime` as a UTC instant
};
