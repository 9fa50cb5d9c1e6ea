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

e2e_name=window
source "$(dirname "$0")/xdisplay.sh"
refs="$(cd "$(dirname "$0")" && pwd)/window_reference"
update=0
[ "${ESTOQUE_WINDOW_REFERENCE:-}" = update ] && update=1
start_display 800x600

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

# Clicks the cell (row, col) of the grid: 800x600 gives 9x22-pixel cells in a 3-pixel margin.
click_cell() { xdotool mousemove --window "$wid" $((3 + $2 * 9 + 4)) $((3 + $1 * 22 + 11)) click 1; sleep 0.15; }

# Processor time (user + system, in clock ticks) the program has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }

# ---- The desktop, the question box, a form, the sales screen, a menu by mouse, the way out.
start_program
xdotool mousemove --window "$wid" 5 5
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
xdotool mousemove --window "$wid" 5 5
expect_screen desktop
sleep 1
before=$(cpu_ticks) start=$(date +%s.%N)
sleep 10
after=$(cpu_ticks) end=$(date +%s.%N)
percent=$(awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" \
  'BEGIN { printf "%.2f", 100 * t / hz / (e - s) }')
echo "idle processor use over $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }') s: $percent%"
awk -v p="$percent" 'BEGIN { exit !(p < 1) }' || fail "an idle window used $percent% of the processor"

close_window
expect_exit 0

((update)) && exit 0
((failures == 0)) && echo "window end-to-end: all passed" && exit 0
exit 1
