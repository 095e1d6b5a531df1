# Shared set-up of scripts/quelm and scripts/test: packages, configure, build.
# Everything here writes to stderr; stdout belongs to the program.

QUELM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Fresh clones (CI) share the compiler cache with earlier builds: paths are
# hashed relative to the repository.
export CCACHE_BASEDIR="$QUELM_ROOT"
export CCACHE_NOHASHDIR=1

QUELM_PACKAGES=(g++ cmake ninja-build ccache pkg-config libfmt-dev nlohmann-json3-dev
  libutf8proc-dev libgtest-dev libgmock-dev zlib1g-dev)
# What only the tests need: the editor that drives the language server.
QUELM_TEST_PACKAGES=(neovim)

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

# quelm_build DIR [cmake options...]: configures DIR once, then builds it when
# a source changed. It stays silent when there is nothing to do: the build's
# own output shows only when it builds something or fails. With the array
# QUELM_BUILD_TARGETS set it builds only those targets, under a stamp of
# their own.
quelm_build() {
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$QUELM_ROOT" -B "$dir" -G Ninja "$@" >&2
  fi
  local targets=() stamp=$dir/.quelm-built
  if [ -n "${QUELM_BUILD_TARGETS+set}" ] && [ ${#QUELM_BUILD_TARGETS[@]} -gt 0 ]; then
    targets=(--target "${QUELM_BUILD_TARGETS[@]}")
    stamp=$dir/.quelm-built-$(printf '%s\n' "${QUELM_BUILD_TARGETS[@]}" | sort | cksum | cut -d' ' -f1)
  fi
  quelm_sources_changed "$stamp" || return 0
  # Stamped with the time the build began: a file saved while it runs counts as changed next time.
  touch "$stamp.building"
  # QUELM_BUILD_JOBS=N caps the parallel jobs on a shared machine.
  cmake --build "$dir" "${targets[@]}" -- -j"${QUELM_BUILD_JOBS:-$(nproc)}" 2>&1 |
    { grep -v -e '^ninja: no work to do\.$' -e '^\[0/[0-9]*\] Re-checking globbed directories\.\.\.$' || true; } >&2
  mv "$stamp.building" "$stamp"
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
