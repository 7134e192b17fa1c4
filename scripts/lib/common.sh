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
      # One at a time when they cannot all be had, so each that can is there.
      apt-get install -y -qq "${missing_optional[@]}" >/dev/null 2>&1 ||
        for p in "${missing_optional[@]}"; do
          apt-get install -y -qq "$p" >/dev/null 2>&1 ||
            echo "Could not install $p; the checks that need it are skipped."
        done
    fi
    return 0
  fi
  if [ ${#missing_optional[@]} -gt 0 ]; then
    echo "Not installed (the checks that need them are skipped): ${missing_optional[*]}"
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Please install these Debian packages first: ${missing[*]}" >&2
    echo "  su -c 'apt-get install ${missing[*]}'" >&2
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

# gltf_clients: installs the npm packages the glTF tests open files with (the Khronos validator,
# three.js, puppeteer-core to drive Debian's Chromium), at the exact versions the lock file of
# tests/gltf_clients fixes, into build/gltf-clients once per change of that file; prints the
# node_modules folder. Without node and npm, or when npm fails, it says so and prints nothing:
# the checks that need them are skipped.
gltf_clients() {
  local source="$top/tests/gltf_clients" dir="$top/build/gltf-clients"
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "Not installed (the checks that need them are skipped): node and npm" >&2
    return 0
  fi
  if ! cmp -s "$source/package-lock.json" "$dir/installed-lock.json" || [ ! -d "$dir/node_modules" ]; then
    echo "Installing the glTF clients from npm (tests/gltf_clients/package-lock.json)" >&2
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$source/package.json" "$source/package-lock.json" "$dir/"
    if ! (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
      echo "npm could not install the glTF clients; the checks that need them are skipped." >&2
      rm -rf "$dir/node_modules"
      return 0
    fi
    cp "$source/package-lock.json" "$dir/installed-lock.json"
  fi
  echo "$dir/node_modules"
}
