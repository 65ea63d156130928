#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace host {

// The game-services account the player's saved game lives in. One back end is installed at start-up
// from the settings (no account: the null one, and the game plays offline). Every operation returns
// at once; its completion is called later, on the main thread, from Poll(), which the frame loop
// calls once a frame. Completions never run inside the call that started the operation.

enum class SignInStatus {
    Success,
    NoAccount,         // no account is set up (the null back end)
    BadLogin,          // the server refused the account name or password
    NoSuchFolder,      // the account's folder is not on the server
    CertificateRefused, // the server's certificate is not trusted
    NetworkError,      // no answer: offline, a timeout, a refused connection
    ServerError,       // the server answered with something unusable
};
const char* SignInStatusName(SignInStatus status);

enum class SavedGameStatus {
    Success,
    NotAuthenticated, // nobody is signed in
    AuthenticationError,
    NetworkError,
    TimeoutError,
    ServerError,
    BadInput, // the saved game's name or data cannot be stored
};

// What to do when the saved game changed on the server since it was opened.
enum class ConflictPolicy {
    // Keep the version saved last (on a commit: the one being committed); the other one is kept as
    // a copy beside the saved game, so nothing is lost.
    UseMostRecentlySaved,
};

struct GameServicesConfiguration {
    bool savedGamesEnabled = false;
};

struct SavedGameMetadata {
    std::string filename;
    bool isOpen = false;
    bool exists = false;         // there is data on the server
    std::string description;     // of the last commit
    std::string lastModified;    // the server's HTTP date of the last commit
    std::string version;         // the server's entity tag of the version opened
    // After a commit that met another device's newer write: the name of the copy the other version
    // was kept in ("" when there was no conflict).
    std::string conflictCopy;
};

struct SavedGameMetadataUpdate {
    std::string description;
};

class GameServices {
public:
    using SignInCallback = std::function<void(SignInStatus)>;
    using OpenCallback = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;
    using ReadCallback = std::function<void(SavedGameStatus, const std::string& bytes)>;
    using CommitCallback = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;

    virtual ~GameServices() = default;

    // False for the null back end: no account is set up.
    virtual bool hasAccount() const = 0;
    // For the log: "none", "WebDAV".
    virtual std::string_view backendName() const = 0;

    virtual void Initialize(const GameServicesConfiguration& configuration) = 0;
    virtual void Authenticate(SignInCallback done) = 0;
    virtual void SignOut() = 0;
    virtual bool isAuthenticated() const = 0;
    virtual std::string userName() const = 0;
    virtual std::string userId() const = 0;

    // Opens the saved game `name` (created on the first commit) and reads its metadata.
    virtual void OpenSavedGame(const std::string& name, ConflictPolicy policy, OpenCallback done) = 0;
    // Reads the data of an opened saved game ("" when it has none).
    virtual void ReadSavedGame(const SavedGameMetadata& game, ReadCallback done) = 0;
    // Replaces the data of an opened saved game and sets its description.
    virtual void CommitSavedGame(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                 std::string bytes, CommitCallback done) = 0;

    // Runs completions that are due. Called by the frame loop.
    virtual void Poll() = 0;
    // No operation is waiting or under way.
    virtual bool idle() const = 0;

    // The installed back end (the null one until another is installed).
    static GameServices& Current();
    // Replaces the back end; a null pointer installs the null one. Operations of the old one in
    // flight are dropped with it, their completions never called.
    static void Install(std::unique_ptr<GameServices> services);
    static void PollCurrent();
};

// No account: nothing is ever signed in. Sign-in completes with NoAccount and every saved-game
// operation with NotAuthenticated, each on the next Poll.
std::unique_ptr<GameServices> MakeNullGameServices();

} // namespace host
