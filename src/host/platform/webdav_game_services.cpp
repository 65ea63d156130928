#include "host/platform/webdav_game_services.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <random>

#include "host/core/time.h"

namespace host {

namespace {
bool Mentions(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

SignInStatus SignInFailure(const HttpResponse& r) {
    if (r.networkError)
        return Mentions(r.error, "certificate") || Mentions(r.error, "SSL") ? SignInStatus::CertificateRefused
                                                                             : SignInStatus::NetworkError;
    if (r.status == 401 || r.status == 403) return SignInStatus::BadLogin;
    if (r.status == 404) return SignInStatus::NoSuchFolder;
    return SignInStatus::ServerError;
}

SavedGameStatus SavedGameFailure(const HttpResponse& r) {
    if (r.networkError) return Mentions(r.error, "timed out") ? SavedGameStatus::TimeoutError : SavedGameStatus::NetworkError;
    if (r.status == 401 || r.status == 403) return SavedGameStatus::AuthenticationError;
    if (r.status == 413 || r.status == 415) return SavedGameStatus::BadInput;
    return SavedGameStatus::ServerError;
}

std::string NewPlayerId() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    return id;
}

// "2026-03-03T10-15-00": the local date-time in a form that is a plain file name.
std::string FileStamp() {
    std::string s = Clock::Now().ToIso();
    for (char& c : s)
        if (c == ':') c = '-';
    return s;
}

constexpr int kMaxRounds = 3;

// Apache's mod_dav gives a weak entity tag (W/"...") in the second after a write, and a weak tag
// never meets If-Match. The same tag turns strong once that second is over, so a read whose tag a
// later write will name waits for it, a few short pauses at most (polled: the frame never waits).
constexpr double kSettlePause = 0.35;
constexpr int kSettlePauses = 6;

bool IsWeak(const std::string& tag) {
    return tag.starts_with("W/");
}

// The weak comparison of two entity tags: the same opaque tag, weak or strong.
bool SameVersion(const std::string& a, const std::string& b) {
    auto opaque = [](const std::string& t) { return IsWeak(t) ? t.substr(2) : t; };
    return opaque(a) == opaque(b);
}

class WebDavGameServices : public GameServices {
public:
    explicit WebDavGameServices(DavAccount account) : dav_(std::move(account)) {}

    bool hasAccount() const override { return true; }
    std::string_view backendName() const override { return "WebDAV"; }
    void Initialize(const GameServicesConfiguration& c) override { configuration_ = c; }

    void Authenticate(SignInCallback done) override {
        Queue([this, done] { ReadAccount(done, false); });
    }

    void SignOut() override {
        authenticated_ = false;
        userName_.clear();
        userId_.clear();
    }
    bool isAuthenticated() const override { return authenticated_; }
    std::string userName() const override { return userName_; }
    std::string userId() const override { return userId_; }

    void OpenSavedGame(const std::string& name, ConflictPolicy, OpenCallback done) override {
        Queue([this, name, done] {
            if (!authenticated_ || !configuration_.savedGamesEnabled) return Finish([=] {
                SavedGameMetadata m;
                m.filename = name;
                done(SavedGameStatus::NotAuthenticated, m);
            });
            ReadSettledMetadata(name, [this, done](SavedGameStatus s, const SavedGameMetadata& m) {
                Finish([=] { done(s, m); });
            });
        });
    }

    void ReadSavedGame(const SavedGameMetadata& game, ReadCallback done) override {
        Queue([this, game, done] {
            if (!authenticated_ || !game.isOpen) return Finish([=] { done(SavedGameStatus::NotAuthenticated, ""); });
            if (!game.exists) return Finish([=] { done(SavedGameStatus::Success, ""); });
            ReadData(game, 1, done);
        });
    }

    void CommitSavedGame(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update, std::string bytes,
                         CommitCallback done) override {
        auto data = std::make_shared<std::string>(std::move(bytes));
        Queue([this, game, update, data, done] {
            if (!authenticated_ || !game.isOpen) return Finish([=] { done(SavedGameStatus::NotAuthenticated, game); });
            Write(game, update, data, "", 1, done);
        });
    }

