#!/usr/bin/env bash
# End-to-end run of a whole sale in the real program, in a tmux pane of 90x26: the operator
# prompt, a client from the list, a new note header, a line with goods from the goods list,
# booked against stock. The tables are then read back with dbfread, an independent dBASE reader:
# the line, the goods' stock and the client's DEVE. Usage: movements_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY.
# Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=mov
source "$(dirname "$0")/pane.sh"
start_program

sale_line_to_booking_question 900                # a new note: VENDA 00000900 due on D+35
answer "Dar baixa no estoque agora ?" s
wait_gone "Paga(S/N)...:"
keys Escape && wait_gone "Cliente..: LUCAS"       # the grid closes the screen
quit_program

check_tables "$work/shop/dados" "$shop_day" <<'PY' || exit 1
import datetime, sys
from tables import records, fail

folder, day = sys.argv[1], datetime.date.fromisoformat(sys.argv[2])
lines = [r for r in records(folder + "/saida.dbf") if str(r["NUMERO"]).strip() == "00000900"]
if len(lines) != 1:
    fail("%d lines of note 00000900 in saida.dbf, expected 1" % len(lines))
line = lines[0]
want = {"TIPO": "VENDA", "CLIENTE": "LUCAS GABRIEL ALMEIDA", "PAGA": "N", "MERCADORIA": "SAL REFINADO 1KG"}
for field, value in want.items():
    if str(line[field]).strip() != value:
        fail("saida.%s is %r, expected %r" % (field, line[field], value))
for field, value in {"CODIGO": 7, "FUNCOD": 1, "QTDE": 4, "XPRECO": 2.49, "MERCACOD": 8}.items():
    if abs(float(line[field]) - value) > 1e-9:
        fail("saida.%s is %r, expected %r" % (field, line[field], value))
if line["BAIXA"] is not True:
    fail("saida.BAIXA is %r, expected true" % line["BAIXA"])
if line["VENCIMENTO"] != day + datetime.timedelta(35):
    fail("saida.VENCIMENTO is %r, expected %s + 35 days" % (line["VENCIMENTO"], day))
if line["DATAMOV"] != day:
    fail("saida.DATAMOV is %r, expected the shop's day %s" % (line["DATAMOV"], day))
goods = [r for r in records(folder + "/estoque.dbf") if str(r["NOME"]).strip() == "SAL REFINADO 1KG"]
if len(goods) != 1 or abs(float(goods[0]["QTDE"]) - 21) > 1e-9:
    fail("the stock of SAL REFINADO 1KG is not 21: %r" % [g["QTDE"] for g in goods])
clients = [r for r in records(folder + "/cliente.dbf") if str(r["NOME"]).strip() == "LUCAS GABRIEL ALMEIDA"]
if len(clients) != 1 or str(clients[0]["DEVE"]).strip() != "S":
    fail("the client does not owe: %r" % [c["DEVE"] for c in clients])
print("end-to-end: the sale was read back from saida.dbf, estoque.dbf and cliente.dbf")
PY
