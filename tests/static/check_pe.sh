#!/usr/bin/env bash
# Static checks of a Windows binary that may not run here: its PE format (machine
# type) and that it needs no MinGW runtime DLL beside it.
# Usage: check_pe.sh OBJDUMP FILE FORMAT   (FORMAT e.g. pei-i386 or pei-x86-64)
set -euo pipefail
objdump=$1 file=$2 format=$3
headers=$("$objdump" -p "$file")
grep -q "file format $format" <<<"$headers" || { echo "$file: not $format"; exit 1; }
runtime=$(grep -iE "DLL Name: (libstdc\+\+|libgcc|libwinpthread)" <<<"$headers" || true)
[ -z "$runtime" ] || { echo "$file imports a MinGW runtime DLL: $runtime"; exit 1; }
echo "$file: $format, no runtime DLL"
