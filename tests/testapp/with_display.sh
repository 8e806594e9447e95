#!/usr/bin/env bash
# Runs a command on $DISPLAY (scripts/test gives every Windows test one shared display),
# or, when there is none, on a virtual true-colour screen of its own that holds
# TestSorvane's window, so that its colours can be checked.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