    void Poll() override {
        if (pause_ && std::chrono::steady_clock::now() >= pause_->until) {
            auto then = std::move(pause_->then);
            pause_.reset();
            then();
        }
        if (pending_ && pending_->request->Poll()) {
            Pending p = std::move(*pending_);
            pending_.reset();
            p.then(p.request->response());
        }
        if (!busy_ && !pending_ && !pause_ && !queue_.empty()) {
            busy_ = true;
            auto start = std::move(queue_.front());
            queue_.pop_front();
            start();
        }
    }

    bool idle() const override { return !busy_ && !pending_ && !pause_ && queue_.empty(); }

private:
    using Then = std::function<void(const HttpResponse&)>;
    struct Pending {
        std::unique_ptr<HttpRequest> request;
        Then then;
    };
    struct Pause {
        std::chrono::steady_clock::time_point until;
        std::function<void()> then;
    };

    void Queue(std::function<void()> start) { queue_.push_back(std::move(start)); }
    void Send(std::unique_ptr<HttpRequest> request, Then then) { pending_ = Pending{std::move(request), std::move(then)}; }
    // Goes on with `then` from a Poll at least `seconds` from now.
    void After(double seconds, std::function<void()> then) {
        const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
        pause_ = Pause{std::chrono::steady_clock::now() + wait, std::move(then)};
    }
    // Ends the running operation and calls its completion (always from inside Poll).
    void Finish(const std::function<void()>& completion) {
        busy_ = false;
        completion();
    }

    // Sign-in: the player's id, written on the first visit, and the name the server knows the
    // player by: its principal's display name where it offers one, else the account name.
    void ReadAccount(const SignInCallback& done, bool idWritten) {
        Send(dav_.Propfind("", {kDavCurrentUserPrincipal, kPlayerId}), [this, done,
                                                                        idWritten](const HttpResponse& r) {
            if (r.status != 207) return Finish([=, s = SignInFailure(r)] { done(s); });
            std::string error;
            auto list = ParseMultistatus(r.body, error);
            if (!list || list->empty()) return Finish([=] { done(SignInStatus::ServerError); });
            const DavResource& folder = list->front();
            const std::string* id = folder.Find(kPlayerId);
            if ((!id || id->empty()) && !idWritten) {
                Send(dav_.Proppatch("", {{kPlayerId, NewPlayerId()}}), [this, done](const HttpResponse& w) {
                    if (w.status != 207 && w.status != 200 && w.status != 204)
                        return Finish([=, s = SignInFailure(w)] { done(s); });
                    // Read it back: another device may have written its id at the same moment.
                    ReadAccount(done, true);
                });
                return;
            }
            if (!id || id->empty()) return Finish([=] { done(SignInStatus::ServerError); });
            const std::string playerId = *id;
            const std::string* principal = folder.Find(kDavCurrentUserPrincipal);
            auto ask = principal ? dav_.PropfindHref(*principal, {kDavDisplayName}) : nullptr;
            if (!ask) return SignedIn(playerId, "", done);
            Send(std::move(ask), [this, playerId, done](const HttpResponse& p) {
                // A principal that cannot be read leaves the account name: the sign-in stands.
                std::string error;
                auto found = p.status == 207 ? ParseMultistatus(p.body, error) : std::nullopt;
                const std::string* shown =
                    found && !found->empty() ? found->front().Find(kDavDisplayName) : nullptr;
                SignedIn(playerId, shown ? *shown : "", done);
            });
        });
    }

    void SignedIn(const std::string& playerId, const std::string& shownName, const SignInCallback& done) {
        authenticated_ = true;
        userId_ = playerId;
        userName_ = shownName.empty() ? dav_.account().user : shownName;
        Finish([=] { done(SignInStatus::Success); });
    }

