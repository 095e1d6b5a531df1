# Shared part of scripts/fuzz and scripts/fuzz-format: builds the fuzz
# targets with clang and libFuzzer into build-fuzz/ and runs one of them.
# Findings land in build-fuzz/findings/.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# clang 19: its C++23 support covers the standard library's std::expected.
QUELM_PACKAGES=(clang-19 libclang-rt-19-dev cmake ninja-build pkg-config libfmt-dev libutf8proc-dev)
quelm_ensure_packages

QUELM_FUZZ_DIR="$QUELM_ROOT/build-fuzz"
if [ ! -f "$QUELM_FUZZ_DIR/build.ninja" ]; then
  CXX=clang++-19 cmake -S "$QUELM_ROOT" -B "$QUELM_FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUELM_FUZZ=ON >&2
fi
# FUZZ_BUILD_JOBS=N caps the build's parallel jobs on a shared machine.
cmake --build "$QUELM_FUZZ_DIR" -- -j"${FUZZ_BUILD_JOBS:-$(nproc)}" >&2
mkdir -p "$QUELM_FUZZ_DIR/findings"

# The seed folders: fuzz/seeds and, when present, the shared corpus of real code.
QUELM_FUZZ_SEEDS=("$QUELM_ROOT/fuzz/seeds")
[ -d "$QUELM_ROOT/../shared/corpus" ] && QUELM_FUZZ_SEEDS+=("$QUELM_ROOT/../shared/corpus")

# quelm_fuzz_run TARGET SECONDS CORPUS SEED_DIR... [-- libFuzzer options...]
# Runs TARGET for SECONDS, keeping new inputs in CORPUS; FUZZ_JOBS=N runs N
# workers. Does not return.
quelm_fuzz_run() {
  local target=$1 seconds=$2 corpus=$3
  shift 3
  local inputs=() extra=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do inputs+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  extra=("$@")
  mkdir -p "$corpus"
  local options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536
    -artifact_prefix="$QUELM_FUZZ_DIR/findings/" -print_final_stats=1)
  [ -n "${FUZZ_JOBS:-}" ] && options+=(-fork="$FUZZ_JOBS" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  # Deeply nested input recurses up to the parser's depth limit: give the main
  # thread the room the program's worker threads have.
  ulimit -s 1048576
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  exec "$QUELM_FUZZ_DIR/$target" "${options[@]}" "${extra[@]}" "$corpus" "${inputs[@]}"
}
