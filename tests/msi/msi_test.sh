#!/usr/bin/env bash
# The x64 installer package under wine64, in a fresh prefix: its registry entries agree
# with regsvr32's, the script clients pass with no regsvr32, a newer build replaces an
# older one, and uninstalling leaves no file and no key behind.
# Usage: msi_test.sh WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(sed -nE 's/^project\(Sorvane VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
export SORVANE_WINEPREFIX=$work/prefix
# No menu entries on this machine for the shortcuts the package makes.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
rm -rf "$SORVANE_WINEPREFIX" "$work/packages"
wine_run() { "$root/scripts/wine-run" "$@"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$root/scripts/package-msi" --output "$work/packages" >/dev/null
"$root/scripts/package-msi" --output "$work/packages" --version 2.0.0 >/dev/null
current=$(windows_path "$work/packages/Sorvane-$version-x64.msi")
older=$(windows_path "$work/packages/Sorvane-2.0.0-x64.msi")

# The classes keys of both objects, as regedit exports them, with the server's path
# written as SERVER; "@=\"\"" (a key marked by its empty default value, which Windows
# Installer cannot write) counts as the bare key.
class_keys() {
  local view=$1 server=$2 out=$3 key
  : >"$out"
  for key in 'CLSID\{A90A1595-9949-4339-999E-D596977BD473}' 'CLSID\{B60E80D3-F83C-4CEF-A3CB-4467A8D0C1A4}' \
             SorvaneX.SorvaneA SorvaneX.Vault; do
    wine_run regedit /E "$work/key.reg" "HKEY_LOCAL_MACHINE\\Software\\Classes\\$view$key" || true
    [ -f "$work/key.reg" ] && iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' >>"$out"
    rm -f "$work/key.reg"
  done
  python3 - "$out" "$server" <<'PY'
import sys
path, server = sys.argv[1], sys.argv[2]
text = open(path).read().replace(server.replace("\\", "\\\\"), "SERVER")
lines = text.replace("\\Classes\\Wow6432Node\\", "\\Classes\\").splitlines()
kept = [l for l in lines if l and l != '@=""' and not l.startswith("Windows Registry")]
open(path, "w").write("\n".join(kept) + "\n")
PY
}
export_all() { wine_run regedit /E "$work/$1.reg"; iconv -f UTF-16 -t UTF-8 "$work/$1.reg" | tr -d '\r' >"$work/$1.txt"; }
# Windows' own package cache folder counts as the system's; what it holds is checked.
drive_files() { (cd "$SORVANE_WINEPREFIX/drive_c" && find . | grep -iv '^./windows/temp' | grep -vx './windows/Installer' | sort) >"$work/$1.files"; }

# What regsvr32 writes for the built control.
built=$(windows_path "$root/build/win64/SorvaneX.ocx")
wine_run regsvr32 /s "$built"
class_keys "" "$built" "$work/regsvr32.keys"
wine_run regsvr32 /s /u "$built"
export_all before; drive_files before

# An older build, then this one over it.
wine_run msiexec /i "$older" /qn || fail "installing $older"
wine_run msiexec /i "$current" /qn || fail "upgrading to $current"
export_all installed
# The versions of the products in Add/Remove Programs named as ours.
products=$(python3 - "$work/installed.txt" <<'PY'
import re, sys
versions = []
for section in open(sys.argv[1]).read().split("\n\n"):
    if re.match(r"\[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\", section) \
            and '"DisplayName"="Sorvane (64-bit)"' in section:
        versions += re.findall(r'^"DisplayVersion"="([^"]*)"', section, re.M)
print(" ".join(versions))
PY
)
[ "$products" = "$version" ] || fail "after the upgrade, products of versions '$products', not $version alone"

installed='C:\Program Files\Sorvane\SorvaneX.ocx'
class_keys "" "$installed" "$work/msi.keys"
diff -u "$work/regsvr32.keys" "$work/msi.keys" || fail "the installer's class keys differ from regsvr32's"
class_keys 'Wow6432Node\' 'C:\Program Files (x86)\Sorvane (32-bit)\SorvaneX.ocx' "$work/msi32.keys"
diff -u "$work/regsvr32.keys" "$work/msi32.keys" || fail "the 32-bit view's class keys differ from regsvr32's"
for file in 'Program Files/Sorvane/'{SorvaneX.ocx,TestSorvane.exe,sorvane.exe,Sorvane.chm} 'Program Files (x86)/Sorvane (32-bit)/SorvaneX.ocx'; do
  [ -f "$SORVANE_WINEPREFIX/drive_c/$file" ] || fail "$file not installed"
done
[ "$(find "$SORVANE_WINEPREFIX/drive_c" -ipath "*/Start Menu/Programs/Sorvane (64-bit)/*.lnk" | wc -l)" = 2 ] \
  || fail "no Start-menu shortcuts"
wine_run reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH \
  | grep -qF ';C:\Program Files\Sorvane\' || fail "the installation folder is not on PATH"

# The script clients, through the installed registration alone.
mkdir -p "$work/client"
for client in sorvane_client vault_client; do
  printf 'Plain file for the script clients.\n' >"$work/client/plain.txt"
  wine_run cscript.exe //nologo "$(windows_path "$root/tests/clients/$client.vbs")" "$(windows_path "$work/client")" \
    'Sorvane key 2026' 'Meet at the north gate at noon.' || fail "$client.vbs"
done

wine_run msiexec /x "$current" /qn || fail "uninstalling"
export_all after; drive_files after
diff "$work/before.files" "$work/after.files" >"$work/files.diff" && echo "uninstall: no file or folder added or left" \
  || { cat "$work/files.diff"; fail "files differ after uninstalling"; }
# Keys and values of ours: our names and identifiers, and the installer's records of the
# product (its codes are packed, so these are matched by place).
ours='sorvane|A90A1595|B60E80D3|302A780F|99FFE944|Installer\\(Products|Features|UpgradeCodes)\\'
ours+='|UserData\\[^\\]+\\Products\\|CurrentVersion\\Uninstall\\\{'
diff "$work/before.txt" "$work/after.txt" | grep -E '^[<>]' | grep -iE "$ours" >"$work/registry.diff" \
  && { cat "$work/registry.diff"; fail "registry entries of ours left after uninstalling"; } \
  || echo "uninstall: registry export has nothing of ours left ($(diff "$work/before.txt" "$work/after.txt" | grep -c '^[<>]' || true) other lines differ)"
[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "installer test passed"
