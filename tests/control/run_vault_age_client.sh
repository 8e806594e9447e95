#!/usr/bin/env bash
# Runs one Vault age script client (tests/clients) against SorvaneX.ocx under wine64.
# Usage: run_vault_age_client.sh SCRIPT OCX WORK_FOLDER
set -euo pipefail
script=$1 ocx=$2 work=$3
. "$(dirname "$0")/wine_script_client.sh"

key='Sorvane age passphrase 2026'
text='Grüße 中文 😀 and ASCII'
rm -rf "$work" && mkdir -p "$work"
printf 'Plain file for the Vault age clients.\nSecond line, 0123456789.\n' >"$work/plain.txt"

# VBScript has no include (and wine's no ExecuteGlobal): the client runs joined after
# the part every client shares.
if [[ $script == *.vbs ]]; then
  cat "$(dirname "$script")/client_common.vbs" "$script" >"$work/joined_client.vbs"
  script=$work/joined_client.vbs
fi
register_for_this_run "$ocx"
wine_run "${system_folder}cscript.exe" //nologo "$(windows_path "$script")" "$(windows_path "$work")" "$key" "$text"
