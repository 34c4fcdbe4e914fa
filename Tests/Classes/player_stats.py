#!/usr/bin/env python3
"""The real player's hardware report against a loopback web server.

Started with -stats-endpoint the player posts one form while it starts: the fields in their
order under urllib.parse's decoder, the facts as this machine and the player's own start-up lines
give them, the hash as hashlib.md5 makes it, and "StatsDone" written as "yes". A second start
sends nothing; deleted preferences send again. Without an endpoint, in batch mode, or with a
bundle whose player settings turn the report off, nothing is sent and the done flag is left alone.

Usage: player_stats.py PLAYER DATA_BUILDER BUNDLE_SOURCE BUNDLE WEB_SERVER
"""
import base64
import hashlib
import json
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

player, builder, bundle_source, bundle, web_server = sys.argv[1:6]
# The salt the player puts in front of the hashed facts.
SALT = "VortaHardwareReportSaltText-"
FIELDS = ["os", "cpu", "gfxname", "gfxvendor", "gfxversion", "gfxdriver", "cpucount", "ram", "vram",
          "screen", "platform", "flags", "hash", "appId", "uuid", "model", "adtrack", "vorta", "build"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


work = tempfile.mkdtemp()
env = dict(os.environ, HOME=work + "/home", XDG_DATA_HOME=work + "/data", XDG_CACHE_HOME=work + "/cache")
for name in ("DISPLAY", "WAYLAND_DISPLAY"):
    env.pop(name, None)
preferences = os.path.join(work, "data/Vorta/Games/Vorta Tests+Host Probe/Library/Preferences/UserDefaults.txt")

record = os.path.join(work, "requests.jsonl")
server = subprocess.Popen([sys.executable, web_server, record], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          text=True)
port = int(server.stdout.readline().split()[1])
endpoint = "http://127.0.0.1:%d/echo" % port


def posts():
    with open(record) as lines:
        return [json.loads(line) for line in lines if line.strip()]


def play(name, game, *flags):
    # Two processors, so that the processor count it reports is known.
    command = ["taskset", "-c", "0,1", player, "-bundle", game, "-frames", "120"] + list(flags)
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace", timeout=240)
    check(result.returncode == 0, "%s: exit status %d\n%s" % (name, result.returncode, result.stdout))
    return result.stdout


def done_flag():
    if not os.path.exists(preferences):
        return None
    with open(preferences) as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if parts[0] == "StatsDone":
                return parts[-1]
    return None


def console_line(output, label):
    found = re.search(r"^%s:\s+(.*)$" % label, output, re.M)
    return found.group(1) if found else None


try:
    # No endpoint (the default): nothing is sent, the done flag is not written.
    play("no endpoint", bundle)
    check(posts() == [], "no endpoint: a report was sent")
    check(done_flag() is None, "no endpoint: the done flag was written")

    # Batch mode with an endpoint: nothing either.
    play("batch mode", bundle, "-batchmode", "-stats-endpoint", endpoint)
    check(posts() == [], "batch mode: a report was sent")
    check(done_flag() is None, "batch mode: the done flag was written")

    # A bundle whose player settings turn the report off.
    quiet = os.path.join(work, "quiet")
    os.makedirs(os.path.join(quiet, "Data"))
    with open(os.path.join(bundle_source, "Project.json")) as source:
        project = source.read()
    turned_off = project.replace('"productName": "Host Probe"}', '"productName": "Host Probe", "enableHWStatistics": false}')
    check(turned_off != project, "the quiet bundle's description was not made")
    with open(os.path.join(quiet, "Project.json"), "w") as out:
        out.write(turned_off)
    shutil.copytree(os.path.join(bundle_source, "Scenes"), os.path.join(quiet, "Scenes"))
    shutil.copytree(os.path.join(bundle, "Data/Managed"), os.path.join(quiet, "Data/Managed"))
    built = subprocess.run([builder, os.path.join(quiet, "Project.json"), os.path.join(quiet, "Data")],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    check(built.returncode == 0, "building the quiet bundle failed\n" + built.stdout)
    play("report turned off", quiet, "-stats-endpoint", endpoint)
    check(posts() == [], "report turned off: a report was sent")
    check(done_flag() is None, "report turned off: the done flag was written")

    # With an endpoint: one post, the form in the table's order.
    output = play("first report", bundle, "-stats-endpoint", endpoint)
    sent = posts()
    check(len(sent) == 1, "first report: %d posts, expected 1" % len(sent))
    check(done_flag() == "yes", "first report: the done flag is %r, expected 'yes'" % done_flag())
    if sent:
        request = sent[0]
        headers = {key.lower(): value for key, value in request["headers"]}
        check(request["method"] == "POST", "the report is a %s" % request["method"])
        check(request["path"] == "/echo", "the report went to %s" % request["path"])
        check(headers.get("content-type") == "application/x-www-form-urlencoded",
              "Content-Type is %r" % headers.get("content-type"))
        body = base64.b64decode(request["body"]).decode("ascii")
        print("the report: " + body)
        fields = urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True)
        names = [name for name, _ in fields]
        check(names == FIELDS, "the fields are %s" % names)
        check("&adid=" not in body, "the form has an advertising identifier")
        got = dict(fields)
        uname = os.uname()
        check(got.get("os") == "%s %s" % (uname.sysname, uname.release), "os is %r" % got.get("os"))
        check(got.get("cpu") == uname.machine, "cpu is %r" % got.get("cpu"))
        check(got.get("gfxname") == console_line(output, "Renderer"), "gfxname is %r" % got.get("gfxname"))
        check(got.get("gfxvendor") == console_line(output, "Vendor"), "gfxvendor is %r" % got.get("gfxvendor"))
        # The driver text is the whole version text here, which the trim therefore leaves as it is.
        check(got.get("gfxdriver") == console_line(output, "Version"), "gfxdriver is %r" % got.get("gfxdriver"))
        check(got.get("gfxversion") == got.get("gfxdriver"), "gfxversion is %r" % got.get("gfxversion"))
        check(got.get("cpucount") == "2", "cpucount is %r" % got.get("cpucount"))
        ram = (os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE")) >> 20
        check(got.get("ram") == str(ram), "ram is %r, expected %d" % (got.get("ram"), ram))
        check(re.fullmatch(r"[1-9][0-9]*", got.get("vram", "")) is not None, "vram is %r" % got.get("vram"))
        check(got.get("screen") == "480 x 320", "screen is %r" % got.get("screen"))
        check(got.get("platform") == "8", "platform is %r" % got.get("platform"))
        extensions = set(output.split())
        flags = 192 | 2048 | 2
        if "GL_OES_depth_texture" in extensions or "GL_GOOGLE_depth_texture" in extensions:
            flags |= 1 << 24
        if "GL_EXT_shadow_samplers" in extensions:
            flags |= 1 << 25
        check(got.get("flags") == str(flags), "flags are %r, expected %d" % (got.get("flags"), flags))
        with open(os.path.join(work, "data/Vorta/Library/DeviceIdentifier.txt")) as kept:
            device = kept.read().strip()
        check(got.get("uuid") == device, "uuid is %r, the device's is %r" % (got.get("uuid"), device))
        hashed = SALT + device + got.get("os", "") + got.get("cpu", "") + got.get("gfxname", "") + \
            got.get("gfxvendor", "") + got.get("gfxversion", "")
        check(got.get("hash") == hashlib.md5(hashed.encode()).hexdigest(), "hash is %r" % got.get("hash"))
        check(got.get("appId") == "com.Company.ProductName", "appId is %r" % got.get("appId"))
        check(got.get("model") == platform.system() + " " + uname.machine, "model is %r" % got.get("model"))
        check(got.get("vorta") == "4.3.1f1", "vorta is %r" % got.get("vorta"))
        check(got.get("build") == "1.6.0", "build is %r" % got.get("build"))

    # Started again: nothing more is sent.
    play("second start", bundle, "-stats-endpoint", endpoint)
    check(len(posts()) == 1, "second start: %d posts, expected 1" % len(posts()))

    # Without the preferences the next start reports again.
    os.remove(preferences)
    play("preferences deleted", bundle, "-stats-endpoint", endpoint)
    check(len(posts()) == 2, "preferences deleted: %d posts, expected 2" % len(posts()))
    check(done_flag() == "yes", "preferences deleted: the done flag is %r" % done_flag())
finally:
    server.stdin.close()
    server.wait(timeout=10)
    shutil.rmtree(work, ignore_errors=True)

sys.exit(1 if failures else 0)
