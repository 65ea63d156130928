#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/platform/http_client.h"

namespace host {

// A WebDAV property: its XML namespace and local name ("DAV:" "getetag").
struct DavProperty {
    std::string ns, name;
    bool operator<(const DavProperty& o) const { return ns != o.ns ? ns < o.ns : name < o.name; }
};

inline const DavProperty kDavEtag{"DAV:", "getetag"};
inline const DavProperty kDavLastModified{"DAV:", "getlastmodified"};
inline const DavProperty kDavDisplayName{"DAV:", "displayname"};
inline const DavProperty kDavContentLength{"DAV:", "getcontentlength"};
inline const DavProperty kDavCurrentUserPrincipal{"DAV:", "current-user-principal"};

// One resource of a multistatus answer, with the properties the server found (status 200); the
// text content of each (empty for an empty element).
struct DavResource {
    std::string href;
    std::map<DavProperty, std::string> found;
    const std::string* Find(const DavProperty& p) const {
        auto it = found.find(p);
        return it == found.end() ? nullptr : &it->second;
    }
};

// Reads a 207 Multi-Status body. Entities and external documents are never loaded. nullopt (and
// `error` set) when the text is no multistatus document.
std::optional<std::vector<DavResource>> ParseMultistatus(const std::string& xml, std::string& error);

// The text with &, <, >, " and ' written as XML entities.
std::string XmlEscape(std::string_view text);

// Checks a folder address typed by a player: https:// only, a host, no login, query or fragment in
// it. Returns it with one trailing '/', or nullopt with a reason the player can act on.
std::optional<std::string> NormalizeDavFolderUrl(const std::string& url, std::string& error);

// A precondition on a write: the version it replaces (If-Match), or that nothing is there yet
// (If-None-Match: *), or a last-modified time (If-Unmodified-Since, for servers that give only weak
// entity tags right after a write).
struct DavPrecondition {
    std::string ifMatch;
    bool ifNoneMatchAny = false;
    std::string ifUnmodifiedSince;
};

// The account a client talks to: a folder on a WebDAV server and the login for it.
struct DavAccount {
    std::string folderUrl; // as NormalizeDavFolderUrl returns it
    std::string user, password;
    std::string caFile; // "" = the system's certificate store
    double timeoutSeconds = 20;
};

// Builds the requests of the WebDAV methods on the files of one folder. Each request is an HttpRequest
// in flight, to be polled once a frame; https only, certificates always verified.
class DavClient {
public:
    explicit DavClient(DavAccount account);

    const DavAccount& account() const { return account_; }
    // The address of a file of the folder ("" = the folder itself). Names are plain file names
    // (letters, digits, '.', '-', '_'); anything else throws std::invalid_argument.
    std::string UrlOf(const std::string& name) const;

    // PROPFIND with Depth 0, asking for the given properties.
    std::unique_ptr<HttpRequest> Propfind(const std::string& name, const std::vector<DavProperty>& props) const;
    // The same of a resource the server named by an href (a principal): an absolute path, or a URL
    // of the folder's own scheme, host and port. nullptr for an href elsewhere, so the login never
    // goes to another server.
    std::unique_ptr<HttpRequest> PropfindHref(const std::string& href,
                                              const std::vector<DavProperty>& props) const;
    std::unique_ptr<HttpRequest> Get(const std::string& name) const;
    std::unique_ptr<HttpRequest> Put(const std::string& name, std::string body, const DavPrecondition& when,
                                     const std::string& contentType = "application/json") const;
    // PROPPATCH setting each property to its text.
    std::unique_ptr<HttpRequest> Proppatch(const std::string& name,
                                           const std::vector<std::pair<DavProperty, std::string>>& set) const;

private:
    std::unique_ptr<HttpRequest> Send(const std::string& name, const std::string& method,
                                      std::vector<std::string> headers, std::optional<std::string> body) const;
    std::unique_ptr<HttpRequest> SendTo(const std::string& url, const std::string& method,
                                        std::vector<std::string> headers,
                                        std::optional<std::string> body) const;
    DavAccount account_;
};

} // namespace host