    void ReadMetadata(const std::string& name,
                      const std::function<void(SavedGameStatus, const SavedGameMetadata&)>& then) {
        Send(dav_.Propfind(name, {kDavEtag, kDavLastModified, kSavedGameDescription}),
             [name, then](const HttpResponse& r) {
                 SavedGameMetadata m;
                 m.filename = name;
                 if (r.status == 404) {
                     m.isOpen = true;
                     return then(SavedGameStatus::Success, m);
                 }
                 if (r.status != 207) return then(SavedGameFailure(r), m);
                 std::string error;
                 auto list = ParseMultistatus(r.body, error);
                 if (!list || list->empty()) return then(SavedGameStatus::ServerError, m);
                 const DavResource& file = list->front();
                 m.isOpen = m.exists = true;
                 if (auto* v = file.Find(kDavEtag)) m.version = *v;
                 if (auto* v = file.Find(kDavLastModified)) m.lastModified = *v;
                 if (auto* v = file.Find(kSavedGameDescription)) m.description = *v;
                 then(SavedGameStatus::Success, m);
             });
    }

    // The metadata once its entity tag is strong (or, from a server that never gives one, as it is
    // after the last pause).
    void ReadSettledMetadata(const std::string& name,
                             const std::function<void(SavedGameStatus, const SavedGameMetadata&)>& then,
                             int pauses = 0) {
        ReadMetadata(name, [this, name, then, pauses](SavedGameStatus s, const SavedGameMetadata& m) {
            if (s == SavedGameStatus::Success && m.exists && IsWeak(m.version) && pauses < kSettlePauses)
                return After(kSettlePause,
                             [this, name, then, pauses] { ReadSettledMetadata(name, then, pauses + 1); });
            then(s, m);
        });
    }

    // GET, then make sure the bytes are the version opened: the answer's own tag, or the file's tag
    // read again afterwards. A write by another device in between means reading again.
    void ReadData(const SavedGameMetadata& game, int round, const ReadCallback& done) {
        Send(dav_.Get(game.filename), [this, game, round, done](const HttpResponse& r) {
            if (r.status == 404) return Finish([=] { done(SavedGameStatus::Success, ""); });
            if (r.status != 200) return Finish([=, s = SavedGameFailure(r)] { done(s, ""); });
            auto bytes = std::make_shared<std::string>(r.body);
            auto check = [this, game, round, done, bytes](const std::string& version) {
                if (SameVersion(version, game.version) || round >= kMaxRounds)
                    return Finish([=] { done(SavedGameStatus::Success, *bytes); });
                ReadMetadata(game.filename, [this, round, done](SavedGameStatus s, const SavedGameMetadata& now) {
                    if (s != SavedGameStatus::Success) return Finish([=] { done(s, ""); });
                    if (!now.exists) return Finish([=] { done(SavedGameStatus::Success, ""); });
                    ReadData(now, round + 1, done);
                });
            };
            if (const std::string* tag = r.Header("ETag"); tag && !tag->empty()) return check(*tag);
            ReadMetadata(game.filename, [this, done, check](SavedGameStatus s, const SavedGameMetadata& now) {
                if (s != SavedGameStatus::Success) return Finish([=] { done(s, ""); });
                check(now.version);
            });
        });
    }

    static DavPrecondition Over(const SavedGameMetadata& game) {
        DavPrecondition when;
        if (!game.exists)
            when.ifNoneMatchAny = true;
        else if (IsWeak(game.version) || game.version.empty())
            when.ifUnmodifiedSince = game.lastModified;
        else
            when.ifMatch = game.version;
        return when;
    }

    void Write(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
               const std::shared_ptr<std::string>& data, const std::string& conflictCopy, int round,
               const CommitCallback& done) {
        if (game.exists && IsWeak(game.version))
            return WriteOverWeak(game, update, data, conflictCopy, round, done);
        Send(dav_.Put(game.filename, *data, Over(game)),
             [this, game, update, data, conflictCopy, round, done](const HttpResponse& r) {
                 if (r.status == 412 && round < kMaxRounds) return KeepTheirs(game, update, data, round, done);
                 if (r.status != 200 && r.status != 201 && r.status != 204)
                     return Finish([=, s = SavedGameFailure(r)] { done(s, game); });
                 Describe(game.filename, update, conflictCopy, done);
             });
    }

