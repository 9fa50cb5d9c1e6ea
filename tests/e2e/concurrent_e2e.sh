#!/usr/bin/env bash
# End-to-end run of two stations working on the same records of one shop, each the real program
# in a tmux session of its own (a and b), on the shop's day D, the tables read back with dbfread:
#  1. a has the line form open on José's line while b settles José's account: a's confirmation
#     is refused ("Esta conta foi abatida por outra estação.") and the lines stay settled;
#  2. a has answered the form and waits at "Dar baixa no estoque agora ?" on Francisca's unbooked
#     line while b cancels her account: a's "Sim" is refused and no stock leaves for it;
#  3. a holds Maria's first line in the raw grid's cell editor while b settles her account: b
#     says what it waits for; a termination request ends b at once (exit code 143, nothing
#     written); run again, b goes on once a lets the line go; a closed terminal during a wait
#     ends that program too.
# Usage: concurrent_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=concurrent
source "$(dirname "$0")/pane.sh"

make_shop "$work/shop" || die "estoque-instalar failed"

k() { tmuxc send-keys -t "$1" "${@:2}"; }
t() { tmuxc send-keys -t "$1" -l "$2"; }
ans() { wait_on "$1" "$2" && k "$1" "$3" && gone_on "$1" "$2"; }
# Starts the program in the session's shell; its exit code lands in $work/exit.NAME.
run_program() {  # session, name of the run
  rm -f "$work/exit.$2"
  t "$1" "clear && ${shop_clock_words}'$estoque'; echo EXIT=\$? > '$work/exit.$2'" && k "$1" Enter
  wait_on "$1" "Cadastros"
}
open_session() {
  tmuxc new-session -d -s "$1" -x 90 -y 26 "env -i PATH=/usr/bin:/bin HOME=$work TERM=xterm-256color bash --norc --noprofile"
  t "$1" "cd '$work/shop' && PS1='$ '" && k "$1" Enter
}
program_pid() { pgrep -P "$(tmuxc display -p -t "$1" '#{pane_pid}')" -x estoque; }
expect_exit_on() {  # session, name of the run, code
  local deadline=$((SECONDS + 15))
  while [ ! -s "$work/exit.$2" ] && ((SECONDS < deadline)); do sleep 0.05; done
  [ "$(cat "$work/exit.$2" 2>/dev/null)" = "EXIT=$3" ] || fail_on "$1" "the program did not end with exit code $3"
}
# The operator prompt of the sales and settling screens: the date typed (empty: today), seller 1.
operator() {  # session, date
  wait_on "$1" "Data do movimento"
  if [ -n "$2" ]; then k "$1" C-y && t "$1" "$2"; fi
  k "$1" Enter && t "$1" "1" && k "$1" Enter
  ans "$1" "Confirma:CARLOS EDUARDO MOREIRA" s
}
client() {  # session, search, name shown
  wait_on "$1" "Para selecionar"
  t "$1" "$2" && wait_on "$1" "$3" && k "$1" Enter
}
period() {  # session, from, to
  wait_on "$1" "Entre com as datas"
  k "$1" C-y && t "$1" "$2" && k "$1" Enter
  k "$1" C-y && t "$1" "$3" && k "$1" Enter
  gone_on "$1" "Entre com as datas"
}
note_header() {  # session, number, due date
  k "$1" C-y && t "$1" "venda" && k "$1" Enter
  k "$1" C-y && t "$1" "$2" && k "$1" Enter
  k "$1" C-y && t "$1" "$3" && k "$1" Enter
  ans "$1" "Deseja mostrar somente contas" n
}
# From the open Movimentos pull-down, up to the two confirmations answered.
settle() {  # session, client search, name, from, to
  wait_on "$1" "Abater contas" && k "$1" a
  operator "$1" "$(typed_day 0)"
  client "$1" "$2" "$3"
  period "$1" "$4" "$5"
  k "$1" F1 && ans "$1" "Deseja realmente abater contas do cliente ?" s
  ans "$1" "Tem certeza ?" s
}
check() { check_tables "$work/shop/dados" "$@"; }

