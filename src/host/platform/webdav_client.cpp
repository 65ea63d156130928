/*
 * Turns operations on the files of one folder into HTTP requests, and reads the XML answers back
 * into property maps. A file name becomes an address in UrlOf and goes through Send to SendTo,
 * where the login and the https-only rule are attached; an href the server gave skips UrlOf and is
 * checked against the folder's origin instead. Request bodies are put together as text, with
 * namespace prefixes handed out by Declarations, while answers are parsed with libxml2. Nothing
 * here waits for a reply: the caller gets the request object and later passes the body it received
 * to ParseMultistatus.
 */
#include "host/platform/webdav_client.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <stdexcept>

namespace host {

namespace {
// Compares the namespace address, not the prefix, because each server picks its own prefix for
// DAV: elements. An element without a namespace has a null ns, hence the checks before the
// comparison.
bool IsDav(const xmlNode* n, const char* name) {
    return n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
           xmlStrEqual(n->ns->href, reinterpret_cast<const xmlChar*>("DAV:")) &&
           xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(name));
}

// Joins the text of all descendants, so a property that wraps its value in an inner href element
// still yields the address. libxml2 hands over a copy that must be released with xmlFree, after
// the string is built from it.
std::string TextOf(const xmlNode* n) {
    xmlChar* content = xmlNodeGetContent(n);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

std::string Trim(std::string s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    return s.substr(i);
}

// "HTTP/1.1 200 OK" -> 200.
int StatusCode(const std::string& line) {
    // A line without a space, or with no digit right after the first one, gives 0, which the
    // caller's 2xx test then rejects.
    const auto space = line.find(' ');
    if (space == std::string::npos) return 0;
    int code = 0;
    for (std::size_t i = space + 1; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
        code = code * 10 + (line[i] - '0');
    return code;
}

// Slashes and percent signs are refused, so a name can neither leave the folder nor need URL
// escaping. The two dot names need their own test because they consist of permitted characters. An
// empty name passes; UrlOf uses it for the folder itself.
bool PlainFileName(const std::string& name) {
    if (name == "." || name == "..") return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return true;
}
} // namespace

// Walks response, then propstat, then prop, copying text into strings as it goes. From the moment
// the document exists, each way out has to free it.
std::optional<std::vector<DavResource>> ParseMultistatus(const std::string& xml, std::string& error) {
    // No entity substitution and no network: an answer can neither expand nor fetch anything.
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "multistatus.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        error = "the server's answer is not XML";
        return std::nullopt;
    }
    std::vector<DavResource> resources;
    const xmlNode* root = xmlDocGetRootElement(doc);
    if (!root || !IsDav(root, "multistatus")) {
        xmlFreeDoc(doc);
        error = "the server's answer is not a WebDAV multistatus";
        return std::nullopt;
    }
    for (const xmlNode* r = root->children; r; r = r->next) {
        // Whitespace between elements shows up as text nodes among the children; this skips those
        // along with foreign elements.
        if (!IsDav(r, "response")) continue;
        DavResource res;
        for (const xmlNode* part = r->children; part; part = part->next) {
            if (IsDav(part, "href")) res.href = Trim(TextOf(part));
            if (!IsDav(part, "propstat")) continue;
            // Prop and status are both collected before either is judged, since the status may
            // come after the properties it applies to.
            const xmlNode* prop = nullptr;
            int status = 0;
            for (const xmlNode* p = part->children; p; p = p->next) {
                if (IsDav(p, "prop")) prop = p;
                if (IsDav(p, "status")) status = StatusCode(Trim(TextOf(p)));
            }
            // A propstat with status 404 lists properties the server lacks. Skipping it keeps them
            // out of the map, so Find returns nullptr for them rather than an empty text. A
            // missing status stays 0 and is skipped too.
            if (!prop || status < 200 || status > 299) continue;
            for (const xmlNode* v = prop->children; v; v = v->next) {
                if (v->type != XML_ELEMENT_NODE) continue;
                DavProperty key{v->ns && v->ns->href ? reinterpret_cast<const char*>(v->ns->href) : "",
                                reinterpret_cast<const char*>(v->name)};
                // The text is kept untrimmed, unlike the href, and a property that occurs twice
                // keeps its last value.
                res.found[key] = TextOf(v);
            }
        }
        // A resource is added even when none of its properties were found, so a non-empty list
        // doesn't mean that Find will succeed.
        resources.push_back(std::move(res));
    }
    xmlFreeDoc(doc);
    return resources;
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input means the ampersand of an inserted entity is never escaped again:
    // a<b&c becomes a&lt;b&amp;c.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> NormalizeDavFolderUrl(const std::string& input, std::string& error) {
    const std::string url = Trim(input);
    const std::string scheme = "https://";
    // The length test comes first so that url[i] stays in range. The scheme matches in any letter
    // case and is rewritten in lower case below.
    if (url.size() < scheme.size() || [&] {
            for (std::size_t i = 0; i < scheme.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return true;
            return false;
        }()) {
        error = "The server address must start with https:// (a secure connection).";
        return std::nullopt;
    }
    const std::string rest = url.substr(scheme.size());
    // Without a slash, find returns npos and the whole rest counts as the host. Only this part is
    // searched for '@', so a path may contain one.
    const std::string host = rest.substr(0, rest.find('/'));
    if (host.empty()) {
        error = "The server address has no host name.";
        return std::nullopt;
    }
    if (host.find('@') != std::string::npos) {
        error = "Put the account name in its own field, not in the address.";
        return std::nullopt;
    }
    for (char c : url) {
        if (c == '?' || c == '#') {
            error = "The server address must not end in a query (?...) or a fragment (#...).";
            return std::nullopt;
        }
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || c == '"' || c == '<' || c == '>') {
            error = "The server address holds a space or another character that is not allowed there.";
            return std::nullopt;
        }
    }
    std::string normalized = scheme + rest;
    if (normalized.back() != '/') normalized += '/';
    return normalized;
}

DavClient::DavClient(DavAccount account) : account_(std::move(account)) {
    // UrlOf simply appends the name, so without the slash "saves" and "a.json" would run together
    // as "savesa.json".
    if (!account_.folderUrl.empty() && account_.folderUrl.back() != '/') account_.folderUrl += '/';
}

std::string DavClient::UrlOf(const std::string& name) const {
    if (!name.empty() && !PlainFileName(name)) throw std::invalid_argument("not a plain file name: " + name);
    return account_.folderUrl + name;
}

std::unique_ptr<HttpRequest> DavClient::Send(const std::string& name, const std::string& method,
                                             std::vector<std::string> headers, std::optional<std::string> body) const {
    return SendTo(UrlOf(name), method, std::move(headers), std::move(body));
}

// Whatever address arrives here receives the account's login, so callers must pass only addresses
// from UrlOf or ones that passed the origin check in PropfindHref.
std::unique_ptr<HttpRequest> DavClient::SendTo(const std::string& url, const std::string& method,
                                               std::vector<std::string> headers,
                                               std::optional<std::string> body) const {
    HttpRequest::Options o;
    o.method = method;
    o.headers = std::move(headers);
    o.body = std::move(body);
    o.user = account_.user;
    o.password = account_.password;
    o.caFile = account_.caFile;
    o.httpsOnly = true;
    o.timeoutSeconds = account_.timeoutSeconds;
    return std::make_unique<HttpRequest>(url, std::move(o));
}

namespace {
// Namespace prefixes for a property list: DAV: is "D", the others "N0", "N1", ...
std::string Declarations(const std::vector<DavProperty>& props, std::map<std::string, std::string>& prefix) {
    prefix["DAV:"] = "D";
    std::string decl = " xmlns:D=\"DAV:\"";
    for (const DavProperty& p : props) {
        // Properties sharing a namespace share one declaration; repeating the same xmlns attribute
        // would make the XML malformed.
        if (prefix.count(p.ns)) continue;
        // DAV: already occupies one entry, so the first other namespace sees size 1 and gets N0,
        // the next N1. The name must be built before the map grows.
        const std::string name = "N" + std::to_string(prefix.size() - 1);
        prefix[p.ns] = name;
        decl += " xmlns:" + name + "=\"" + XmlEscape(p.ns) + "\"";
    }
    return decl;
}
} // namespace

namespace {
std::string PropfindBody(const std::vector<DavProperty>& props) {
    std::map<std::string, std::string> prefix;
    const std::string decl = Declarations(props, prefix);
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:propfind" + decl + "><D:prop>";
    // Property names are written as they are, so they must be valid XML names; only namespaces and
    // values are escaped.
    for (const DavProperty& p : props)
        body += "<" + prefix[p.ns] + ":" + p.name + "/>";
    body += "</D:prop></D:propfind>\n";
    return body;
}

// "https://host:port" of an address that starts with https://.
std::string OriginOf(const std::string& url) {
    // The search starts behind the scheme, as its own slashes would otherwise end the origin too
    // early.
    const std::size_t start = std::string("https://").size();
    return url.substr(0, url.find('/', start));
}
} // namespace

std::unique_ptr<HttpRequest> DavClient::Propfind(const std::string& name,
                                                 const std::vector<DavProperty>& props) const {
    // Depth 0 limits the answer to the resource itself, without the folder's contents.
    return Send(name, "PROPFIND", {"Depth: 0", "Content-Type: application/xml; charset=utf-8"},
                PropfindBody(props));
}

std::unique_ptr<HttpRequest> DavClient::PropfindHref(const std::string& href,
                                                     const std::vector<DavProperty>& props) const {
    const std::string origin = OriginOf(account_.folderUrl);
    std::string path = Trim(href);
    // The added slash makes the origin match as a whole: a port of 44 must not match an address
    // with port 443. A path starting with two slashes is refused because it would name another
    // host.
    if (path.starts_with(origin + "/"))
        path = path.substr(origin.size());
    else if (!path.starts_with("/") || path.starts_with("//"))
        return nullptr;
    for (char c : path)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || c == '"' || c == '<' || c == '>' ||
            c == '#' || static_cast<unsigned char>(c) > 126)
            return nullptr;
    return SendTo(origin + path, "PROPFIND", {"Depth: 0", "Content-Type: application/xml; charset=utf-8"},
                  PropfindBody(props));
}

