#!/usr/bin/env bash
# make web-serve: serves build/web/ on this machine only (127.0.0.1) and prints the address.
# PORT picks the port (default 8080; 0 takes any free one, and the line printed names it).
# Any static web host serves the same folder: see the README.
set -euo pipefail
cd "$(dirname "$0")/.."
PORT="${PORT:-8080}"
if [ ! -f build/web/index.html ]; then
    echo "web-serve: build/web/index.html is missing; run make web first" >&2
    exit 1
fi
# Debian's python3 (its mime table knows application/wasm); -u: the address line is printed at once.
# Files are sent gzip-compressed to a browser that accepts it, as a static host sends them
# (compressed once per file and kept while the file stays the same); a file the browser already
# has is answered "304 Not Modified".
exec /usr/bin/python3 -u - "$PORT" <<'PY'
import email.utils, functools, gzip, http.server, os, sys

COMPRESSED = {".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".txt", ".svg"}
packed = {}  # path -> (mtime, size, gzip bytes)

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}
    # A reload fetches the page afresh, as after a new build.
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()
    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if (ext not in COMPRESSED or "gzip" not in self.headers.get("Accept-Encoding", "")
                or not os.path.isfile(path)):
            return super().do_GET()
        st = os.stat(path)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(st.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return
            except (TypeError, ValueError):
                pass
        entry = packed.get(path)
        if not entry or entry[0] != st.st_mtime_ns or entry[1] != st.st_size:
            with open(path, "rb") as f:
                entry = (st.st_mtime_ns, st.st_size, gzip.compress(f.read(), 9))
            packed[path] = entry
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(entry[2])))
        self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
        self.end_headers()
        self.wfile.write(entry[2])
    def log_message(self, fmt, *args):
        sys.stderr.write("web-serve: %s\n" % (fmt % args))

server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", int(sys.argv[1])), functools.partial(Handler, directory="build/web"))
print("web-serve: build/web/ at http://127.0.0.1:%d/ (Ctrl+C stops)" % server.server_address[1])
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
