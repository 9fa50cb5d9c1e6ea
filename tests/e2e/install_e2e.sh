#!/usr/bin/env bash
# End-to-end run of the installed program: `cmake --install` of the build tree into a scratch
# root (DESTDIR), the files a shop gets checked (commands, compressed manual pages that man
# reads without a warning, the desktop entry, the icon, the wallpaper, the documentation), the
# installed tree then moved to another prefix; there the installed estoque-instalar makes a
# demo shop with the wallpaper of its own share/estoque (no source or build tree involved),
# the installed estoque-backup archives and verifies it, and the installed estoque opens it in
# a tmux pane and leaves with exit code 0.
# Usage: install_e2e.sh BUILD_TREE. Exits 77 (skipped) without tmux.
set -uo pipefail

build=$(realpath "$1")
root=$(mktemp -d /tmp/estoque_install_root.XXXXXX)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
expected=(
  usr/bin/estoque usr/bin/estoque-instalar usr/bin/estoque-backup
  usr/share/man/man1/estoque.1.gz usr/share/man/man1/estoque-instalar.1.gz usr/share/man/man1/estoque-backup.1.gz
  usr/share/applications/estoque.desktop usr/share/icons/hicolor/scalable/apps/estoque.svg
  usr/share/estoque/fundo1.jpg
  usr/share/doc/estoque/README.md usr/share/doc/estoque/copyright usr/share/doc/estoque/changelog.gz
)
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "not installed: /$f"; done
# Every command of the program is installed: each estoque_command() of the build is in bin/.
for f in "$root"/usr/bin/*; do [ -x "$f" ] || fail "$f is not executable"; done
desktop-file-validate "$root/usr/share/applications/estoque.desktop" || fail "the desktop entry is not valid"
grep -qx "Exec=estoque --janela" "$root/usr/share/applications/estoque.desktop" || fail "the desktop entry does not open the window"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "^NOME" || fail "$(basename "$page") has no NOME section"
done

# Another prefix: nothing of the installation may be tied to where it was installed.
mkdir -p "$root/opt" && mv "$root/usr" "$root/opt/loja" || fail "cannot move the installed tree"
prefix=$root/opt/loja
# The installer must take the installation's wallpaper, byte for byte: a marker file shows it.
printf 'fundo da loja\n' > "$prefix/share/estoque/fundo1.jpg"

installed_version=$(env -i "$prefix/bin/estoque" --version) || fail "estoque --version failed"
[ "$installed_version" = "$(env -i "$prefix/bin/estoque-instalar" --version | sed 's/^estoque-instalar/estoque/')" ] ||
  fail "estoque and estoque-instalar disagree on the version: $installed_version"
[[ "$installed_version" =~ ^estoque\ [0-9]+\.[0-9]+$ ]] || fail "estoque --version says '$installed_version'"

set -- "$prefix/bin/estoque" "$prefix/bin/estoque-instalar"
e2e_name=install
source "$(dirname "$0")/pane.sh"
trap 'cleanup; rm -rf "$root"' EXIT

(cd / && env -i PATH=/usr/bin:/bin "$instalar" "$work/loja" --demo >/dev/null) || die "the installed estoque-instalar failed"
cmp -s "$work/loja/fundo1.jpg" "$prefix/share/estoque/fundo1.jpg" || die "the shop's wallpaper is not the installation's"
mkdir "$work/pendrive"
(cd / && env -i PATH=/usr/bin:/bin "$prefix/bin/estoque-backup" criar --loja "$work/loja" --destino "$work/pendrive" >/dev/null) ||
  die "the installed estoque-backup made no archive"
env -i "$prefix/bin/estoque-backup" verificar "$work/pendrive"/estoque-*.zip >/dev/null || die "the installed estoque-backup refused its archive"

open_shell e2e "$prefix/bin:/usr/bin:/bin"
text "cd / && PS1='$ ' && clear && estoque '$work/loja'; echo EXIT=\$? > '$work/exit'"
keys Enter
visit_goods_and_quit
echo "end-to-end: installed into a scratch root, moved to another prefix, a demo shop made and opened from there"
