#!/usr/bin/env python3
"""Reads an iCalendar file with the python icalendar package, a reader
independent of the library that wrote it, and prints what it found as JSON.

Exit status 0 with the JSON on stdout; 1 with the reason on stderr when the
file does not parse, or breaks a rule of RFC 5545 a calendar program relies
on (VERSION and PRODID once, UID and DTSTAMP in every VEVENT, a start that
is a date or a time in UTC)."""
import datetime
import json
import sys

try:
    import icalendar
except ImportError:
    sys.exit("python3-icalendar is not installed (scripts/deps.sh test installs it)")


def fail(reason):
    sys.exit(reason)


def main(path):
    with open(path, "rb") as f:
        raw = f.read()
    if b"\r\n" not in raw or raw.replace(b"\r\n", b"").find(b"\n") >= 0:
        fail("lines must end in CR LF")
    for line in raw.split(b"\r\n"):
        if len(line) > 75:
            fail("line longer than 75 octets: %r" % line[:80])
    calendar = icalendar.Calendar.from_ical(raw.decode("utf-8"))
    if calendar.name != "VCALENDAR":
        fail("not a VCALENDAR")
    for component in calendar.walk():
        if getattr(component, "errors", None):
            fail("%s: %s" % (component.name, component.errors))
    for key in ("VERSION", "PRODID"):
        if len(calendar.get(key, "")) == 0:
            fail("no " + key)
    events = []
    for event in calendar.walk("VEVENT"):
        for key in ("UID", "DTSTAMP", "DTSTART", "SUMMARY"):
            if key not in event:
                fail("a VEVENT without " + key)
        start = event.decoded("DTSTART")
        if isinstance(start, datetime.datetime):
            if start.tzinfo is None:
                fail("floating DTSTART in " + str(event["UID"]))
            offset = start.utcoffset()
            if offset != datetime.timedelta(0):
                fail("DTSTART not in UTC in " + str(event["UID"]))
            start_json = {"kind": "datetime",
                          "utc": start.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S")}
        else:
            start_json = {"kind": "date", "date": start.isoformat()}
            if "DTEND" in event and event.decoded("DTEND") <= start:
                fail("an all-day event ending before it starts")
        categories = event.get("CATEGORIES")
        cats = []
        if categories is not None:
            for c in (categories if isinstance(categories, list) else [categories]):
                cats.extend(str(x) for x in c.cats)
        alarms = []
        for alarm in event.walk("VALARM"):
            for key in ("ACTION", "TRIGGER"):
                if key not in alarm:
                    fail("a VALARM without " + key)
            trigger = alarm.decoded("TRIGGER")
            if not isinstance(trigger, datetime.timedelta):
                fail("a VALARM not relative to the start")
            if str(alarm["ACTION"]) == "DISPLAY" and "DESCRIPTION" not in alarm:
                fail("a DISPLAY VALARM without DESCRIPTION")
            alarms.append({"action": str(alarm["ACTION"]),
                           "minutes": int(trigger.total_seconds() // 60),
                           "description": str(alarm.get("DESCRIPTION", ""))})
        events.append({
            "uid": str(event["UID"]),
            "start": start_json,
            "summary": str(event["SUMMARY"]),
            "description": str(event.get("DESCRIPTION", "")),
            "url": str(event.get("URL", "")),
            "categories": cats,
            "alarms": alarms,
        })
    print(json.dumps({"version": str(calendar["VERSION"]), "prodid": str(calendar["PRODID"]),
                      "events": events}))


if __name__ == "__main__":
    main(sys.argv[1])
