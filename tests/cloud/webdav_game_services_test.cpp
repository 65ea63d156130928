// The WebDAV game-services back end against the fixture's real server: sign-in, the stable player id,
// open/read/commit of a saved game, and a second device writing between open and commit.
#include "cloud/webdav_test_server.h"
#include "host/platform/webdav_game_services.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <optional>

namespace {
using namespace host;

// One device of a player: it has a services object of its own, so two Devices on the same account
// have nothing in common but what the server stores. Each method starts an operation, polls until
// its callback has run and hands the callback's arguments back as a plain return value, which lets
// the tests read as a sequence of steps.
struct Device {
    std::unique_ptr<GameServices> s;
    explicit Device(const DavAccount& a) : s(MakeWebDavGameServices(a)) { s->Initialize({true}); }

    SignInStatus SignIn() {
        std::optional<SignInStatus> result;
        s->Authenticate([&](SignInStatus st) { result = st; });
        EXPECT_TRUE(PollServicesUntil(*s, [&] { return result.has_value(); }));
        // If the callback has not come when polling gives up, the check above has already recorded
        // the failure. The fallback value lets the test go on instead of reading an empty
        // optional.
        return result.value_or(SignInStatus::ServerError);
    }
    std::pair<SavedGameStatus, SavedGameMetadata> Open(const std::string& name = "SaveGameFileName") {
        std::optional<std::pair<SavedGameStatus, SavedGameMetadata>> result;
        s->OpenSavedGame(name, ConflictPolicy::UseMostRecentlySaved,
                         [&](SavedGameStatus st, const SavedGameMetadata& m) { result.emplace(st, m); });
        EXPECT_TRUE(PollServicesUntil(*s, [&] { return result.has_value(); }));
        return result.value_or(std::pair{SavedGameStatus::ServerError, SavedGameMetadata{}});
    }
    std::pair<SavedGameStatus, std::string> Read(const SavedGameMetadata& m) {
        std::optional<std::pair<SavedGameStatus, std::string>> result;
        s->ReadSavedGame(m, [&](SavedGameStatus st, const std::string& b) { result.emplace(st, b); });
        EXPECT_TRUE(PollServicesUntil(*s, [&] { return result.has_value(); }));
        return result.value_or(std::pair{SavedGameStatus::ServerError, std::string()});
    }
    // The metadata passed in carries the version the caller saw when it opened the save. A test
    // therefore decides which version a commit believes it is replacing by choosing which metadata
    // it passes, and an old one plays the part of a device that has fallen behind.
    std::pair<SavedGameStatus, SavedGameMetadata> Commit(const SavedGameMetadata& m, const std::string& bytes,
                                                         const std::string& description = "d") {
        std::optional<std::pair<SavedGameStatus, SavedGameMetadata>> result;
        s->CommitSavedGame(m, {description}, bytes,
                           [&](SavedGameStatus st, const SavedGameMetadata& n) { result.emplace(st, n); });
        EXPECT_TRUE(PollServicesUntil(*s, [&] { return result.has_value(); }));
        return result.value_or(std::pair{SavedGameStatus::ServerError, SavedGameMetadata{}});
    }
};

// Reads the file with a bare DavClient and not through the game services, so the tests compare
// with what the server stores and not with what a back end remembers. A status other than 200
// becomes a text such as "<status 404>", which fails the comparison and shows the reason in the
// message.
std::string ServerFile(const DavAccount& a, const std::string& name) {
    DavClient dav(a);
    auto get = dav.Get(name);
    const auto& r = WebDavTestServer::Run(*get);
    return r.status == 200 ? r.body : "<status " + std::to_string(r.status) + ">";
}

TEST(WebDavGameServices, SignsInWithAStableIdWrittenOnce) {
    REQUIRE_WEBDAV_SERVER();
    const auto account = WebDavTestServer::Get().Account(1);
    WebDavTestServer::MakeFolder(account);
    Device first(account);
    EXPECT_FALSE(first.s->isAuthenticated());
    ASSERT_EQ(first.SignIn(), SignInStatus::Success);
    EXPECT_TRUE(first.s->isAuthenticated());
    // No principal is set up in this test's folder, so the sign-in has to fall back to the login
    // name.
    EXPECT_EQ(first.s->userName(), account.user) << "with no display name on the server, the account name";
    const std::string id = first.s->userId();
    EXPECT_EQ(id.size(), 32u);

    // This object shares no memory with the first one, so an equal id must have come from the
    // server.
    Device second(account); // another device, or the next launch
    ASSERT_EQ(second.SignIn(), SignInStatus::Success);
    EXPECT_EQ(second.s->userId(), id);

    first.s->SignOut();
    EXPECT_FALSE(first.s->isAuthenticated());
    // After signing out, an open still completes through its callback, with a status that says why
    // it failed.
    EXPECT_EQ(first.Open().first, SavedGameStatus::NotAuthenticated);
}

// A request with a body of its own (the property values below are XML, which Proppatch escapes).
long Raw(const DavAccount& a, const std::string& method, const std::string& url,
         const std::string& body = "") {
    HttpRequest::Options o;
    o.method = method;
    o.user = a.user;
    o.password = a.password;
    o.caFile = a.caFile;
    o.httpsOnly = true;
    // Without a body, neither the body nor the XML content type is set. MKCOL relies on this, as a
    // server may refuse one that carries a body it does not understand.
    if (!body.empty()) {
        o.body = body;
        o.headers = {"Content-Type: application/xml; charset=utf-8"};
    }
    HttpRequest r(url, o);
    return WebDavTestServer::Run(r).status;
}

// The player's name is their principal's display name where the server names a principal. Apache
// keeps a current-user-principal set on the folder, as a server with principals would answer;
// lighttpd answers that property itself, empty, so there the account name is all there is.
TEST(WebDavGameServices, TheNameIsThePrincipalsDisplayNameOnThisServerOnly) {
    REQUIRE_WEBDAV_SERVER();
    const auto& server = WebDavTestServer::Get();
    const auto account = server.Account(1);
    WebDavTestServer::MakeFolder(account);
    const std::string principalUrl = account.folderUrl + "principal/";
    // Cuts the scheme, host and port off the address. The folder address is BASE + "/dav/" + user
    // + "/" + folder + "/", so dropping BASE.size() characters leaves a path that starts with
    // "/dav/" and ends with "principal/".
    const std::string principalPath = principalUrl.substr(server["BASE"].size());
    ASSERT_LT(Raw(account, "MKCOL", principalUrl), 300);
    const long named =
        Raw(account, "PROPPATCH", principalUrl,
            "<?xml version=\"1.0\"?><D:propertyupdate xmlns:D=\"DAV:\"><D:set><D:prop>"
            "<D:displayname>Alice Liddell</D:displayname></D:prop></D:set></D:propertyupdate>");
    // A PROPPATCH normally answers 207 with a status for each property inside; 204 is accepted as
    // a plain success.
    ASSERT_TRUE(named == 207 || named == 204) << named;
    // The href element has to reach the server as markup, so the request is built by hand and only
    // the address inside it is escaped.
    auto setPrincipal = [&](const std::string& href) {
        return Raw(account, "PROPPATCH", account.folderUrl,
                   "<?xml version=\"1.0\"?><D:propertyupdate xmlns:D=\"DAV:\"><D:set><D:prop>"
                   "<D:current-user-principal><D:href>" +
                       XmlEscape(href) +
                       "</D:href></D:current-user-principal></D:prop></D:set></D:propertyupdate>");
    };
    // The status is not looked at here, because a server may answer this property itself. Whether
    // the value took hold is judged by reading it back below.
    setPrincipal(principalPath);
    {
        DavClient dav(account);
        auto find = dav.Propfind("", {kDavCurrentUserPrincipal});
        std::string error;
        auto list = ParseMultistatus(WebDavTestServer::Run(*find).body, error);
        const std::string* href =
            list && !list->empty() ? list->front().Find(kDavCurrentUserPrincipal) : nullptr;
        // A missing property and an empty one both mean there is no principal to follow. The skip
        // comes before the socket is opened, so nothing is left behind to close.
        if (!href || href->empty()) GTEST_SKIP() << "this server names no principal of its own";
    }

    // Another "server" on this machine, which must never be asked with the player's login.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the structure leaves the port at 0, which makes bind pick a free one. The number it
    // picked is read back with getsockname further down.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::listen(fd, 4);
    // This is both input and output: it must hold the size of the buffer before getsockname is
    // called.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string elsewhere = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

    struct Case {
        const char* name;
        std::string href, expected;
    };
    // A path and a full address on the same server are both followed to the display name. The
    // other three must end at the account name without failing the sign-in. The last one would
    // name the existing collection if it were resolved against the folder, yet it is expected to
    // be ignored because it does not begin with a slash or a scheme.
    const Case cases[] = {
        {"a path on this server", principalPath, "Alice Liddell"},
        {"a full address on this server", server["BASE"] + principalPath, "Alice Liddell"},
        {"a principal that is not there", account.folderUrl.substr(server["BASE"].size()) + "nobody/",
         account.user},
        {"another server", elsewhere + principalPath, account.user},
        {"no path at all", "principal/", account.user},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long set = setPrincipal(c.href);
        ASSERT_TRUE(set == 207 || set == 204) << set;
        // A new device per case makes the name come from a new sign-in, so a name found in an
        // earlier case cannot linger.
        Device d(account);
        ASSERT_EQ(d.SignIn(), SignInStatus::Success);
        EXPECT_EQ(d.s->userName(), c.expected);
        // The id must be there in the fallback cases too: a principal that cannot be used costs
        // the player the display name and nothing else.
        EXPECT_EQ(d.s->userId().size(), 32u);
    }
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    // The kernel completes connections to a listening socket and queues them even if nobody
    // accepts. One look after the loop therefore catches an attempt made during any of the cases.
    // The socket was made non-blocking just above, so an empty queue returns -1 at once instead of
    // hanging the test.
    const int asked = ::accept(fd, nullptr, nullptr);
    EXPECT_LT(asked, 0) << "the login went to another server";
    if (asked >= 0) ::close(asked);
    ::close(fd);
}

TEST(WebDavGameServices, SignInFailuresAreNamed) {
    REQUIRE_WEBDAV_SERVER();
    const auto& server = WebDavTestServer::Get();
    const auto good = server.Account(1);
    WebDavTestServer::MakeFolder(good);
    // Declared outside the block because the "server not running" case reads it later, after the
    // socket that found the number has been closed.
    int closedPort = 0;
    { // a port nothing listens on: the fixture's port plus one is not reliable, so bind and release
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
            << "no free port to release";
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        closedPort = ntohs(addr.sin_port);
        ::close(fd);
    }
    struct Case {
        const char* name;
        // Edits a copy of the working account, so that each case breaks a single thing and its
        // status can be put down to that.
        std::function<void(DavAccount&)> change;
        SignInStatus expected;
    };
    const Case cases[] = {
        {"wrong password", [](DavAccount& a) { a.password = "wrong"; }, SignInStatus::BadLogin},
        {"unknown CA", [&](DavAccount& a) { a.caFile = server["OTHER_CA_FILE"]; }, SignInStatus::CertificateRefused},
        {"no such folder", [](DavAccount& a) { a.folderUrl += "missing/"; }, SignInStatus::NoSuchFolder},
        {"server not running",
         [&](DavAccount& a) { a.folderUrl = "https://127.0.0.1:" + std::to_string(closedPort) + "/dav/alice/"; },
         SignInStatus::NetworkError},
        {"plain http", [](DavAccount& a) { a.folderUrl.replace(0, 5, "http"); }, SignInStatus::NetworkError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DavAccount a = good;
        c.change(a);
        Device d(a);
        EXPECT_EQ(d.SignIn(), c.expected);
        // A failed sign-in must leave the services signed out, whatever the reason was.
        EXPECT_FALSE(d.s->isAuthenticated());
    }
}

TEST(WebDavGameServices, ANewSaveIsEmptyThenHoldsEachCommitWithItsDescription) {
    REQUIRE_WEBDAV_SERVER();
    const auto account = WebDavTestServer::Get().Account(1);
    WebDavTestServer::MakeFolder(account);
    Device d(account);
    ASSERT_EQ(d.SignIn(), SignInStatus::Success);

    auto [status, game] = d.Open();
    ASSERT_EQ(status, SavedGameStatus::Success);
    EXPECT_TRUE(game.isOpen);
    // Opening a save that is not on the server is a success: the metadata is open but marked as
    // not existing, and reading it gives an empty text and no error. A first launch can thus
    // follow the same path as a later one.
    EXPECT_FALSE(game.exists);
    EXPECT_EQ(d.Read(game), std::pair(SavedGameStatus::Success, std::string()));

    const std::string v1 = "{\n    \"intData\": {\n        \"next_level\": 3\n    }\n}\n";
    auto [committed, after] = d.Commit(game, v1, "I have updated my game at: 1/1/2026 12:00:00 PM");
    ASSERT_EQ(committed, SavedGameStatus::Success);
    // Nobody else wrote between the open and the commit, so there must be no conflict copy.
    EXPECT_TRUE(after.conflictCopy.empty());
    EXPECT_EQ(ServerFile(account, "SaveGameFileName"), v1);

    auto [reopened, again] = d.Open();
    ASSERT_EQ(reopened, SavedGameStatus::Success);
    EXPECT_TRUE(again.exists);
    EXPECT_EQ(again.description, "I have updated my game at: 1/1/2026 12:00:00 PM");
    // The version a commit hands back has to be the one a later open finds. If they differed, a
    // commit made with the returned metadata would look like a conflict with the device's own
    // save.
    EXPECT_EQ(again.version, after.version);
    EXPECT_EQ(d.Read(again).second, v1);

    // The new text differs from the old by one trailing space, so trimming anywhere on the way
    // would show up.
    const std::string v2 = v1 + " ";
    EXPECT_EQ(d.Commit(again, v2).first, SavedGameStatus::Success);
    EXPECT_EQ(ServerFile(account, "SaveGameFileName"), v2);
}

// Device A opens, device B opens and commits, then A commits: A's save is the most recent and stays,
// and B's is kept beside it.
TEST(WebDavGameServices, ASecondWriterBetweenOpenAndCommitLosesNothing) {
    REQUIRE_WEBDAV_SERVER();
    const auto account = WebDavTestServer::Get().Account(1);
    WebDavTestServer::MakeFolder(account);
    Device a(account), b(account);
    ASSERT_EQ(a.SignIn(), SignInStatus::Success);
    ASSERT_EQ(b.SignIn(), SignInStatus::Success);
    // Puts a common version in place first, so both devices open an existing file. Without it this
    // would be the case of two devices creating the save, which has a test of its own.
    ASSERT_EQ(a.Commit(a.Open().second, "base").first, SavedGameStatus::Success);

    // The order matters here: A's metadata must be taken before B commits, so that it still names
    // "base" while the server already holds B's text.
    auto openedByA = a.Open().second;
    ASSERT_EQ(b.Commit(b.Open().second, "written by B").first, SavedGameStatus::Success);
    auto [status, result] = a.Commit(openedByA, "written by A");
    // The commit made with an outdated version reports success and not a conflict error. The other
    // device's save shows up only through the name in conflictCopy.
    ASSERT_EQ(status, SavedGameStatus::Success);
    EXPECT_EQ(ServerFile(account, "SaveGameFileName"), "written by A");
    ASSERT_FALSE(result.conflictCopy.empty());
    EXPECT_TRUE(result.conflictCopy.starts_with("SaveGameFileName.conflict-")) << result.conflictCopy;
    // Reading the file under the returned name ties the result to the server: the name must lead
    // to B's bytes and not merely look right.
    EXPECT_EQ(ServerFile(account, result.conflictCopy), "written by B");
}

// A new save created by two devices at once: the second create sees the first one's file.
TEST(WebDavGameServices, TwoFirstCommitsKeepBoth) {
    REQUIRE_WEBDAV_SERVER();
    const auto account = WebDavTestServer::Get().Account(1);
    WebDavTestServer::MakeFolder(account);
    Device a(account), b(account);
    ASSERT_EQ(a.SignIn(), SignInStatus::Success);
    ASSERT_EQ(b.SignIn(), SignInStatus::Success);
    auto openedByA = a.Open().second;
    // Makes sure A really opened a missing save, so that its commit below is an attempt to create
    // the file and not to replace a known version.
    ASSERT_FALSE(openedByA.exists);
    ASSERT_EQ(b.Commit(b.Open().second, "B first").first, SavedGameStatus::Success);
    auto [status, result] = a.Commit(openedByA, "A second");
    ASSERT_EQ(status, SavedGameStatus::Success);
    EXPECT_EQ(ServerFile(account, "SaveGameFileName"), "A second");
    EXPECT_EQ(ServerFile(account, result.conflictCopy), "B first");
}

// What a raw PROPFIND finds at once, with no waiting: the tag Apache gives in the second after a
// write is weak (the form of it is forced here for servers whose tags are never weak).
SavedGameMetadata WeakMetadataNow(const DavAccount& a, const std::string& name) {
    DavClient dav(a);
    auto find = dav.Propfind(name, {kDavEtag, kDavLastModified});
    const auto& r = WebDavTestServer::Run(*find);
    std::string error;
    auto list = ParseMultistatus(r.body, error);
    SavedGameMetadata m;
    m.filename = name;
    // The metadata is put together by hand because Open is expected to give a strong tag. Setting
    // both flags makes it look like an existing save that was opened in the normal way.
    m.isOpen = m.exists = true;
    if (!list || list->empty()) return m;
    // A tag that is already weak is kept; a strong one such as "abc" in its quotes gets W/ put in
    // front. Either way the commit receives a version that If-Match cannot meet as it stands.
    if (auto* v = list->front().Find(kDavEtag)) m.version = v->starts_with("W/") ? *v : "W/" + *v;
    if (auto* v = list->front().Find(kDavLastModified)) m.lastModified = *v;
    return m;
}

TEST(WebDavGameServices, AWeakTagFromJustAfterAWriteStillGuardsTheCommit) {
    REQUIRE_WEBDAV_SERVER();
    const auto account = WebDavTestServer::Get().Account(1);
    WebDavTestServer::MakeFolder(account);
    Device a(account);
    ASSERT_EQ(a.SignIn(), SignInStatus::Success);
    DavClient other(account); // another device, writing with no precondition
    const std::string name = "SaveGameFileName";

    // Creates the file that the three blocks below build on. They run in order, and each starts
    // from the text the one before it left.
    auto [status, committed] = a.Commit(a.Open().second, "first");
    ASSERT_EQ(status, SavedGameStatus::Success);
    EXPECT_FALSE(committed.version.starts_with("W/"))
        << "the tag a commit hands back must be one If-Match can meet";
    {
        SCOPED_TRACE("opened right after a write");
        auto put = other.Put(name, "second", {});
        ASSERT_LT(WebDavTestServer::Run(*put).status, 300);
        auto [opened, game] = a.Open();
        ASSERT_EQ(opened, SavedGameStatus::Success);
        // The open comes straight after a write, when the server may still give a weak tag, yet
        // the version handed out must be usable as a precondition.
        EXPECT_FALSE(game.version.starts_with("W/")) << game.version;
        EXPECT_EQ(a.Read(game).second, "second");
    }
    {
        SCOPED_TRACE("the weak tag names the version there: no conflict");
        // The file still holds "second" and nobody writes after this tag is read. The commit must
        // therefore work out that the weak tag stands for the present version, and must not keep a
        // needless conflict copy.
        const SavedGameMetadata weak = WeakMetadataNow(account, name);
        auto [s, after] = a.Commit(weak, "third, over the same version");
        ASSERT_EQ(s, SavedGameStatus::Success);
        EXPECT_TRUE(after.conflictCopy.empty()) << after.conflictCopy;
        EXPECT_EQ(ServerFile(account, name), "third, over the same version");
    }
    {
        SCOPED_TRACE("another device writes in the same second as the version the weak tag names");
        auto put = other.Put(name, "fourth", {});
        ASSERT_LT(WebDavTestServer::Run(*put).status, 300);
        // The tag is taken between the two writes, so it names "fourth" while the server goes on
        // to hold the other device's text. Were it read after the second write, there would be no
        // conflict to find.
        const SavedGameMetadata weak = WeakMetadataNow(account, name);
        auto overwrite = other.Put(name, "written by the other device", {});
        ASSERT_LT(WebDavTestServer::Run(*overwrite).status, 300);
        // The weak tag cannot guard this write directly, so the commit has to notice the change in
        // another way. It must store "fifth" and still keep the text it replaced.
        auto [s, after] = a.Commit(weak, "fifth");
        ASSERT_EQ(s, SavedGameStatus::Success);
        EXPECT_EQ(ServerFile(account, name), "fifth");
        ASSERT_FALSE(after.conflictCopy.empty()) << "the other device's save was overwritten unseen";
        EXPECT_EQ(ServerFile(account, after.conflictCopy), "written by the other device");
    }
}

TEST(WebDavGameServices, CompletionsComeFromPollNeverFromTheCall) {
    REQUIRE_WEBDAV_SERVER();
    const auto account = WebDavTestServer::Get().Account(1);
    WebDavTestServer::MakeFolder(account);
    // The unary plus turns each lambda without captures into a plain function pointer. The two
    // closures have different types, and the list needs a single type to be deduced. The same rule
    // is thus checked for the WebDAV back end and for the null one.
    for (auto* make : {+[](const DavAccount& a) { return MakeWebDavGameServices(a); },
                       +[](const DavAccount&) { return MakeNullGameServices(); }}) {
        auto s = make(account);
        s->Initialize({true});
        bool called = false;
        s->Authenticate([&](SignInStatus) { called = true; });
        // Checked before the first Poll: a callback run inside Authenticate itself would reach the
        // caller while it is still in the middle of its own code.
        EXPECT_FALSE(called);
        EXPECT_TRUE(PollServicesUntil(*s, [&] { return called; }));
    }
}

TEST(WebDavGameServices, TheServerStoppingMidwayFailsTheOperation) {
    REQUIRE_WEBDAV_SERVER();
    // A "server" that accepts and never answers, standing in for one that went away.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0 so that bind chooses one. As the socket listens but is not accepted
    // from, the TCP connection is made and the client is then left waiting for a TLS answer.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::listen(fd, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    auto account = WebDavTestServer::Get().Account(1);
    account.folderUrl = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/dav/alice/";
    // One second is well below the 20 seconds SignIn is willing to poll, so the failure comes from
    // the request's own timeout and not from the test giving up.
    account.timeoutSeconds = 1;
    Device d(account);
    EXPECT_EQ(d.SignIn(), SignInStatus::NetworkError);
    ::close(fd);
}

// Starts all four operations before the first Poll, and one Poll must then deliver all four
// callbacks. This keeps the null back end in step with the real one, so a caller needs no special
// path for having no account.
TEST(NullGameServices, HasNoAccountAndFailsEveryOperation) {
    auto s = MakeNullGameServices();
    EXPECT_FALSE(s->hasAccount());
    std::optional<SignInStatus> signIn;
    std::optional<SavedGameStatus> open, read, commit;
    s->Authenticate([&](SignInStatus st) { signIn = st; });
    s->OpenSavedGame("SaveGameFileName", ConflictPolicy::UseMostRecentlySaved,
                     [&](SavedGameStatus st, const SavedGameMetadata&) { open = st; });
    s->ReadSavedGame({}, [&](SavedGameStatus st, const std::string&) { read = st; });
    s->CommitSavedGame({}, {}, "x", [&](SavedGameStatus st, const SavedGameMetadata&) { commit = st; });
    EXPECT_FALSE(signIn.has_value());
    s->Poll();
    // An empty optional compares unequal to a value, so a callback that did not run makes these
    // checks fail without a crash.
    EXPECT_EQ(signIn, SignInStatus::NoAccount);
    EXPECT_EQ(open, SavedGameStatus::NotAuthenticated);
    EXPECT_EQ(read, SavedGameStatus::NotAuthenticated);
    EXPECT_EQ(commit, SavedGameStatus::NotAuthenticated);
    EXPECT_FALSE(s->isAuthenticated());
}

} // namespace
