#!/usr/bin/env bash
# End-to-end run of what an operator sees, in the real program in a tmux pane of 90x26:
# - a report printed to a printer that takes nothing (a pipe nobody reads): the wait box is on
#   screen at once, the printer question comes after the time limit, "Não" abandons the job and
#   says so, and the Enters typed at the frozen screen do not print it again;
# - the quote screen shows the key help of its lower window;
# - the calculator moved down and right leaves the message line whole;
# - the raw grid's new row is one record, cell after cell (PgDn onto the blank row);
# - below 85 x 25 the size message is read whole, and what is typed meanwhile reaches the field;
# - two stations adding a row in the raw grid at once each add one whole record.
# The goods are read back with dbfread, an independent dBASE reader.
# Usage: operator_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=oper
source "$(dirname "$0")/pane.sh"
mkfifo "$work/lp0"
program_env="ESTOQUE_LPT1='$work/lp0' "
start_program

row() { screen | sed -n "$(($1 + 1))p"; }  # a screen row, counted from 0

# --- A printer that takes nothing.
wait_for "Cadastros"
keys c && wait_for "Mercadorias"
keys m && wait_for "Novo /"
keys F4 && wait_for "Selecionada"
keys Enter && answer "Confirma ?" s
wait_for "Imprimindo relat"                             # the wait box, before any byte is taken
screen | grep -qF "Confirma ?" && die "the answered question is still on screen"
keys Enter Enter                                        # typed at the frozen screen
deadline=$((SECONDS + 20))
until screen | grep -qF "Impressora n"; do ((SECONDS < deadline)) || die "no printer question"; sleep 0.1; done
wait_for "Continua ?"
keys n && wait_for "Impressão abandonada."
screen | grep -qF "/lp0" || die "the abandoned job does not name the printer"
screen | grep -qF "o que faltava imprimir foi descartado." || die "the abandoned job is not told whole"
keys Enter && wait_gone "Impressão abandonada."
sleep 1.5                                               # time for a second print to start, if one would
screen | grep -qF "Confirma ?" && die "the keys typed during the print started it again"
keys Escape && wait_gone "Selecionada"
keys Escape && wait_gone "Novo /"
keys Escape && wait_gone "Mercadorias"

# --- The quote screen's two key help lines.
keys u && wait_for "Disco cont"
keys Enter && wait_for "Nota fiscal de balc"
for _ in 1 2 3 4 5 6 7; do keys Down; done
keys Enter && wait_for "F1 - Move para lista de orçamento / F2 - Lista de orçamento"
wait_for "F3 - Exclui / F4 - Imprime / F5 - Retorna ao estoque"
keys Escape && wait_gone "F3 - Exclui"
keys Escape && wait_gone "Nota fiscal de balc"

# --- The calculator moved as far down and right as it goes.
keys c && wait_for "<F1> Ajuda"
for _ in 1 2 3 4 5 6 7 8 9 10; do keys Right Down; done
sleep 0.5
row 23 | grep -qF "Calculadora do sistema" || die "the moved calculator cuts the message line: '$(row 23)'"
keys Escape && wait_gone "<F1> Ajuda"
keys Escape && wait_gone "Disco cont"

# --- The raw grid: a new row, cell after cell; then a name typed across a too small window.
keys u && wait_for "Disco cont"
keys Right && wait_for "Unidades de medidas"
keys d && wait_for "Fornecedores"
keys e && wait_for "Registro 1/"
keys C-PageDown && sleep 0.3 && keys PageDown && sleep 0.3 && keys PageDown && wait_for "<novo>"
keys Right && text "NOVO ITEM" && keys Enter && wait_gone "<novo>"
text "T" && keys Enter
sleep 0.5
screen | grep -qF "Registro 41/41" || die "the new row is not record 41"
keys Down && wait_for "<novo>"
keys Left Left && text "SAL "                           # NOME
tmuxc resize-window -t e2e -x 60 -y 20
wait_for "precisa de"
wait_for "85 x 25."                                     # the size message is read whole
text "GROSSO "
sleep 0.3
tmuxc resize-window -t e2e -x 90 -y 26
wait_gone "precisa de"
text "1KG" && keys Enter
wait_for "SAL GROSSO 1KG"
keys Escape && wait_gone "Registro"
keys Escape && wait_gone "Fornecedores"
keys Escape && wait_gone "Unidades de medidas"
keys Escape && wait_for "Deseja realmente sair do programa ?"
keys s
expect_exit 0

