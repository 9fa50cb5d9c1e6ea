#!/usr/bin/env bash
# End-to-end run of estoque-backup beside the real program, in tmux: the menu's "Backup" item
# still sends the operator to the command; a copy is taken while a station has a sale line
# locked with its booking question open, and another after the booking; a restore is refused
# while the station runs and done once it has left, the tables then read back with dbfread; the
# progress bar shows in a terminal; the cron line writes nothing and keeps the newest copies.
# Usage: backup_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY BACKUP_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=backup
source "$(dirname "$0")/pane.sh"
backup=$(realpath "$3")
pendrive="$work/pendrive"
mkdir -p "$pendrive"
program_env="ESTOQUE_DRIVE_A='$pendrive' "
start_program
shop="$work/shop"

# The menu item and its message stay as they are.
wait_for "Cadastros"
keys u && wait_for "Disco cont"
keys b && wait_for "Va para o dos e digite backup"
keys Enter && wait_gone "Va para o dos e digite backup"
keys Escape && wait_gone "Disco cont" && wait_for "Cadastros"

# A sale whose line is written and locked, its booking question open.
sale_line_to_booking_question 901

# The copy while the station holds its line: taken, with the line not yet booked.
ESTOQUE_DRIVE_A="$pendrive" timeout 60 "$backup" criar --loja "$shop" > "$work/criar1" 2> "$work/criar1.err" ||
  die "criar failed while a station worked: $(cat "$work/criar1.err")"
first=$(sed -n 's/^Cópia gravada: //p' "$work/criar1")
[ -f "$first" ] || die "no first archive: $(cat "$work/criar1")"
[ -s "$work/criar1.err" ] && die "criar wrote on a standard error that is no terminal: $(cat "$work/criar1.err")"
sleep 1  # the next archive gets a name of its own second

keys s && wait_gone "Dar baixa no estoque agora ?"
wait_gone "Paga(S/N)...:"
ESTOQUE_DRIVE_A="$pendrive" timeout 60 "$backup" criar --loja "$shop" > "$work/criar2" 2>&1 ||
  die "criar failed after the booking: $(cat "$work/criar2")"
second=$(sed -n 's/^Cópia gravada: //p' "$work/criar2")

# A restore while the station runs: refused, the table in use named, nothing changed.
before=$(md5sum "$shop"/dados/*.dbf)
timeout 60 "$backup" restaurar "$first" --loja "$shop" > "$work/restaurar1" 2>&1 && die "a restore ran beside a station"
grep -q "está aberta em outra estação" "$work/restaurar1" || die "the refusal does not name the table: $(cat "$work/restaurar1")"
[ "$(md5sum "$shop"/dados/*.dbf)" = "$before" ] || die "the refused restore changed the tables"

keys Escape && wait_gone "Cliente..: LUCAS"
quit_program

timeout 60 "$backup" restaurar "$first" --loja "$shop" > "$work/restaurar2" 2>&1 ||
  die "the restore failed: $(cat "$work/restaurar2")"
unzip -tq "$first" >/dev/null || die "unzip does not read $first"
timeout 60 "$backup" listar --destino "$pendrive" > "$work/listar" 2>&1 || die "listar failed"
grep -q "(3, a mais nova primeiro)" "$work/listar" || die "listar: $(cat "$work/listar")"
grep -q "tabelas de antes de uma restauração" "$work/listar" || die "listar: $(cat "$work/listar")"

check_tables "$shop/dados" <<'PY' || exit 1
import sys
from tables import records, fail

folder = sys.argv[1]
lines = [r for r in records(folder + "/saida.dbf") if str(r["NUMERO"]).strip() == "00000901"]
if len(lines) != 1 or lines[0]["BAIXA"] is True or int(lines[0]["QTDE"]) != 4:
    fail("the restored sale line is not the one copied before its booking: %r" % lines)
goods = [r for r in records(folder + "/estoque.dbf") if str(r["NOME"]).strip() == "SAL REFINADO 1KG"]
if len(goods) != 1 or abs(float(goods[0]["QTDE"]) - 25) > 1e-9:
    fail("the restored stock of SAL REFINADO 1KG is not 25: %r" % [g["QTDE"] for g in goods])
print("end-to-end: the restored shop holds the copy taken while the line waited for its booking")
PY

# The progress bar in a terminal; nothing on a standard error that is no terminal (cron).
open_shell bar
tmuxc send-keys -t bar -l "'$backup' criar --loja '$shop' --destino '$pendrive'; echo FIM=\$?"
tmuxc send-keys -t bar Enter
wait_on bar "FIM=0"
screen_of bar | grep -q "gravando.*100%" || fail_on bar "no progress bar"
mkdir -p "$work/noturno"
for _ in 1 2 3; do
  env -i PATH=/usr/bin:/bin "$backup" criar --loja "$shop" --destino "$work/noturno" --manter 2 > /dev/null 2> "$work/cron.err" ||
    die "the cron line failed: $(cat "$work/cron.err")"
  [ -s "$work/cron.err" ] && die "the cron line wrote on standard error: $(cat "$work/cron.err")"
  sleep 1
done
[ "$(ls "$work/noturno" | wc -l)" = 2 ] || die "--manter 2 left: $(ls "$work/noturno")"
echo "end-to-end: estoque-backup beside a working station, restored after it left"
