#!/usr/bin/python3
"""Reads and drives one application's window over AT-SPI, as a screen reader does.

Started with the application's process id. Reads one JSON request per line on stdin and answers
each with one JSON line on stdout:

  {"op": "find", "name": N, "role": R}     what is shown so named (role: AT-SPI role name, or "")
  {"op": "press", "name": N, "role": R}    runs its "Press" action
  {"op": "toggle", "name": N, "role": R}   runs its "Toggle" action
  {"op": "focus", "name": N, "role": R}    gives it the keyboard focus (Component.grabFocus)
  {"op": "names"}                          every shown name with its role, for failure messages
  {"op": "walk"}                           every shown object as "find" describes it, with its "name"
  {"op": "listen"}                         starts keeping the text, state and focus events the window sends
  {"op": "heard"}                          those events since ("type:what it carried"), as a reader hears them

Every answer carries "ok"; a found object also "role", "states", "actions", "text" (what the text
interface hands out, or null) and "focused". Nothing waits here: the caller polls, because the
application answers these calls from its own event loop.
"""

import json
import sys

import pyatspi
from gi.repository import GLib

HEARD = []


def on_event(event):
    HEARD.append(event.type + ":" + (str(event.any_data) if event.any_data is not None else ""))


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def shown(acc):
    states = acc.getState()
    return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)


def walk(acc, out, depth=0):
    """Every shown object under acc (a hidden branch is skipped whole)."""
    if acc is None or depth > 60:
        return
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        try:
            if not shown(child):
                continue
        except Exception:
            continue
        out.append(child)
        walk(child, out, depth + 1)


def describe(acc):
    states = acc.getState()
    names = [pyatspi.stateToString(s) for s in states.getStates()]
    actions = []
    try:
        action = acc.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    text = None
    try:
        t = acc.queryText()
        text = t.getText(0, -1)
    except NotImplementedError:
        pass
    parent = acc.parent
    return {
        "ok": True,
        "name": heard(acc),
        "ownName": acc.name,
        "description": acc.description,
        "parent": (heard(parent) + "[" + parent.getRoleName() + "]") if parent is not None else "",
        "role": acc.getRoleName(),
        "states": names,
        "actions": actions,
        "text": text,
        "focused": states.contains(pyatspi.STATE_FOCUSED),
    }


def heard(acc):
    """What a screen reader announces an object by: its name, or its description where it has
    no name (Qt reports none for a password input)."""
    return acc.name or acc.description


def matches(acc, name, role):
    return heard(acc) == name and (not role or acc.getRoleName() == role)


def find(app, name, role):
    out = []
    walk(app, out)
    for acc in out:
        if matches(acc, name, role):
            return acc
    return None


def act(acc, wanted):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == wanted:
            return bool(action.doAction(i))
    return False


def answer(app, req):
    op = req.get("op")
    if op == "listen":
        del HEARD[:]
        pyatspi.Registry.registerEventListener(on_event, "object:text-changed", "object:state-changed", "focus:")
        return {"ok": True}
    if op == "heard":
        # Events come in on the main loop: run it for a moment so those already sent arrive.
        loop = GLib.MainLoop()
        GLib.timeout_add(150, loop.quit)
        loop.run()
        texts = list(HEARD)
        del HEARD[:]
        return {"ok": True, "texts": texts}
    if op == "walk":
        out = []
        walk(app, out)
        return {"ok": True, "objects": [describe(a) for a in out]}
    if op == "names":
        out = []
        walk(app, out)
        return {"ok": True, "names": [heard(a) + "[" + a.getRoleName() + "]" for a in out if heard(a) or req.get("all")]}
    acc = find(app, req.get("name", ""), req.get("role", ""))
    if acc is None:
        return {"ok": False, "why": "not shown"}
    if op == "find":
        return describe(acc)
    if op in ("press", "toggle"):
        done = act(acc, op)
        return {"ok": done, "why": "" if done else "no %s action" % op}
    if op == "focus":
        done = bool(acc.queryComponent().grabFocus())
        return {"ok": done, "why": "" if done else "focus refused"}
    return {"ok": False, "why": "unknown request"}


def main():
    pid = int(sys.argv[1])
    app = None
    for line in sys.stdin:
        req = json.loads(line)
        try:
            if app is None:
                app = application(pid)
            reply = {"ok": False, "why": "application not on the bus"} if app is None else answer(app, req)
        except Exception as e:  # an object gone while walked: the caller asks again
            reply = {"ok": False, "why": "%s: %s" % (type(e).__name__, e)}
            app = None
        sys.stdout.write(json.dumps(reply, ensure_ascii=False) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
