#!/usr/bin/env bash
# scripts/sorvane prints only the tool's output, builds only when a source changed, and
# shows a failed build's output. Cases run on a copy of the launcher in a small tree
# whose setup and cmake are stand-ins; the last one on the real tree.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# A tree with one source, a setup that talks and a cmake that makes a tool echoing its
# arguments (or fails, when $work/break exists); both note each call in $work/calls.
make_tree() {
  local tree=$work/tree
  rm -rf "$tree" "${work:?}/bin" "$work/calls" "$work/break"
  mkdir -p "$tree/scripts" "$tree/cli" "$work/bin"
  cp "$root/scripts/sorvane" "$tree/scripts/"
  printf '#!/bin/sh\necho setup >>"%s/calls"\necho "setup: all packages present"\n' "$work" >"$tree/scripts/setup"
  cat >"$work/bin/cmake" <<EOF
#!/bin/sh
echo "cmake \$*" >>"$work/calls"
echo "-- Configuring done"
[ -e "$work/break" ] && { echo "error: main.cpp:1: expected ';'"; exit 1; }
mkdir -p "$tree/build/native/bin"
printf '#!/bin/sh\\necho "tool: \$*"\\n' >"$tree/build/native/bin/sorvane"
chmod +x "$tree/build/native/bin/sorvane"
EOF
  chmod +x "$tree/scripts/setup" "$tree/scripts/sorvane" "$work/bin/cmake"
  touch "$tree/CMakeLists.txt" "$tree/CMakePresets.json" "$tree/cli/main.cpp"
  touch -d "2026-01-01 00:00" "$tree/CMakeLists.txt" "$tree/CMakePresets.json" "$tree/cli/main.cpp" "$tree/cli"
}
built() { PATH="$work/bin:$PATH" "$work/tree/scripts/sorvane" --version >/dev/null 2>&1; rm -f "$work/calls"; }

# name | how the tree is prepared | expected exit | expected stdout | expected stderr | builds
cases=(
  "up to date|built|0|tool: --version||no"
  "a source changed since|built; touch $work/tree/cli/main.cpp|0|tool: --version||yes"
  "a source was added|built; touch $work/tree/cli/new.cpp|0|tool: --version||yes"
  "never built|:|0|tool: --version||yes"
  "the build fails|touch $work/break|1||error: main.cpp:1: expected ';'|yes"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name prepare status expected_out expected_err builds <<<"$case"
  make_tree
  eval "$prepare"
  out=$(PATH="$work/bin:$PATH" "$work/tree/scripts/sorvane" --version 2>"$work/err")
  actual=$?
  [ "$actual" = "$status" ] || fail "$name: exit $actual, not $status"
  [ "$out" = "$expected_out" ] || fail "$name: printed '$out'"
  if [ -z "$expected_err" ]; then
    [ ! -s "$work/err" ] || fail "$name: wrote to standard error: $(cat "$work/err")"
  else
    grep -qF "$expected_err" "$work/err" || fail "$name: the build's error is not shown: $(cat "$work/err")"
  fi
  [ "$([ -s "$work/calls" ] && echo yes || echo no)" = "$builds" ] || fail "$name: built: $builds expected"
done

# The real tree: the second call prints exactly what the tool prints.
"$root/scripts/sorvane" --version >/dev/null 2>&1
second=$("$root/scripts/sorvane" --version 2>&1)
[ "$second" = "$("$root/build/native/bin/sorvane" --version 2>&1)" ] || fail "real tree: printed '$second'"

[ "$failures" -eq 0 ] && echo "launcher: all cases passed"
[ "$failures" -eq 0 ]
