#!/usr/bin/env bash
# End-to-end run of a register list printed from the real program, in a tmux pane of 90x26:
# Cadastros, Fornecedores, F4, "Geral" prints every supplier to a job folder; the job is read
# back in code page 850.
# Usage: lists_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=lists
program_env="ESTOQUE_LPT1=dir:impressos "
source "$(dirname "$0")/pane.sh"
start_program

wait_for "Cadastros"
keys c && wait_for "Fornecedores"
keys Down Down Enter && wait_for "Novo /"           # the third item: Fornecedores
keys F4 && wait_for "Geral"
keys Enter
answer "Confirma impressão analítica de todos os fornecedores" s
deadline=$((SECONDS + 15))
while [ -z "$(ls "$work/shop/impressos" 2>/dev/null)" ] && ((SECONDS < deadline)); do sleep 0.1; done
quit_program

job=$(ls "$work/shop/impressos"/*FGERAL*.prn 2>/dev/null | head -1)
[ -n "$job" ] || die "no FGERAL job in impressos/"
/usr/bin/python3 - "$job" "$work/shop/dados/fornec.dbf" <<'PY' || exit 1
import sys, dbfread
text = open(sys.argv[1], "rb").read().decode("cp850")
if "Impressao analitica de fornecedores" not in text:
    sys.exit("FAIL: the job lacks its title")
names = [str(r["NOME"]).strip() for r in dbfread.DBF(sys.argv[2], encoding="cp850", load=True).records]
missing = [n for n in names if n and n not in text]
if missing:
    sys.exit("FAIL: suppliers missing from the list: %r" % missing)
print("end-to-end: the suppliers list was printed with its %d suppliers" % len(names))
PY
