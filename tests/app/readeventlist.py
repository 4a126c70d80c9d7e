#!/usr/bin/python3
"""Reads the event list of a running tidemark-events as a screen reader does,
over AT-SPI, from outside the program.

Usage: readeventlist.py PID ROW
Waits for the application of process PID and its list named "Events" with
its rows, then prints one JSON object: the window's size, every row's text,
the rows a screen reader hears as selected, then the same after asking the
row ROW to take the focus (its "SetFocus" action) and after pressing the Down
key as a user would. Exits with 3 when the list never shows its rows.
"""
import json
import sys
import time

import pyatspi

LIST_ROLES = (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE)


def children(acc):
    try:
        return [c for c in acc if c is not None]
    except Exception:  # an object that went away while it was read
        return []


def find_list(acc, depth=0):
    for child in children(acc):
        if child.getRole() in LIST_ROLES and child.name == "Events":
            return child
        if depth < 12:
            found = find_list(child, depth + 1)
            if found is not None:
                return found
    return None


def find_application(pid):
    for app in children(pyatspi.Registry.getDesktop(0)):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def selected_rows(rows):
    return [i for i, row in enumerate(rows) if row.getState().contains(pyatspi.STATE_SELECTED)]


def wait_for(condition, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.25)
    return condition()


def main():
    pid, row = int(sys.argv[1]), int(sys.argv[2])

    def loaded_list():
        app = find_application(pid)
        found = find_list(app) if app is not None else None
        # One row alone is the line that says the week is on its way.
        return (app, found) if found is not None and found.childCount > 1 else None

    found = wait_for(loaded_list, 90)
    if not found:
        print("no list named Events with rows in process %d" % pid, file=sys.stderr)
        return 3
    app, events = found
    rows = [events[i] for i in range(events.childCount)]
    # The list's own window: its ancestor just below the application.
    window = events
    while window.parent is not None and window.parent != app:
        window = window.parent
    extents = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    result = {
        "window": [extents.width, extents.height],
        "rows": [r.name for r in rows],
        "selected": selected_rows(rows),
    }

    action = rows[row].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "SetFocus" in names:
        action.doAction(names.index("SetFocus"))
    result["selectedAfterFocus"] = wait_for(lambda: selected_rows(rows) == [row] and [row], 10) or selected_rows(rows)

    pyatspi.Registry.generateKeyboardEvent(0xFF54, None, pyatspi.KEY_SYM)  # XK_Down
    result["selectedAfterDown"] = (wait_for(lambda: selected_rows(rows) == [row + 1] and [row + 1], 10)
                                   or selected_rows(rows))
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
