# Sourced by the script-client runners: the repository root, wine64 and Windows paths.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run() { "$root/scripts/wine-run" "$@"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Registers the library for the rest of the run and unregisters it on exit.
register_for_this_run() {
  registered_library=$(windows_path "$1")
  wine_run regsvr32 /s "$registered_library"
  trap 'wine_run regsvr32 /s /u "$registered_library" || true' EXIT
}
