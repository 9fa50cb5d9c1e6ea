#!/usr/bin/env bash
# End-to-end runs of the program's command line: --help, --version, usage errors, folders that
# are not a shop and a program whose input or output is not a terminal each end at once with
# their exit code and one first line, and draw nothing; then `estoque PASTA`, started from
# another folder, opens the shop PASTA in a tmux pane.
# Usage: command_line_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux.
set -uo pipefail

e2e_name=cli
source "$(dirname "$0")/pane.sh"

"$instalar" "$work/shop" --demo >/dev/null || die "estoque-instalar failed"
mkdir "$work/vazia"
touch "$work/arquivo"
version=$("$instalar" --version) || die "estoque-instalar --version failed"
version=${version#estoque-instalar }

# exit code | stream of the first line | first line | arguments (eval'd; may redirect)
cases=(
  "0|out|uso: estoque [--janela] [--uma-estacao] [PASTA]|--help"
  "0|out|uso: estoque [--janela] [--uma-estacao] [PASTA]|-h '$work/shop'"
  "0|out|estoque $version|--version"
  "2|err|estoque: opção desconhecida: --modo|--modo"
  "2|err|estoque: mais de uma pasta: $work/shop e $work/vazia|'$work/shop' '$work/vazia'"
  "1|err|estoque: a pasta $work/nada não existe|'$work/nada'"
  "1|err|estoque: $work/arquivo não é uma pasta|'$work/arquivo'"
  "1|err|estoque: a pasta $work/vazia não tem uma loja (falta dados/estoque.dbf); crie uma com: estoque-instalar $work/vazia|'$work/vazia'"
  "1|err|estoque: a entrada e a saída padrão precisam ser um terminal (ou use --janela)|'$work/shop' </dev/null"
)
failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r code stream first args <<<"$c"
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY LANG=C.UTF-8 bash -c "exec '$estoque' $args" >"$work/out" 2>"$work/err")
  got=$?
  line=$(head -n 1 "$work/$stream")
  if [ "$got" != "$code" ] || [[ "$line" != "$first"* ]]; then
    echo "FAIL: estoque $args: exit $got, first line of $stream '$line'; expected $code, '$first'"
    failures=$((failures + 1))
  fi
  if [ "$stream" = err ] && [ -s "$work/out" ]; then
    echo "FAIL: estoque $args wrote to its output: $(head -c 200 "$work/out" | od -c | head -3)"
    failures=$((failures + 1))
  fi
done
# The window asked for without a display: said so (after what the display library says), then
# refused like any other run without a terminal.
# (A sanitizer build's leak report would be about what fontconfig keeps, not the program.)
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
   "$estoque" --janela "$work/shop" </dev/null >"$work/out" 2>"$work/err")
got=$?
if [ "$got" != 1 ] || ! grep -qF "estoque: a janela não abriu (" "$work/err" || [ "$(tail -n 1 "$work/err")" != \
     "estoque: a entrada e a saída padrão precisam ser um terminal (ou use --janela)" ] || [ -s "$work/out" ]; then
  echo "FAIL: --janela without a display: exit $got"; sed 's/^/  | /' "$work/err"; failures=$((failures + 1))
fi
[ ! -e "$work/shop/error.log" ] || { echo "FAIL: a refused run wrote error.log"; failures=$((failures + 1)); }
((failures == 0)) || exit 1

# In a terminal: output into a pipe is refused; then the shop opens from another folder.
open_shell
text "cd / && PS1='$ ' && clear && '$estoque' '$work/shop' | wc -c | sed 's/^/BYTES=/'; echo PIPE=\${PIPESTATUS[0]}"
keys Enter
wait_for "PIPE=1"
screen | grep -qF "precisam ser um terminal" || die "the pipe was not refused in words"
screen | grep -qx "BYTES=0" || die "the program wrote into the pipe"
# A terminal type curses does not know: refused in words, never an abort.
text "clear && TERM=nosuchterm '$estoque' '$work/shop'; echo TERM''EXIT=\$?"
keys Enter
wait_for "TERMEXIT="
screen | grep -qx "TERMEXIT=1" || die "an unknown terminal type did not end with exit code 1: $(screen | tail -n 3)"
screen | tr -d '\n' | grep -qF 'estoque: o terminal de texto não abriu: o tipo de terminal "nosuchterm" (TERM) não é conhecido' ||
  die "an unknown terminal type was not refused in words"
text "clear && '$estoque' '$work/shop'; echo EXIT=\$? > '$work/exit'"
keys Enter
visit_goods_and_quit  # the sample goods: the tables of the folder named
[ -z "$(ls "$work/shop/dados" | grep -v '\.dbf$')" ] || die "stray files in the shop: $(ls "$work/shop/dados")"
echo "end-to-end: ${#cases[@]} command lines ended with their exit code and first line; estoque PASTA opened the shop from /"
