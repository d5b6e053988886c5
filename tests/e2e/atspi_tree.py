#!/usr/bin/python3
"""What a screen reader finds of the programs on the accessibility bus (AT-SPI), the bus the
session bus's org.a11y.Bus names. Each object is printed as "role|name", one a line.

    atspi_tree.py tree            every object reachable from the programs' roots
    atspi_tree.py focus SECONDS   each object that takes the focus meanwhile, as it does (menu
                                  entries are reached this way only: a popup menu is no child of
                                  its program's root); "listening" first, once registered
"""
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
ROOT = "/org/a11y/atspi/accessible/root"


def accessibility_bus():
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus")
    return dbus.bus.BusConnection(str(address))


def role_and_name(bus, name, path):
    node = bus.get_object(name, path, introspect=False)
    label = dbus.Interface(node, "org.freedesktop.DBus.Properties").Get(
        ACCESSIBLE, "Name", timeout=5)
    return f"{dbus.Interface(node, ACCESSIBLE).GetRoleName(timeout=5)}|{label}"


def describe(bus, name, path, depth, lines):
    lines.append(role_and_name(bus, name, path))
    if depth < 15:
        children = bus.get_object(name, path, introspect=False).GetChildren(
            dbus_interface=ACCESSIBLE, timeout=5)
        for child_name, child_path in children:
            describe(bus, str(child_name), str(child_path), depth + 1, lines)


def tree():
    bus = accessibility_bus()
    for name in bus.list_names():
        # Programs have unique names only; this script's own would never answer itself.
        if not name.startswith(":") or name == bus.get_unique_name():
            continue
        lines = []
        try:
            describe(bus, str(name), ROOT, 0, lines)
        except dbus.DBusException:
            continue
        print("\n".join(lines))


def focus(seconds):
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = accessibility_bus()
    loop = GLib.MainLoop()

    def state_changed(state, on, _detail, *_rest, sender=None, path=None):
        if state == "focused" and on == 1:
            try:
                print(role_and_name(bus, sender, path), flush=True)
            except dbus.DBusException as error:
                print(f"?|{error}", flush=True)

    bus.add_signal_receiver(state_changed, signal_name="StateChanged",
                            dbus_interface="org.a11y.atspi.Event.Object",
                            sender_keyword="sender", path_keyword="path")
    # Programs send only the events someone has asked the registry for.
    registry = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/registry")
    # The event, no properties to be sent with it, from any program.
    registry.RegisterEvent("object:state-changed:focused", dbus.Array([], signature="s"), "",
                           dbus_interface="org.a11y.atspi.Registry")
    print("listening", flush=True)
    GLib.timeout_add_seconds(seconds, loop.quit)
    loop.run()


if __name__ == "__main__":
    if sys.argv[1:2] == ["focus"]:
        focus(int(sys.argv[2]))
    else:
        tree()
