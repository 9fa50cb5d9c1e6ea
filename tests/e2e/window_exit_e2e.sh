#!/usr/bin/env bash
# End-to-end runs of the program in its window (estoque --janela, Xvfb), ended from outside
# while it shows a notice with a confirmed change: the goods register's quick stock movement
# books an inflow of 5 and an outflow larger than the stock; the inflow stays and the notice
# "A quantidade de saida é superior ao estoque" waits. Then: SIGTERM; SIGHUP; the display lost
# (the X server killed); the window closed. Each time the program must leave through its
# normal exit, at once (no processor spin on a dead display): the exit code 143, 129, 129 (a
# lost display is a hang-up), 0, as exit codes of the program (not a death by the signal); the
# inflow read back from dados/estoque.dbf by dbfread, an independent dBASE reader; no error
# report. Then the start-up error dialog (a damaged table) closed with the window's close
# button, and ended by SIGTERM: its report is in error.log, exit code 1 and 143.
#
# Usage: window_exit_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or python3-xlib is missing.
set -uo pipefail

e2e_name=window_exit
source "$(dirname "$0")/xdisplay.sh"

first_stock() {
  /usr/bin/python3 - "$work/shop/dados/estoque.dbf" <<'PY'
import sys
import dbfread
rows = list(dbfread.DBF(sys.argv[1], encoding="cp850", load=True).records)
print(int(rows[0]["QTDE"]))
PY
}

terminate() { kill -TERM "$program_pid"; }
hang_up() { kill -HUP "$program_pid"; }
lose_display() { kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""; }

# One run: the F5 inflow of 5 and an outflow above the stock, confirmed; `stop` runs once the
# inflow is on disk and the notice is on screen.
run() {
  local stop=$1 code=$2
  start_display 800x600
  start_program
  local stock
  stock=$(first_stock)
  sleep 1
  key c && key m && sleep 0.5
  key F5 && sleep 0.5
  type_text 5 && key Return && type_text 999999 && key Return && sleep 0.3
  key s                                             # "Confirma movimentos ?"
  local deadline=$((SECONDS + 10))
  while [ "$(first_stock)" != "$((stock + 5))" ] && ((SECONDS < deadline)); do sleep 0.1; done
  sleep 0.5
  $stop
  expect_exit "$code" "the program, after $stop,"
  [ "$(first_stock)" = "$((stock + 5))" ] || fail "after $stop the inflow is not in estoque.dbf"
  [ -e "$work/shop/error.log" ] && fail "after $stop there is an error report"
  stop_display
}

run terminate 143
run hang_up 129
run lose_display 129
run close_window 0

# The start-up error dialog over a damaged table: closing the window is its "Sair".
damage_units() { printf '\003\175\001\001\377\377\377\000damaged' >"$work/shop/dados/unidade.dbf"; }
startup_error() {
  local stop=$1 code=$2
  start_display 800x600
  start_program damage_units
  sleep 2
  $stop
  expect_exit "$code" "the start-up error dialog, after $stop,"
  grep -q "dados/unidade.dbf" "$work/shop/error.log" 2>/dev/null || fail "after $stop at the start-up error dialog, no report in error.log"
  stop_display
}
startup_error close_window 1
startup_error terminate 143

((failures == 0)) && echo "window exit end-to-end: all passed" && exit 0
exit 1