check_tables "$work/shop/dados/estoque.dbf" <<'PY' || exit 1
import sys
from tables import records, fail
goods = records(sys.argv[1])
if len(goods) != 42:
    fail("the two new rows made %d records instead of 2" % (len(goods) - 40))
new, sal = goods[40], goods[41]
if str(new["NOME"]).strip() != "NOVO ITEM" or str(new["TIPO"]).strip() != "T":
    fail("the new row is not one record with NOME and TIPO: %r" % new)
if str(sal["NOME"]).strip() != "SAL GROSSO 1KG":
    fail("the name typed across the small window was stored as %r" % sal["NOME"])
PY

# --- Two stations adding a row at the same moment.
for s in s1 s2; do
  tmuxc new-session -d -s "$s" -x 90 -y 26 "env -i PATH=/usr/bin:/bin HOME=$work TERM=xterm-256color bash --norc --noprofile"
  tmuxc send-keys -t "$s" -l "cd '$work/shop' && PS1='$ ' && clear && '$estoque'; echo EXIT=\$? > '$work/exit.$s'"
  tmuxc send-keys -t "$s" Enter
done
on() { local s=$1; shift; tmuxc send-keys -t "$s" "$@"; }
wait_on() {
  local deadline=$((SECONDS + 20))
  until tmuxc capture-pane -p -t "$1" | grep -qF -- "$2"; do
    ((SECONDS < deadline)) || { tmuxc capture-pane -p -t "$1" | sed 's/^/  | /'; die "$1: timed out waiting for '$2'"; }
    sleep 0.05
  done
}
for s in s1 s2; do
  wait_on "$s" "Cadastros"
  on "$s" u; wait_on "$s" "Disco cont"
  on "$s" Right; wait_on "$s" "Unidades de medidas"
done
for s in s1 s2; do on "$s" d; wait_on "$s" "Fornecedores"; on "$s" e; wait_on "$s" "Registro 1/"; done
for s in s1 s2; do on "$s" C-PageDown; done
sleep 0.3
for s in s1 s2; do on "$s" Down; wait_on "$s" "<novo>"; on "$s" Right; done
on s1 -l "ESTACAO UM"; on s2 -l "ESTACAO DOIS"
on s1 Enter; on s2 Enter
on s1 -l "I"; on s2 -l "O"
on s1 Enter; on s2 Enter
for s in s1 s2; do wait_on "$s" "Registro 4"; done
for s in s1 s2; do
  on "$s" Escape; sleep 0.3; on "$s" Escape; sleep 0.3; on "$s" Escape; sleep 0.3; on "$s" Escape
  wait_on "$s" "Deseja realmente sair do programa ?"
  on "$s" s
done
for s in s1 s2; do
  deadline=$((SECONDS + 15))
  while [ ! -s "$work/exit.$s" ] && ((SECONDS < deadline)); do sleep 0.05; done
  [ "$(cat "$work/exit.$s" 2>/dev/null)" = "EXIT=0" ] || die "station $s did not end with exit code 0"
done

check_tables "$work/shop/dados/estoque.dbf" <<'PY' || exit 1
import sys
from tables import records, fail
goods = records(sys.argv[1])
added = {str(r["NOME"]).strip(): str(r["TIPO"]).strip() for r in goods[42:]}
if len(goods) != 44 or added != {"ESTACAO UM": "I", "ESTACAO DOIS": "O"}:
    fail("two stations adding a row at once left %r" % [(r["NOME"], r["TIPO"]) for r in goods[42:]])
print("end-to-end: wait box and printer question, quote help, calculator, raw grid rows, size message, two stations")
PY
