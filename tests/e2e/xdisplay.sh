# Shared by the end-to-end scripts of the graphical window (sourced, after e2e_name is set, with
# the program and the installer as $1 and $2): a virtual X server of their own (Xvfb, a free
# display it names itself), optionally a light window manager (openbox) and a panel that takes
# the bottom of the screen, the program started in a fresh sample shop with its exit code kept,
# and the window's close button as a window manager presses it. Exits 77 (skipped) when a tool
# is missing or no X server starts.

estoque=$(realpath "$1") instalar=$(realpath "$2")

for tool in Xvfb xdotool xwininfo xprop import compare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: ${e2e_name} end-to-end test skipped"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "python3-xlib is not installed: ${e2e_name} end-to-end test skipped"; exit 77; }

# A sanitizer build's leak report would be about the X libraries, not the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d "/tmp/estoque_${e2e_name}.XXXXXX")
xvfb_pid="" wm_pid="" panel_pid="" program_pid="" wid=""
stop_display() {
  local p
  for p in "$program_pid" "$panel_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null
    [ -n "$p" ] && wait "$p" 2>/dev/null
  done
  program_pid="" panel_pid="" wm_pid="" xvfb_pid=""
}
cleanup() {
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# start_display WIDTHxHEIGHT [openbox]
start_display() {
  stop_display
  rm -f "$work/display"
  # -noreset: a server resets when its last client leaves, and a client connecting in that
  # moment (the program, while a tool's connection closes) is turned away.
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  if [ ! -s "$work/display" ]; then
    echo "no X server could start (Xvfb): ${e2e_name} end-to-end test skipped"
    sed 's/^/  | /' "$work/xvfb.log" | tail -5
    exit 77
  fi
  export DISPLAY=":$(cat "$work/display")"
  # The number is told once the server listens; wait for it to answer a client as well.
  for _ in $(seq 100); do xprop -root _NET_SUPPORTED >/dev/null 2>&1 && break; sleep 0.05; done
  if [ "${2:-}" = openbox ]; then
    command -v openbox >/dev/null 2>&1 || { echo "openbox is not installed: ${e2e_name} end-to-end test skipped"; exit 77; }
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
    # The manager names itself before it manages windows, and a window mapped in that moment may
    # stay unmanaged: map probe windows until one is framed, so the program's window never is the
    # one it missed.
    /usr/bin/python3 - <<'PY'
import sys, time
from Xlib import X, display
d = display.Display()
s = d.screen()
extents = d.intern_atom("_NET_FRAME_EXTENTS")
deadline = time.time() + 20
while time.time() < deadline:
    w = s.root.create_window(0, 0, 10, 10, 0, s.root_depth)
    w.map()
    d.sync()
    until = time.time() + 1
    while time.time() < until:
        if w.get_full_property(extents, X.AnyPropertyType) and w.query_tree().parent != s.root:
            w.destroy()
            d.sync()
            sys.exit(0)
        time.sleep(0.05)
    w.destroy()
    d.sync()
sys.exit(1)
PY
    if (($? != 0)); then
      fail "the window manager did not frame a window"
      echo "  openbox $(kill -0 "$wm_pid" 2>/dev/null && echo runs || echo "has ended"); it said:"
      sed 's/^/  | /' "$work/wm.log" | tail -5
    fi
  fi
}

# A panel along the bottom of the screen, HEIGHT pixels high, that the window manager keeps
# free: the work area ends above it.
start_panel() {
  /usr/bin/python3 - "$1" <<'PY' &
import sys, time
from Xlib import X, display, Xatom
height = int(sys.argv[1])
d = display.Display()
s = d.screen()
w = s.root.create_window(0, s.height_in_pixels - height, s.width_in_pixels, height, 0, s.root_depth,
                         background_pixel=s.black_pixel)
w.change_property(d.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32, [d.intern_atom("_NET_WM_WINDOW_TYPE_DOCK")])
w.change_property(d.intern_atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                  [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, s.width_in_pixels - 1])
w.change_property(d.intern_atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, height])
w.map()
d.sync()
while True:
    time.sleep(1)
PY
  panel_pid=$!
  local want=$1
  for _ in $(seq 300); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q ", $(($(screen_height) - want))" && return 0
    sleep 0.05
  done
  fail "the window manager did not take the panel's strut"
}

