#!/usr/bin/env python3
# Serves a built web site on 127.0.0.1 with Python's http.server, on a free port.
"""Usage: serve.py SITE

Prints the page's address on the first line of standard output, then serves SITE (and nothing
outside it) until interrupted. Every answer says 'no-cache', so that a rebuilt site is never
shown from the browser's cache.
"""
import functools
import http.server
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    if len(sys.argv) != 2 or not os.path.isfile(os.path.join(sys.argv[1], "index.html")):
        sys.exit("usage: serve.py SITE, a folder with index.html (build it with: "
                 "cmake --preset web && cmake --build --preset web)")
    handler = functools.partial(SiteHandler, directory=os.path.abspath(sys.argv[1]))
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/index.html", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
