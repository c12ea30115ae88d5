#!/bin/sh
# Runs a command on a private X server whose windows openbox manages; exits with the command's status.
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  "$@"
  status=$?
  kill $wm 2>/dev/null
  exit $status' with-window-manager "$@"
