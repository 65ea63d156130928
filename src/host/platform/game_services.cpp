/*
 * Holds the one installed game-services back end and supplies the null one used when there is no
 * account. Slot owns the current back end and is filled with the null one on first use, while
 * Retiring keeps a replaced one alive until the next PollCurrent ends. The null back end queues
 * its completions and runs them from Poll, so callers see the same timing as with a real account.
 */
#include "host/platform/game_services.h"

#include <vector>

namespace host {

const char* SignInStatusName(SignInStatus status) {
    switch (status) {
    case SignInStatus::Success: return "Success";
    case SignInStatus::NoAccount: return "NoAccount";
    case SignInStatus::BadLogin: return "BadLogin";
    case SignInStatus::NoSuchFolder: return "NoSuchFolder";
    case SignInStatus::CertificateRefused: return "CertificateRefused";
    case SignInStatus::NetworkError: return "NetworkError";
    case SignInStatus::ServerError: return "ServerError";
    }
    // Reached only by a value outside the enum. Having no default case lets the compiler warn when
    // a new status is not named above.
    return "Unknown";
}

namespace {
class NullGameServices : public GameServices {
public:
    bool hasAccount() const override { return false; }
    std::string_view backendName() const override { return "none"; }
    void Initialize(const GameServicesConfiguration&) override {}
    void Authenticate(SignInCallback done) override {
        Later([done] { done(SignInStatus::NoAccount); });
    }
    void SignOut() override {}
    bool isAuthenticated() const override { return false; }
    std::string userName() const override { return ""; }
    std::string userId() const override { return ""; }
    void OpenSavedGame(const std::string& name, ConflictPolicy, OpenCallback done) override {
        Later([done, name] {
            SavedGameMetadata m;
            m.filename = name;
            done(SavedGameStatus::NotAuthenticated, m);
        });
    }
    void ReadSavedGame(const SavedGameMetadata&, ReadCallback done) override {
        Later([done] { done(SavedGameStatus::NotAuthenticated, ""); });
    }
    void CommitSavedGame(const SavedGameMetadata& game, const SavedGameMetadataUpdate&, std::string,
                         CommitCallback done) override {
        // The metadata is captured by copy, as the caller's object may be gone by the time Poll
        // runs this.
        Later([done, game] { done(SavedGameStatus::NotAuthenticated, game); });
    }
    void Poll() override {
        std::vector<std::function<void()>> due;
        // Taking the whole queue first lets a completion start another operation: its answer lands
        // in the emptied due_ and waits for the next Poll, and the loop below never walks a vector
        // that is growing.
        due.swap(due_);
        for (auto& f : due)
            f();
    }

    bool idle() const override { return due_.empty(); }

private:
    void Later(std::function<void()> f) { due_.push_back(std::move(f)); }
    std::vector<std::function<void()>> due_;
};

std::unique_ptr<GameServices>& Slot() {
    static std::unique_ptr<GameServices> current = MakeNullGameServices();
    return current;
}

// A replaced back end may be the caller (a completion that installs another): it lives on until
// the poll it runs in has returned.
std::unique_ptr<GameServices>& Retiring() {
    static std::unique_ptr<GameServices> retiring;
    return retiring;
}
} // namespace

std::unique_ptr<GameServices> MakeNullGameServices() {
    return std::make_unique<NullGameServices>();
}

GameServices& GameServices::Current() {
    return *Slot();
}

void GameServices::Install(std::unique_ptr<GameServices> services) {
    Retiring() = std::move(Slot());
    // A null argument becomes the null back end, so the slot is filled again before returning and
    // Current can dereference it unchecked.
    Slot() = services ? std::move(services) : MakeNullGameServices();
}

void GameServices::PollCurrent() {
    Slot()->Poll();
    // This must come after Poll: a completion that called Install is still running inside the old
    // object until then.
    Retiring().reset();
}

} // namespace host
