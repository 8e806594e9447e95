#!/usr/bin/env bash
# An installer package in a fresh prefix: its registry entries (classes and type
# libraries) agree with regsvr32's, the script clients and a client of the type libraries
# pass with no regsvr32, a newer build replaces an older one, and uninstalling leaves no
# file and no key behind.
# Usage: msi_test.sh x64|win32 WORK_FOLDER TYPELIB_CLIENT [PACKAGES]
#   x64 runs under wine64 here; win32 in the Win32 test machine, whose 64-bit prefix
#   installs it as Windows does on 64-bit Windows. PACKAGES holds both versions' packages
#   built beforehand (the Win32 machine cannot build them); without it they are built.
set -euo pipefail
arch=$1 typelib_client=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mkdir -p "$2" && cd "$2" && pwd)
version=$(sed -nE 's/^project\(Sorvane VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
export SORVANE_WINEPREFIX=$work/prefix
# No menu entries on this machine for the shortcuts the package makes.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
rm -rf "$SORVANE_WINEPREFIX"
wine_run() { "$root/scripts/wine-run" "$@"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

case $arch in
  x64) tree=win64 bits=64 system='' folder='C:\Program Files\Sorvane' ;;
  win32) tree=win32 bits=32 system='C:\windows\syswow64\' folder='C:\Program Files (x86)\Sorvane' ;;
  *) echo "msi_test.sh: unknown architecture $arch" >&2; exit 2 ;;
esac
packages=${4:-$work/packages}
if [ -z "${4:-}" ]; then
  rm -rf "$packages"
  "$root/scripts/package-msi" --output "$packages" >/dev/null
  "$root/scripts/package-msi" --output "$packages" --version 2.0.0 >/dev/null
fi
# One user's installation, which Wine's msiexec does not do, checked in the tables of
# both packages where they are built.
if [ -z "${4:-}" ]; then
  for checked in x64 win32; do
    python3 "$root/tests/msi/package_tables.py" "$packages/Sorvane-$version-$checked.msi" "$checked" \
      || fail "Sorvane-$version-$checked.msi cannot install for one user"
  done
fi
current=$(windows_path "$packages/Sorvane-$version-$arch.msi")
older=$(windows_path "$packages/Sorvane-2.0.0-$arch.msi")

sections() { "$root/tests/msi/registry_sections.sh" "$@"; }
export_all() { wine_run regedit /E "$work/$1.reg"; iconv -f UTF-16 -t UTF-8 "$work/$1.reg" | tr -d '\r' >"$work/$1.txt"; }
# Windows' own package cache folder counts as the system's; what it holds is checked.
drive_files() { (cd "$SORVANE_WINEPREFIX/drive_c" && find . | grep -iv '^./windows/temp' | grep -vx './windows/Installer' | sort) >"$work/$1.files"; }

# What regsvr32 writes for the built control: classes, type libraries and interfaces.
export_all clean
built=$(windows_path "$root/build/$tree/SorvaneX.ocx")
wine_run "${system}regsvr32.exe" /s "$built"
export_all regsvr32
wine_run "${system}regsvr32.exe" /s /u "$built"
export_all before; drive_files before
# The 32-bit package registers in the 32-bit view, as a 32-bit regsvr32 does on Windows.
# Since Windows 7 that view shares its ProgID keys with the 64-bit one; Wine's regsvr32
# writes them there, its msiexec in the 32-bit view's own, so either place counts.
view=() either=()
[ "$arch" = win32 ] && view=(--view32) either=(--either-view)
sections added "$work/clean.txt" "$work/regsvr32.txt" "$built" "${view[@]}" >"$work/regsvr32.keys"
grep -qi '\\TypeLib\\{' "$work/regsvr32.keys" || fail "no type library among regsvr32's keys"

