#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS [TARGET...]]: runs each fuzz target (default: all) for SECONDS
# (default 300) over its corpus, then rewrites the found part of fuzz/corpus/<target>/ as the
# smallest set of inputs that reaches every branch the corpus and the run reached. Named files
# there (seeds from fuzz/seeds.py, regression inputs of crashes once found) always stay; found
# inputs are named by their SHA-1. A crashing input is left in build/fuzz/fuzz/fuzz-artifacts/;
# the script goes on with the other targets and fails at the end. Commit the corpus.
set -uo pipefail
seconds=${1:-300}
shift || true
top=$(cd "$(dirname "$0")/.." && pwd)
clang=$(cat "$top/scripts/clang-version")
export PATH="/usr/lib/llvm-$clang/bin:$PATH"  # its llvm-symbolizer names the lines of a crash
build=${FUZZ_BUILD:-$top/build/fuzz}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(table_reader_fuzz key_decoder_fuzz picture_fuzz field_editor_fuzz journal_reader_fuzz)

[ -f "$build/build.ninja" ] ||
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="clang++-$clang" -DESTOQUE_FUZZ=ON || exit 1
cmake --build "$build" -j "${JOBS:-2}" --target fuzzers || exit 1

is_found() { [[ $(basename "$1") =~ ^[0-9a-f]{40}$ ]]; }

# Replaces the found inputs of corpus with those of merged that no named input duplicates.
replace_found() {
  local corpus=$1 merged=$2 f named
  named=$(for f in "$corpus"/*; do is_found "$f" || sha1sum <"$f" | cut -d' ' -f1; done)
  for f in "$corpus"/*; do is_found "$f" && rm -f "$f"; done
  for f in "$merged"/*; do
    grep -qx "$(basename "$f")" <<<"$named" || cp "$f" "$corpus/"
  done
}

artifacts="$build/fuzz/fuzz-artifacts"
mkdir -p "$artifacts"
failed=()
for t in "${targets[@]}"; do
  fuzzer="$build/fuzz/$t"
  corpus="$top/fuzz/corpus/$t"
  work=$(mktemp -d "${TMPDIR:-/tmp}/estoque-fuzz-$t.XXXXXX")
  mkdir "$work/found" "$work/merged"
  echo "== $t: $seconds s"
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$t-" "$work/found" "$corpus" 2>&1 |
    grep -E '^(#[0-9]+ +DONE|stat::(number_of|average)|==[0-9]+==ERROR|SUMMARY|.*runtime error)'
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("$t")
  before=$(ls "$corpus" | wc -l)
  # Branch coverage only (no hit counts): a few dozen inputs instead of hundreds.
  if "$fuzzer" -merge=1 -set_cover_merge=1 -use_counters=0 "$work/merged" "$corpus" "$work/found" >"$work/merge.log" 2>&1; then
    replace_found "$corpus" "$work/merged"
  else
    failed+=("$t (merge: $work/merge.log)")
  fi
  echo "   corpus: $before -> $(ls "$corpus" | wc -l) inputs"
  [[ " ${failed[*]} " == *"merge: $work"* ]] || rm -rf "$work"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]}; crashing inputs in $artifacts" >&2
  exit 1
fi
