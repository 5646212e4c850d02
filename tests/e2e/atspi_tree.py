#!/usr/bin/python3
"""The program's tree as a screen reader sees it, through AT-SPI.

    atspi_tree.py --start-bus
    atspi_tree.py NAME OUT

The first starts the session's accessibility bus, which a program looks
for as it starts. The second writes the tree of the application NAME to OUT, one object a line, indented
two blanks a level: its role, its "name", its value and range where it has
one, and its states among checked, focusable, focused, showing, enabled.
Waits (at most 60 s) for the application to appear on the accessibility
bus with more than a few objects; exits 1 when it does not.
"""
import sys
import time

import pyatspi

STATES = {
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_ENABLED: "enabled",
}


def find(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def line(obj, depth):
    states = obj.getState()
    words = [STATES[s] for s in STATES if states.contains(s)]
    text = f'{"  " * depth}{obj.getRoleName()} "{obj.name}"'
    try:
        value = obj.queryValue()
        text += f" value={value.currentValue:g} [{value.minimumValue:g}..{value.maximumValue:g}]"
    except NotImplementedError:
        pass
    if words:
        text += " (" + ", ".join(words) + ")"
    return text


def walk(obj, depth, lines):
    lines.append(line(obj, depth))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, lines)


def main():
    if sys.argv[1:] == ["--start-bus"]:
        pyatspi.Registry.getDesktop(0)  # asking for the desktop starts the bus
        return 0
    name, out = sys.argv[1], sys.argv[2]
    lines = []
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        app = find(name)
        if app is not None:
            lines = []
            walk(app, 0, lines)
            if len(lines) > 20:
                break
        time.sleep(0.5)
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return 0 if len(lines) > 20 else 1


if __name__ == "__main__":
    sys.exit(main())
