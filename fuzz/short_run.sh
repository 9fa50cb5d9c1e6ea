#!/usr/bin/env bash
# short_run.sh FUZZER CORPUS SECONDS LLVM_BIN: one bounded run of a libFuzzer target over its corpus and
# the inputs it makes up, for the test run. New inputs go to a scratch folder, never into the
# repository; a crashing input is kept in the build tree's fuzz-artifacts/ to be read and added
# to the corpus. Exit status: the fuzzer's (non-zero on a crash, a leak or a timeout).
set -euo pipefail
fuzzer=$1 corpus=$2 seconds=$3 llvm_bin=$4
export PATH="$llvm_bin:$PATH"  # its llvm-symbolizer names the lines of a crash
scratch=$(mktemp -d "${TMPDIR:-/tmp}/estoque-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
artifacts="$(dirname "$fuzzer")/fuzz-artifacts"
mkdir -p "$artifacts"
"$fuzzer" -max_total_time="$seconds" -runs=2000000 -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 -artifact_prefix="$artifacts/$(basename "$fuzzer")-" "$scratch" "$corpus"
