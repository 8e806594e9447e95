# First boot of a new test machine image, run by its init: finishes what the image
# build could not do on a host that runs no 32-bit code, and makes the Wine prefix
# once, so that test boots start from it.
set -euxo pipefail
# The 32-bit packages' maintainer scripts (libglib2.0-0:i386) run 32-bit programs.
dpkg --configure -a
test -z "$(dpkg --audit)"
export WINEPREFIX=/var/lib/sorvane/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
xvfb-run -a /usr/lib/wine/wine64 wineboot --init
/usr/lib/wine/wineserver64 -w
# A crashing test program must fail its test, not wait for a click on Wine's crash dialog.
xvfb-run -a /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
/usr/lib/wine/wineserver64 -w
test -f "$WINEPREFIX/system.reg"
test -f "$WINEPREFIX/drive_c/windows/syswow64/cscript.exe"