screen_height() { xwininfo -root | awk '/Height:/ {print $2}'; }

# The work area: "x y width height".
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}'; }

# start_program [SHOP_PREPARATION_FUNCTION]: the program in a fresh sample shop; waits for its
# window. How it ends lands in $work/exit: "EXIT=code" when it exits (129 and 143 included),
# "SIGNAL=n" when a signal kills it, which a shell would also report as 128 + n.
start_program() {
  rm -rf "$work/shop" "$work/exit" "$work/pid"
  "$instalar" "$work/shop" --demo >/dev/null || { echo "FAIL: estoque-instalar failed"; exit 1; }
  [ -n "${1:-}" ] && "$1"
  /usr/bin/python3 - "$work" "$estoque" 2>"$work/stderr" <<'PY' &
import subprocess, sys
work, program = sys.argv[1], sys.argv[2]
child = subprocess.Popen([program, "--janela"], cwd=work + "/shop")
with open(work + "/pid", "w") as f:
    f.write(str(child.pid))
code = child.wait()
with open(work + "/exit", "w") as f:
    f.write("EXIT=%d" % code if code >= 0 else "SIGNAL=%d" % -code)
PY
  program_pid="" wid=""
  for _ in $(seq 400); do
    [ -z "$program_pid" ] && [ -s "$work/pid" ] && program_pid=$(cat "$work/pid")
    [ -n "$program_pid" ] && wid=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    [ -s "$work/exit" ] && break                     # gone before its window showed
    sleep 0.025
  done
  [ -n "$wid" ] && return 0
  echo "FAIL: the window did not open"
  sed 's/^/  | /' "$work/stderr"
  echo "  the X server at $DISPLAY said:"
  sed 's/^/  | /' "$work/xvfb.log" | tail -5
  exit 1
}

# Waits for the program to end (15 s at most) and checks its exit code.
expect_exit() {
  local deadline=$((SECONDS + 15))
  while [ ! -s "$work/exit" ] && ((SECONDS < deadline)); do sleep 0.05; done
  [ "$(cat "$work/exit" 2>/dev/null)" = "EXIT=$1" ] || fail "${2:-the program} did not end with exit code $1 ($(cat "$work/exit" 2>/dev/null))"
  program_pid=""
}

# The window's close button, as a window manager presses it (WM_DELETE_WINDOW).
close_window() {
  /usr/bin/python3 - "$wid" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
protocols, delete = d.intern_atom("WM_PROTOCOLS"), d.intern_atom("WM_DELETE_WINDOW")
w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])))
d.flush()
PY
}

shot() { import -window "$wid" -define png:exclude-chunks=date,time "$1" 2>/dev/null; }
# Waits until the program has done with what it was sent: asleep and no processor time taken for
# 0.2 s (10 s at most). A loaded machine (a sanitizer build beside other tests) may take seconds
# over a key that takes milliseconds when alone; a fixed pause alone would then run ahead of it.
settle() {
  [ -n "${program_pid:-}" ] || return 0
  local deadline=$((SECONDS + 10)) last="" state ticks
  while ((SECONDS < deadline)); do
    read -r state ticks < <(awk '{print $3, $14 + $15}' "/proc/$program_pid/stat" 2>/dev/null) || return 0
    [ "$state" != R ] && [ "$ticks" = "$last" ] && return 0
    last=$ticks
    sleep 0.2
  done
}
key() { xdotool key --clearmodifiers "$@"; sleep 0.2; settle; }
type_text() { xdotool type --delay 30 "$1"; sleep 0.15; settle; }
