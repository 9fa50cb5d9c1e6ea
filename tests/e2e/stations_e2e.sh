#!/usr/bin/env bash
# End-to-end run of two stations started at the same instant on one shop (the morning
# power-on), several times over: each must come up with all ten tables open, whichever of them
# compacts, and open a register without an error; both then leave with exit code 0.
# Usage: stations_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=stations
source "$(dirname "$0")/pane.sh"

make_shop "$work/shop" || die "estoque-instalar failed"

for round in 1 2 3; do
  # Both shells poll for one file, so the two programs start within a hundredth of a second.
  go="$work/go.$round"
  for s in s1 s2; do
    rm -f "$work/exit.$s"
    open_shell "$s"
    tmuxc send-keys -t "$s" -l "cd '$work/shop' && PS1='$ ' && clear && until [ -e '$go' ]; do sleep 0.01; done && ${shop_clock_words}'$estoque'; echo EXIT=\$? > '$work/exit.$s'"
    tmuxc send-keys -t "$s" Enter
  done
  sleep 0.3
  touch "$go"
  for s in s1 s2; do wait_on "$s" "Cadastros"; done
  for s in s1 s2; do tmuxc send-keys -t "$s" c; wait_on "$s" "Mercadorias"; done
  for s in s1 s2; do tmuxc send-keys -t "$s" m; wait_on "$s" "Novo /"; done
  for s in s1 s2; do tmuxc send-keys -t "$s" Escape; gone_on "$s" "Novo /"; done
  for s in s1 s2; do
    tmuxc send-keys -t "$s" Escape; gone_on "$s" "Mercadorias"
    tmuxc send-keys -t "$s" Escape; wait_on "$s" "Deseja realmente sair do programa ?"
    tmuxc send-keys -t "$s" s
  done
  for s in s1 s2; do
    deadline=$((SECONDS + 15))
    while [ ! -s "$work/exit.$s" ] && ((SECONDS < deadline)); do sleep 0.05; done
    [ "$(cat "$work/exit.$s" 2>/dev/null)" = "EXIT=0" ] || fail_on "$s" "round $round: exit code $(cat "$work/exit.$s" 2>/dev/null)"
    tmuxc kill-session -t "$s"
  done
  rm -f "$go"
done
echo "end-to-end: two stations started together came up with every table, three times"
