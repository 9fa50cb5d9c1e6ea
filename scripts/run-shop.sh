#!/usr/bin/env bash
# Prepares the sample shop on first run and starts the program inside it.
set -euo pipefail
build=$1 shop=$2
top=$(pwd)
if [ ! -d "$shop/dados" ]; then
  "$top/$build/tools/estoque-instalar" "$shop" --demo
fi
cd "$shop"
if [ -x "$top/$build/shell/estoque" ]; then
  exec "$top/$build/shell/estoque"
fi
echo "The sample shop is ready in ./$shop; the program's screen is not built yet."
