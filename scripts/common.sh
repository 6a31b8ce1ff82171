# Shared by scripts/play and scripts/test: configure and build one directory.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 4)

pibo_build() { # build-dir [cmake options...]
    local dir=$1
    shift
    bash "$root/scripts/install-deps.sh"
    local gen=()
    if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
    if [ ! -f "$root/$dir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$root/$dir" "${gen[@]}" "$@"
    else
        cmake -S "$root" -B "$root/$dir" "$@" >/dev/null
    fi
    cmake --build "$root/$dir" -j "$jobs"
}
