#!/bin/sh
# Runs the real-window suite (the program given, with its arguments) on a virtual X display of
# 1366 x 768, the size of a common laptop screen (SORTLINE_X11_SCREEN=WxH for another), under a small window manager when one is
# installed (jwm: fullscreen needs a window manager to grant it; SORTLINE_X11_TRAY=1 gives it a
# panel, as a desktop has). Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -eu
if [ "${1:-}" != "--inside" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
    echo "real-window tests skipped: xvfb-run or xdotool is missing (scripts/install-deps.sh installs them)"
    exit 77
  fi
  exec xvfb-run -a -s "-screen 0 ${SORTLINE_X11_SCREEN:-1366x768}x24 -nolisten tcp" "$0" --inside "$@"
fi
shift
# Only this display: never a Wayland session the caller may be in; no sound device needed.
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
export ALSOFT_DRIVERS=null
wm=""
home=$(mktemp -d)
trap 'if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi; rm -rf "$home"' EXIT
if command -v jwm >/dev/null 2>&1; then
  if [ -n "${SORTLINE_X11_TRAY:-}" ]; then
    # A desktop's panel along the bottom, which keeps its strip of the display.
    printf '<?xml version="1.0"?>\n<JWM>\n<Tray x="0" y="-1" height="32" autohide="off"><Spacer/></Tray>\n</JWM>\n' \
      >"$home/.jwmrc"
  else
    printf '<?xml version="1.0"?>\n<JWM>\n</JWM>\n' >"$home/.jwmrc"
  fi
  HOME="$home" jwm >/dev/null 2>&1 &
  wm=$!
  # Ready once it has claimed the screen.
  i=0
  while [ $i -lt 50 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    sleep 0.1
    i=$((i + 1))
  done
  export SORTLINE_X11_WM=jwm
fi
"$@"