open_session a && run_program a a
open_session b && run_program b b1

# 1. The line form open at a while b settles the account.
k a m && wait_on a "Cancelamento de sa" && k a s
operator a ""
client a "jos" "JOSÉ CARLOS PEREIRA"
note_header a 2 "$(typed_day 15)"                 # José's note, due on D+15
wait_on a "CERVEJA PILSEN CAIXA"
k a F1 && wait_on a "Paga(S/N)...:"
k b m
settle b "jos" "JOSÉ CARLOS PEREIRA" "$(typed_day 10)" "$(typed_day 20)"
wait_on b "Contas abatidas ! ! !" && k b Enter && gone_on b "Contas abatidas"
k b Escape && gone_on b "Mercadoria"
k a Enter Enter Enter Enter
ans a "Confirma dados ?" s
wait_on a "Esta conta foi abatida por outra estação."
k a Enter && gone_on a "Esta conta foi abatida"
check "$shop_day" <<'PY' || exit 1
import datetime, sys
from tables import records, fail
day = datetime.date.fromisoformat(sys.argv[2])
lines = [l for l in records(sys.argv[1] + "/saida.dbf") if l["CLIENTE"].strip() == "JOSÉ CARLOS PEREIRA"]
if sorted((l["PAGA"], l["DATAMOV"], l["QTDE"]) for l in lines) != [("S", day, 2), ("S", day, 4)]:
    fail("José's lines after the refused form: %r" % [(l["PAGA"], l["DATAMOV"], l["QTDE"]) for l in lines])
PY
k a Escape && gone_on a "Cliente..: JOS"

# 2. The booking question waiting at a while b cancels the account.
k a s
operator a ""
client a "fran" "FRANCISCA RODRIGUES SILVA"
note_header a 6 "$(typed_day 30)"                 # Francisca's note, due on D+30
wait_on a "LEITE INTEGRAL UHT 1L"
k a F1 && wait_on a "Paga(S/N)...:"
k a Enter Enter Enter Enter
ans a "Confirma dados ?" s
wait_on a "Dar baixa no estoque agora ?"
k b c
client b "fran" "FRANCISCA RODRIGUES SILVA"
period b "$(typed_day 25)" "$(typed_day 35)"
wait_on b "LEITE INTEGRAL UHT 1L"
k b F1 && ans b "Deseja realmente cancelar contas do cliente ?" s
ans b "Tem certeza ?" s
ans b "Deseja restaurar o estoque ?" s
wait_on b "Contas Canceladas..." && k b Enter && gone_on b "Contas Canceladas"
k b Escape && gone_on b "Mercadoria"
k a s && wait_on a "Este registro foi excluído por outra estação."
k a Enter && gone_on a "Este registro foi exclu"
k a Escape && gone_on a "Cliente..: FRAN"
check <<'PY' || exit 1
import sys, dbfread
from tables import records, fail
folder = sys.argv[1]
if any(l["CLIENTE"].strip() == "FRANCISCA RODRIGUES SILVA" for l in records(folder + "/saida.dbf")):
    fail("Francisca's cancelled line is live")
gone = [l for l in dbfread.DBF(folder + "/saida.dbf", encoding="cp850", load=True).deleted
        if l["CLIENTE"].strip() == "FRANCISCA RODRIGUES SILVA"]
if len(gone) != 1 or gone[0]["BAIXA"] is not False:
    fail("the cancelled line: %r" % [(l["BAIXA"], l["QTDE"]) for l in gone])
stock = {r["NOME"].strip(): r["QTDE"] for r in records(folder + "/estoque.dbf")}
if stock["LEITE INTEGRAL UHT 1L"] != 144:
    fail("stock left for a line cancelled meanwhile: %r" % stock["LEITE INTEGRAL UHT 1L"])
