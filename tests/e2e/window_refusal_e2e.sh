#!/usr/bin/env bash
# End-to-end run of a refused start of the window, as from a desktop entry, where no one reads
# standard error: `estoque --janela` on a folder without a shop, its standard error a file,
# shows a message box titled "Estoque" on the display (a virtual X server) and ends with exit
# code 1 once its OK is pressed; standard error still gets the one line.
# Usage: window_refusal_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) when Xvfb,
# xdotool or xwininfo is missing or no X server starts.
set -uo pipefail

estoque=$(realpath "$1")
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: end-to-end test skipped"; exit 77; }
done
work=$(mktemp -d /tmp/estoque_refusal_e2e.XXXXXX)
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# -noreset: a client connecting while the server resets after its last one left is turned away.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "no X server could start (Xvfb): end-to-end test skipped"; exit 77; }
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done  # answering clients
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # the X libraries' own

mkdir "$work/vazia"
( cd / && "$estoque" --janela "$work/vazia" 2>"$work/err" </dev/null; echo "EXIT=$?" >"$work/exit" ) &
program_pid=$!

box=""
deadline=$((SECONDS + 15))
while [ -z "$box" ] && ((SECONDS < deadline)); do
  box=$(xwininfo -root -tree 2>/dev/null | grep -F '"Estoque"' | head -n 1)
  sleep 0.1
done
[ -n "$box" ] || fail "no box titled Estoque on the display; standard error: $(cat "$work/err"); X server: $(tail -3 "$work/xvfb.log")"
[ ! -e "$work/exit" ] || fail "the program ended without waiting for OK: $(cat "$work/exit")"
# The box's middle, from "  0x...  "Estoque": ()  WIDTHxHEIGHT+X+Y ...": the pointer there, Enter.
read -r width height x y < <(sed -E 's/.* ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+) .*/\1 \2 \3 \4/' <<<"$box")
((x >= 0 && y >= 0 && x + width <= 800 && y + height <= 600)) || fail "the box does not fit the screen: $box"
xdotool mousemove $((x + width / 2)) $((y + height / 2)) key Return
deadline=$((SECONDS + 15))
while [ ! -s "$work/exit" ] && ((SECONDS < deadline)); do sleep 0.05; done
[ "$(cat "$work/exit" 2>/dev/null)" = "EXIT=1" ] || fail "after OK: $(cat "$work/exit" 2>/dev/null)"
program_pid=""
[ "$(head -n 1 "$work/err")" = "estoque: a pasta $work/vazia não tem uma loja (falta dados/estoque.dbf); crie uma com: estoque-instalar $work/vazia" ] ||
  fail "standard error: $(cat "$work/err")"
echo "end-to-end: a refused window start showed its box, waited for OK and ended with exit code 1"
