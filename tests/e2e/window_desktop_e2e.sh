#!/usr/bin/env bash
# End-to-end runs of the program's window on a desktop with a window manager (openbox, from
# Debian): virtual X servers of 1280x800, 1024x768 (with a 40-pixel panel along the bottom),
# 800x600 and 640x480. At each, from the first moment the window is seen mapped it must be
# titled with the program's name and have its size and place, and keep them when the desktop
# comes up (xwininfo); with the manager's frame (xprop) it lies whole inside the work area and
# centred in it; its cells, measured on a screenshot (the cyan title and bottom lines are the
# grid's 85 cells wide and 25 rows apart), are the desktop width's 12 x 29, 9 x 22 or 8 x 18
# where that window fits, else the largest that fits. Maximised, the cells grow with the
# window. Typed 2 ms a key, words reach the goods register's search whole: each burst then
# deletes a goods item whose name holds the word (read back with dbfread).
#
# Usage: window_desktop_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY
# Exits 77 (skipped) when Xvfb, openbox, xdotool, ImageMagick or python3-xlib is missing.
set -uo pipefail

e2e_name=window_desktop
source "$(dirname "$0")/xdisplay.sh"

# The window's client area, absolute: "x y width height".
geometry() {
  xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                             /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
# The manager's frame round it: "left right top bottom" (no frame told: 0 0 0 0).
extents() {
  local told
  told=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep "= " | sed 's/.*= //; s/,//g')
  echo "${told:-0 0 0 0}"
}

# The grid on a screenshot of the window: "left top cellWidth cellHeight", from the bottom line
# (85 blank cells in the title colour): its height is a cell's, its width 85 cells'; the title
# line is 24 rows above it. Empty when the desktop is not up.
grid_on_screen() {
  local png="$work/grid.png" w h
  shot "$png" || return
  read -r w h < <(identify -format "%w %h" "$png")
  local column
  column=$(convert "$png" -crop "1x$h+$((w / 2))+0" +repage -depth 8 txt:- | awk -F'[,:]' '/#00AAAA/ {print $2}')
  [ -n "$column" ] || return
  # The last run of cyan rows in the middle column: the bottom line.
  local bottom top
  bottom=$(echo "$column" | tail -1)
  top=$bottom
  while echo "$column" | grep -qx "$((top - 1))"; do top=$((top - 1)); done
  local ch=$((bottom - top + 1)) y=$(((top + bottom) / 2))
  local row left right
  row=$(convert "$png" -crop "${w}x1+0+$y" +repage -depth 8 txt:- | awk -F'[,:]' '/#00AAAA/ {print $1}')
  left=$(echo "$row" | head -1) right=$(echo "$row" | tail -1)
  local width=$((right - left + 1))
  ((width % 85 == 0)) || return
  echo "$left $((bottom + 1 - 25 * ch)) $((width / 85)) $ch"
}

# The grid once two screenshots in a row agree on it (a screenshot taken while the window is
# being painted may hold only part of a line).
wait_for_desktop() {
  local deadline=$((SECONDS + 20)) g last=""
  while ((SECONDS < deadline)); do
    g=$(grid_on_screen)
    [ -n "$g" ] && [ "$g" = "$last" ] && { echo "$g"; return; }
    last=$g
    sleep 0.3
  done
}

# check SIZE PANEL WIDTH HEIGHT CELL_WIDTH CELL_HEIGHT
check_screen() {
  local size=$1 panel=$2 want_w=$3 want_h=$4 want_cw=$5 want_ch=$6
  start_display "$size" openbox
  ((panel > 0)) && start_panel "$panel"
  start_program
  local first name
  first=$(geometry)
  name=$(xprop -id "$wid" _NET_WM_NAME WM_NAME 2>/dev/null | head -1 | sed 's/.*= //')
  [ "$name" = '"Movaris - Controle de estoque"' ] || fail "$size: the window was first seen titled $name"
  local grid
  grid=$(wait_for_desktop)
  [ -n "$grid" ] || { fail "$size: the desktop did not come up"; stop_display; return; }
  local now
  now=$(geometry)
  [ "$now" = "$first" ] || fail "$size: the window moved or grew from '$first' to '$now' when the desktop came"
  local x y w h l r t b wx wy ww wh
  read -r x y w h <<<"$now"
  read -r l r t b < <(extents)
  read -r wx wy ww wh < <(work_area)
  ((x - l >= wx && y - t >= wy && x + w + r <= wx + ww && y + h + b <= wy + wh)) ||
    fail "$size: the window ($now, frame $l $r $t $b) is not inside the work area ($wx $wy $ww $wh)"
  local dx=$(((x - l - wx) - (wx + ww - x - w - r))) dy=$(((y - t - wy) - (wy + wh - y - h - b)))
  ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) || fail "$size: the window is not centred in the work area ($dx, $dy)"
  [ "$w $h" = "$want_w $want_h" ] || fail "$size: the window is ${w}x$h, expected ${want_w}x$want_h"
  local gl gt cw ch
  read -r gl gt cw ch <<<"$grid"
  [ "$cw $ch" = "$want_cw $want_ch" ] || fail "$size: the cells are ${cw}x$ch on screen, expected ${want_cw}x$want_ch"
  echo "$size$( ((panel > 0)) && echo " (panel $panel)"): window ${w}x$h at $x,$y, frame $l $r $t $b, work area $wx $wy $ww $wh, cells ${cw}x$ch"
}

