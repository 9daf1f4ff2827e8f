#!/bin/sh
# Runs a GUI program on the display there is, or on a new Xvfb server when
# there is none.
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1200x24" "$@"
