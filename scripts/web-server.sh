# Sourced by the web scripts that drive a browser: starts make web-serve's server on a free port
# of 127.0.0.1 in the background, for as long as the calling script runs.
#   start_web_server LOG_DIR   sets `url` (the page's address) and `web_server` (its process)
# The server's address line goes to LOG_DIR/serve.log, its request log to LOG_DIR/requests.log.
start_web_server() {
    local dir="$1"
    PORT=0 ./scripts/web-serve.sh >"$dir/serve.log" 2>"$dir/requests.log" &
    web_server=$!
    trap 'kill "$web_server" 2>/dev/null || true' EXIT
    url=""
    for _ in $(seq 100); do
        url="$(sed -n 's/.* at \(http:[^ ]*\) .*/\1/p' "$dir/serve.log")"
        [ -n "$url" ] && return 0
        sleep 0.1
    done
    echo "the page's server did not start:" >&2
    cat "$dir/serve.log" "$dir/requests.log" >&2
    return 1
}
