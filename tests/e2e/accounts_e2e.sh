#!/usr/bin/env bash
# End-to-end run of the client-account screens and the quote screen in the real program, in a
# tmux pane of 90x26, on the shop's day D: a client's lines due on D+30 settled on D, another
# client's lines due on D+15 cancelled with their goods given back to stock, and a quote of two goods printed into the
# shop's job folder. The tables are then read back with dbfread, an independent dBASE reader. Usage: accounts_e2e.sh
# ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=acc
program_env="ESTOQUE_LPT1=dir:impressos "
source "$(dirname "$0")/pane.sh"
start_program

period() {                                        # the dates window, both dates typed
  wait_for "Entre com as datas"
  keys C-y && text "$1" && keys Enter
  keys C-y && text "$2" && keys Enter
  wait_gone "Entre com as datas"
}

wait_for "Cadastros"
keys m && wait_for "Abater contas"
keys a && wait_for "Data do movimento"
keys C-y && text "$(typed_day 0)" && keys Enter && text "1" && keys Enter
answer "Confirma:CARLOS EDUARDO MOREIRA" s
wait_for "Para selecionar o cliente"
text "maria" && wait_gone "JOSÉ CARLOS" && keys Enter
period "$(typed_day 25)" "$(typed_day 35)"    # Maria's note is due on D+30
wait_for "FEIJAO CARIOCA 1KG"
keys F1 && answer "Deseja realmente abater contas do cliente ?" s
answer "Tem certeza ?" s
wait_for "Contas abatidas ! ! !" && keys Enter && wait_gone "FEIJAO CARIOCA 1KG"
keys Escape && wait_gone "Mercadoria"

keys c && wait_for "Para selecionar o cliente"
text "jos" && wait_gone "MARIA APARECIDA" && keys Enter
period "$(typed_day 10)" "$(typed_day 20)"    # José's on D+15
wait_for "REFRIGERANTE COLA 2L"
keys F1 && answer "Deseja realmente cancelar contas do cliente ?" s
answer "Tem certeza ?" s
answer "Deseja restaurar o estoque ?" s
wait_for "Contas Canceladas..." && keys Enter && wait_gone "REFRIGERANTE COLA 2L"
keys Escape && wait_gone "Mercadoria"
keys Escape && wait_gone "Abater contas"

keys u && wait_for "Impressões"
keys Enter && wait_for "Orçamento"
for _ in 1 2 3 4 5 6 7; do keys Down; done
keys Enter && wait_for "F1 - Move para lista de orçamento"
text "sal ref" && wait_for "SAL REFINADO 1KG" && wait_gone "ARROZ TIPO 1"
keys F1 && wait_for "Quantidade:" && keys C-y && text "2" && keys Enter && wait_gone "Quantidade:"
keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace
text "arroz t" && wait_for "ARROZ TIPO 1 5KG"
keys F1 && wait_for "Quantidade:" && keys C-y && text "3" && keys Enter && wait_gone "Quantidade:"
keys F2 && wait_for "Desconto"
keys F4 && answer "Deseja realmente imprimir orçamento ?" s
answer "Cancular descontos ?" s
wait_gone "Imprimindo"
keys Escape && keys Escape && wait_gone "F1 - Move para lista"
quit_program

check_tables "$work/shop/dados" "$shop_day" <<'PY' || exit 1
import datetime, os, sys
from tables import records, fail

folder, day = sys.argv[1], datetime.date.fromisoformat(sys.argv[2])
lines = records(folder + "/saida.dbf")
maria = [l for l in lines if l["CLIENTE"].strip() == "MARIA APARECIDA DOS SANTOS"]
if len(maria) != 3 or any(l["PAGA"] != "S" or l["DATAMOV"] != day for l in maria):
    fail("the settled lines: %r" % [(l["PAGA"], l["DATAMOV"]) for l in maria])
if any(l["CLIENTE"].strip() == "JOSÉ CARLOS PEREIRA" for l in lines):
    fail("a cancelled line is still live")
francisca = [l for l in lines if l["CLIENTE"].strip() == "FRANCISCA RODRIGUES SILVA"]
if len(francisca) != 1 or francisca[0]["PAGA"] != "N":
    fail("another client's unpaid line was touched")
stock = {r["NOME"].strip(): r["QTDE"] for r in records(folder + "/estoque.dbf")}
for name, qtde in {"REFRIGERANTE COLA 2L": 100, "CERVEJA PILSEN CAIXA 12X350ML": 17, "ARROZ TIPO 1 5KG": 48}.items():
    if stock.get(name) != qtde:
        fail("the stock of %s is %r, expected %r" % (name, stock.get(name), qtde))
quote = records(folder + "/orc.dbf")
if sorted((q["MERCADORIA"].strip(), q["QTDE"]) for q in quote) != [("ARROZ TIPO 1 5KG", 3), ("SAL REFINADO 1KG", 2)]:
    fail("the quote lines: %r" % quote)
if len({q["CLIENTE"] for q in quote}) != 1:
    fail("the quote lines carry different tags: %r" % [q["CLIENTE"] for q in quote])
jobs = [f for f in os.listdir(folder + "/../impressos") if f.endswith("-PRINTDEC.prn")]
if len(jobs) != 1:
    fail("printed quotes: %r" % jobs)
page = open(folder + "/../impressos/" + jobs[0], encoding="cp850").read()
for text in ("SAL REFINADO 1KG", "0000002      2.49      4.98", "Total geral ....................:    79.68"):
    if text not in page:
        fail("the printed quote lacks %r:\n%s" % (text, page))
print("end-to-end: settled, cancelled and quoted lines read back from saida.dbf, estoque.dbf and orc.dbf")
PY
