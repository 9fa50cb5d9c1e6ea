#!/usr/bin/env bash
# Installs, from Debian, every package the build, the program and the tests use.
# Only what is missing is installed, so a prepared machine pays nothing.
set -euo pipefail
clang=$(cat "$(dirname "$0")/clang-version")  # the fuzz targets' clang, named in one place

packages=(
  g++ cmake ninja-build pkg-config       # build
  libgtest-dev                           # unit tests
  libncurses-dev                         # the real terminal (ncursesw)
  libjpeg-dev                            # the wallpaper image
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev fonts-dejavu-core  # the terminal as a graphical window
  tmux faketime                          # end-to-end tests
  xvfb xdotool imagemagick python3-xlib  # end-to-end tests of the graphical window
  x11-utils openbox                      # ... its geometry (xwininfo, xprop) under a window manager
  python3 python3-dbfread python3-dbf    # independent dBASE reader and writer for interop tests
  libcups2-dev                           # the printer: jobs sent to a CUPS queue
  libcairo2-dev                          # the printer: jobs as PDF documents (cairo's PDF surface)
  cups cups-filters                      # a private cupsd for the printer test, raw and driver queues
  poppler-utils                          # the PDF documents read back in tests (pdftotext, pdfinfo)
  libarchive-dev nettle-dev zip unzip    # estoque-backup: zip archives, SHA-256; the zip tools for its tests and benchmark
  "clang-$clang" "libclang-rt-$clang-dev" "llvm-$clang"  # fuzzing: libFuzzer (clang 16 is the first with C++20's source_location), llvm-symbolizer
  openssh-server openssh-client sshfs    # end-to-end tests of stations over SSH and of an sshfs shop folder
  dpkg-dev lintian                       # make package: dpkg-shlibdeps, dpkg-buildflags; the package checked
  desktop-file-utils man-db              # the installed desktop entry and manual pages checked
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing from Debian: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
