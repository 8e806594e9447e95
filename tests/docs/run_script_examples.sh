#!/usr/bin/env bash
# Runs the VBScript and JScript examples of one document under cscript, with
# SorvaneX.ocx registered, following the plan doc_examples.py wrote at build time.
# Usage: run_script_examples.sh PLAN_FOLDER OCX WORK_FOLDER
# The examples' C:\Data is WORK_FOLDER, made fresh for the document with report.pdf and,
# by script_fixtures.vbs, report.pdf.enc and old.enc (report.pdf in the legacy format,
# key "my key"). Its examples run in order there: each cscript start costs seconds
# under emulation, so they share one folder. An example fails when cscript exits with
# another status than 0, when it stops before its end (doc_examples.py adds a line that
# prints "example ran to its end"), or when it prints a line with "failed", which the
# examples print for a result they did not expect.
set -uo pipefail
plans=$1 ocx=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../control/wine_script_client.sh"

failures=0 ran=0 skipped=0 elsewhere=0
while read -r action rest; do
  case $action in
    fail) echo "FAILED $rest"; failures=$((failures + 1)) ;;
    skip) echo "skipped $rest"; skipped=$((skipped + 1)) ;;
    elsewhere) echo "runs in the native lane ${rest}"; elsewhere=$((elsewhere + 1)) ;;
  esac
done <"$plans/plan"

if grep -q '^run ' "$plans/plan"; then
  rm -rf "$work" && mkdir -p "$work"
  printf '%%PDF-1.4 a small report\n' >"$work/report.pdf"
  register_for_this_run "$ocx"
  data=${SORVANE_WINEPREFIX:-$root/build/wineprefix}/drive_c/Data
  rm -rf "$data" && ln -s "$work" "$data"
  cscript() { (cd "$work" && wine_run "${system_folder}cscript.exe" //nologo "$@" 2>&1 | tr -d '\r'); }
  cscript "$(windows_path "$here/script_fixtures.vbs")" 'C:\Data'
  [ -f "$work/report.pdf.enc" ] && [ -f "$work/old.enc" ] ||
    { echo "FAILED: the examples' encrypted inputs could not be made"; exit 1; }
  while read -r action file where; do
    [ "$action" = run ] || continue
    output=$(cscript "$(windows_path "$plans/$file")")
    status=$?
    ran=$((ran + 1))
    fault=
    if [ $status != 0 ]; then
      fault="cscript exited with $status"
    elif [ "$(tail -n1 <<<"$output")" != "example ran to its end" ]; then
      fault="stopped before its end, at a script error"
    elif grep -qi failed <<<"$output"; then
      fault="printed a failure"
    fi
    if [ -n "$fault" ]; then
      echo "FAILED $where: $fault"
      failures=$((failures + 1))
    else
      echo "ran $where"
    fi
    [ -z "$output" ] || sed 's/^/    /' <<<"$output"
  done <"$plans/plan"
  rm -f "$data"
fi
echo "$ran run, $skipped skipped, $elsewhere in the native lane, $failures failed"
[ $failures = 0 ]
