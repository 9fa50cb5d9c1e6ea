#!/usr/bin/env bash
# End-to-end run of what the operator sees, in the real program in a tmux pane of 90x26: the
# loading lines reach the terminal while the program starts; under the sales screen and its
# goods list the message line still shows its help and the search text, and the screen's
# caption is in the terminal's title; a search typed in one burst keeps every key.
# Usage: screen_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=scr
source "$(dirname "$0")/pane.sh"
start_program

row() { screen | sed -n "$(($1 + 1))p"; }  # a screen row, counted from 0
title() { tmuxc display-message -p -t e2e '#{pane_title}'; }

wait_for "Cadastros"
# The loading screen was drawn before the desktop replaced it, though no key was read there.
for line in "Aguarde a carga do sistema" "Carregando bancos de dados..." "Preparando para carregar o sistema..."; do
  grep -qF -- "$line" "$work/output" || die "the loading line '$line' never reached the terminal"
done

# The sales screen: its window reaches row 22, and rows 23 and 24 stay the desktop's.
keys m && wait_for "Cancelamento de sa"
keys s && wait_for "Data do movimento"
keys Enter && text "1" && keys Enter
answer "Confirma:CARLOS EDUARDO MOREIRA" s
wait_for "Para selecionar"
text "lucas" && wait_for "LUCAS GABRIEL ALMEIDA"
keys Enter && wait_for "Cliente..: LUCAS GABRIEL ALMEIDA"
keys C-y && text "venda" && keys Enter
keys C-y && text "901" && keys Enter
keys C-y && text "$(typed_day 35)" && keys Enter
answer "Deseja mostrar somente contas" n
wait_for "Mercadoria"
help="F1-Alterar / F2 - Incluir / F3 - Excluir / F4 - Browse / F5 - Informações"
row 23 | grep -qF -- "$help" || die "the message line does not show the screen's help"
row 24 | grep -q '[^ ]' && die "something covers the bottom line"
title | grep -qF "Saida de mercadoria" || die "the screen's caption is not in the title: '$(title)'"
keys F2 && answer "Deseja realmente incluir mercadoria na nota ?" s
keys F4 && wait_for "Preço R$"
text "acu" && wait_for "AÇÚCAR CRISTAL 5KG"           # accents do not matter
row 23 | grep -qF "ACU" || die "the goods list's search text is not on the message line"
keys Escape && wait_gone "Preço R$"
keys Escape && wait_gone "Cliente..: LUCAS"
keys Escape && wait_gone "Cancelamento de sa"      # the pull-down the sales screen came from

# The goods register: a name typed in one burst narrows by all of it.
keys c && wait_for "Mercadorias"
keys m && wait_for "Novo /"
text "feijao p" && wait_for "FEIJAO PRETO 1KG"
wait_gone "FEIJAO CARIOCA 1KG"
[ "$(row 23 | tr -s ' ' | sed 's/^ //; s/ $//')" = "FEIJAO P" ] || die "the search text is not FEIJAO P"
keys Escape && wait_gone "Novo /"
keys Escape && wait_gone "Mercadorias"
keys Escape && wait_for "Deseja realmente sair do programa ?"
keys s
expect_exit 0
echo "end-to-end: loading lines shown, message line and title kept, burst search whole"