client = [c for c in records(folder + "/cliente.dbf") if c["NOME"].strip() == "FRANCISCA RODRIGUES SILVA"]
if client[0]["DEVE"].strip() == "S":
    fail("Francisca owes for a refused booking")
PY

# 3. a holds Maria's first line in the raw grid's cell editor.
k a Escape && gone_on a "Cancelamento de sa"
k a u && wait_on a "Disco cont"
k a Right && wait_on a "Unidades de medidas"
k a d && wait_on a "Fornecedores"
k a s && wait_on a "Registro 1/"
k a Enter                                         # the first cell opens: its record is locked
sleep 0.5
settle b "maria" "MARIA APARECIDA DOS SANTOS" "$(typed_day 25)" "$(typed_day 35)"
wait_on b "Aguardando registro em uso por outra estação..."
wait_on b "saida, registro 1"
pid=$(program_pid b) || fail_on b "no program in session b"
started=$(date +%s%N)
kill -TERM "$pid"
expect_exit_on b b1 143
took=$((($(date +%s%N) - started) / 1000000))
# Without the look at the terminal the program would wait for as long as a holds the line: for
# good here. The bound only keeps a loaded machine from failing the run.
((took < 10000)) || fail_on b "ended ${took} ms after the termination request"
echo "termination request during the wait: ended after ${took} ms"
check <<'PY' || exit 1
import sys
from tables import records, fail
maria = [l for l in records(sys.argv[1] + "/saida.dbf") if l["CLIENTE"].strip() == "MARIA APARECIDA DOS SANTOS"]
if [l["PAGA"] for l in maria] != ["N", "N", "N"]:
    fail("a settlement ended while it waited wrote %r" % [l["PAGA"] for l in maria])
PY

run_program b b2
k b m
settle b "maria" "MARIA APARECIDA DOS SANTOS" "$(typed_day 25)" "$(typed_day 35)"
wait_on b "Aguardando registro em uso por outra estação..."
k a Escape                                        # a leaves the cell: the line is given back
wait_on b "Contas abatidas ! ! !" && k b Enter && gone_on b "Contas abatidas"
k b Escape && gone_on b "Mercadoria"
check "$shop_day" <<'PY' || exit 1
import datetime, sys
from tables import records, fail
day = datetime.date.fromisoformat(sys.argv[2])
maria = [l for l in records(sys.argv[1] + "/saida.dbf") if l["CLIENTE"].strip() == "MARIA APARECIDA DOS SANTOS"]
if [(l["PAGA"], l["DATAMOV"]) for l in maria] != [("S", day)] * 3:
    fail("Maria's lines once the wait ended: %r" % [(l["PAGA"], l["DATAMOV"]) for l in maria])
PY

# A closed terminal while b waits for the record: the program ends.
k a Enter
sleep 0.5
k b Escape && gone_on b "Abater contas"
k b u && wait_on b "Disco cont"
k b Right && wait_on b "Unidades de medidas"
k b d && wait_on b "Fornecedores"
k b s && wait_on b "Registro 1/"
k b Enter
wait_on b "Aguardando registro em uso por outra estação..."
pid=$(program_pid b) || fail_on b "no program in session b"
tmuxc kill-session -t b
closed_at=$(date +%s%N)
deadline=$((SECONDS + 10))
while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail_on a "the program of the closed terminal still runs"
echo "closed terminal: ended after $((($(date +%s%N) - closed_at) / 1000000)) ms"

k a Escape && k a Escape && gone_on a "Registro 1/"
for _ in 1 2 3 4 5; do
  screen_of a | grep -qF "Deseja realmente sair do programa ?" && break
  k a Escape
  sleep 0.4
done
ans a "Deseja realmente sair do programa ?" s
expect_exit_on a a 0
echo "end-to-end: two stations on the same lines: no form or booking undid the other's change, the wait was told and ended"
