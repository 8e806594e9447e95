#!/usr/bin/env bash
# Registry keys of ours in regedit exports (UTF-8 text), for the installer test; awk, not
# Python, since the Win32 test machine has no Python.
#   registry_sections.sh added BEFORE AFTER SERVER [--view32]
#       prints the classes keys that AFTER adds to BEFORE or changes: what registration
#       wrote for the server at SERVER. --view32 leaves out the 64-bit view's interface
#       keys, which Wine's registration of a 32-bit library writes too.
#   registry_sections.sh select EXPORT KEYS SERVER [--classes] [--view32] [--either-view]
#       prints the keys named in KEYS (an output of "added") as EXPORT has them;
#       --classes only the class and ProgID keys, --view32 those of the 32-bit view,
#       --either-view a key missing from its view as the other view has it; all under
#       KEYS' names.
# Either way the server's path is written SERVER and its folder FOLDER, so that two
# servers' entries compare, and keys come sorted; a key marked only by an empty default
# value ('@=""', which Windows Installer cannot write) counts as the bare key.
set -euo pipefail
command=$1 first=$2 second=$3 server=$4
shift 4
classes=0 view32=0 either=0
for option in "$@"; do
  case $option in
    --classes) classes=1 ;;
    --view32) view32=1 ;;
    --either-view) either=1 ;;
    *) echo "registry_sections.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

# One line a key: the key, a tab, and its value lines joined by \001.
flatten() {
  awk '/^\[.*\]$/ { if (key != "") print key "\t" body; key = substr($0, 2, length($0) - 2); body = ""; next }
       key != "" && $0 != "" && $0 != "@=\"\"" { body = body "\001" $0 }
       END { if (key != "") print key "\t" body }' "$1"
}
# Sorted by key, the server written SERVER and its folder FOLDER, back to export form.
show() {
  awk -F'\t' '{ print tolower($1) "\t" $0 }' | sort -t$'\t' -k1,1 | cut -f2- |
    server=$server awk -F'\t' '
      function literal(text, from, to,   at, out) {
        out = ""
        while ((at = index(text, from)) > 0) { out = out substr(text, 1, at - 1) to; text = substr(text, at + length(from)) }
        return out text
      }
      # As regedit writes it: each backslash doubled. (ENVIRON: awk -v would read escapes.)
      BEGIN { server = literal(ENVIRON["server"], "\\", "\\\\"); folder = server; sub(/[^\\]*$/, "", folder) }
      { print "[" $1 "]"; n = split($2, lines, "\001")
        for (i = 2; i <= n; ++i) print literal(literal(lines[i], server, "SERVER"), folder, "FOLDER") }'
}

classes_key='\Software\Classes\'
case $command in
  added)
    awk -F'\t' -v classes="$classes_key" -v view32=$view32 '
      FNR == NR { before[$1] = $2; next }
      index($1, classes) && !(($1 in before) && before[$1] == $2) &&
        !(view32 && index(tolower($1), tolower("HKEY_LOCAL_MACHINE" classes "Interface\\")) == 1)' \
      <(flatten "$first") <(flatten "$second") | show ;;
  select)
    # Key names are case-insensitive, and the first writer's spelling stays.
    awk -F'\t' -v classes="$classes_key" -v only_classes=$classes -v view32=$view32 -v either=$either '
      FNR == NR { found[tolower($1)] = $2; next }
      /^\[.*\]$/ {
        key = substr($0, 2, length($0) - 2)
        at = index(key, classes)
        below = tolower(substr(key, at + length(classes)))
        if (only_classes && (below ~ /^(interface|typelib|wow6432node)\\/)) next
        head = substr(key, 1, at + length(classes) - 1)
        tail = substr(key, at + length(classes))
        other = below ~ /^wow6432node\\/ ? head substr(tail, length("Wow6432Node\\") + 1) : head "Wow6432Node\\" tail
        place = view32 ? head "Wow6432Node\\" tail : key
        if (either && !(tolower(place) in found)) place = other
        if (tolower(place) in found) print key "\t" found[tolower(place)]
      }' <(flatten "$first") "$second" | show ;;
  *) echo "registry_sections.sh: unknown command $command" >&2; exit 2 ;;
esac
