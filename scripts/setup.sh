# Shared set-up of scripts/quelm and scripts/test: packages, configure, build.
# Everything here writes to stderr; stdout belongs to the program.

QUELM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Fresh clones (CI) share the compiler cache with earlier builds: paths are
# hashed relative to the repository.
export CCACHE_BASEDIR="$QUELM_ROOT"
export CCACHE_NOHASHDIR=1

QUELM_PACKAGES=(g++ cmake ninja-build ccache pkg-config libfmt-dev nlohmann-json3-dev
  libutf8proc-dev libgtest-dev libgmock-dev)

# Installs the Debian packages that are missing, with one quiet apt-get update.
quelm_ensure_packages() {
  local missing=() pkg
  for pkg in "${QUELM_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
}

# quelm_build DIR [cmake options...]: configures DIR once, then builds it.
quelm_build() {
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$QUELM_ROOT" -B "$dir" -G Ninja "$@" >&2
  fi
  cmake --build "$dir" -- -j"$(nproc)" >&2
}
