#!/usr/bin/env bash
# Runs one script client (tests/clients) against SorvaneX.ocx under wine64, then checks
# that files made by the control and by the native sorvane tool open with the other.
# Usage: SORVANE_NATIVE_CLI=TOOL run_script_client.sh SCRIPT OCX WORK_FOLDER
# Without the command-line tool (or when it is missing) the cross-check is skipped.
set -euo pipefail
script=$1 ocx=$2 work=$3 cli=${SORVANE_NATIVE_CLI:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
wine_run() { "$root/scripts/wine-run" "$@"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# The machine field of a PE file's header: 014c for a 32-bit x86 program.
pe_machine() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}
# A 32-bit control loads only into 32-bit hosts, which a 64-bit prefix keeps in syswow64.
system_folder=
[ "$(pe_machine "$ocx")" = 014c ] && system_folder='C:\windows\syswow64\'

key='Sorvane key 2026'
text='Meet at the north gate at noon.'
rm -rf "$work" && mkdir -p "$work"
printf 'Plain file for the script clients.\nSecond line, 0123456789.\n' >"$work/plain.txt"

expected=()
if [ -n "$cli" ] && [ -x "$cli" ]; then
  export SORVANE_KEY=$key
  # SorvaneA reads and writes the legacy format only.
  expected=("$("$cli" --key-env SORVANE_KEY --legacy encrypt-string "$text")" "$("$cli" checksum-string "$text")")
  "$cli" --key-env SORVANE_KEY --legacy encrypt-file "$work/plain.txt" "$work/by-cli.enc" 2>/dev/null
else
  echo "sorvane command-line tool not found (${cli:-not given}): cross-check skipped"
fi

# VBScript has no include (and wine's no ExecuteGlobal): the client runs joined after
# the part every client shares.
if [[ $script == *.vbs ]]; then
  cat "$(dirname "$script")/client_common.vbs" "$script" >"$work/joined_client.vbs"
  script=$work/joined_client.vbs
fi
wine_run "${system_folder}regsvr32.exe" /s "$(windows_path "$ocx")"
trap 'wine_run "${system_folder}regsvr32.exe" /s /u "$(windows_path "$ocx")" || true' EXIT
wine_run "${system_folder}cscript.exe" //nologo "$(windows_path "$script")" "$(windows_path "$work")" "$key" "$text" "${expected[@]}"

if [ ${#expected[@]} -gt 0 ]; then
  cmp "$work/plain.txt" "$work/by-cli.out"
  "$cli" --key-env SORVANE_KEY decrypt-file "$work/by-control.enc" "$work/by-control.out" 2>/dev/null
  cmp "$work/plain.txt" "$work/by-control.out"
  echo "cross-check with $cli: files and strings agree"
fi
