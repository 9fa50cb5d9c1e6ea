#!/usr/bin/env bash
# End-to-end run of the printed documents in the real program, in a tmux pane of 90x26, on
# fixed days (faketime): a sample shop made on 05/03/2024 and started ten days later, when four
# perishable goods are near their expiry. The start-up check shows its lines on the loading
# screen and prints its list; a counter invoice of the first sample note is then printed. Both
# jobs land in the shop's impressos folder and are compared byte for byte with golden files.
# Usage: printing_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux or faketime.
set -uo pipefail

e2e_name=print
source "$(dirname "$0")/pane.sh"
command -v faketime >/dev/null 2>&1 || { echo "faketime is not installed: end-to-end test skipped"; exit 77; }
golden="$(dirname "$(realpath "$0")")/golden"

# faketime preloads its library ahead of a sanitizer build's runtime, which the runtime accepts
# only when told to.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
faketime '2024-03-05 10:00:00' "$instalar" "$work/shop" --demo >/dev/null || die "estoque-instalar failed"
tmuxc new-session -d -s e2e -x 90 -y 26 "env -i PATH=/usr/bin:/bin HOME=$work TERM=xterm-256color bash --norc --noprofile"
text "cd '$work/shop' && PS1='$ ' && clear && ESTOQUE_LPT1=dir:impressos ASAN_OPTIONS=$ASAN_OPTIONS faketime '2024-03-15 10:00:00' '$estoque'; echo EXIT=\$? > '$work/exit'"
keys Enter

# The loading screen, as the operator sees it while the check asks.
wait_for "Emitir relat"
screen | grep -qF "Carregando bancos de dados..." || die "no loading line before the check"
screen | grep -qF "Verifcando mercadorias vencendo hoje..." || die "the check's first line is not shown"
keys s && wait_for "Deseja colocar todas mercadorias vencendo esta semana em promo"
screen | grep -qF "Imprimindo..." || die "the list was not announced"
keys n && wait_for "Cadastros"

keys u && wait_for "Impress"
keys i && wait_for "Nota fiscal de balc"
keys o && wait_for "Para selecionar o cliente"
text "maria ap" && wait_for "MARIA APARECIDA DOS SANTOS"
keys Enter && wait_for "Cliente..: MARIA APARECIDA"
keys C-y && text "venda" && keys Enter            # the first sample note: VENDA 00000001 due 04/04/2024
keys C-y && text "1" && keys Enter
keys C-y && text "04042024" && keys Enter
answer "Deseja mostrar somente contas" n
wait_for "FEIJAO CARIOCA 1KG"
keys F1 && answer "Deseja realmente emitir nota de balc" s
deadline=$((SECONDS + 15))
while [ ! -s "$work/shop/impressos/000002-DEBALCAO.prn" ] && ((SECONDS < deadline)); do sleep 0.05; done
keys Escape && wait_gone "Cliente..: MARIA"
quit_program

status=0
for job in 000001-CARREGA 000002-DEBALCAO; do
  printed="$work/shop/impressos/$job.prn"
  [ -f "$printed" ] || { echo "FAIL: $job.prn was not printed"; ls "$work/shop/impressos"; status=1; continue; }
  if [ "${ESTOQUE_REGENERATE_GOLDEN:-}" = 1 ]; then
    cp "$printed" "$golden/$job.prn" && echo "regenerated $golden/$job.prn; read it"
  elif ! cmp -s "$printed" "$golden/$job.prn"; then
    echo "FAIL: $job.prn differs from its golden file"
    diff <(iconv -f CP850 -t UTF-8 "$golden/$job.prn" | cat -A) <(iconv -f CP850 -t UTF-8 "$printed" | cat -A)
    status=1
  fi
done
[ $status = 0 ] && echo "end-to-end: the expiry list and the counter invoice match their golden files"
exit $status
