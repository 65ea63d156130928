#!/usr/bin/env python3
"""A VAST ad server for the tests, on 127.0.0.1 over HTTPS.

It answers scripted scenarios and writes every request it gets, one line each, to requests.log in
its folder, so a test can tell exactly what the game sent. It picks a free port itself and writes it
to the file "port", and its process id to "pid"; the stop fixture ends it by that id.

Paths:
  /vast/<scenario>[?...]   a VAST answer; a scenario whose name is "seq-<a>-<b>-..." answers a,
                           b, ... in turn for each request to it (the last one repeats)
  /media/<file>            the files made by make_media.sh; /media/missing.mp4 answers 404
  /track/<name>[?...]      trackers: always 204
  /slow/...                holds the answer back for 30 s (for timeouts)
  /reset                   forgets the sequence counters (not logged)
"""
import argparse
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BASE = ""  # https://127.0.0.1:PORT, set at start
COUNTERS = {}
LOCK = threading.Lock()


def tracking(prefix):
    events = ["creativeView", "start", "firstQuartile", "midpoint", "thirdQuartile", "complete",
              "closeLinear", "close", "skip"]
    return "".join(
        f'<Tracking event="{e}"><![CDATA[{BASE}/track/{prefix}-{e}?t=[TIMESTAMP]&p=[ADPLAYHEAD]]]></Tracking>'
        for e in events)


def inline(media="clip.mp4", mime="video/mp4", duration="00:00:03", extra_media="", companion=True,
           prefix="inline", skip=""):
    comp = ""
    if companion:
        comp = (f'<Creative><CompanionAds><Companion width="320" height="50">'
                f'<StaticResource creativeType="image/png"><![CDATA[{BASE}/media/banner.png]]></StaticResource>'
                f'<TrackingEvents><Tracking event="creativeView"><![CDATA[{BASE}/track/{prefix}-bannerView]]>'
                f'</Tracking></TrackingEvents></Companion></CompanionAds></Creative>')
    skipattr = f' skipoffset="{skip}"' if skip else ""
    return (f'<?xml version="1.0" encoding="UTF-8"?><VAST version="4.2"><Ad id="a1"><InLine>'
            f'<AdSystem>Maskfall Test Server</AdSystem><AdTitle>Test clip</AdTitle>'
            f'<Impression><![CDATA[{BASE}/track/{prefix}-impression?cb=[CACHEBUSTING]]]></Impression>'
            f'<Error><![CDATA[{BASE}/track/{prefix}-error?code=[ERRORCODE]]]></Error>'
            f'<Creatives><Creative id="c1"><Linear{skipattr}><Duration>{duration}</Duration>'
            f'<TrackingEvents>{tracking(prefix)}</TrackingEvents>'
            f'<VideoClicks><ClickThrough><![CDATA[https://advertiser.example/page]]></ClickThrough>'
            f'<ClickTracking><![CDATA[{BASE}/track/{prefix}-click]]></ClickTracking></VideoClicks>'
            f'<MediaFiles>{extra_media}<MediaFile delivery="progressive" type="{mime}" width="320" height="180">'
            f'<![CDATA[{BASE}/media/{media}]]></MediaFile></MediaFiles></Linear></Creative>{comp}'
            f'</Creatives></InLine></Ad></VAST>')


def wrapper(next_path, prefix="wrap"):
    return (f'<VAST version="4.1"><Ad id="w"><Wrapper><AdSystem>Wrapper</AdSystem>'
            f'<Impression><![CDATA[{BASE}/track/{prefix}-impression]]></Impression>'
            f'<Error><![CDATA[{BASE}/track/{prefix}-error?code=[ERRORCODE]]]></Error>'
            f'<VASTAdTagURI><![CDATA[{BASE}{next_path}]]></VASTAdTagURI>'
            f'<Creatives><Creative><Linear><TrackingEvents>'
            f'<Tracking event="complete"><![CDATA[{BASE}/track/{prefix}-complete]]></Tracking>'
            f'</TrackingEvents></Linear></Creative></Creatives></Wrapper></Ad></VAST>')


