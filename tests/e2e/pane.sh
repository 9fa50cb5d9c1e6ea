# Sourced by the end-to-end scripts: a sample shop and the real program in a tmux pane of 90x26,
# and the small verbs the scripts speak (keys, text, wait_for, wait_gone, answer, die). What the
# program wrote to the pane is recorded in $work/output.
# Needs: $1 the estoque binary, $2 estoque-instalar, $e2e_name a short name for the run.
# Exits 77 (skipped) when tmux is missing.

estoque=$(realpath "$1") instalar=$(realpath "$2")
e2e_dir=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: end-to-end test skipped"; exit 77; }
source "$e2e_dir/shop_day.sh"

work=$(mktemp -d "/tmp/estoque_${e2e_name}_e2e.XXXXXX")
sock="estoque_${e2e_name}_e2e_$$"
tmuxc() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tmuxc kill-server >/dev/null 2>&1; rm -rf "$work" 2>/dev/null || { sleep 0.2; rm -rf "$work"; }; }
trap cleanup EXIT

screen() { tmuxc capture-pane -p -t e2e; }
die() { echo "FAIL: $*"; screen | sed 's/^/  | /'; exit 1; }

# Waits until the pane shows (or no longer shows) the text; 15 s at most, a loaded machine included.
wait_for() {
  local deadline=$((SECONDS + 15))
  while ((SECONDS < deadline)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  die "timed out waiting for '$1'"
}
wait_gone() {
  local deadline=$((SECONDS + 15))
  while ((SECONDS < deadline)); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.05
  done
  die "timed out waiting for '$1' to go"
}
keys() { tmuxc send-keys -t e2e "$@"; }
text() { keys -l "$1"; }
# Answers the question box on screen with its hot key once the box shows.
answer() { wait_for "$1" && keys "$2" && wait_gone "$1"; }

# A shell in a new tmux session of 90x26 (default: e2e), in a clean environment with its home in
# $work; PATH is the second argument when given.
open_shell() {
  tmuxc new-session -d -s "${1:-e2e}" -x 90 -y 26 \
    "env -i PATH=${2:-/usr/bin:/bin} HOME=$work TERM=xterm-256color bash --norc --noprofile"
}

# Makes the sample shop and starts the program in it, both on the shop's day; its exit code lands
# in $work/exit. $program_env, when set, is put before the program's command
# ("ESTOQUE_LPT1=dir:impressos ").
start_program() {
  make_shop "$work/shop" || die "estoque-instalar failed"
  open_shell
  # Every byte the pane receives, for output that is on screen too briefly to be captured.
  tmuxc pipe-pane -t e2e -o "cat >> '$work/output'"
  text "cd '$work/shop' && PS1='$ ' && clear && ${shop_clock_words}${program_env:-}'$estoque'; echo EXIT=\$? > '$work/exit'"
  keys Enter
}

# Waits for the program to end and checks its exit code.
expect_exit() {
  local deadline=$((SECONDS + 15))
  while [ ! -s "$work/exit" ] && ((SECONDS < deadline)); do sleep 0.05; done
  [ "$(cat "$work/exit" 2>/dev/null)" = "EXIT=$1" ] || die "the program did not end with exit code $1"
}

# Leaves the program from wherever it stands: Esc until the exit question shows, "Sim", and
# exit code 0.
quit_program() {
  for _ in 1 2 3 4 5; do
    screen | grep -qF "Deseja realmente sair do programa ?" && break
    keys Escape
    sleep 0.4
  done
  answer "Deseja realmente sair do programa ?" s
  expect_exit 0
}

# With the program started on a sample shop: the goods register opens on the sample goods and
# closes, and the program leaves with exit code 0.
visit_goods_and_quit() {
  wait_for "Cadastros"
  keys c && wait_for "Mercadorias"
  keys m && wait_for "ARROZ TIPO 1"
  keys Escape && wait_gone "Novo /"
  quit_program
}

# From the desktop: a new sale note VENDA NUMBER of LUCAS GABRIEL ALMEIDA due 35 days after the
# shop's day by seller 1, with a line of 4 SAL REFINADO 1KG, unpaid, confirmed: the line is written and locked
# and the question "Dar baixa no estoque agora ?" is on screen.
sale_line_to_booking_question() {
  wait_for "Cadastros"
  keys m && wait_for "Cancelamento de sa"
  keys s && wait_for "Data do movimento"
  keys Enter && text "1" && keys Enter              # today's date, seller 1
  answer "Confirma:CARLOS EDUARDO MOREIRA" s
  wait_for "Para selecionar"
  text "lucas" && wait_for "LUCAS GABRIEL ALMEIDA" && wait_gone "MARIA APARECIDA"
  keys Enter && wait_for "Cliente..: LUCAS GABRIEL ALMEIDA"
  keys C-y && text "venda" && keys Enter
  keys C-y && text "$1" && keys Enter
  keys C-y && text "$(typed_day 35)" && keys Enter
  answer "Deseja mostrar somente contas" n
  wait_for "Mercadoria"
  keys F2 && answer "Deseja realmente incluir mercadoria na nota ?" s
  keys F4 && wait_for "Preço R$"
  text "sal ref" && wait_for "SAL REFINADO 1KG" && wait_gone "ARROZ TIPO 1"
  keys Enter && answer "Confirma mercadoria ?" s
  wait_for "Paga(S/N)...:"                          # the line form opened by itself
  keys Enter && text "4" && keys Enter Enter Enter  # name kept, 4 sold, discount, unpaid
  answer "Confirma dados ?" s
  wait_for "Dar baixa no estoque agora ?"
}

# Several stations, one tmux session each: the same waits for the session named first. An
# error dialog ("Erro") on the way fails at once.
screen_of() { tmuxc capture-pane -p -t "$1"; }
fail_on() { echo "FAIL ($1): $2"; screen_of "$1" | sed 's/^/  | /'; exit 1; }
wait_on() {
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    screen_of "$1" | grep -qF -- "$2" && return 0
    screen_of "$1" | grep -qF -- "Erro" && fail_on "$1" "an error instead of '$2'"
    sleep 0.05
  done
  fail_on "$1" "timed out waiting for '$2'"
}
gone_on() {
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    screen_of "$1" | grep -qF -- "$2" || return 0
    sleep 0.05
  done
  fail_on "$1" "timed out waiting for '$2' to go"
}

# Runs the Python check given on standard input with the arguments; tables.py (records, fail)
# is importable.
check_tables() { PYTHONPATH="$e2e_dir" /usr/bin/python3 - "$@"; }
