#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of a program, through AT-SPI.

  accessible_tree.py dump NAME          the tree of the application NAME
  accessible_tree.py do NAME PATH ACT   does action ACT of the node at PATH
  accessible_tree.py set NAME PATH V    sets the value of the node at PATH
  accessible_tree.py expect NAME PATH ACT WATCHED EVENT...
                                        does action ACT of the node at PATH
                                        and waits until the node at path
                                        WATCHED has sent each EVENT (an
                                        AT-SPI event type, such as
                                        object:state-changed:checked);
                                        exits 6 when one did not come

A dump is one line per node, tab-separated: its path (child indices from
the application, '/'-joined), role, name, states (','-joined), value
(empty without one), its range ('min:max'), and its extents on the screen
('x,y,w,h'). Exits 3 when no application has the name (yet)."""

import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The interface getters still work; their deprecation is not our news.
warnings.filterwarnings("ignore", category=DeprecationWarning)

# Deeper than any window of the program nests; a guard against a tree that
# points back into itself.
MAX_DEPTH = 40


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def states(node):
    names = []
    for state in node.get_state_set().get_states():
        names.append(state.value_nick)
    return ",".join(sorted(names))


def value_of(node):
    value = node.get_value_iface()
    if value is None:
        return "", ""
    return (repr(value.get_current_value()),
            "%r:%r" % (value.get_minimum_value(), value.get_maximum_value()))


def extents(node):
    component = node.get_component_iface()
    if component is None:
        return ""
    box = component.get_extents(Atspi.CoordType.SCREEN)
    return "%d,%d,%d,%d" % (box.x, box.y, box.width, box.height)


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ")


def dump(node, path, depth, out):
    if depth > MAX_DEPTH:
        return
    current, bounds = value_of(node)
    out.append("\t".join([path, node.get_role_name(), clean(node.get_name()), states(node),
                          current, bounds, extents(node)]))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            dump(child, (path + "/" if path else "") + str(i), depth + 1, out)


def node_at(app, path):
    node = app
    for index in [int(part) for part in path.split("/") if part != ""]:
        node = node.get_child_at_index(index)
        if node is None:
            return None
    return node


def do_action(node, name):
    action = node.get_action_iface()
    for i in range(action.get_n_actions() if action else 0):
        if action.get_action_name(i) == name:
            return action.do_action(i)
    print("no action " + name, file=sys.stderr)
    return False


# A fail-safe only: the events come within milliseconds.
EVENT_LIMIT_MS = 20000


def expect_events(node, action, watched, types):
    identity = (watched.get_role_name(), watched.get_name())
    missing = set(types)
    waiting = False

    def heard(event):
        source = event.source
        if source is not None and (source.get_role_name(), source.get_name()) == identity:
            missing.discard(event.type)
            if not missing and waiting:
                Atspi.event_quit()

    listener = Atspi.EventListener.new(heard)
    for event_type in set(types):
        listener.register(event_type)
    if not do_action(node, action):
        return 5
    if missing:
        waiting = True
        GLib.timeout_add(EVENT_LIMIT_MS, Atspi.event_quit)
        Atspi.event_main()
    if missing:
        print("not heard: " + ", ".join(sorted(missing)), file=sys.stderr)
        return 6
    return 0


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    app = application(argv[2])
    if app is None:
        return 3
    if argv[1] == "dump":
        out = []
        dump(app, "", 0, out)
        print("\n".join(out))
        return 0
    node = node_at(app, argv[3])
    if node is None:
        print("no node at " + argv[3], file=sys.stderr)
        return 4
    if argv[1] == "do":
        return 0 if do_action(node, argv[4]) else 5
    if argv[1] == "expect":
        watched = node_at(app, argv[5])
        if watched is None:
            print("no node at " + argv[5], file=sys.stderr)
            return 4
        return expect_events(node, argv[4], watched, argv[6:])
    if argv[1] == "set":
        value = node.get_value_iface()
        return 0 if value is not None and value.set_current_value(float(argv[4])) else 5
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
