#!/usr/bin/env bash
# Builds the Debian package around BINARY, checks it with lintian, installs it with dpkg,
# uses the installed tool, its man page and its completion, then purges it and checks
# that it left nothing behind. Exit 77 (skipped) when it cannot do so safely.
#   deb_install_test.sh BINARY
set -euo pipefail
binary=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
# Two trees testing at once would install over each other.
exec 9>/run/lock/sorvane-deb-test.lock
flock 9
if dpkg-query -W -f='${Status}' sorvane 2>/dev/null | grep -qv "not-installed"; then
  skip "a sorvane package is already on this machine, and it is not this test's to remove"
fi

work=$(mktemp -d)
installed=0
cleanup() {
  ((installed)) && dpkg --purge sorvane >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

"$root/scripts/package-deb" "$binary" "$work" >/dev/null
package=$(echo "$work"/sorvane_*_amd64.deb)
lintian --fail-on error,warning "$package" >"$work/lintian" 2>&1 || { cat "$work/lintian"; fail "lintian"; }

# Everything the package may leave: /usr and dpkg's own records of it.
listing() { find /usr /etc /var/lib/dpkg/info -xdev 2>/dev/null | sort; }
listing >"$work/before"

dpkg -i "$package" >/dev/null || fail "dpkg -i"
installed=1
dpkg -L sorvane >"$work/owned"

[ "$(/usr/bin/sorvane --version)" = "$("$binary" --version)" ] || fail "the installed sorvane --version"
[ "$(env -u MANPATH man -w sorvane)" = /usr/share/man/man1/sorvane.1.gz ] || fail "man -w sorvane"
completed=$(env -i PATH=/usr/bin:/bin bash -c \
  'source /usr/share/bash-completion/completions/sorvane; COMP_WORDS=(sorvane enc); COMP_CWORD=1
   _sorvane; printf "%s\n" "${COMPREPLY[@]}"' | sort)
[ "$completed" = $'encrypt-file\nencrypt-string' ] || fail "bash completion of 'sorvane enc': $completed"
# fish and zsh find theirs by themselves in the vendor folders; zsh's compadd, which
# needs a live completion, is stood in for by one that prints the candidates.
completed=$(env -i PATH=/usr/bin:/bin HOME="$work" fish -c "complete -C 'sorvane enc'" | sort)
[ "$completed" = $'encrypt-file\nencrypt-string' ] || fail "fish completion of 'sorvane enc': $completed"
completed=$(env -i PATH=/usr/bin:/bin zsh -f -c 'compadd() { [[ $1 == -a ]] && print -rl -- ${(P)2} }
  autoload -Uz _sorvane; words=(sorvane enc); CURRENT=2; PREFIX=enc; _sorvane' | grep '^enc' | sort)
[ "$completed" = $'encrypt-file\nencrypt-string' ] || fail "zsh completion of 'sorvane enc': $completed"

dpkg --purge sorvane >/dev/null || fail "dpkg --purge"
installed=0
! dpkg-query -W sorvane >/dev/null 2>&1 || fail "dpkg still knows the package after --purge"
listing >"$work/after"
# Only paths of the package or named after it count: other work may change /usr meanwhile.
comm -3 "$work/before" "$work/after" | tr -d '\t' >"$work/changed"
left=$(grep -F -x -f "$work/owned" "$work/changed"; grep -F sorvane "$work/changed" || true)
[ -z "$left" ] || fail "changed by installing and purging: $left"
echo "installed, used and purged $(basename "$package") cleanly"
