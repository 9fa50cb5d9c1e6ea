#!/usr/bin/env bash
# End-to-end run of two stations on other machines, as a shop sets them up: one machine holds
# the shop folder and runs sshd, whose ForceCommand runs estoque in that folder; each till
# logs in with `ssh -t` (here two tmux panes, a private sshd on 127.0.0.1). Both sell the same
# goods at once: station 1 keeps its line form open while station 2 books, then books too.
# Station 2 then opens another line form and its connection dies (the ssh client killed): the
# program behind it must end through the hang-up path. Station 1 sells once more and leaves.
# Afterwards dbfread reads the tables: every confirmed sale is booked once, the stock of the
# goods went down by exactly what was booked, nothing else changed it, and no error report.
# Usage: ssh_stations_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without
# tmux, sshd or ssh.
set -uo pipefail

e2e_name=ssh
source "$(dirname "$0")/pane.sh"
source "$(dirname "$0")/sshd.sh"
trap 'stop_sshd; cleanup' EXIT

make_shop "$work/loja" || die "estoque-instalar failed"
goods="SAL REFINADO 1KG"
stock_of() {
  check_tables "$work/loja/dados/estoque.dbf" "$goods" <<'PY'
import sys
from tables import records
print(int(sum(r["QTDE"] for r in records(sys.argv[1]) if str(r["NOME"]).strip() == sys.argv[2])))
PY
}
before=$(stock_of) || die "estoque.dbf unreadable"

# The shop's sshd: every login of the station account runs the program in the shop folder.
# Here a small launcher between them records how each program ended (as a shell reports it),
# passing a hang-up on as a login shell would; both run on the shop's day.
cat > "$work/record_exit.py" <<'PY'
import signal, subprocess, sys
child = subprocess.Popen(sys.argv[2:])
signal.signal(signal.SIGHUP, lambda *_: child.send_signal(signal.SIGHUP))
code = child.wait()
with open(sys.argv[1], "a") as f:
    f.write("%d\n" % (code if code >= 0 else 128 - code))
PY
start_sshd "ForceCommand exec env ${shop_clock_words}/usr/bin/python3 '$work/record_exit.py' '$work/exits' '$estoque' '$work/loja'" \
           "PermitTTY yes" "AllowTcpForwarding no" "X11Forwarding no"

on() { tmuxc send-keys -t "$@"; }
answer_on() { wait_on "$1" "$2" && on "$1" "$3" && gone_on "$1" "$2"; }

for s in s1 s2; do
  open_shell "$s"
  on "$s" -l "PS1='$ ' && clear && ssh -t ${ssh_options[*]} 127.0.0.1; echo EXIT=\$? > '$work/exit.$s'"
  on "$s" Enter
done
for s in s1 s2; do wait_on "$s" "Cadastros"; done
remote_programs() { pgrep -f -- "^$estoque $work/loja" | wc -l; }
[ "$(remote_programs)" = 2 ] || fail_on s2 "expected two programs behind the two logins, found $(remote_programs)"

# Both stations: a sale note of their own to the same client, a line with the same goods, the
# line form open with the quantity typed.
open_line() {  # session, quantity
  on "$1" F2 && answer_on "$1" "Deseja realmente incluir mercadoria na nota ?" s
  on "$1" F4 && wait_on "$1" "Preço R$"
  on "$1" -l "sal ref" && wait_on "$1" "$goods" && gone_on "$1" "ARROZ TIPO 1"
  on "$1" Enter && answer_on "$1" "Confirma mercadoria ?" s
  wait_on "$1" "Paga(S/N)...:"
  on "$1" Enter && on "$1" -l "$2" && on "$1" Enter Enter
}
book_line() {  # session: the quantity's form confirmed and booked
  on "$1" Enter
  answer_on "$1" "Confirma dados ?" s
  answer_on "$1" "Dar baixa no estoque agora ?" s
  gone_on "$1" "Paga(S/N)...:"
}
number=901
for s in s1 s2; do
  on "$s" m && wait_on "$s" "Cancelamento de sa"
  on "$s" s && wait_on "$s" "Data do movimento"
  on "$s" Enter && on "$s" -l 1 && on "$s" Enter
  answer_on "$s" "Confirma:CARLOS EDUARDO MOREIRA" s
  wait_on "$s" "Para selecionar"
  on "$s" -l lucas && wait_on "$s" "LUCAS GABRIEL ALMEIDA" && gone_on "$s" "MARIA APARECIDA"
  on "$s" Enter && wait_on "$s" "Cliente..: LUCAS GABRIEL ALMEIDA"
  on "$s" C-y && on "$s" -l venda && on "$s" Enter
  on "$s" C-y && on "$s" -l "$number" && on "$s" Enter
  on "$s" C-y && on "$s" -l "$(typed_day 35)" && on "$s" Enter
  answer_on "$s" "Deseja mostrar somente contas" n
  wait_on "$s" "Mercadoria"
  number=$((number + 1))
