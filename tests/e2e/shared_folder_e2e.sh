#!/usr/bin/env bash
# End-to-end runs of the start-up check of the shop folder's file system. A shop folder reached
# through sshfs (a private sshd on 127.0.0.1) keeps its record locks on this machine: the
# program refuses it in one line that names the folder and the reason, and with --uma-estacao
# opens it (in a tmux pane, through to the goods register and out with exit code 0). A local
# folder, a tmpfs and a bind mount are accepted: run with no terminal, they get as far as the
# refusal for the missing terminal, the check that follows the file system's.
# Usage: shared_folder_e2e.sh ESTOQUE_BINARY INSTALAR_BINARY. Exits 77 (skipped) without tmux,
# sshd or ssh; a part the machine cannot do (sshfs, FUSE, a private mount namespace) is
# skipped with its reason, and the run then ends with 77 once every other part passed.
set -uo pipefail

e2e_name=share
source "$(dirname "$0")/pane.sh"
source "$(dirname "$0")/sshd.sh"
unmount_all() { for m in "$work/sshfs"; do mountpoint -q "$m" 2>/dev/null && { fusermount3 -u "$m" 2>/dev/null || umount "$m"; }; done; }
trap 'unmount_all; stop_sshd; cleanup' EXIT

skipped=()
not_a_terminal="estoque: a entrada e a saída padrão precisam ser um terminal (ou use --janela)"

"$instalar" "$work/loja" --demo >/dev/null || die "estoque-instalar failed"

# Runs the program with no terminal; prints its exit code and first line of standard error.
run_without_terminal() { "$@" </dev/null >"$work/out" 2>"$work/err"; echo "$? $(head -n 1 "$work/err")"; }
expect_accepted() {  # what, command...
  local what=$1 got
  shift
  got=$(run_without_terminal "$@")
  [ "$got" = "1 $not_a_terminal" ] || die "$what: not accepted: $got"
  echo "accepted: $what"
}

expect_accepted "a local folder" "$estoque" "$work/loja"

# tmpfs and a bind mount, each in a private mount namespace that vanishes with its command.
if [ "$(id -u)" -eq 0 ]; then namespace=(unshare -m); else namespace=(unshare -rm); fi
if "${namespace[@]}" true 2>/dev/null; then
  mkdir -p "$work/tmpfs" "$work/bind"
  "${namespace[@]}" bash -c "mount -t tmpfs estoque '$work/tmpfs' && grep -q ' $work/tmpfs .* - tmpfs ' /proc/self/mountinfo &&
      '$instalar' '$work/tmpfs/loja' >/dev/null && exec '$estoque' '$work/tmpfs/loja'" </dev/null >"$work/out" 2>"$work/err"
  got="$? $(head -n 1 "$work/err")"
  [ "$got" = "1 $not_a_terminal" ] || die "a tmpfs shop folder: not accepted: $got"
  echo "accepted: a tmpfs"
  "${namespace[@]}" bash -c "mount --bind '$work/loja' '$work/bind' && grep -q ' $work/bind ' /proc/self/mountinfo &&
      exec '$estoque' '$work/bind'" </dev/null >"$work/out" 2>"$work/err"
  got="$? $(head -n 1 "$work/err")"
  [ "$got" = "1 $not_a_terminal" ] || die "a bind-mounted shop folder: not accepted: $got"
  echo "accepted: a bind mount"
else
  skipped+=("tmpfs and bind mount: this machine gives no private mount namespace (unshare -m)")
fi

# The shop folder through sshfs.
if ! command -v sshfs >/dev/null 2>&1; then
  skipped+=("sshfs: not installed")
elif [ ! -c /dev/fuse ]; then
  skipped+=("sshfs: this machine has no /dev/fuse")
else
  start_sshd
  mkdir -p "$work/sshfs"
  if ! sshfs "127.0.0.1:$work/loja" "$work/sshfs" -p "$ssh_port" \
         -o "IdentityFile=$sshd_dir/user_key,IdentitiesOnly=yes,BatchMode=yes,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,LogLevel=ERROR" \
         2>"$work/sshfs.err"; then
    skipped+=("sshfs: the mount failed here ($(head -n 1 "$work/sshfs.err"))")
  else
    grep -q " $work/sshfs .* - fuse.sshfs " /proc/self/mountinfo || die "the sshfs mount is not in mountinfo"
    got=$(run_without_terminal "$estoque" "$work/sshfs")
    code=${got%% *} line=${got#* }
    [ "$code" = 1 ] || die "the sshfs folder: exit $code"
    [[ "$line" == "estoque: a pasta $work/sshfs/"*" está num sistema de arquivos FUSE (fuse.sshfs de 127.0.0.1:$work/loja), onde as travas de registro ficam nesta máquina"*"--uma-estacao" ]] ||
      die "the sshfs folder: refused with '$line'"
    [ "$(wc -l < "$work/err")" = 1 ] || die "the refusal is not one line: $(cat "$work/err")"
    echo "refused: sshfs ($line)"
    expect_accepted "sshfs with --uma-estacao" "$estoque" --uma-estacao "$work/sshfs"

    # The single station really works there.
    open_shell
    text "PS1='$ ' && clear && '$estoque' --uma-estacao '$work/sshfs'; echo EXIT=\$? > '$work/exit'"
    keys Enter
    visit_goods_and_quit
    [ ! -e "$work/loja/error.log" ] || die "error report: $(cat "$work/loja/error.log")"
    echo "opened: sshfs with --uma-estacao"
  fi
fi

if ((${#skipped[@]})); then
  printf 'skipped: %s\n' "${skipped[@]}"
  exit 77
fi
echo "end-to-end: sshfs refused (accepted with --uma-estacao); local folder, tmpfs and bind mount accepted"
