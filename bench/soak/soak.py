#!/usr/bin/python3
# A week kept open: runs the real program (a Release build) under libfaketime
# through a simulated week, Monday 00:00 to the next Monday and a few hours
# past it, against a loopback feed server whose week changes every simulated
# hour and a notification service on a private session bus that records
# every Notify call. Prints the process's figures per simulated day and
# checks the goals at the end. See the README ("A week kept open").
#
#   /usr/bin/python3 bench/soak/soak.py BUILD_DIR [--rate N]
#
# Needs faketime, dbus-daemon, python3-dbus and python3-gi (Debian 12).
import argparse
import datetime as dt
import http.server
import json
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

UTC = dt.timezone.utc
START = dt.datetime(2026, 12, 14, 0, 0, tzinfo=UTC)  # a Monday
END = START + dt.timedelta(days=7, hours=6)
SLEEP_AT = START + dt.timedelta(days=2, hours=9)  # Wednesday 09:00, wakes 15:00
SLEEP = dt.timedelta(hours=6)
SETBACK_AT = START + dt.timedelta(days=4, hours=14)  # Friday 14:00 back to 13:00
SETBACK = dt.timedelta(hours=1)
LEADS = [30, 5]
CURRENCIES = {"USD", "EUR"}
IMPACTS = {"High", "Medium"}
FAKETIME_LIBS = ["/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1",
                 "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"]
TYPES = {"ff": 0, "ee": 1}  # Forex (shown) and Energy (watched from its copy)
HERE = os.path.dirname(os.path.abspath(__file__))


# ---- the simulated clock, as the driver steers libfaketime ---------------
class SimClock:
    def __init__(self, rate, stamp_file):
        self.rate = rate
        self.file = stamp_file
        self.lock = threading.Lock()
        self.anchor_real = time.time()
        self.anchor_sim = START
        self.history = [(self.anchor_real, self.anchor_sim)]
        self.write()

    def write(self):
        text = "@" + self.anchor_sim.strftime("%Y-%m-%d %H:%M:%S") + " x%d\n" % self.rate
        tmp = self.file + ".new"
        with open(tmp, "w") as f:
            f.write(text)
        os.replace(tmp, self.file)

    def sim(self, real=None):
        real = time.time() if real is None else real
        with self.lock:
            # a moment before a jump counts from the anchor then in force
            anchor_real, anchor_sim = next(((r, s) for r, s in reversed(self.history) if r <= real),
                                           self.history[0])
            return anchor_sim + dt.timedelta(seconds=(real - anchor_real) * self.rate)

    def set(self, when):
        # libfaketime restarts an "@" time from the moment it reads a changed file.
        with self.lock:
            self.anchor_real = time.time()
            self.anchor_sim = when.replace(microsecond=0)
            self.history.append((self.anchor_real, self.anchor_sim))
            self.write()


# ---- the weeks the server serves --------------------------------------------
def monday_of(t):
    d = t.date() - dt.timedelta(days=t.weekday())
    return dt.datetime(d.year, d.month, d.day, tzinfo=UTC)


