"""Loaded into GNOME Files as an extension module beside the columns (or the baseline) by
slow_disk.py: times the lateness of a 10 ms GLib timeout on the window's main loop, the longest
per phase, while it drives the window through the phases itself (scroll the list to its end a page
at a time, go up to the parent folder, go back). Writes the result as JSON to PF_STALL_LOG."""

import json
import os
import time

import gi
from gi.repository import GLib

TICK_MS = 10
# (phase, seconds)
PHASES = (("opening", 25.0), ("scrolling to the end", 25.0), ("leaving", 10.0), ("coming back", 25.0))


def _widgets(widget):
    yield widget
    child = widget.get_first_child()
    while child is not None:
        yield from _widgets(child)
        child = child.get_next_sibling()


def _start():
    gi.require_version("Gtk", "4.0")
    from gi.repository import Gtk

    log = os.environ["PF_STALL_LOG"]
    state = {"phase": 0, "began": time.monotonic(), "last": time.monotonic(), "worst": {}, "ticks": 0}

    def window():
        for toplevel in Gtk.Window.list_toplevels():
            if toplevel.get_visible():
                return toplevel
        return None

    def scroll_a_page():
        shown = window()
        if shown is None:
            return
        for widget in _widgets(shown):
            if isinstance(widget, Gtk.ScrolledWindow):
                adjustment = widget.get_vadjustment()
                if adjustment.get_upper() > adjustment.get_page_size() * 4:  # the file list, not the sidebar
                    adjustment.set_value(min(adjustment.get_value() + adjustment.get_page_size(),
                                             adjustment.get_upper() - adjustment.get_page_size()))

    def enter(phase):
        shown = window()
        if phase == "leaving" and shown is not None:
            shown.activate_action("win.up", None)
        elif phase == "coming back" and shown is not None:
            shown.activate_action("win.back", None)

    def tick():
        now = time.monotonic()
        name = PHASES[state["phase"]][0]
        late = (now - state["last"]) * 1000 - TICK_MS
        state["worst"][name] = max(state["worst"].get(name, 0.0), late)
        state["last"] = now
        state["ticks"] += 1
        if name == "scrolling to the end" and state["ticks"] % 10 == 0:
            scroll_a_page()
        if now - state["began"] >= PHASES[state["phase"]][1]:
            state["phase"] += 1
            state["began"] = now
            if state["phase"] == len(PHASES):
                with open(log + ".part", "w") as file:
                    json.dump({phase: round(state["worst"].get(phase, 0.0), 1) for phase, _ in PHASES}, file)
                os.rename(log + ".part", log)
                return False
            enter(PHASES[state["phase"]][0])
        return True

    GLib.timeout_add(TICK_MS, tick)


if os.environ.get("PF_STALL_LOG") and GLib.get_prgname() in ("org.gnome.Nautilus", "nautilus"):
    _start()
