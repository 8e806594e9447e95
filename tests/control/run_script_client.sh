#!/usr/bin/env bash
# Runs one script client (tests/clients) against SorvaneX.ocx under wine64, then checks
# that files made by the control and by the native sorvane tool open with the other.
# Usage: run_script_client.sh SCRIPT OCX WORK_FOLDER [SORVANE_CLI]
# Without the command-line tool (or when it is missing) the cross-check is skipped.
set -euo pipefail
script=$1 ocx=$2 work=$3 cli=${4:-}
. "$(dirname "$0")/wine_script_client.sh"

key='Sorvane key 2026'
text='Meet at the north gate at noon.'
rm -rf "$work" && mkdir -p "$work"
printf 'Plain file for the script clients.\nSecond line, 0123456789.\n' >"$work/plain.txt"

expected=()
if [ -n "$cli" ] && [ -x "$cli" ]; then
  export SORVANE_KEY=$key
  expected=("$("$cli" --key-env SORVANE_KEY encrypt-string "$text")" "$("$cli" checksum-string "$text")")
  "$cli" --key-env SORVANE_KEY encrypt-file "$work/plain.txt" "$work/by-cli.enc" 2>/dev/null
else
  echo "sorvane command-line tool not found (${cli:-not given}): cross-check skipped"
fi

register_for_this_run "$ocx"
wine_run cscript //nologo "$(windows_path "$script")" "$(windows_path "$work")" "$key" "$text" "${expected[@]}"

if [ ${#expected[@]} -gt 0 ]; then
  cmp "$work/plain.txt" "$work/by-cli.out"
  "$cli" --key-env SORVANE_KEY decrypt-file "$work/by-control.enc" "$work/by-control.out" 2>/dev/null
  cmp "$work/plain.txt" "$work/by-control.out"
  echo "cross-check with $cli: files and strings agree"
fi