def week_events(kind, monday, version):
    """Events of a week at an hour's version: token -> (time, currency, impact, forecast)."""
    wk = (monday - START).days // 7
    tag = kind.upper() + str(wk)
    events = {}
    if kind == "ff":
        for i in range(84):
            t = monday + dt.timedelta(hours=2 * i, minutes=30)
            events["%s-%03d" % (tag, i)] = (t, ["USD", "EUR", "JPY", "GBP"][i % 4],
                                            ["High", "Medium", "Low"][i % 3], i)
        for k in range(1, version + 1):
            t = monday + dt.timedelta(hours=k + 6, minutes=15)
            if t < monday + dt.timedelta(days=7):
                events["%s-A%03d" % (tag, k)] = (t, "USD" if k % 2 else "EUR", "High", k)
            if k % 2:  # the event added an hour ago goes again, before it is due
                events.pop("%s-A%03d" % (tag, k - 1), None)
            else:  # a planned event at least eight hours ahead is cancelled
                events.pop("%s-%03d" % (tag, (k + 6) // 2 + 1), None)
    else:
        for i in range(21):
            t = monday + dt.timedelta(hours=8 * i + 4, minutes=10)
            events["%s-%03d" % (tag, i)] = (t, ["USD", "EUR", "CAD"][i % 3],
                                            ["High", "Medium", "Low", "High"][i % 4], i)
    return {k: (t, c, imp, "%.1f%%" % (((n * 7 + version) % 50) / 10)) for k, (t, c, imp, n) in events.items()}


def week_xml(events):
    out = ['<?xml version="1.0" encoding="windows-1252"?>', "<weeklyevents>"]
    for token, (t, cur, imp, forecast) in sorted(events.items(), key=lambda e: (e[1][0], e[0])):
        clock = t.strftime("%I:%M%p").lstrip("0").lower()
        out.append("\t<event>\n\t\t<title>%s Soak Index</title>\n\t\t<country>%s</country>\n"
                   "\t\t<date><![CDATA[%s]]></date>\n\t\t<time><![CDATA[%s]]></time>\n"
                   "\t\t<impact><![CDATA[%s]]></impact>\n\t\t<forecast><![CDATA[%s]]></forecast>\n"
                   "\t\t<previous><![CDATA[1.0%%]]></previous>\n\t\t<url />\n\t</event>"
                   % (token, cur, t.strftime("%m-%d-%Y"), clock, imp, forecast))
    out.append("</weeklyevents>\n")
    return "\n".join(out).encode("ascii")


def served(kind, which, now):
    """The week a feed serves at a simulated moment and its version."""
    monday = monday_of(now)
    if which == "thisweek":
        return monday, int((now - monday).total_seconds() // 3600)
    return monday + dt.timedelta(days=7), 0


class FeedServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, clock):
        super().__init__(("127.0.0.1", 0), FeedHandler)
        self.clock = clock
        self.log = []
        self.lock = threading.Lock()


class FeedHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        now = self.server.clock.sim()
        m = re.fullmatch(r"/(ff|ee)_(thisweek|nextweek)\.xml", self.path)
        if not m:
            self.send_error(404)
            return
        kind, which = m.groups()
        monday, version = served(kind, which, now)
        etag = '"%s-%s-%d"' % (kind, monday.date().isoformat(), version)
        status = 304 if self.headers.get("If-None-Match") == etag else 200
        with self.server.lock:
            self.server.log.append({"sim": now, "kind": kind, "which": which, "week": monday,
                                    "version": version, "status": status})
        self.send_response(status)
        self.send_header("ETag", etag)
        if status == 304:
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = week_xml(week_events(kind, monday, version))
        self.send_header("Content-Type", "text/xml; charset=windows-1252")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            with self.server.lock:
                self.server.log[-1]["status"] = "closed early"

    def log_message(self, *args):
        pass


# ---- the program's folder ---------------------------------------------------
def set_keys(ini, section, values):
    lines = open(ini, encoding="utf-8").read().splitlines()
    out, current, done = [], None, set()

    def flush_missing():
        if current == section:
            for key, value in values.items():
                if key not in done:
                    out.append("%s=%s" % (key, value))
                    done.add(key)

    for line in lines:
        s = line.strip()
        if s.startswith("[") and s.endswith("]"):
            flush_missing()
            current = s[1:-1]
        elif current == section and "=" in s and s.split("=", 1)[0].strip() in values:
            key = s.split("=", 1)[0].strip()
            out.append("%s=%s" % (key, values[key]))
            done.add(key)
            continue
        out.append(line)
    flush_missing()
    if current != section and len(done) < len(values):
        out.append("[%s]" % section)
        out.extend("%s=%s" % (k, v) for k, v in values.items() if k not in done)
    with open(ini, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def seed_copy(folder, news_type, address, body, fetched):
    # The copy a showing of this news type earlier in the week would have left.
    import hashlib
    from urllib.parse import quote

    def field(name, value):
        return "%s: %s\n" % (name, quote(value, safe=""))
    head = "TIDEMARK FEED COPY 1\n" + field("address", address) + \
        field("fetched", fetched.strftime("%Y-%m-%dT%H:%M:%S.000Z")) + field("etag", "") + \
        field("last-modified", "") + field("size", str(len(body))) + \
        field("sha256", hashlib.sha256(body).hexdigest()) + "\n"
    os.makedirs(os.path.join(folder, "feeds"), exist_ok=True)
    with open(os.path.join(folder, "feeds", "type%d-thisweek.copy" % news_type), "wb") as f:
        f.write(head.encode("ascii") + body)


# ---- figures of the running program ----------------------------------------
def figures(pid):
    status = open("/proc/%d/status" % pid).read()
    rss = int(re.search(r"VmRSS:\s+(\d+)", status).group(1))
    threads = int(re.search(r"Threads:\s+(\d+)", status).group(1))
    rollup = open("/proc/%d/smaps_rollup" % pid).read()
    # Private_Dirty is what the program itself wrote (heap, stacks): a leak
    # shows there. Private_Clean is mostly library pages that count as
    # private once no other process maps them, so it swings with whatever
    # else runs on the machine and says nothing about the program.
    private = int(re.search(r"Private_Dirty:\s+(\d+)", rollup).group(1))
    fds = len(os.listdir("/proc/%d/fd" % pid))
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return {"rss": rss, "private": private, "fds": fds, "threads": threads, "cpu": cpu}


def read_notifications(path, clock_of):
    out = []
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            n = json.loads(line)
            n["sim"] = clock_of(n["real"])
            n["tokens"] = sorted(set(re.findall(r"\b((?:FF|EE)\d+-A?\d{3})\b", n["summary"] + "\n" + n["body"])))
            out.append(n)
    return out


# ---- the goals --------------------------------------------------------------
def expected_announcements(requests):
    """token -> (time, expected count, optional) over what the program could know."""
    gap0, gap1 = SLEEP_AT, SLEEP_AT + SLEEP
    slack = dt.timedelta(minutes=10)
    want = {}
    weeks = sorted({START + dt.timedelta(days=7 * w) for w in range(2)})
    for kind in TYPES:
        for monday in weeks:
            if kind == "ee" and monday != START:
                continue  # Energy is never shown: only its seeded copy is watched
            last = 7 * 24 if kind == "ff" else 0
            versions = [week_events(kind, monday, v) for v in range(last + 1)]
            times = {}
            for events in versions:
                for token, ev in events.items():
                    times[token] = ev
            for token, (t, cur, imp, _) in times.items():
                normal, late, optional = 0, False, False
                if cur not in CURRENCIES or imp not in IMPACTS or t < START:
                    continue
                for lead in LEADS:
                    m = t - dt.timedelta(minutes=lead)
                    # the version the program held when the lead time came
                    v = min(last, max(0, int((m - monday).total_seconds() // 3600)))
                    if token not in versions[v] or m >= END:
                        continue
                    if abs(m - gap0) < slack or abs(m - gap1) < slack or abs(t - gap1) < slack:
                        optional = True
                    if m < START + slack:
                        optional = True  # due as the program starts
                    if monday != START and m < monday + dt.timedelta(hours=1):
                        optional = True  # before the first refresh of the new week
                    if gap0 < m < gap1:
                        late = late or t > gap1
                    else:
                        normal += 1
                if normal or late or optional:
                    want[token] = (t, normal + (1 if late else 0), optional)
    return want


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", help="a Release build folder with tidemark-events and tidemark-sample-settings")
    ap.add_argument("--rate", type=int, default=1200, help="simulated seconds per real second")
    ap.add_argument("--keep", action="store_true", help="keep the program's folder")
    args = ap.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    build = os.path.abspath(args.build)
    lib = next((p for p in FAKETIME_LIBS if os.path.exists(p)), None)
    if not lib:
        sys.exit("libfaketime is missing: apt-get install faketime")
    source = os.path.dirname(os.path.dirname(HERE))

    work = tempfile.mkdtemp(prefix="tidemark-soak-")
    os.chmod(work, 0o755)
    program = os.path.join(work, "tidemark-events")
    shutil.copy2(os.path.join(build, "tidemark-events"), program)
    os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
    subprocess.run([os.path.join(build, "tidemark-sample-settings"), os.path.join(source, "samples"),
                    os.path.join(work, "samples"), "--program-folder", work], check=True)
    ini = os.path.join(work, "tidemark-events.ini")

    clock = SimClock(args.rate, os.path.join(work, "faketime.txt"))
    server = FeedServer(clock)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    set_keys(ini, "QEV", {"FFXML": base + "ff_thisweek.xml", "EEXML": base + "ee_thisweek.xml",
                          "MMXML": base + "ff_thisweek.xml", "CCXML": base + "ff_thisweek.xml"})
    set_keys(ini, "Tidemark", {"ZONE": "UTC", "REFRESH_MINUTES": "60", "NOTIFY": "1",
                               "NOTIFY_LEAD_MINUTES": ", ".join(map(str, LEADS)),
                               "NOTIFY_IMPACTS": ",".join(sorted(IMPACTS)), "NOTIFY_SOUND": "1",
                               "NOTIFY_CURRENCIES": ",".join(sorted(CURRENCIES)),
                               "NOTIFY_NEWS_TYPES": "Forex, Energy", "CURRENCIES": "",
                               "NEXTWEEK_FFXML": base + "ff_nextweek.xml",
                               "NEXTWEEK_EEXML": base + "ee_nextweek.xml",
                               "NEXTWEEK_MMXML": "-", "NEXTWEEK_CCXML": "-"})
    seed_copy(work, TYPES["ee"], base + "ee_thisweek.xml", week_xml(week_events("ee", START, 0)),
              START - dt.timedelta(hours=2))

    bus = subprocess.Popen(["dbus-daemon", "--session", "--print-address=1", "--nofork"],
                           stdout=subprocess.PIPE, text=True)
    address = bus.stdout.readline().strip()
    notes = os.path.join(work, "notifications.jsonl")
    service = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "notifyservice.py"), address, notes],
                               stdout=subprocess.PIPE, text=True)
    service.stdout.readline()

    home = os.path.join(work, "home")
    runtime = os.path.join(work, "runtime")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, LD_PRELOAD=lib, FAKETIME_TIMESTAMP_FILE=clock.file, FAKETIME_NO_CACHE="1",
               TZ="UTC", QT_QPA_PLATFORM="offscreen", DBUS_SESSION_BUS_ADDRESS=address, HOME=home,
               XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), no_proxy="127.0.0.1", NO_PROXY="127.0.0.1")
    for var in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(var, None)
    clock.set(START)
    proc = subprocess.Popen([program], env=env, cwd=work, stdout=open(os.path.join(work, "program.log"), "w"),
                            stderr=subprocess.STDOUT)
    real0 = time.time()
    time.sleep(1.0)
    clock.set(clock.sim())  # start the program's clock from the driver's count

    print("simulated week %s to %s at x%d; folder %s" % (START, END, args.rate, work))
    print("%-10s %9s %9s %4s %4s %8s %9s %9s %6s" % ("day", "RSS kB", "dirty kB", "fds", "thr",
                                                   "CPU s", "ff reqs", "ee reqs", "notes"))
    days, slept, set_back, next_day = [], False, False, START + dt.timedelta(days=1)
    try:
        while True:
            now = clock.sim()
            if proc.poll() is not None:
                print("the program ended with status %s at %s" % (proc.returncode, now))
                break
            if not slept and now >= SLEEP_AT:
                clock.set(now + SLEEP)
                slept = True
                print("  slept six hours at %s" % now.strftime("%a %H:%M"))
            elif not set_back and now >= SETBACK_AT:
                clock.set(now - SETBACK)
                set_back = True
                print("  clock set back an hour at %s" % now.strftime("%a %H:%M"))
            elif now >= next_day or now >= END:
                f = figures(proc.pid)
                with server.lock:
                    reqs = list(server.log)
                f["day"] = next_day
                f["reqs"] = {k: sum(1 for r in reqs if r["kind"] == k) for k in TYPES}
                f["notes"] = len(read_notifications(notes, clock.sim))
                days.append(f)
                print("%-10s %9d %9d %4d %4d %8.2f %9d %9d %6d" % (
                    (next_day - dt.timedelta(days=1)).strftime("%a %d"), f["rss"], f["private"], f["fds"],
                    f["threads"], f["cpu"], f["reqs"]["ff"], f["reqs"]["ee"], f["notes"]), flush=True)
                if now >= END:
                    break
                next_day += dt.timedelta(days=1)
            time.sleep(0.05)
    finally:
        real = time.time() - real0
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        service.terminate()
        bus.terminate()
    report(days, server.log, read_notifications(notes, clock.sim), real)
    if args.keep:
        print("kept", work)
    else:
        shutil.rmtree(work, ignore_errors=True)


def report(days, requests, notes, real):
    print("\nreal time %.0f s" % real)
    ok = True
    if len(days) >= 2:
        first, last = days[0], days[-1]
        grow_rss, grow_priv = last["rss"] - first["rss"], last["private"] - first["private"]
        good = grow_rss < 1024 and grow_priv < 1024
        print("memory after day one: RSS %+d kB, private dirty %+d kB: %s" % (grow_rss, grow_priv, "ok" if good else "GROWS"))
        # A sample may catch a download's socket open, so one day can read
        # one more; a leak raises even the fewest of the later days.
        later = days[1:]
        grow = (min(d["fds"] for d in later) - first["fds"], min(d["threads"] for d in later) - first["threads"])
        print("descriptors %+d (%d to %d), threads %+d (%d to %d): %s" % (
            grow[0], min(d["fds"] for d in days), max(d["fds"] for d in days),
            grow[1], min(d["threads"] for d in days), max(d["threads"] for d in days),
            "ok" if grow[0] <= 0 and grow[1] <= 0 else "GROW"))
        ok = ok and good and grow[0] <= 0 and grow[1] <= 0

    # refreshes of the week shown, one per simulated hour
    ff = sorted((r for r in requests if r["kind"] == "ff" and r["which"] == "thisweek"), key=lambda r: r["sim"])
    # The program refreshes an interval after its last download ended, so
    # its refreshes drift from the clock's hours by each download's length
    # (long in simulated time when the machine is busy): a refresh is missed
    # when two in a row lie further apart than the interval and some slack,
    # leaving out the pairs around the sleep and the clock set back.
    interval, slack = dt.timedelta(minutes=60), dt.timedelta(minutes=5)
    arrived = [r for r in requests if r["kind"] == "ff" and r["which"] == "thisweek"]
    missed, longest = [], dt.timedelta(0)
    for a, b in zip(arrived, arrived[1:]):
        if a["sim"] <= SLEEP_AT + SLEEP and b["sim"] >= SLEEP_AT:
            continue
        if a["sim"] <= SETBACK_AT and b["sim"] >= SETBACK_AT - SETBACK:
            continue
        longest = max(longest, b["sim"] - a["sim"])
        if b["sim"] - a["sim"] > interval + slack:
            missed.append(a["sim"])
    if arrived and END - arrived[-1]["sim"] > interval + slack:
        missed.append(arrived[-1]["sim"])
    twice = [(a["sim"], b["sim"]) for a, b in zip(ff, ff[1:]) if b["sim"] - a["sim"] < dt.timedelta(minutes=30)]
    newweek = [r for r in ff if r["week"] > START]
    others = sorted({"%s %s" % (r["kind"], r["which"]) for r in requests if r not in ff})
    print("refreshes of Forex this week: %d (%d answered 304); other feeds asked: %s" % (
        len(ff), sum(r["status"] == 304 for r in ff), others))
    print("downloads the program closed early: %d" % sum(r["status"] == "closed early" for r in requests))
    print("refreshes later than the interval and %d min: %d %s (longest gap %s)" % (
        slack.seconds // 60, len(missed), [m.strftime("%a %H:%M") for m in missed[:12]], longest))
    print("requests less than 30 minutes apart: %d %s" % (len(twice), [
        "%s/%s" % (a.strftime("%a %H:%M:%S"), b.strftime("%H:%M:%S")) for a, b in twice[:8]]))
    print("new week requested after the boundary: %s" % (
        newweek[0]["sim"].strftime("%a %d %H:%M") if newweek else "NEVER"))
    ok = ok and not missed and not twice and bool(newweek)

    # announcements
    want = expected_announcements(requests)
    got = {}
    for n in notes:
        for token in n["tokens"]:
            got.setdefault(token, []).append(n)
    missing, extra, after, unexpected = [], [], [], []
    for token, (t, count, optional) in sorted(want.items(), key=lambda e: e[1][0]):
        seen = got.get(token, [])
        if len(seen) < count and not optional:
            missing.append((token, t, count, len(seen)))
        if len(seen) > max(count, 1 if optional else 0):
            extra.append((token, t, count, len(seen)))
        for n in seen:
            if n["sim"] > t + dt.timedelta(minutes=1):
                after.append((token, t, n["sim"]))
    for token in got:
        if token not in want:
            unexpected.append((token, [n["sim"].strftime("%a %H:%M") for n in got[token]]))
    print("notifications: %d calls, %d events expected, %d announced" % (len(notes), len(want), len(got)))
    fmt = lambda rows: [(r[0], r[1].strftime("%a %d %H:%M")) + tuple(r[2:]) for r in rows[:10]]
    print("missed (token, time, expected, seen): %d %s" % (len(missing), fmt(missing)))
    print("announced too often: %d %s" % (len(extra), fmt(extra)))
    print("announced after it began: %d %s" % (len(after), [(a, b.strftime("%a %H:%M"), c.strftime("%a %H:%M"))
                                                          for a, b, c in after[:10]]))
    print("announced though not expected: %d %s" % (len(unexpected), unexpected[:10]))
    newweek_notes = [n for n in notes if any(re.match(r"FF1-", tok) for tok in n["tokens"])]
    print("new week's events announced: %d" % len(newweek_notes))
    ok = ok and not missing and not extra and not after and not unexpected and bool(newweek_notes)
    print("goals: %s" % ("all met" if ok else "NOT MET"))


if __name__ == "__main__":
    main()
