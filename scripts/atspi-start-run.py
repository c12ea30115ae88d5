#!/usr/bin/python3
# Drives the installed window where no input can be faked (a headless Wayland compositor) the way
# an assistive tool does, through the accessibility bus: waits for the main window, presses Start
# and waits for the box titled "Complete" that ends a run.
# Usage: atspi-start-run.py PID SECONDS   (PID: the window's process; the session bus must be set)
import os
import sys
import time

import pyatspi


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(root, wanted):
    try:
        return pyatspi.findDescendant(root, wanted, breadth_first=True)
    except Exception:  # a child that went away while the tree was walked
        return None


def showing(acc):
    states = acc.getState()
    return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            # The state follows the name in brackets; an ended child not yet waited for is "Z".
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def wait_for(what, deadline, look, pid):
    while time.monotonic() < deadline:
        found = look()
        if found is not None:
            return found
        if not running(pid):
            sys.exit(f"atspi-start-run: the program ended before {what} appeared")
        time.sleep(0.5)
    sys.exit(f"atspi-start-run: {what} did not appear")


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + float(sys.argv[2])
    app = wait_for("the program on the accessibility bus", deadline, lambda: find_app(pid), pid)
    window = wait_for("the main window", deadline, lambda: find(
        app, lambda a: a.getRoleName() == "frame" and a.name.startswith("Tessivo V") and showing(a)), pid)
    start = wait_for("an enabled Start button", deadline, lambda: find(
        window, lambda a: a.name == "Start" and a.getState().contains(pyatspi.STATE_ENABLED)), pid)
    action = start.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    # Qt names a button's click "Press".
    action.doAction(names.index("Press") if "Press" in names else 0)
    wait_for('the box titled "Complete"', deadline, lambda: find(
        app, lambda a: a.name == "Complete" and a.getRoleName() in ("dialog", "alert", "frame", "window")), pid)
    print(f"atspi-start-run: '{window.name}' shown, Start pressed, run complete")


if __name__ == "__main__":
    main()
