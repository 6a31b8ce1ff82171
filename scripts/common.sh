# Shared by scripts/play and scripts/test: configure and build one directory.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 4)

pibo_build() { # build-dir [cmake options...] [-- targets...]
    local dir=$1
    shift
    local targets=()
    local args=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "--" ]; then
            shift
            targets=(--target "$@")
            break
        fi
        args+=("$1")
        shift
    done
    set -- "${args[@]}"
    bash "$root/scripts/install-deps.sh"
    local gen=()
    if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
    if [ ! -f "$root/$dir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$root/$dir" "${gen[@]}" "$@"
    else
        cmake -S "$root" -B "$root/$dir" "$@" >/dev/null
    fi
    cmake --build "$root/$dir" -j "$jobs" "${targets[@]}"
}
