#!/usr/bin/env bash
# End-to-end run of the desk calculator and the maintenance tools in the real program, in a tmux
# pane of 90x26: F10 inside the goods form types the calculator's total into the cost price;
# the re-organisation then rewrites the goods in name order; the raw data grid shows the table;
# the accounting disk fills an empty folder. The tables are read back with dbfread, an
# independent dBASE reader.
# Usage: maintenance_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=maint
source "$(dirname "$0")/pane.sh"
mkdir -p "$work/pendrive"
export ESTOQUE_DRIVE_A="$work/pendrive"
start_program() {
  make_shop "$work/shop" || die "estoque-instalar failed"
  tmuxc new-session -d -s e2e -x 90 -y 26 "env -i PATH=/usr/bin:/bin HOME=$work TERM=xterm-256color ESTOQUE_DRIVE_A=$ESTOQUE_DRIVE_A bash --norc --noprofile"
  text "cd '$work/shop' && PS1='$ ' && clear && ${shop_clock_words}'$estoque'; echo EXIT=\$? > '$work/exit'"
  keys Enter
}
start_program

# A new goods item whose cost price comes from the calculator.
wait_for "Cadastros"
keys c && wait_for "Mercadorias"
keys m && wait_for "Novo /"
keys F1 && wait_for "Nome...:"
text "abacate manteiga"; keys Enter
text "MERCEARIA"; keys Enter
text "t"; keys Enter
text "un"; keys Enter
text "3"; keys Enter                             # QTDE
keys F10 && wait_for "<F1> Ajuda"                # PRECOCUSTO: the calculator over the form
text "25/2"; keys Enter && wait_for "12,50"
text "t" && wait_gone "<F1> Ajuda"               # typed into the field as keys
keys Enter                                       # PRECOCUSTO
text "2,99"; keys Enter                          # XPRECO
keys Enter                                       # PROMOCAO
text "A05"; keys Enter                           # LOCAL
text "n"; keys Enter                             # PERECIVEL
keys Enter Enter Enter                           # ESTOMIN, ESTOMAX, UV
text "1"; keys Enter                             # FORNECEDOR
keys Enter && wait_for "Confirma dados ?"
keys s && wait_gone "Nome...:" && wait_for "ABACATE MANTEIGA"
keys Escape && wait_gone "Novo /"
keys Escape && wait_gone "Mercadorias"

# Re-organisation: the goods in name order.
goods="$work/shop/dados/estoque.dbf"
old_file=$(stat -c %i "$goods")
keys u && wait_for "Disco cont"
keys o && answer "Desligue todos os terminais" Enter
answer "Confirma organiza" s
# A key pressed during the 0.3 s "Desligando banco de dados..." would end that wait: send the
# next one only once the new goods file has taken the old one's place.
deadline=$((SECONDS + 15))
while [ "$(stat -c %i "$goods")" = "$old_file" ] && ((SECONDS < deadline)); do sleep 0.05; done
[ "$(stat -c %i "$goods")" != "$old_file" ] || die "the goods file was not replaced"
wait_gone "Organizando arquivo..."

# The raw data grid over the goods, opened and left (the utilities pull-down is still open).
keys Right && wait_for "Unidades de medidas"
keys d && wait_for "Fornecedores"
keys e && wait_for "Registro 1/"
keys Escape && wait_gone "Registro 1/"
keys Escape && wait_gone "Fornecedores"
keys Left && wait_for "Disco cont"

# The accounting disk into the empty folder.
keys d && answer "Deseja realmente emitir disco contabil ?" s
answer "Insira um disco formatado" Enter
wait_gone "Copiando arquivos..."
keys Escape && wait_gone "Disco cont"
keys Escape && wait_for "Deseja realmente sair do programa ?"
keys s
expect_exit 0

/usr/bin/python3 - "$work/shop/dados/estoque.dbf" "$work/pendrive" <<'PY' || exit 1
import os, sys
import dbfread  # an independent reader of dBASE files (Debian's python3-dbfread)

path, disk = sys.argv[1], sys.argv[2]
rows = [dict(r) for r in dbfread.DBF(path, encoding="cp850", load=True).records]
names = [str(r["NOME"]).strip() for r in rows]
if names != sorted(names, key=str.upper):
    sys.exit("FAIL: the goods are not in name order: %r" % names[:10])
item = [r for r in rows if str(r["NOME"]).strip() == "ABACATE MANTEIGA"]
if len(item) != 1 or abs(float(item[0]["PRECOCUSTO"]) - 12.5) > 1e-9:
    sys.exit("FAIL: the calculator's 12.50 did not reach PRECOCUSTO: %r" % item)
copies = sorted(os.listdir(disk))
if copies != ["cliente.cpy", "entradas.cpy", "estoque.cpy", "fornec.cpy", "saida.cpy"]:
    sys.exit("FAIL: the accounting disk holds %r" % copies)
if len(dbfread.DBF(os.path.join(disk, "estoque.cpy"), encoding="cp850", load=True).records) != len(rows):
    sys.exit("FAIL: estoque.cpy does not hold every goods item")
print("end-to-end: calculator total in the form, goods in name order, accounting disk complete")
PY