# An older build, then this one over it.
wine_run msiexec /i "$older" /qn || fail "installing $older"
wine_run msiexec /i "$current" /qn || fail "upgrading to $current"
export_all installed
# The versions of the products in Add/Remove Programs named as ours.
products=$(awk -v RS= -v name="Sorvane ($bits-bit)" '
  /^\[HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Microsoft\\Windows\\CurrentVersion\\Uninstall\\/ &&
      index($0, "\"DisplayName\"=\"" name "\"\n") {
    n = split($0, lines, "\n")
    for (i = 1; i <= n; ++i)
      if (lines[i] ~ /^"DisplayVersion"="/) { split(lines[i], parts, "\""); printf "%s%s", (found++ ? " " : ""), parts[4] }
  }' "$work/installed.txt")
[ "$products" = "$version" ] || fail "after the upgrade, products of versions '$products', not $version alone"

# Every key regsvr32 writes, as the installer wrote it for the installed server.
sections select "$work/installed.txt" "$work/regsvr32.keys" "$folder\\SorvaneX.ocx" "${either[@]}" >"$work/msi.keys"
diff -u "$work/regsvr32.keys" "$work/msi.keys" || fail "the installer's registry entries differ from regsvr32's"
if [ "$arch" = x64 ]; then
  # The 32-bit control: its classes in the 32-bit view, and its type libraries beside the
  # 64-bit ones, since both views share the TypeLib key.
  control32='C:\Program Files (x86)\Sorvane (32-bit)\SorvaneX.ocx'
  sections select "$work/regsvr32.txt" "$work/regsvr32.keys" "$built" --classes >"$work/classes.keys"
  sections select "$work/installed.txt" "$work/regsvr32.keys" "$control32" --classes --view32 >"$work/msi32.keys"
  diff -u "$work/classes.keys" "$work/msi32.keys" || fail "the 32-bit view's class keys differ from regsvr32's"
  grep -i '\\win64\]$' -A1 "$work/regsvr32.keys" | grep -v '^--$' | sed 's/\\win64\]$/\\win32]/' >"$work/libraries32.keys"
  sections select "$work/installed.txt" "$work/libraries32.keys" "$control32" >"$work/msi-libraries32.keys"
  diff -u "$work/libraries32.keys" "$work/msi-libraries32.keys" || fail "the 32-bit type libraries are not registered"
  installed_files=('Program Files/Sorvane/'{SorvaneX.ocx,TestSorvane.exe,sorvane.exe,Sorvane.chm} 'Program Files (x86)/Sorvane (32-bit)/SorvaneX.ocx')
else
  installed_files=('Program Files (x86)/Sorvane/'{SorvaneX.ocx,TestSorvane.exe,sorvane.exe,Sorvane.chm})
fi
for file in "${installed_files[@]}"; do
  [ -f "$SORVANE_WINEPREFIX/drive_c/$file" ] || fail "$file not installed"
done
[ "$(find "$SORVANE_WINEPREFIX/drive_c" -ipath "*/Start Menu/Programs/Sorvane ($bits-bit)/*.lnk" | wc -l)" = 2 ] \
  || fail "no Start-menu shortcuts"
wine_run reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH \
  | grep -qF ";$folder\\" || fail "the installation folder is not on PATH"

# The script clients and the type libraries' client, through the installed registration alone.
mkdir -p "$work/client"
for client in sorvane_client vault_client; do
  printf 'Plain file for the script clients.\n' >"$work/client/plain.txt"
  # VBScript has no include: the client runs joined after the part every client shares.
  cat "$root/tests/clients/client_common.vbs" "$root/tests/clients/$client.vbs" >"$work/client/$client.vbs"
  wine_run "${system}cscript.exe" //nologo "$(windows_path "$work/client/$client.vbs")" "$(windows_path "$work/client")" \
    'Sorvane key 2026' 'Meet at the north gate at noon.' || fail "$client.vbs"
done
wine_run "$(windows_path "$typelib_client")" || fail "the type libraries' client"

wine_run msiexec /x "$current" /qn || fail "uninstalling"
export_all after; drive_files after
diff "$work/before.files" "$work/after.files" >"$work/files.diff" \
  && echo "uninstall: no file or folder added or left ($(wc -l <"$work/before.files") before and after)" \
  || { cat "$work/files.diff"; fail "files differ after uninstalling"; }
# Keys and values of ours: every key regsvr32 writes, our names and identifiers, and the
# installer's records of the product (its codes are packed, so these are matched by place).
sections select "$work/after.txt" "$work/regsvr32.keys" "$built" "${either[@]}" >"$work/left.keys"
[ ! -s "$work/left.keys" ] || { cat "$work/left.keys"; fail "registration keys left after uninstalling"; }
ours='sorvane|A90A1595|B60E80D3|302A780F|99FFE944|Installer\\(Products|Features|UpgradeCodes)\\'
ours+='|UserData\\[^\\]+\\Products\\|CurrentVersion\\Uninstall\\\{'
diff "$work/before.txt" "$work/after.txt" | grep -E '^[<>]' | grep -iE "$ours" >"$work/registry.diff" \
  && { cat "$work/registry.diff"; fail "registry entries of ours left after uninstalling"; } \
  || echo "uninstall: registry export has nothing of ours left ($(grep -c '^\[' "$work/installed.txt") keys installed, $(grep -c '^\[' "$work/before.txt") before, $(grep -c '^\[' "$work/after.txt") after; $(diff "$work/before.txt" "$work/after.txt" | grep -c '^[<>]' || true) other lines differ)"
[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "installer test passed ($arch)"