# Maximised: the cells follow the window, the grid stays 85 x 25, centred.
check_maximised() {
  before=$(wait_for_desktop)
  /usr/bin/python3 - "$wid" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
state = d.intern_atom("_NET_WM_STATE")
horz, vert = d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ"), d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT")
d.screen().root.send_event(protocol.event.ClientMessage(window=w, client_type=state, data=(32, [1, horz, vert, 1, 0])),
                           event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.flush()
PY
  sleep 1.5
  read -r x y w h < <(geometry)
  after=$(wait_for_desktop)
  read -r gl gt cw ch <<<"$after"
  read -r _ _ cw0 ch0 <<<"$before"
  echo "$1 maximised: window ${w}x$h, cells ${cw:-?}x${ch:-?} (before ${cw0:-?}x${ch0:-?})"
  if [ -z "$after" ]; then
    fail "$1 maximised, the desktop's grid is not on screen"
  else
    ((cw >= cw0 && ch >= ch0 && cw * ch > cw0 * ch0)) || fail "$1 maximised, the cells did not grow (${cw0}x$ch0 to ${cw}x$ch)"
    ((85 * cw <= w && 25 * ch <= h)) || fail "$1 maximised, the grid of ${cw}x$ch cells does not fit the window ${w}x$h"
    margin_l=$gl margin_r=$((w - gl - 85 * cw)) margin_t=$gt margin_b=$((h - gt - 25 * ch))
    ((margin_l - margin_r >= -1 && margin_l - margin_r <= 1 && margin_t - margin_b >= -1 && margin_t - margin_b <= 1)) ||
      fail "$1 maximised, the grid is not centred (margins $margin_l $margin_r $margin_t $margin_b)"
  fi
  close_window
  expect_exit 0 "the maximised window, closed,"
  stop_display
}

check_screen 1280x800 0 1028 733 12 29   # the desktop width's cell fits
check_maximised 1280x800
check_screen 1024x768 40 941 681 11 27   # 12 x 29 would be 1028 wide; the panel takes 40 rows
check_screen 800x600 0 771 556 9 22      # fits
check_screen 640x480 0 601 431 7 17      # 8 x 18 would be 686 x 456, with the frame 481 high

# ---- Bursts typed at 2 ms a key reach the goods register's search whole.
deleted_names() {
  /usr/bin/python3 - "$work/shop/dados/estoque.dbf" <<'PY'
import sys
import dbfread
for r in dbfread.DBF(sys.argv[1], encoding="cp850").deleted:
    print(str(r["NOME"]).strip())
PY
}
start_display 800x600 openbox
start_program
sleep 1.5 && settle
key c && key m && sleep 1
for word in arroz arroz cerveja cerveja leite leite; do
  xdotool type --delay 2 "$word"
  sleep 0.8 && settle
  key F3 && sleep 0.5 && key s && sleep 0.5  # "Deseja realmente excluir ... ?"
  key Escape && sleep 0.5 && key m && sleep 1  # out of the register and back, the search cleared
done
key Escape && key Escape && sleep 0.3
close_window
expect_exit 0 "the program, after the bursts,"
names=$(deleted_names)
for word in ARROZ CERVEJA LEITE; do
  n=$(grep -c "$word" <<<"$names")
  [ "$n" = 2 ] || fail "typed fast, \"$word\" deleted $n goods items holding it, not 2 (deleted: $(tr '\n' ';' <<<"$names"))"
done
[ "$(grep -c . <<<"$names")" = 6 ] || fail "the bursts deleted other goods items: $(tr '\n' ';' <<<"$names")"

((failures == 0)) && echo "window desktop end-to-end: all passed" && exit 0
exit 1
