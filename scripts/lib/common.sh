# Shared by the scripts: where the sources are, and installing what a build needs.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# need_packages REQUIRED... [-- OPTIONAL...]: installs the missing Debian packages when run as
# root; otherwise names them, and stops when a required one is missing.
need_packages() {
  local required=() optional=() into=required p
  for p in "$@"; do
    if [ "$p" = "--" ]; then into=optional; continue; fi
    if [ "$into" = required ]; then required+=("$p"); else optional+=("$p"); fi
  done
  local missing=() missing_optional=()
  for p in "${required[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  for p in "${optional[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing_optional+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing: ${missing[*]} ${missing_optional[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null || true
    if [ ${#missing[@]} -gt 0 ]; then apt-get install -y -qq "${missing[@]}" >/dev/null; fi
    if [ ${#missing_optional[@]} -gt 0 ]; then
      apt-get install -y -qq "${missing_optional[@]}" >/dev/null ||
        echo "Could not install ${missing_optional[*]}; the checks that need them are skipped."
    fi
    return 0
  fi
  if [ ${#missing_optional[@]} -gt 0 ]; then
    echo "Not installed (the checks that need them are skipped): ${missing_optional[*]}"
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Please install these Debian packages first: ${missing[*]}" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# build DIR [CMAKE OPTIONS...]: configures and builds MorWenth into DIR.
build() {
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
