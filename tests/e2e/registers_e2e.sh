#!/usr/bin/env bash
# End-to-end run of the goods register in the real program, in a tmux pane of 90x26: a new item
# is typed into the goods form, confirmed, and read back from dados/estoque.dbf by Python
# with dbfread, an independent dBASE reader.
# Usage: registers_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=reg
source "$(dirname "$0")/pane.sh"
start_program

wait_for "Cadastros"
keys c && wait_for "Mercadorias"
keys m && wait_for "Novo /"
keys F1 && wait_for "Nome...:"
text "pipoca doce 100g"; keys Enter
text "MERCEARIA"; keys Enter
text "t"; keys Enter
text "pct"; keys Enter && wait_for "PACOTE"       # the unit's description under the field
text "25"; keys Enter                            # QTDE
text "1,5"; keys Enter                           # PRECOCUSTO
text "2,99"; keys Enter                          # XPRECO
keys Enter                                       # PROMOCAO
text "A05"; keys Enter                           # LOCAL
text "n"; keys Enter                             # PERECIVEL (VENCIMENTO skipped)
keys Enter Enter Enter                           # ESTOMIN, ESTOMAX, UV
text "1"; keys Enter                             # FORNECEDOR, found
keys Enter && wait_for "Confirma dados ?"        # CODFORNEC, the last field
keys s && wait_gone "Nome...:" && wait_for "PIPOCA DOCE 100G"  # the form closed, the grid shows it
keys Escape && wait_gone "Novo /"                # the register closes
keys Escape && wait_gone "Mercadorias"           # then the pull-down
keys Escape && wait_for "Deseja realmente sair do programa ?"
keys s
expect_exit 0

/usr/bin/python3 - "$work/shop/dados/estoque.dbf" <<'PY' || exit 1
import sys

def records(path):
    # dbfread: an independent reader of dBASE files (Debian's python3-dbfread).
    import dbfread
    table = dbfread.DBF(path, encoding="cp850", load=True)
    return [dict(r) for r in table.records], len(table.records)

rows, count = records(sys.argv[1])
item = [r for r in rows if str(r["NOME"]).strip() == "PIPOCA DOCE 100G"]
if len(item) != 1:
    sys.exit("FAIL: the new item is not in estoque.dbf exactly once")
r = item[0]
checks = {"CODIGO": count, "QTDE": 25, "PRECOCUSTO": 1.5, "XPRECO": 2.99, "FORNECEDOR": 1}
for field, want in checks.items():
    if abs(float(r[field]) - want) > 1e-9:
        sys.exit("FAIL: %s is %r, expected %r" % (field, r[field], want))
for field, want in {"TIPO": "T", "UM": "PCT", "GRUPO": "MERCEARIA", "PERECIVEL": "N", "LOCAL": "A05"}.items():
    if str(r[field]).strip() != want:
        sys.exit("FAIL: %s is %r, expected %r" % (field, r[field], want))
print("end-to-end: the new goods item was read back from estoque.dbf")
PY