def scenario(name):
    """(status, content type, body) of a named answer."""
    xml = "application/xml"
    if name == "inline":
        return 200, xml, inline()
    if name == "webm":
        return 200, xml, inline(media="clip.webm", mime="video/webm", prefix="webm")
    if name == "skippable":
        return 200, xml, inline(prefix="skip", skip="00:00:01")
    if name == "nofill":
        return 200, xml, f'<VAST version="4.2"><Error><![CDATA[{BASE}/track/nofill-error?code=[ERRORCODE]]]></Error></VAST>'
    if name == "empty204":
        return 204, xml, ""
    if name == "status500":
        return 500, "text/plain", "broken"
    if name == "malformed":
        return 200, xml, '<VAST version="4.2"><Ad><InLine></Ad></VAST>'
    if name == "notvast":
        return 200, xml, '<html><body>hello</body></html>'
    if name == "doctype":
        return 200, xml, ('<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;">]>'
                          '<VAST version="4.2">&lol2;</VAST>')
    if name == "deep":
        return 200, xml, '<VAST version="4.2">' + "<x>" * 5000 + "</x>" * 5000 + "</VAST>"
    if name == "huge":
        return 200, xml, '<VAST version="4.2">' + "<!-- padding -->" * 200000 + "</VAST>"
    if name == "wrongtypes":
        return 200, xml, inline(duration="three seconds")
    if name == "badsize":
        return 200, xml, inline().replace('width="320"', 'width="wide"')
    if name == "nomedia":
        return 200, xml, inline(media="clip.flv", mime="video/x-flv")
    if name == "media404":
        return 200, xml, inline(media="missing.mp4", prefix="m404")
    if name == "brokenmedia":
        return 200, xml, inline(media="broken.mp4", prefix="broken")
    if name == "nocompanion":
        return 200, xml, inline(companion=False)
    if name == "loop":
        return 200, xml, wrapper("/vast/loop")
    if name.startswith("chain"):  # chainN: N wrappers, then the inline ad
        n = int(name[5:])
        if n == 0:
            return 200, xml, inline(prefix="chained")
        return 200, xml, wrapper(f"/vast/chain{n - 1}", prefix=f"wrap{n}")
    return 404, "text/plain", "no such scenario"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        with LOCK:
            with open(os.path.join(self.server.folder, "requests.log"), "a") as f:
                f.write(f"GET {self.path}\n")

    def answer(self, status, ctype, body):
        data = body if isinstance(body, bytes) else body.encode()
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if data:
            self.wfile.write(data)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/reset":
            with LOCK:
                COUNTERS.clear()
                open(os.path.join(self.server.folder, "requests.log"), "w").close()
            return self.answer(200, "text/plain", "ok")
        self.record()
        if path.startswith("/vast/"):
            name = path[len("/vast/"):]
            if name.startswith("seq-"):
                steps = name[4:].split("-")
                with LOCK:
                    i = COUNTERS.get(name, 0)
                    COUNTERS[name] = i + 1
                name = steps[min(i, len(steps) - 1)]
            return self.answer(*scenario(name))
        if path.startswith("/media/"):
            file = os.path.join(self.server.folder, "media", os.path.basename(path))
            if not os.path.isfile(file):
                return self.answer(404, "text/plain", "not found")
            with open(file, "rb") as f:
                data = f.read()
            ctype = "video/webm" if file.endswith(".webm") else "image/png" if file.endswith(".png") else "video/mp4"
            return self.answer(200, ctype, data)
        if path.startswith("/track/"):
            return self.answer(204, "text/plain", "")
        if path.startswith("/slow/"):
            time.sleep(30)
            return self.answer(200, "application/xml", inline())
        return self.answer(404, "text/plain", "not found")


def main():
    global BASE
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    args = parser.parse_args()
    folder = args.folder
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.folder = folder
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    BASE = f"https://127.0.0.1:{port}"
    open(os.path.join(folder, "requests.log"), "w").close()
    with open(os.path.join(folder, "pid"), "w") as f:
        f.write(str(os.getpid()))
    with open(os.path.join(folder, "port.tmp"), "w") as f:
        f.write(str(port))
    os.replace(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
    # Ends by itself after a while, should the stop fixture never run.
    threading.Timer(1800, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
