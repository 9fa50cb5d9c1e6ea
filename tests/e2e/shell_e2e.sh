#!/usr/bin/env bash
# End-to-end runs of the real program in a tmux pane of 90x26: the desktop appears, the menus
# answer hot keys, arrows and the mouse, each of the three ways out ends with exit code 0, and
# a missing table ends in the error dialog, error.log and exit code 1 with the terminal usable
# afterwards. Usage: shell_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY
# Exits 77 (skipped) when tmux is missing.
set -uo pipefail

estoque=$(realpath "$1") instalar=$(realpath "$2")
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: end-to-end tests skipped"
  exit 77
fi

work=$(mktemp -d /tmp/estoque_e2e.XXXXXX)
sock="estoque_e2e_$$"
tmuxc() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tmuxc kill-server >/dev/null 2>&1; rm -rf "$work" 2>/dev/null || { sleep 0.2; rm -rf "$work"; }; }
trap cleanup EXIT

failures=0
stuck=0  # set when a wait failed: the rest of the scenario is skipped rather than waited out
fail() { echo "FAIL [$scenario]: $*"; failures=$((failures + 1)); }

screen() { tmuxc capture-pane -p -t e2e; }

# Waits until the pane shows the text (fixed string); 15 s at most, a loaded machine included.
wait_for() {
  ((stuck)) && return 1
  local text=$1 deadline=$((SECONDS + 15))
  while ((SECONDS < deadline)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "timed out waiting for '$text'"
  screen | sed 's/^/  | /'
  stuck=1
  return 1
}

# Waits until the pane no longer shows the text.
wait_gone() {
  ((stuck)) && return 1
  local text=$1 deadline=$((SECONDS + 15))
  while ((SECONDS < deadline)); do
    screen | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  fail "timed out waiting for '$text' to go"
  screen | sed 's/^/  | /'
  stuck=1
  return 1
}

wait_file() {
  ((stuck)) && return 1
  local file=$1 deadline=$((SECONDS + 15))
  while ((SECONDS < deadline)); do
    [ -s "$file" ] && return 0
    sleep 0.05
  done
  fail "timed out waiting for $file"
  screen | sed 's/^/  | /'
  stuck=1
  return 1
}

keys() { tmuxc send-keys -t e2e "$@"; }
# A left click at a whole-screen cell (row, column from 0), as an SGR mouse report.
click() {
  local y=$(($1 + 1)) x=$(($2 + 1))
  keys -l $'\e[<0;'"$x;$y"'M'
  keys -l $'\e[<0;'"$x;$y"'m'
}

# Starts the program in a fresh shop copy inside a shell in the pane; its exit code lands in
# $work/<name>.exit. Further arguments are tables (relative paths) to leave out of the copy.
start() {
  scenario=$1 stuck=0
  shift
  local shop="$work/$scenario"
  cp -r "$work/template" "$shop"
  for missing in "$@"; do rm -f "$shop/$missing"; done
  rm -f "$work/$scenario.exit"
  tmuxc kill-server >/dev/null 2>&1
  # A server of its own for each scenario: a new session asked of a server still shutting down
  # fails ("server exited unexpectedly").
  sock="estoque_e2e_$$_$scenario"
  tmuxc new-session -d -s e2e -x 90 -y 26 "env -i PATH=/usr/bin:/bin HOME=$work HISTFILE=/dev/null TERM=xterm-256color bash --norc --noprofile"
  keys -l "cd '$shop' && PS1='$ ' && clear && TERM=xterm-256color '$estoque'; echo EXIT=\$? > '$work/$scenario.exit'"
  keys Enter
}

expect_exit() {
  wait_file "$work/$scenario.exit" || return
  local got
  got=$(cat "$work/$scenario.exit")
  [ "$got" = "EXIT=$1" ] || fail "exit code: $got, expected EXIT=$1"
}

# After the program: the same pane runs a command and prints normally, with a sane tty.
expect_usable_terminal() {
  keys -l "stty -a > '$work/$scenario.stty'; echo AFTER-\$((40 + 2))"
  keys Enter
  wait_for "AFTER-42" || return
  grep -qE '(^| )icanon( |$)' "$work/$scenario.stty" || fail "tty left without icanon"
  grep -qE '(^| )echo( |$)' "$work/$scenario.stty" || fail "tty left without echo"
}

"$instalar" "$work/template" --demo >/dev/null || { echo "estoque-instalar failed"; exit 1; }

# 1. Hot keys, arrows and the mouse; leaving with Esc on the bar, declined once, then confirmed.
start esc
wait_for "Cadastros" && wait_for "Configura"
# Clicks first: after an Esc the bar reopens a pull-down closed by a click (the last key is Esc).
click 1 14 && wait_for "Cancelamento de sa"
click 1 14 && wait_gone "Cancelamento de sa"
keys c && wait_for "Funcion"
keys m && wait_for "Novo /"
keys Escape && wait_gone "Novo /"
keys Escape && wait_gone "Funcion"
keys Right Right Right Enter && wait_for "Unidades de medidas"
keys Escape && wait_gone "Unidades de medidas"
keys u && wait_for "Disco cont"
keys i && wait_for "Lista de compras"
keys Escape && wait_gone "Lista de compras"
keys Escape && wait_gone "Disco cont"
keys Escape && wait_for "Deseja realmente sair do programa ?"
keys n && wait_gone "Deseja realmente sair do programa ?"
keys Escape && wait_for "Deseja realmente sair do programa ?"
keys s
expect_exit 0
expect_usable_terminal

# 2. "Sai&r do sistema".
start sai
wait_for "Cadastros"
keys s && wait_for "Sobre o sistema"
keys r && wait_for "Deseja realmente sair do programa ?"
keys s
expect_exit 0
expect_usable_terminal

# 3. Alt-C, declined once (a second Alt-C inside the question does nothing), then confirmed.
start altc
wait_for "Cadastros"
keys M-c && wait_for "Confirma o encerramento ?"
keys M-c n && wait_gone "Confirma o encerramento ?"
keys M-c && wait_for "Confirma o encerramento ?"
keys s
expect_exit 0
expect_usable_terminal

# 4. A table missing: the error dialog, "Sair", the report, error.log and exit code 1.
start missing dados/grupos.dbf
wait_for "Sair" && wait_for "grupos"
keys S && wait_for "Chamada de :-"
keys Enter
expect_exit 1
log="$work/missing/error.log"
if [ -f "$log" ]; then
  head -c 26 "$log" | cmp -s - <(printf 'Filtro na base de dados:\r\n') || fail "error.log does not start with the filter line"
  grep -q 'Chamada de :-.*@MAIN(' "$log" || fail "error.log lacks the call chain down to MAIN"
  tail -n 1 "$log" | cmp -s - <(printf '\xc4%.0s' $(seq 30); printf '\n') || fail "error.log does not end with the rule"
else
  fail "no error.log"
fi
expect_usable_terminal

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "end-to-end: all scenarios passed"
