#!/usr/bin/env bash
# make package: builds the Debian package estoque_VERSION_ARCH.deb in a tree of its own
# (build/package: only what is installed, Debian's compiler and linker hardening flags, no path
# of this folder left in the binaries), then checks it with lintian (no error allowed) and
# looks for the build folder's path in every installed file.
set -euo pipefail
build=${1:-build/package}
jobs=${2:-$(nproc)}
top=$(pwd)

# Debian's flags, -ffile-prefix-map=$top=. among them: source paths become relative.
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DESTOQUE_TESTS=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build" -j "$jobs"
rm -f "$build"/estoque_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/estoque_*.deb)

echo "== lintian $deb"
lintian --fail-on error --info "$deb"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
if grep -rlF -- "$top" "$contents"; then
  echo "FAIL: the files above name the build folder $top"
  exit 1
fi

# The packaged commands run from where the package put them, with nothing of this folder.
echo "== the packaged files, unpacked in $contents"
env -i "$contents/usr/bin/estoque" --version
(cd / && env -i "$contents/usr/bin/estoque-instalar" "$contents/loja" --demo)
cmp "$contents/loja/fundo1.jpg" "$contents/usr/share/estoque/fundo1.jpg"
mkdir "$contents/pendrive"
(cd / && env -i "$contents/usr/bin/estoque-backup" criar --loja "$contents/loja" --destino "$contents/pendrive")
env -i "$contents/usr/bin/estoque-backup" verificar "$contents/pendrive"/estoque-*.zip
refusal=$(env -i "$contents/usr/bin/estoque" "$contents/loja" </dev/null 2>&1 >/dev/null || true)
[ "$refusal" = "estoque: a entrada e a saída padrão precisam ser um terminal (ou use --janela)" ] ||
  { echo "FAIL: the packaged estoque on the demo shop: $refusal"; exit 1; }
if [ "$(id -u)" -eq 0 ]; then  # dpkg reads its database as the superuser only
  echo "== dpkg --dry-run -i"
  dpkg --dry-run -i "$deb"
fi
echo "Pacote pronto: $deb"
echo "Instale com: sudo apt install ./$deb"
