#!/usr/bin/env bash
# Runs the VBScript and JScript examples of one document under cscript, with
# SorvaneX.ocx registered, following the plan doc_examples.py wrote at build time.
# Usage: [SORVANE_NATIVE_CLI=TOOL] run_script_examples.sh PLAN_FOLDER OCX WORK_FOLDER
# The examples' C:\Data is WORK_FOLDER, made fresh for the document with report.pdf,
# and report.pdf.enc and old.enc: report.pdf in the legacy format, key "my key", written
# by the native sorvane tool (build/native's unless named), which writes that format
# byte for byte as the control does and starts at once, where Wine under emulation
# takes seconds. For that cost too, a document's examples share the folder, in order.
# An example fails when cscript exits with another status than 0, when it stops before
# its end (doc_examples.py adds a line that prints "example ran to its end"), or when
# it prints a line with "failed", which the examples print for a result they did not
# expect.
set -uo pipefail
plans=$1 ocx=$2 work=$3
. "$(dirname "$0")/../control/wine_script_client.sh"
cli=${SORVANE_NATIVE_CLI:-$root/build/native/bin/sorvane}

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
  for name in report.pdf.enc old.enc; do
    SORVANE_FIXTURE_KEY='my key' "$cli" --key-env SORVANE_FIXTURE_KEY --legacy encrypt-file \
      "$work/report.pdf" "$work/$name" ||
      { echo "FAILED: the examples' encrypted inputs could not be made with $cli"; exit 1; }
  done
  register_for_this_run "$ocx"
  data=${SORVANE_WINEPREFIX:-$root/build/wineprefix}/drive_c/Data
  rm -rf "$data" && ln -s "$work" "$data"
  cscript() { (cd "$work" && wine_run "${system_folder}cscript.exe" //nologo "$@" 2>&1 | tr -d '\r'); }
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
