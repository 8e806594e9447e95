# Sourced by the Vault's script-client runner: the repository root, wine64, Windows
# paths, and the system folder whose hosts load the library (syswow64 for 32-bit).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run() { "$root/scripts/wine-run" "$@"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# The machine field of a PE file's header: 014c for a 32-bit x86 program.
pe_machine() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}

# Registers the library for the rest of the run and unregisters it on exit.
register_for_this_run() {
  system_folder=
  [ "$(pe_machine "$1")" = 014c ] && system_folder='C:\windows\syswow64\'
  registered_library=$(windows_path "$1")
  wine_run "${system_folder}regsvr32.exe" /s "$registered_library"
  trap 'wine_run "${system_folder}regsvr32.exe" /s /u "$registered_library" || true' EXIT
}