std::unique_ptr<HttpRequest> DavClient::Get(const std::string& name) const {
    return Send(name, "GET", {"Cache-Control: no-cache"}, std::nullopt);
}

std::unique_ptr<HttpRequest> DavClient::Put(const std::string& name, std::string body, const DavPrecondition& when,
                                            const std::string& contentType) const {
    std::vector<std::string> headers{"Content-Type: " + contentType};
    // The conditions are independent headers; with none set, the write is unconditional. The tag
    // is sent exactly as given, so it must still have its quotes.
    if (!when.ifMatch.empty()) headers.push_back("If-Match: " + when.ifMatch);
    if (when.ifNoneMatchAny) headers.push_back("If-None-Match: *");
    if (!when.ifUnmodifiedSince.empty()) headers.push_back("If-Unmodified-Since: " + when.ifUnmodifiedSince);
    return Send(name, "PUT", std::move(headers), std::move(body));
}

std::unique_ptr<HttpRequest> DavClient::Proppatch(const std::string& name,
                                                  const std::vector<std::pair<DavProperty, std::string>>& set) const {
    // Declarations needs only the properties, so they are copied out of the pairs first.
    std::vector<DavProperty> props;
    props.reserve(set.size());
    for (const auto& [p, value] : set)
        props.push_back(p);
    std::map<std::string, std::string> prefix;
    const std::string decl = Declarations(props, prefix);
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:propertyupdate" + decl + "><D:set><D:prop>";
    for (const auto& [p, value] : set) {
        const std::string tag = prefix[p.ns] + ":" + p.name;
        body.append("<")
            .append(tag)
            .append(">")
            .append(XmlEscape(value))
            .append("</")
            .append(tag)
            .append(">");
    }
    body += "</D:prop></D:set></D:propertyupdate>\n";
    return Send(name, "PROPPATCH", {"Content-Type: application/xml; charset=utf-8"}, std::move(body));
}

} // namespace host
