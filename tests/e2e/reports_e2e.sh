#!/usr/bin/env bash
# End-to-end run of an inventory preview in the real program, in a tmux pane of 90x26:
# Ultilitários, Impressões, Balanço, "Visualizar balaço de custo"; the viewer shows balanco.txt,
# scrolls and leaves with Esc; the file is read back and nothing reached the printer.
# Usage: reports_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=rep
program_env="ESTOQUE_LPT1=dir:impressos "
source "$(dirname "$0")/pane.sh"
start_program

wait_for "Cadastros"
keys u && wait_for "Impressões"
keys i && wait_for "Balanço"
keys b && wait_for "Visualizar balaço de custo"
keys Down Down Enter
answer "Deseja realmente emitir balanço de marcadorias ?" s
wait_for "Balanço de mercadorias inventariadas em $(shown_day 0)"
wait_for "Balanço de mercadorias tributadas"
keys NPage && wait_gone "Balanço de mercadorias inventariadas em"
keys Escape && wait_gone "Balanço de mercadorias tributadas"
wait_for "Visualizar balaço de custo"            # back on the balance pull-down
quit_program

[ -z "$(ls -A "$work/shop/impressos" 2>/dev/null)" ] || die "the preview printed a job"
/usr/bin/python3 - "$work/shop/balanco.txt" <<'PY' || exit 1
import sys
text = open(sys.argv[1], "rb").read().decode("cp850")
for wanted in ("Balanço de mercadorias inventariadas em", "Balanço de mercadorias tributadas",
               "Total geral ....................:", "Lavrena - MG, ", "Controle de estoque 1.05"):
    if wanted not in text:
        sys.exit("FAIL: balanco.txt lacks %r" % wanted)
if text.endswith("\f"):
    sys.exit("FAIL: the preview ends with an eject")
print("end-to-end: the cost balance preview was shown and balanco.txt read back")
PY
