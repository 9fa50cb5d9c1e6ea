#!/usr/bin/env bash
# Prepares the sample shop on first run and starts the program inside it.
set -euo pipefail
build=$1 shop=$2
top=$(pwd)
if [ ! -d "$shop/dados" ]; then
  "$top/$build/tools/estoque-instalar" "$shop" --demo
fi
cd "$shop"
# Printed reports land as PDF files in ./impressos of the shop unless the caller maps LPT1 itself.
export ESTOQUE_LPT1="${ESTOQUE_LPT1:-pdf:impressos}"
if [ -x "$top/$build/shell/estoque" ]; then
  exec "$top/$build/shell/estoque"
fi
echo "The sample shop is ready in ./$shop; the program's screen is not built yet."