done
open_line s1 4
open_line s2 3
book_line s2      # while station 1's form on the same goods is open
book_line s1

# Station 2 opens another line form and its connection dies.
open_line s2 7
client_pid=$(pgrep -f -- "ssh -t .*-p $ssh_port .*127.0.0.1" | while read -r p; do
  [ "$(tmuxc display-message -p -t s2 '#{pane_pid}')" = "$(ps -o ppid= -p "$p" | tr -d ' ')" ] && echo "$p"; done)
[ -n "$client_pid" ] || fail_on s2 "no ssh client found in station 2's pane"
kill -KILL "$client_pid"
deadline=$((SECONDS + 20))
while [ "$(remote_programs)" != 1 ] && ((SECONDS < deadline)); do sleep 0.1; done
[ "$(remote_programs)" = 1 ] || fail_on s1 "the program of the dropped connection is still running"
# Closed input or the hang-up signal, both the program's normal exit (never killed).
dropped=$(cat "$work/exits" 2>/dev/null)
[[ " 0 129 " == *" $dropped "* ]] || fail_on s1 "the program of the dropped connection ended with '$dropped'"

# Station 1 still sells the same goods (no lock left behind) and leaves.
open_line s1 2
book_line s1
on s1 Escape && gone_on s1 "Cliente..: LUCAS"
for _ in 1 2 3 4 5; do
  screen_of s1 | grep -qF "Deseja realmente sair do programa ?" && break
  on s1 Escape && sleep 0.4
done
answer_on s1 "Deseja realmente sair do programa ?" s
deadline=$((SECONDS + 15))
while [ ! -s "$work/exit.s1" ] && ((SECONDS < deadline)); do sleep 0.05; done
[ "$(cat "$work/exit.s1" 2>/dev/null)" = "EXIT=0" ] || fail_on s1 "station 1 did not end with exit code 0"
[ "$(remote_programs)" = 0 ] || fail_on s1 "a program is still running"
[ "$(tail -n 1 "$work/exits")" = 0 ] || fail_on s1 "station 1's program ended with $(tail -n 1 "$work/exits")"
[ ! -e "$work/loja/error.log" ] || fail_on s1 "error report: $(cat "$work/loja/error.log")"

check_tables "$work/loja/dados" "$goods" "$before" <<'PY' || exit 1
import datetime, sys
from tables import records, fail

folder, goods, before = sys.argv[1], sys.argv[2], int(sys.argv[3])
lines = [r for r in records(folder + "/saida.dbf")
         if str(r["NUMERO"]).strip() in ("00000901", "00000902") and str(r["MERCADORIA"]).strip() == goods]
booked = sorted((str(r["NUMERO"]).strip(), int(r["QTDE"])) for r in lines if r["BAIXA"] is True)
if booked != [("00000901", 2), ("00000901", 4), ("00000902", 3)]:
    fail("booked lines %r, expected 901: 4 and 2, 902: 3" % booked)
stock = sum(int(r["QTDE"]) for r in records(folder + "/estoque.dbf") if str(r["NOME"]).strip() == goods)
if stock != before - 9:
    fail("the stock of %s is %d, expected %d - 9" % (goods, stock, before))
unbooked = [r for r in lines if r["BAIXA"] is not True]
if len(unbooked) > 1:
    fail("more than the one line left open by the dropped station: %r" % unbooked)
clients = [r for r in records(folder + "/cliente.dbf") if str(r["NOME"]).strip() == "LUCAS GABRIEL ALMEIDA"]
if len(clients) != 1 or str(clients[0]["DEVE"]).strip() != "S":
    fail("the client does not owe: %r" % [c["DEVE"] for c in clients])
print("end-to-end: two stations over SSH sold %s at once; a dropped connection lost nothing confirmed "
      "(stock %d -> %d, 3 lines booked once each)" % (goods, before, stock))
PY
