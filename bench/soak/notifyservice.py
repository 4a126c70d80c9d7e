#!/usr/bin/python3
# A desktop notification service that records every Notify call as one JSON
# line (real time, summary, body, replaces id) and answers like a desktop
# that reads body markup. Run on the soak's private session bus.
import json
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Recorder(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, PATH)
        self.log = log
        self.next_id = 1

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("soak-recorder", "tidemark", "1", "1.2")

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body", "body-markup", "actions", "sound"]

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        nid = int(replaces) or self.next_id
        if not int(replaces):
            self.next_id += 1
        self.log.write(json.dumps({"real": time.time(), "summary": str(summary), "body": str(body),
                                   "replaces": int(replaces), "id": nid}) + "\n")
        self.log.flush()
        return dbus.UInt32(nid)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        pass


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(sys.argv[1])
    name = dbus.service.BusName(NAME, bus)
    with open(sys.argv[2], "a", encoding="utf-8") as log:
        Recorder(bus, log)
        print("ready", flush=True)
        GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
