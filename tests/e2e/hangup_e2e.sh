#!/usr/bin/env bash
# End-to-end runs: the program is stopped while it shows a notice with a confirmed change still
# under its record lock. The goods register's quick stock movement books an inflow of 5 and an
# outflow larger than the stock; the inflow stays and the notice "A quantidade de saida é
# superior ao estoque" waits for a key. Then: SIGTERM; SIGHUP; the terminal closed (the tmux
# server killed). Each time the program must leave through its normal exit: the inflow is in
# dados/estoque.dbf when dbfread, an independent dBASE reader, reads it back, the exit code is
# 128 + the signal (0 for closed input) and there is no error report.
# Usage: hangup_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=hup
source "$(dirname "$0")/pane.sh"

make_shop "$work/shop" || die "estoque-instalar failed"

first_stock() {
  /usr/bin/python3 - "$work/shop/dados/estoque.dbf" <<'PY'
import sys
import dbfread
rows = [r for r in dbfread.DBF(sys.argv[1], encoding="cp850", load=True).records]
print("%s|%d" % (str(rows[0]["NOME"]).strip(), int(rows[0]["QTDE"])))
PY
}

# The pane runs the program under a small launcher that, like an interactive shell, passes a
# hang-up on to it, and writes its pid and, once it ends, its exit code (as a shell reports it).
cat > "$work/launch.py" <<'PY'
import os, signal, subprocess, sys
work, program = sys.argv[1], sys.argv[2]
child = subprocess.Popen([program], cwd=work + "/shop")
signal.signal(signal.SIGHUP, lambda *_: child.send_signal(signal.SIGHUP))
with open(work + "/pid", "w") as f:
    f.write(str(child.pid))
code = child.wait()
with open(work + "/exit", "w") as f:
    f.write("EXIT=%d" % (code if code >= 0 else 128 - code))
PY

# One run: the F5 inflow of 5 and an outflow above the stock, confirmed; `stop` runs while the
# notice is on screen; the program must end with one of the codes given and the inflow stored.
run() {
  local stop=$1 codes=$2
  rm -f "$work/exit" "$work/pid"
  before=$(first_stock) || die "estoque.dbf unreadable before the run"
  name=${before%|*} stock=${before#*|}
  tmuxc new-session -d -s e2e -x 90 -y 26 \
    "env -i PATH=/usr/bin:/bin HOME=$work TERM=xterm-256color ${shop_clock_words}/usr/bin/python3 '$work/launch.py' '$work' '$estoque'"
  wait_for "Cadastros"
  keys c && wait_for "Mercadorias"
  keys m && wait_for "Novo /"
  wait_for "$name"                                  # the first item is highlighted
  keys F5 && wait_for "Entrada..:"
  text "5" && keys Enter && text "999999" && keys Enter
  answer "Confirma movimentos ?" s
  wait_for "A quantidade de saida"
  $stop

  local deadline=$((SECONDS + 15))
  while [ ! -s "$work/exit" ] && ((SECONDS < deadline)); do sleep 0.05; done
  local got
  got=$(cat "$work/exit" 2>/dev/null)
  [[ " $codes " == *" ${got#EXIT=} "* ]] || { echo "FAIL ($stop): exit '$got', expected one of: $codes"; exit 1; }
  [ ! -e "$work/shop/error.log" ] || { echo "FAIL ($stop): an error report"; cat "$work/shop/error.log"; exit 1; }
  after=$(first_stock) || { echo "FAIL ($stop): estoque.dbf unreadable afterwards"; exit 1; }
  [ "${after#*|}" = "$((stock + 5))" ] || { echo "FAIL ($stop): stock of $name is ${after#*|}, expected $((stock + 5))"; exit 1; }
  tmuxc kill-server >/dev/null 2>&1
}

terminate() { kill -TERM "$(cat "$work/pid")"; }
hang_up() { kill -HUP "$(cat "$work/pid")"; }
close_terminal() { tmuxc kill-server; }

run terminate 143
run hang_up 129
# The closed terminal reaches the program as closed input or as the launcher's SIGHUP, in
# either order: both must end the run through the normal exit.
run close_terminal "0 129"
echo "end-to-end: inflows confirmed before SIGTERM, SIGHUP and a closed terminal were read back from estoque.dbf"