    // A weak tag to write over (an Apache tag read in the second after a write): the version there
    // now, once its tag is strong, is compared with it; the same version is written over by its
    // strong tag, another one is a conflict. If-Unmodified-Since alone would miss a second writer in
    // the same second.
    void WriteOverWeak(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                       const std::shared_ptr<std::string>& data, const std::string& conflictCopy, int round,
                       const CommitCallback& done) {
        ReadSettledMetadata(game.filename, [this, game, update, data, conflictCopy, round,
                                            done](SavedGameStatus s, const SavedGameMetadata& now) {
            if (s != SavedGameStatus::Success) return Finish([=] { done(s, game); });
            if (now.exists && !SameVersion(now.version, game.version)) {
                if (round < kMaxRounds) return KeepTheirs(game, update, data, round, done);
                return Finish([=] { done(SavedGameStatus::ServerError, game); });
            }
            // The same version, or gone since: with its tag still weak, the time of this very version.
            Send(dav_.Put(now.filename, *data, Over(now)),
                 [this, now, update, data, conflictCopy, round, done](const HttpResponse& r) {
                     if (r.status == 412 && round < kMaxRounds)
                         return KeepTheirs(now, update, data, round, done);
                     if (r.status != 200 && r.status != 201 && r.status != 204)
                         return Finish([=, s = SavedGameFailure(r)] { done(s, now); });
                     Describe(now.filename, update, conflictCopy, done);
                 });
        });
    }

    // Another device wrote since the open: copy its version aside, then write over the version now there.
    void KeepTheirs(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                    const std::shared_ptr<std::string>& data, int round, const CommitCallback& done) {
        ReadSettledMetadata(game.filename, [this, game, update, data, round,
                                            done](SavedGameStatus s, const SavedGameMetadata& now) {
            if (s != SavedGameStatus::Success) return Finish([=] { done(s, game); });
            if (!now.exists) return Write(now, update, data, "", round + 1, done);
            Send(dav_.Get(now.filename), [this, now, update, data, round, done](const HttpResponse& r) {
                if (r.status != 200) return Finish([=, s = SavedGameFailure(r)] { done(s, now); });
                const std::string copy = now.filename + ".conflict-" + FileStamp() + "-" + std::to_string(round);
                DavPrecondition fresh;
                fresh.ifNoneMatchAny = true;
                Send(dav_.Put(copy, r.body, fresh), [this, now, update, data, round, done, copy](const HttpResponse& w) {
                    if (w.status != 201 && w.status != 204 && w.status != 200)
                        return Finish([=, s = SavedGameFailure(w)] { done(s, now); });
                    Write(now, update, data, copy, round + 1, done);
                });
            });
        });
    }

    // The description goes on as a property; then the new version's metadata is read.
    void Describe(const std::string& name, const SavedGameMetadataUpdate& update,
                  const std::string& conflictCopy, const CommitCallback& done) {
        Send(dav_.Proppatch(name, {{kSavedGameDescription, update.description}}),
             [this, name, conflictCopy, done](const HttpResponse&) {
                 // A description that did not stick loses no data: the commit stands either way.
                 ReadSettledMetadata(name,
                                     [this, name, conflictCopy, done](SavedGameStatus, SavedGameMetadata m) {
                                         // The data is on the server even when this read failed; only the tag
                                         // is unknown.
                                         m.filename = name;
                                         m.isOpen = m.exists = true;
                                         m.conflictCopy = conflictCopy;
                                         Finish([=] { done(SavedGameStatus::Success, m); });
                                     });
             });
    }

    DavClient dav_;
    GameServicesConfiguration configuration_;
    bool authenticated_ = false;
    std::string userName_, userId_;
    std::deque<std::function<void()>> queue_;
    std::optional<Pending> pending_;
    std::optional<Pause> pause_;
    bool busy_ = false;
};
} // namespace

std::unique_ptr<GameServices> MakeWebDavGameServices(DavAccount account) {
    return std::make_unique<WebDavGameServices>(std::move(account));
}

} // namespace host
