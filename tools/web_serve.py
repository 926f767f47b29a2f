#!/usr/bin/python3
"""Serves the web site (build-web/site/) for play and tests on this machine.

    web_serve.py [--root DIR] [--host 127.0.0.1] [--port 8080]

A plain static server that sends what a static host would be configured to
send (the README lists it):
  - HTTP/1.1 with keep-alive, the right types (application/wasm, the
    manifest's);
  - gzip for the files tools/make_site.py compressed: their .gz twin, to
    browsers that accept it, with "Vary: Accept-Encoding";
  - ETag and Last-Modified on every file, the twins included, and 304 for
    a copy the browser still has;
  - "Cache-Control: public, max-age=31536000, immutable" for names that
    carry their content's hash (name.0123456789ab.ext), "no-cache" (check
    each time) for the page, its worker and files.json.
Prints "serving http://HOST:PORT/" once it listens. Port 0 picks a free one.
With TK_WEB_SERVE_LOG set it logs every request to stderr.
"""

import argparse
import email.utils
import functools
import hashlib
import http.server
import os
import re
import sys

HASHED = re.compile(r"\.[0-9a-f]{12}\.[A-Za-z0-9]+$")
IMMUTABLE = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"


def cache_control(path):
    return IMMUTABLE if HASHED.search(path) else REVALIDATE


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    extensions_map.update({
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".plist": "application/xml",
        ".ogg": "audio/ogg",
        ".gz": "application/gzip",
    })
    etags = {}  # (path, mtime, size) -> ETag

    def etag_of(self, path, stat):
        key = (path, stat.st_mtime_ns, stat.st_size)
        if key not in self.etags:
            with open(path, "rb") as f:
                self.etags[key] = '"%s"' % hashlib.sha256(f.read()).hexdigest()[:20]
        return self.etags[key]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to DIR/
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        twin = path + ".gz"
        has_twin = os.path.isfile(twin)
        packed = has_twin and "gzip" in self.headers.get("Accept-Encoding", "")
        sent = twin if packed else path
        f = open(sent, "rb")
        stat = os.fstat(f.fileno())
        etag = self.etag_of(sent, stat)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        if self.still_fresh(etag, stat.st_mtime):
            f.close()
            self.send_response(304)
            self.send_validators(path, etag, modified, has_twin)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if packed:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_validators(path, etag, modified, has_twin)
        self.end_headers()
        return f

    def send_validators(self, path, etag, modified, varies):
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", cache_control(path))
        if varies:
            self.send_header("Vary", "Accept-Encoding")

    def still_fresh(self, etag, mtime):
        asked = self.headers.get("If-None-Match")
        if asked is not None:
            return etag in [tag.strip() for tag in asked.split(",")] or asked.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError):
                return False
        return False

    def log_message(self, fmt, *args):
        if os.environ.get("TK_WEB_SERVE_LOG"):
            super().log_message(fmt, *args)


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True  # kept-alive connections do not hold the server open

    def handle_error(self, request, client_address):
        # A browser that closes a kept-alive connection is no error.
        if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            super().handle_error(request, client_address)


def main():
    ap = argparse.ArgumentParser(description="Serve the web site.")
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--root", default=os.path.join(here, "build-web", "site"))
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.root, "index.html")):
        sys.exit("web_serve: no site in %s (build it with tools/web.sh --build-only)" % args.root)
    handler = functools.partial(SiteHandler, directory=args.root)
    server = SiteServer((args.host, args.port), handler)
    print("serving http://%s:%d/" % (args.host, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
