#!/usr/bin/env bash
# Runs one Vault script client (tests/clients) against SorvaneX.ocx under wine64, then
# checks that files made by the Vault, by the native format-2 codec and by the native
# sorvane tool open with each other.
# Usage: SORVANE_NATIVE_FORMAT2_DRIVER=DRIVER SORVANE_NATIVE_CLI=TOOL run_vault_client.sh SCRIPT OCX WORK_FOLDER
# Without the native driver or tool (or when one is missing) its cross-check is skipped.
set -euo pipefail
script=$1 ocx=$2 work=$3 driver=${SORVANE_NATIVE_FORMAT2_DRIVER:-} cli=${SORVANE_NATIVE_CLI:-}
. "$(dirname "$0")/wine_script_client.sh"

key='Vault key 2026'
text='Grüße 中文 😀 and ASCII'
key_hex=$(printf '%s' "$key" | od -An -tx1 | tr -d ' \n')
rm -rf "$work" && mkdir -p "$work"
printf 'Plain file for the Vault clients.\nSecond line, 0123456789.\n' >"$work/plain.txt"

cross_check=false
if [ -n "$driver" ] && [ -x "$driver" ]; then
  cross_check=true
  [ "$("$driver" encrypt "$key_hex" 10 8 2 "$work/plain.txt" "$work/by-native.vlt")" = ok ]
else
  echo "native format-2 driver not found (${driver:-not given}): cross-check skipped"
fi
cli_check=false
if [ -n "$cli" ] && [ -x "$cli" ]; then
  cli_check=true
  SORVANE_KEY=$key "$cli" --key-env SORVANE_KEY --kdf-cost=10 -q encrypt-file "$work/plain.txt" "$work/by-cli.vlt"
else
  echo "sorvane command-line tool not found (${cli:-not given}): cross-check skipped"
fi

# VBScript has no include (and wine's no ExecuteGlobal): the client runs joined after
# the part every client shares.
if [[ $script == *.vbs ]]; then
  cat "$(dirname "$script")/client_common.vbs" "$script" >"$work/joined_client.vbs"
  script=$work/joined_client.vbs
fi
register_for_this_run "$ocx"
wine_run "${system_folder}cscript.exe" //nologo "$(windows_path "$script")" "$(windows_path "$work")" "$key" "$text"

if $cross_check; then
  cmp "$work/plain.txt" "$work/by-native.out"
  [ "$("$driver" decrypt "$key_hex" "$work/by-vault.vlt" "$work/by-vault.out")" = ok ]
  cmp "$work/plain.txt" "$work/by-vault.out"
  echo "cross-check with $driver: files agree"
fi
if $cli_check; then
  cmp "$work/plain.txt" "$work/by-cli.out"
  SORVANE_KEY=$key "$cli" --key-env SORVANE_KEY -q decrypt-file "$work/by-vault.vlt" - | cmp "$work/plain.txt" -
  echo "cross-check with $cli: files agree"
fi
