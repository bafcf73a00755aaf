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
exec /usr/bin/python3 -u - "$PORT" <<'PY'
import functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream"}
    # A reload fetches the page afresh, as after a new build.
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()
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
