# Shared set-up of scripts/quelm and scripts/test: packages, configure, build.
# Everything here writes to stderr; stdout belongs to the program.

QUELM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Fresh clones (CI) share the compiler cache with earlier builds: paths are
# hashed relative to the repository.
export CCACHE_BASEDIR="$QUELM_ROOT"
export CCACHE_NOHASHDIR=1

# What building the program needs.
QUELM_PACKAGES=(g++ cmake ninja-build pkg-config libfmt-dev nlohmann-json3-dev libutf8proc-dev zlib1g-dev)
# What only the tests need: GoogleTest, the editor that drives the language
# server, and the compiler cache that keeps a developer's rebuilds short.
QUELM_TEST_PACKAGES=(libgtest-dev libgmock-dev neovim ccache)

# How scripts/quelm configures a new build folder, and what it builds there:
# the program alone, its libraries compiled in batches over one precompiled
# header, the quickest build from scratch. scripts/test turns the tests and
# benchmarks on in such a folder and builds on what it holds.
QUELM_PROGRAM_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DQUELM_BUILD_TESTS=OFF -DQUELM_BUILD_BENCH=OFF
  -DQUELM_UNITY_BUILD=ON -DQUELM_PRECOMPILED_HEADERS=ON)
QUELM_PROGRAM_TARGETS=(quelm)

# Installs the Debian packages that are missing (QUELM_PACKAGES and any
# given), with one quiet apt-get update. One dpkg-query call answers for all.
quelm_ensure_packages() {
  local installed missing=() pkg wanted=("${QUELM_PACKAGES[@]}" "$@")
  installed=$'\n'$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true)$'\n'
  for pkg in "${wanted[@]}"; do
    [[ $installed == *$'\n'"$pkg installed"$'\n'* ]] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
}

# Whether anything in the repository (outside .git and the build folders)
# changed since the build stamped STAMP last succeeded; an added or removed
# file changes its folder.
quelm_sources_changed() {
  local stamp=$1
  [ -f "$stamp" ] || return 0
  [ -n "$(find "$QUELM_ROOT" \( -name .git -o -path "$QUELM_ROOT/build*" \) -prune -o -newer "$stamp" -print -quit)" ]
}

# Whether the CMake cache of DIR holds every given -DNAME=VALUE.
quelm_cache_holds() {
  local dir=$1 setting; shift
  for setting in "$@"; do
    setting=${setting#-D}
    grep -q -x -e "${setting%%=*}:[A-Z]*=${setting#*=}" "$dir/CMakeCache.txt" || return 1
  done
}

# quelm_build DIR [cmake options...]: configures DIR once, then builds it when
# a source changed. It stays silent when there is nothing to do: the build's
# own output shows only when it builds something or fails. With the array
# QUELM_BUILD_TARGETS set it builds only those targets, under a stamp of
# their own. The settings of the array QUELM_BUILD_REQUIRED (-DNAME=VALUE)
# also hold in a folder configured before. QUELM_BUILD_DRY_RUN=1 configures
# and then only prints the commands of the build from scratch, one a line.
quelm_build() {
  local dir=$1; shift
  local required=()
  [ -n "${QUELM_BUILD_REQUIRED+set}" ] && required=("${QUELM_BUILD_REQUIRED[@]}")
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$QUELM_ROOT" -B "$dir" -G Ninja "$@" "${required[@]}" >&2
  elif ! quelm_cache_holds "$dir" "${required[@]}"; then
    cmake -S "$QUELM_ROOT" -B "$dir" "${required[@]}" >&2
    rm -f "$dir"/.quelm-built*
  fi
  local targets=() stamp=$dir/.quelm-built
  if [ -n "${QUELM_BUILD_TARGETS+set}" ] && [ ${#QUELM_BUILD_TARGETS[@]} -gt 0 ]; then
    targets=(--target "${QUELM_BUILD_TARGETS[@]}")
    stamp=$dir/.quelm-built-$(printf '%s\n' "${QUELM_BUILD_TARGETS[@]}" | sort | cksum | cut -d' ' -f1)
  fi
  if [ "${QUELM_BUILD_DRY_RUN:-0}" = 1 ]; then
    ninja -C "$dir" -t commands "${QUELM_BUILD_TARGETS[@]:-all}"
    return
  fi
  quelm_sources_changed "$stamp" || return 0
  # Stamped with the time the build began: a file saved while it runs counts as changed next time.
  touch "$stamp.building"
  # QUELM_BUILD_JOBS=N caps the parallel jobs on a shared machine.
  cmake --build "$dir" "${targets[@]}" -- -j"${QUELM_BUILD_JOBS:-$(nproc)}" 2>&1 |
    { grep -v -e '^ninja: no work to do\.$' -e '^\[0/[0-9]*\] Re-checking globbed directories\.\.\.$' || true; } >&2
  mv "$stamp.building" "$stamp"
}

# quelm_build_program DIR: the program alone, in a folder configured as
# scripts/quelm configures one (or as it was configured before).
quelm_build_program() {
  local QUELM_BUILD_TARGETS=("${QUELM_PROGRAM_TARGETS[@]}")
  quelm_build "$1" "${QUELM_PROGRAM_OPTIONS[@]}"
}

# Installs the pinned protocol client packages of the Node tests into
# DIR/lsp-node when they are missing or their lock changed. Without npm or a
# reachable registry it says so and goes on: those tests then skip.
quelm_ensure_node_clients() {
  local dir=$1/lsp-node source=$QUELM_ROOT/tests/lsp/node
  command -v npm >/dev/null || { echo "npm not found: the Node client tests will be skipped" >&2; return 0; }
  if [ -d "$dir/node_modules/vscode-jsonrpc" ] && cmp -s "$source/package-lock.json" "$dir/package-lock.json"; then
    return 0
  fi
  mkdir -p "$dir"
  cp "$source/package.json" "$source/package-lock.json" "$dir/"
  if ! (cd "$dir" && timeout 300 npm ci --no-audit --no-fund --loglevel=error >&2); then
    echo "npm could not install the client packages: the Node client tests will be skipped" >&2
    rm -rf "$dir/node_modules"
  fi
}
