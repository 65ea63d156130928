// What the WebDAV client reads and checks without a server: multistatus answers as different
// servers write them, and the folder addresses players type.
#include <gtest/gtest.h>

#include "host/platform/webdav_client.h"

namespace {
using host::ParseMultistatus;

TEST(Multistatus, ReadsFoundPropertiesWhateverThePrefixes) {
    struct Case {
        const char* name;
        const char* xml;
    };
    const Case cases[] = {
        {"lighttpd", R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:ns0="urn:uuid:c2f41010-65b3-11d1-a29f-00aa00c14882/">
<D:response><D:href>/dav/alice/SaveGameFileName</D:href>
<D:propstat><D:prop><D:getetag>"2722263802"</D:getetag><description xmlns="urn:maskfall:cloud-save">at: 1 &amp; 2</description></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat>
<D:propstat><D:prop><displayname xmlns="DAV:"/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat>
</D:response></D:multistatus>)"},
        {"Apache", R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:ns1="urn:maskfall:cloud-save" xmlns:ns0="DAV:">
<D:response xmlns:lp1="DAV:"><D:href>/dav/alice/SaveGameFileName</D:href>
<D:propstat><D:prop><lp1:getetag>"2722263802"</lp1:getetag><ns1:description>at: 1 &amp; 2</ns1:description></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)"},
        {"lower-case prefix, no declaration line", R"(<d:multistatus xmlns:d="DAV:"><d:response>
<d:href> /dav/alice/SaveGameFileName </d:href><d:propstat><d:prop><d:getetag>"2722263802"</d:getetag>
<x:description xmlns:x="urn:maskfall:cloud-save">at: 1 &amp; 2</x:description></d:prop>
<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto list = ParseMultistatus(c.xml, error);
        ASSERT_TRUE(list.has_value()) << error;
        ASSERT_EQ(list->size(), 1u);
        const auto& r = list->front();
        EXPECT_EQ(r.href, "/dav/alice/SaveGameFileName");
        ASSERT_NE(r.Find(host::kDavEtag), nullptr);
        EXPECT_EQ(*r.Find(host::kDavEtag), "\"2722263802\"");
        const host::DavProperty description{"urn:maskfall:cloud-save", "description"};
        ASSERT_NE(r.Find(description), nullptr);
        EXPECT_EQ(*r.Find(description), "at: 1 & 2");
        EXPECT_EQ(r.Find(host::kDavDisplayName), nullptr) << "a property the server did not find was taken";
    }
}

TEST(Multistatus, RefusesWhatIsNoMultistatusAndExpandsNoEntities) {
    std::string error;
    EXPECT_FALSE(ParseMultistatus("", error));
    EXPECT_FALSE(ParseMultistatus("<html><body>Login</body></html>", error));
    EXPECT_FALSE(ParseMultistatus("<D:multistatus xmlns:D=\"DAV:\"><D:response>", error));
    EXPECT_FALSE(ParseMultistatus("<multistatus><response/></multistatus>", error)) << "no DAV: namespace";
    // An answer that tries to pull a local file into a property.
    const char* hostile = R"(<?xml version="1.0"?><!DOCTYPE m [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a</D:href><D:propstat><D:prop>
<D:displayname>&x;</D:displayname></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)";
    auto list = ParseMultistatus(hostile, error);
    if (list && !list->empty())
        if (const std::string* name = list->front().Find(host::kDavDisplayName)) {
            EXPECT_EQ(name->find("root:"), std::string::npos) << "an external entity was loaded";
        }
}

TEST(DavFolderUrl, AcceptsHttpsFoldersOnly) {
    struct Case {
        const char* input;
        const char* expected; // null: refused
    };
    const Case cases[] = {
        {"https://cloud.example.org/remote.php/dav/files/ana", "https://cloud.example.org/remote.php/dav/files/ana/"},
        {"  https://127.0.0.1:8443/dav/alice/  ", "https://127.0.0.1:8443/dav/alice/"},
        {"HTTPS://Example.org", "https://Example.org/"},
        {"http://cloud.example.org/dav/", nullptr},
        {"ftp://cloud.example.org/", nullptr},
        {"cloud.example.org/dav", nullptr},
        {"https://", nullptr},
        {"https:///dav", nullptr},
        {"https://ana:secret@cloud.example.org/dav/", nullptr},
        {"https://cloud.example.org/dav/?x=1", nullptr},
        {"https://cloud.example.org/dav/#top", nullptr},
        {"https://cloud.example.org/my dav/", nullptr},
        {"https://cloud.example.org/dav/\n", "https://cloud.example.org/dav/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string error;
        auto url = host::NormalizeDavFolderUrl(c.input, error);
        if (c.expected) {
            ASSERT_TRUE(url.has_value()) << error;
            EXPECT_EQ(*url, c.expected);
        } else {
            EXPECT_FALSE(url.has_value()) << *url;
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(DavClient, NamesOnlyPlainFilesOfItsFolder) {
    host::DavClient dav({"https://example.org/dav/ana/", "ana", "pw", "", 5});
    EXPECT_EQ(dav.UrlOf("SaveGameFileName"), "https://example.org/dav/ana/SaveGameFileName");
    EXPECT_EQ(dav.UrlOf(""), "https://example.org/dav/ana/");
    for (const char* bad : {"../bob/SaveGameFileName", "a/b", "..", "x?y", "a b", "%2e%2e"})
        EXPECT_THROW(dav.UrlOf(bad), std::invalid_argument) << bad;
}

} // namespace
