#!/usr/bin/python3
"""Serves the web site (build-web/site/) for play and tests on this machine.

    web_serve.py [--root DIR] [--host 127.0.0.1] [--port 8080]

A plain static server, with what a phone's browser expects of a static host:
the right types (application/wasm, the manifest's), gzip for the files
tools/make_site.py compressed (their .gz twin, sent to browsers that accept
it), and no caching beyond a check, so a rebuild shows at once. Prints
"serving http://HOST:PORT/" once it listens. Port 0 picks a free one.
"""

import argparse
import functools
import http.server
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    extensions_map.update({
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".plist": "application/xml",
        ".ogg": "audio/ogg",
        ".gz": "application/gzip",
    })

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        twin = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and os.path.isfile(path) and os.path.isfile(twin)):
            return super().send_head()
        try:
            f = open(twin, "rb")
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("TK_WEB_SERVE_LOG"):
            super().log_message(fmt, *args)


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
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    print("serving http://%s:%d/" % (args.host, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
