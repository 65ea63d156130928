// The WebDAV requests against the real server of the test fixture (lighttpd with mod_webdav over TLS).
#include "cloud/webdav_test_server.h"

namespace {
using host::DavClient;
using host::DavPrecondition;

// The file's strong entity tag: Apache's is weak in the second after a write, and a weak tag never
// meets If-Match, so this waits that second out.
std::string EtagOf(const DavClient& dav, const std::string& name) {
    std::string tag;
    // Thirty tries with 100 ms between them give about three seconds for a strong tag to appear.
    // If the tag is still weak after that, the loop ends and the weak tag is returned as it is.
    for (int tries = 0; tries < 30; ++tries) {
        auto r = dav.Propfind(name, {host::kDavEtag});
        const auto& resp = WebDavTestServer::Run(*r);
        EXPECT_EQ(resp.status, 207) << resp.error;
        std::string error;
        auto list = host::ParseMultistatus(resp.body, error);
        // A reply that does not parse, lists nothing or carries no tag ends the wait at once with
        // an empty string, so a caller must check for that before using the result as a
        // precondition.
        if (!list || list->empty() || !list->front().Find(host::kDavEtag)) return "";
        tag = *list->front().Find(host::kDavEtag);
        if (!tag.starts_with("W/")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return tag;
}

TEST(DavClient, WritesOnlyOverTheVersionItNamesAndReadsBackEveryByte) {
    REQUIRE_WEBDAV_SERVER();
    const auto account = WebDavTestServer::Get().Account(1);
    WebDavTestServer::MakeFolder(account);
    DavClient dav(account);
    // Every byte value and a line end at the end: the payload comes back exactly.
    std::string payload = "{\n    \"intData\": {}\n}\n";
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    // Byte 0 is among the values, so the payload's length has to come from the string's size and
    // not from a terminator.
    for (int c = 0; c < 256; ++c)
        payload += static_cast<char>(c);

    DavPrecondition fresh;
    // The condition asks that nothing exists under the name yet. The first write therefore creates
    // the file with 201, and the same condition on the second write must give 412.
    fresh.ifNoneMatchAny = true;
    {
        auto put = dav.Put("Save", payload, fresh);
        EXPECT_EQ(WebDavTestServer::Run(*put).status, 201);
    }
    {
        auto again = dav.Put("Save", "other", fresh);
        EXPECT_EQ(WebDavTestServer::Run(*again).status, 412) << "a new file was written over an existing one";
    }
    const std::string tag = EtagOf(dav, "Save");
    ASSERT_FALSE(tag.empty());
    {
        DavPrecondition stale;
        // The inner quotes belong to the value, since an HTTP entity tag is a quoted string. This
        // is a well-formed tag that names some other version.
        stale.ifMatch = "\"not-the-version\"";
        auto put = dav.Put("Save", "other", stale);
        EXPECT_EQ(WebDavTestServer::Run(*put).status, 412) << "a write over the wrong version went through";
    }
    {
        // This read comes after two refused writes of "other", so a matching body shows both that
        // the bytes survived and that neither refusal touched the file.
        auto get = dav.Get("Save");
        const auto& r = WebDavTestServer::Run(*get);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, payload);
    }
    {
        DavPrecondition current;
        current.ifMatch = tag;
        auto put = dav.Put("Save", "second", current);
        const long status = WebDavTestServer::Run(*put).status;
        // Replacing an existing file may be answered with either code, so both count as success.
        EXPECT_TRUE(status == 204 || status == 201) << status;
    }
    EXPECT_NE(EtagOf(dav, "Save"), tag) << "a new version kept the old tag";
}

// The text holds an angle bracket of each direction, an ampersand and quotes, which would break
// the request's XML if sent raw. Comparing with the unescaped original shows that escaping on the
// way out and decoding on the way back cancel out.
TEST(DavClient, SetsAndReadsAPropertyWithMarkupInIt) {
    REQUIRE_WEBDAV_SERVER();
    const auto account = WebDavTestServer::Get().Account(1);
    WebDavTestServer::MakeFolder(account);
    DavClient dav(account);
    // A property needs a file to belong to. The empty braces set no precondition, so the write
    // does not depend on what is there already.
    auto put = dav.Put("Save", "x", {});
    WebDavTestServer::Run(*put);
    const std::string text = "I have updated my game at: <3/3/2026 & \"10:15\">";
    const host::DavProperty prop{"urn:maskfall:test", "note"};
    auto patch = dav.Proppatch("Save", {{prop, text}});
    const long patched = WebDavTestServer::Run(*patch).status;
    EXPECT_TRUE(patched == 207 || patched == 204) << patched;
    auto find = dav.Propfind("Save", {prop, host::kDavEtag});
    const auto& r = WebDavTestServer::Run(*find);
    std::string error;
    auto list = host::ParseMultistatus(r.body, error);
    ASSERT_TRUE(list && !list->empty()) << error;
    ASSERT_NE(list->front().Find(prop), nullptr);
    EXPECT_EQ(*list->front().Find(prop), text);
}

// The login stays correct and only the CA file changes, so the refusal has to come from the
// certificate check. No folder is made, because the connection must fail before any path is asked
// for.
TEST(DavClient, RefusesCertificatesItCannotTrust) {
    REQUIRE_WEBDAV_SERVER();
    struct Case {
        const char* name;
        std::string caFile;
    };
    const Case cases[] = {
        {"a CA that signed nothing of this server", WebDavTestServer::Get()["OTHER_CA_FILE"]},
        {"the system's store", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto account = WebDavTestServer::Get().Account(1);
        account.caFile = c.caFile;
        DavClient dav(account);
        auto get = dav.Propfind("", {host::kDavEtag});
        const auto& r = WebDavTestServer::Run(*get);
        EXPECT_TRUE(r.networkError);
        EXPECT_EQ(r.status, 0) << "an answer came through an untrusted connection";
        // The text is checked as well as the error flag, so that a refused connection or a timeout
        // cannot pass for a certificate failure.
        EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
    }
}

TEST(DavClient, OneAccountCannotReachAnothersFolder) {
    REQUIRE_WEBDAV_SERVER();
    const auto& server = WebDavTestServer::Get();
    const auto owner = server.Account(1);
    WebDavTestServer::MakeFolder(owner);
    {
        DavClient dav(owner);
        auto put = dav.Put("Save", "secret progress", {});
        WebDavTestServer::Run(*put);
    }
    // Copying the owner keeps the folder address and the CA file; only the login is then swapped.
    // The second user thus asks for exactly the owner's file.
    auto intruder = owner;
    intruder.user = server["USER2"];
    intruder.password = server["PASS2"];
    DavClient other(intruder);
    auto get = other.Get("Save");
    auto put = other.Put("Save", "overwritten", {});
    auto find = other.Propfind("Save", {host::kDavEtag});
    // The loop borrows plain pointers; the three variables above keep owning the requests until
    // the test ends.
    for (host::HttpRequest* r : {get.get(), put.get(), find.get()}) {
        const auto& resp = WebDavTestServer::Run(*r);
        EXPECT_TRUE(resp.status == 401 || resp.status == 403) << resp.status << " " << resp.error;
        EXPECT_EQ(resp.body.find("secret progress"), std::string::npos);
    }
    DavClient dav(owner);
    auto check = dav.Get("Save");
    // The owner reads the file again because a refusal status alone would not prove that the other
    // user's write left it unchanged.
    EXPECT_EQ(WebDavTestServer::Run(*check).body, "secret progress");
}

TEST(DavClient, AWrongPasswordIsRefused) {
    REQUIRE_WEBDAV_SERVER();
    auto account = WebDavTestServer::Get().Account(1);
    // Adding a letter makes the password differ from the right one whatever the environment file
    // holds.
    account.password += "x";
    DavClient dav(account);
    auto r = dav.Propfind("", {host::kDavEtag});
    EXPECT_EQ(WebDavTestServer::Run(*r).status, 401);
}

} // namespace
