#!/usr/bin/env bash
# End-to-end run of the real program in its graphical window (estoque --janela) on a virtual X
# server (Xvfb, 800x600): screenshots of the desktop with its wallpaper, the Alt-C question box
# with its buttons, the goods form with its field boxes, the sales screen with its message
# line and a pull-down opened by a mouse click are compared with reference images a person has
# looked at (window_reference/*.png, a small per-pixel tolerance); keys and clicks are real X
# input (xdotool). The program must leave with exit code 0 through the menu and through the
# window's close button, and use under 1% of the processor while idle for ten seconds.
#
# Usage: window_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or python3-xlib is missing or no X server
# starts. None of the screens shown holds today's date, so the references hold on any day.
#
# Regenerating the references, deliberately, after a change to what the window shows:
#   ESTOQUE_WINDOW_REFERENCE=update tests/e2e/window_e2e.sh build/release/shell/estoque \
#     build/release/tools/estoque-instalar
# writes tests/e2e/window_reference/*.png; look at every one before committing it.
set -uo pipefail

estoque=$(realpath "$1") instalar=$(realpath "$2")
refs="$(cd "$(dirname "$0")" && pwd)/window_reference"
update=0
[ "${ESTOQUE_WINDOW_REFERENCE:-}" = update ] && update=1

for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: window end-to-end test skipped"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "python3-xlib is not installed: window end-to-end test skipped"; exit 77; }

work=$(mktemp -d /tmp/estoque_window_e2e.XXXXXX)
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A display of our own: Xvfb names a free one when it is ready.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
  echo "no X server could start (Xvfb): window end-to-end test skipped"
  sed 's/^/  | /' "$work/xvfb.log" | tail -5
  exit 77
fi
export DISPLAY=":$(cat "$work/display")"

# A sanitizer build's leak report would be about the X libraries, not the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Starts the program in a fresh sample shop; its exit code lands in $work/exit.
start_program() {
  rm -rf "$work/shop" "$work/exit"
  "$instalar" "$work/shop" --demo >/dev/null || { echo "FAIL: estoque-instalar failed"; exit 1; }
  ( cd "$work/shop" && "$estoque" --janela; echo "EXIT=$?" >"$work/exit" ) 2>"$work/stderr" &
  local runner=$!
  program_pid="" wid=""
  for _ in $(seq 200); do
    [ -z "$program_pid" ] && program_pid=$(pgrep -P "$runner" | head -1)
    wid=$(xdotool search --name "Movaris - Controle de estoque" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || { echo "FAIL: the window did not open"; sed 's/^/  | /' "$work/stderr"; exit 1; }
  xdotool mousemove --window "$wid" 5 5
}

# Waits for the program to end and checks its exit code.
expect_exit() {
  local deadline=$((SECONDS + 15))
  while [ ! -s "$work/exit" ] && ((SECONDS < deadline)); do sleep 0.05; done
  [ "$(cat "$work/exit" 2>/dev/null)" = "EXIT=$1" ] || fail "the program did not end with exit code $1 ($(cat "$work/exit" 2>/dev/null))"
  program_pid=""
}

shot() { import -window "$wid" -define png:exclude-chunks=date,time "$1" 2>/dev/null; }
# Pixels differing by more than the per-pixel tolerance (fonts are anti-aliased).
differing() { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1; }

# Waits until the window looks like the reference NAME (15 s at most). With update it waits
# for the window to settle and writes the reference instead.
expect_screen() {
  local name=$1 actual="$work/$1.png" deadline=$((SECONDS + 15)) n
  if ((update)); then
    sleep 1.5
    shot "$actual"
    while shot "$work/again.png" && [ "$(differing "$actual" "$work/again.png")" != 0 ]; do
      cp "$work/again.png" "$actual"
      sleep 0.5
    done
    cp "$actual" "$refs/$name.png" && echo "wrote $refs/$name.png"
    return 0
  fi
  while ((SECONDS < deadline)); do
    shot "$actual"
    n=$(differing "$refs/$name.png" "$actual")
    [[ "$n" =~ ^[0-9]+$ ]] && ((n <= 150)) && return 0
    sleep 0.2
  done
  local kept="${TMPDIR:-/tmp}/estoque_window_$name.png"
  cp "$actual" "$kept"
  fail "the window does not look like $name.png ($n pixels differ); it is kept in $kept"
  return 1
}

key() { xdotool key --clearmodifiers "$@"; sleep 0.2; }
type_text() { xdotool type --delay 30 "$1"; sleep 0.15; }
# Clicks the cell (row, col) of the grid: 800x600 gives 9x22-pixel cells in a 3-pixel margin
# under a 17-pixel caption band.
click_cell() { xdotool mousemove --window "$wid" $((3 + $2 * 9 + 4)) $((3 + 17 + $1 * 22 + 11)) click 1; sleep 0.15; }

# Processor time (user + system, in clock ticks) the program has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }

# ---- The desktop, the question box, a form, the sales screen, a menu by mouse, the way out.
start_program
expect_screen desktop

key alt+c
expect_screen message_box
key Escape                                    # "Não": back to the menu bar
expect_screen desktop

key c && key m && key F1                      # goods register, new item
expect_screen goods_form
key Escape && key Escape && key Escape       # the form, the register, the pull-down
expect_screen desktop

key m && key s && sleep 0.5                   # sales: today's date, seller 1, confirmed
key Return && type_text 1 && key Return && sleep 0.5 && key s && sleep 0.8
type_text lucas && sleep 0.5 && key Return && sleep 0.5
key ctrl+y && type_text venda && key Return
key ctrl+y && type_text 900 && key Return
key ctrl+y && type_text 20012027 && key Return && sleep 0.5
key n                                         # every line of the note, not only the unpaid ones
expect_screen sales
key Escape && sleep 0.5 && key Escape
expect_screen desktop_after_sales             # the bar stays on "Movimentos"

click_cell 1 14                               # "Movimentos" on the menu bar
expect_screen menu_by_mouse
key Escape && key Escape && sleep 0.3 && key s
expect_exit 0

# ---- Idle, then the window's close button (WM_DELETE_WINDOW, as a window manager sends it).
start_program
expect_screen desktop
sleep 1
before=$(cpu_ticks) start=$(date +%s.%N)
sleep 10
after=$(cpu_ticks) end=$(date +%s.%N)
percent=$(awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" \
  'BEGIN { printf "%.2f", 100 * t / hz / (e - s) }')
echo "idle processor use over $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }') s: $percent%"
awk -v p="$percent" 'BEGIN { exit !(p < 1) }' || fail "an idle window used $percent% of the processor"

/usr/bin/python3 - "$wid" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
protocols, delete = d.intern_atom("WM_PROTOCOLS"), d.intern_atom("WM_DELETE_WINDOW")
w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])))
d.flush()
PY
expect_exit 0

((update)) && exit 0
((failures == 0)) && echo "window end-to-end: all passed" && exit 0
exit 1
