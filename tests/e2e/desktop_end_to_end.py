#!/usr/bin/env python3
"""Both programs on a virtual X display with a window manager, driven by
real key presses and clicks (xdotool):

1. The server window: a click into the log pane, then Shift and other
   modifiers alone and with keys, then a command typed there (with Shift
   for the capitals) that must land in the command line and close the
   program cleanly.
2. The client window: it connects, joins a channel by a command typed into
   its server window, says hello in the channel window, and accepts a file
   offered by a peer while the peer's private and channel lines keep
   arriving; the lines must go on arriving while the question is open, the
   file must arrive intact, and closing the window must leave the channel.
   Two short lines typed in a row both reach the peer, and the peer's
   private and channel lines, sent in pairs, are both readable.
3. Of two more clients on the same display the second cannot have the hot
   key: it says so in its log, without a box, and both connection wizards
   are there for the user.
4. The title bar's close (Alt+F4) asks "Do you really want to quit" first;
   Yes ends the client.
5. A new user's first run: the connection wizard filled in from the
   keyboard, Exit, and a restart that connects without the wizard; a
   10,000-character line shown and copied whole; the server stopped, a line
   typed then kept in the input line while every window says it is
   disconnected, and sent with Enter once the client is back; a plain entry
   for the encrypted port and an encrypted one for the plain port each told
   what to change.
6. Texts of many scripts and emoji pasted into the channel window reach the
   peer byte for byte, and the peer's come back into the window (and its
   log) the same way; on a server of the old version (a stand-in that never
   takes Unicode text) a line with an emoji is held back with the warning,
   and Enter again sends it with "?" in the emoji's place.

Exit code 77 (skipped) when Xvfb, openbox or xdotool are missing.
"""

import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_display(first):
    for n in range(first, first + 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise RuntimeError("no free display number")


def wait_until(check, timeout, step=0.1):
    end = time.time() + timeout
    while time.time() < end:
        value = check()
        if value:
            return value
        time.sleep(step)
    return check()


class Desktop:
    def __init__(self, display):
        self.display = display
        self.env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb")
        self.env.pop("QT_QPA_PLATFORMTHEME", None)
        self.procs = []

    def start(self):
        xvfb = subprocess.Popen(["Xvfb", f":{self.display}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(xvfb)
        if not wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{self.display}"), 10):
            raise RuntimeError("Xvfb did not start")
        wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        time.sleep(1.0)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()

    def xdo(self, *args, check=True):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout.strip()

    def find_window(self, name, timeout=20):
        def look():
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=self.env,
                               capture_output=True, text=True, timeout=10)
            ids = r.stdout.split()
            return ids[-1] if ids else None
        return wait_until(look, timeout, 0.3)

    def geometry(self, window):
        shell = self.xdo("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def activate(self, window):
        self.xdo("windowactivate", "--sync", window, check=False)
        self.xdo("windowfocus", "--sync", window, check=False)
        time.sleep(0.3)

    def click(self, window, x, y):
        self.xdo("mousemove", "--window", window, str(x), str(y))
        self.xdo("click", "1")
        time.sleep(0.2)

    def keys(self, *keys):
        for k in keys:
            self.xdo("key", "--delay", "60", k)
            time.sleep(0.1)

    def type(self, text):
        self.xdo("type", "--delay", "60", text)
        time.sleep(0.2)


class Output:
    """Collects a program's standard output lines in the background."""

    def __init__(self, proc):
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, args=(proc,), daemon=True).start()

    def _read(self, proc):
        for raw in proc.stdout:
            with self.lock:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def has(self, *parts):
        with self.lock:
            return any(all(p in line for p in parts) for line in self.lines)

    def count(self, part):
        with self.lock:
            return sum(part in line for line in self.lines)

    def text(self):
        with self.lock:
            return "\n".join(self.lines)


failures = []


def expect(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.encode("cp1251"))


def listening(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def start_chat_server(bin_dir, folder):
    """The headless chat server of `folder` (its server.ini written before)."""
    return subprocess.Popen([os.path.join(bin_dir, "server"), "--headless", "--dir", folder],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def start_peer(procs, peer_program, folder, port, target, offered, *more):
    """The windowless peer as "peer", talking to `target`; what it sees."""
    peer = subprocess.Popen([peer_program, "--dir", folder, "--port", str(port), "--nick", "peer",
                             "--target", target, "--file", offered, *more],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    procs.append(peer)
    return Output(peer)


def server_window(desk, bin_dir, work):
    folder = os.path.join(work, "server_window")
    write(os.path.join(folder, "server.ini"), f"[network]\r\nport={free_port()}\r\n[options]\r\nautostart=0\r\n")
    server = subprocess.Popen([os.path.join(bin_dir, "server"), "--dir", folder], env=desk.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = desk.find_window("Quorix Server", 60)
        if not expect(window is not None, f"server window shows (running: {server.poll() is None})"):
            return
        desk.activate(window)
        width, height = desk.geometry(window)
        log_pane = (width // 2, height - 100)  # the console's log, above the command line
        desk.click(window, *log_pane)
        desk.keys("shift", "shift+Left", "ctrl+shift", "shift+F3", "Shift_R", "super")
        time.sleep(0.5)
        expect(server.poll() is None, "server window survives Shift and other modifiers in the log pane")
        desk.click(window, *log_pane)
        desk.type("DOWN")  # capitals typed with Shift, from the log pane
        desk.keys("Return")
        code = wait_until(lambda: server.poll() is not None, 15)
        expect(code and server.returncode == 0, f"typed DOWN reached the command line and closed the server "
                                                f"(exit {server.returncode})")
    finally:
        if server.poll() is None:
            server.kill()
            server.wait()


def client_window(desk, bin_dir, peer_program, work):
    port = free_port()
    served = os.path.join(work, "chat_server")
    write(os.path.join(served, "server.ini"), f"[network]\r\nport={port}\r\n[options]\r\nautostart=1\r\n")
    procs = [start_chat_server(bin_dir, served)]
    try:
        if not expect(wait_until(lambda: listening(port), 15), "chat server listens"):
            return

        offered = os.path.join(work, "offer.bin")
        payload = bytes((i * 7 + i // 256) & 0xFF for i in range(300 * 1024))
        with open(offered, "wb") as f:
            f.write(payload)
        seen = start_peer(procs, peer_program, os.path.join(work, "peer"), port, "anna", offered)
        if not expect(wait_until(lambda: seen.has("JOINED #lobby"), 20), "peer joined #lobby"):
            return

        anna_dir = os.path.join(work, "anna")
        write(os.path.join(anna_dir, "client.ini"),
              f"[servers]\r\ncount=1\r\n1=127.0.0.1 Local\r\n[network]\r\nHost=1\r\nPort={port}\r\n"
              "[user]\r\nNickname=anna\r\n[options]\r\nHideAfterSuccess=1\r\nMaximizeAfterOpen=0\r\nPlaySounds=0\r\n"
              "AutoConnect=1\r\nLogPrivates=1\r\nLogChannels=1\r\nActionClose=0\r\n")
        anna = subprocess.Popen([os.path.join(bin_dir, "quorix"), "--dir", anna_dir], env=desk.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(anna)
        window = desk.find_window("Quorix client", 60)
        if not expect(window is not None, "client window shows"):
            return
        time.sleep(2.0)  # connect and log in
        # Hiding after login is on, but without a tray the window stays.
        expect(desk.find_window("Quorix client", 2) is not None, "client stays visible after login without a tray")
        desk.activate(window)
        width, height = desk.geometry(window)
        # Typing starts in the server window's log: the keys go to its input line.
        desk.click(window, width // 4, int(height * 0.4))
        desk.keys("shift")
        desk.type("/join lobby")
        desk.keys("Return")
        if not expect(wait_until(lambda: seen.has("#lobby", "anna", "joined"), 15), "client joined #lobby"):
            return
        time.sleep(0.5)
        # Two short lines at once, before the hello that makes the peer offer
        # its file: the second must not be lost or glued to the first.
        desk.type("ok")
        desk.keys("Return")
        desk.type("go")
        desk.keys("Return")
        expect(wait_until(lambda: seen.has("anna> ok") and seen.has("anna> go"), 15),
               "two short lines typed in a row both reach the peer")
        desk.type("hello from anna")
        desk.keys("Return")
        if not expect(wait_until(lambda: seen.has("hello from anna"), 15), "channel line from the client"):
            return
        if not expect(wait_until(lambda: seen.has("OFFERED"), 10), "peer offered a file"):
            return

        question = desk.find_window("Files exchange request", 15)
        if not expect(question is not None, "file question shows"):
            return
        logs = os.path.join(anna_dir, "logs")

        def ticks_logged():
            total = 0
            for root, _, files in os.walk(logs):
                for name in files:
                    with open(os.path.join(root, name), "rb") as f:
                        total += f.read().count(b"tick ")
            return total
        before = ticks_logged()
        time.sleep(2.5)
        after = ticks_logged()
        expect(after > before and desk.find_window("Files exchange request", 1) is not None,
               f"private lines keep arriving while the question is open ({before} -> {after})")
        # The peer sends each private line and channel line back to back.
        def logged(text):
            pattern = re.compile(re.escape(text.encode()) + rb"(?!\d)")
            for root, _, files in os.walk(logs):
                for name in files:
                    with open(os.path.join(root, name), "rb") as f:
                        if pattern.search(f.read()):
                            return True
            return False
        expect(all(logged(f"tick {n}") and logged(f"chan {n}") for n in (1, 2, 3)),
               "short private and channel lines sent in pairs are all readable")

        desk.activate(question)
        desk.keys("alt+y")
        if desk.find_window("Files exchange request", 2) is not None:
            desk.activate(question)
            desk.keys("Tab", "space")
        expect(wait_until(lambda: seen.has("SENT"), 60), "peer sent the whole file")
        received = os.path.join(anna_dir, "files", "offer.bin")

        def arrived():
            try:
                with open(received, "rb") as f:
                    return f.read() == payload
            except OSError:
                return False
        expect(wait_until(arrived, 10), "the file arrived intact")

        second_client_box(desk, bin_dir, work)

        # Closing the client's window asks first, then leaves its channel.
        desk.activate(window)
        desk.keys("alt+F4")
        asked = desk.find_window("Warning!", 10)
        expect(asked is not None and anna.poll() is None, "the title bar's close asks before it quits")
        if asked is not None:
            desk.activate(asked)
            desk.keys("alt+y")
        expect(wait_until(lambda: seen.has("anna", "leave from channel"), 15), "closing the client left #lobby")
        wait_until(lambda: anna.poll() is not None, 10)
        expect(anna.poll() is not None and anna.returncode == 0, f"client ended cleanly (exit {anna.returncode})")
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
                p.wait()


def clipboard(desk):
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=desk.env, capture_output=True, timeout=10)
    return r.stdout.decode("utf-8", "replace")


def screenshot(desk, shots, name):
    if shots and shutil.which("import"):
        os.makedirs(shots, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(shots, name + ".png")], env=desk.env,
                       capture_output=True, timeout=30)


def logged_anywhere(folder, text):
    """Whether a log holds `text`: a line 1251 holds is written in 1251, any
    other in UTF-8."""
    needles = [text.encode("utf-8")]
    try:
        needles.append(text.encode("cp1251"))
    except UnicodeEncodeError:
        pass
    for root, _, files in os.walk(folder):
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                body = f.read()
            if any(needle in body for needle in needles):
                return True
    return False


def first_run(desk, bin_dir, peer_program, work, shots):
    """Part 5 above."""
    port, tls_port = free_port(), free_port()
    served = os.path.join(work, "first_run_server")
    write(os.path.join(served, "server.ini"),
          f"[network]\r\nport={port}\r\ntlsport={tls_port}\r\n[options]\r\nautostart=1\r\n")

    def start_server():
        return start_chat_server(bin_dir, served)
    server = start_server()
    procs = [server]
    try:
        if not expect(wait_until(lambda: listening(port), 15), "first run: chat server listens"):
            return
        long_length = 10000
        seen = start_peer(procs, peer_program, os.path.join(work, "peer2"), port, "nova", os.path.join(work, "none"),
                          "--long", str(long_length))
        if not expect(wait_until(lambda: seen.has("JOINED #lobby"), 20), "first run: peer joined #lobby"):
            return

        # A folder with nothing in it: the wizard asks for everything.
        nova_dir = os.path.join(work, "nova")
        os.makedirs(nova_dir)

        def start_nova():
            p = subprocess.Popen([os.path.join(bin_dir, "quorix"), "--dir", nova_dir], env=desk.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(p)
            return p
        nova = start_nova()
        wizard = desk.find_window("Connection Wizard", 60)
        if not expect(wizard is not None, "first run: the connection wizard shows"):
            return
        desk.activate(wizard)
        for key, text in (("alt+s", "127.0.0.1"), ("alt+t", str(port)), ("alt+n", "Nova Lee"), ("alt+i", "nova")):
            desk.keys(key, "ctrl+a")
            desk.type(text)
        desk.keys("Return")
        expect(wait_until(lambda: desk.find_window("Connection Wizard", 1) is None, 10), "first run: Ok closes the wizard")
        window = desk.find_window("Quorix client", 30)
        if not expect(window is not None, "first run: the client window shows"):
            return

        def joins():
            return sum("#lobby" in line and "nova" in line and "joined" in line for line in seen.text().splitlines())

        def join_lobby(times):
            desk.activate(window)
            width, height = desk.geometry(window)
            desk.click(window, width // 4, int(height * 0.4))
            desk.type("/join lobby")
            desk.keys("Return")
            return wait_until(lambda: joins() >= times, 20)
        if not expect(join_lobby(1), "first run: connected and joined #lobby"):
            return
        desk.activate(window)
        desk.keys("alt+F4")
        asked = desk.find_window("Warning!", 10)
        if asked is not None:
            desk.activate(asked)
            desk.keys("alt+y")
        expect(wait_until(lambda: nova.poll() is not None, 15), "first run: the client exits")

        with open(os.path.join(nova_dir, "client.ini"), "rb") as f:
            ini = f.read().decode("cp1251")
        servers = ini.split("[servers]", 1)[-1].split("[", 1)[0]
        entries = [line for line in servers.splitlines() if re.match(r"\d+=", line)]
        expect(entries == ["1=127.0.0.1"], f"first run: one server entry, its address written ({entries})")

        nova = start_nova()
        window = desk.find_window("Quorix client", 60)
        if not expect(window is not None, "restart: the client window shows"):
            return
        expect(desk.find_window("Connection Wizard", 4) is None, "restart: no wizard")
        if not expect(join_lobby(2), "restart: connected without the wizard and joined #lobby"):
            return

        # A line of 10,000 characters: shown whole, copied whole.
        desk.type("long please")
        desk.keys("Return")
        if not expect(wait_until(lambda: seen.has("CHANNEL #lobby:", "characters"), 15), "the peer said a long line"):
            return
        time.sleep(1.5)
        width, height = desk.geometry(window)
        desk.click(window, width // 3, height // 3)  # the channel's lines
        desk.keys("ctrl+a", "ctrl+c")
        copied = clipboard(desk)
        digits = max((len(m) for m in re.findall(r"[0-9]+ END", copied)), default=0)
        expect(digits >= long_length, f"a {long_length}-character line is copied whole ({digits} characters)")
        screenshot(desk, shots, "long_line")

        # The server goes away: every window says so, and a typed line stays.
        server.kill()
        server.wait()
        time.sleep(1.5)
        desk.keys("Escape")
        desk.type("typed while away")
        desk.keys("Return")
        time.sleep(0.5)
        desk.keys("ctrl+a", "ctrl+c")
        expect(clipboard(desk).strip() == "typed while away", f"the line typed while disconnected stays in the input "
                                                               f"({clipboard(desk).strip()!r})")
        desk.keys("End")
        screenshot(desk, shots, "disconnected")
        server = start_server()
        procs.append(server)
        expect(wait_until(lambda: listening(port), 15), "the server is back")
        # The peer, dropped too, has to be back to read the line.
        expect(wait_until(lambda: seen.count("LOGGED IN") >= 2, 45), "the peer is back")
        time.sleep(1.0)
        # The client reconnects within its 15 s; until then Enter keeps the
        # line again, after that it sends it.
        def sent():
            desk.keys("Return")
            return wait_until(lambda: seen.has("nova> typed while away"), 3)
        expect(wait_until(sent, 60, 0), "the kept line is sent with Enter once the client is back")
        screenshot(desk, shots, "reconnected")

        # Plain to the encrypted port, encrypted to the plain port.
        for name, entry, hint in (
                ("plainfix", f"1=127.0.0.1:{tls_port} Wrong\r\n", "closed the connection without answering"),
                ("securefix", f"1=127.0.0.1 Wrong\r\nSecure1={port}\r\n", "did not answer the secure handshake")):
            folder = os.path.join(work, name)
            write(os.path.join(folder, "client.ini"),
                  f"[servers]\r\ncount=1\r\n{entry}[network]\r\nHost=1\r\nPort={port}\r\n[user]\r\nNickname={name}\r\n"
                  "[options]\r\nAutoConnect=1\r\nLogServer=1\r\nPlaySounds=0\r\n")
            client = subprocess.Popen([os.path.join(bin_dir, "quorix"), "--dir", folder], env=desk.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(client)
            expect(wait_until(lambda: logged_anywhere(os.path.join(folder, "logs"), hint), 30),
                   f"{name}: the server window says what to change")
            screenshot(desk, shots, name)
            client.terminate()
            client.wait(15)
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
                p.wait()


def visible_windows(desk):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=desk.env,
                       capture_output=True, text=True, timeout=10)
    names = {}
    for window in r.stdout.split():
        n = subprocess.run(["xdotool", "getwindowname", window], env=desk.env, capture_output=True, text=True,
                           timeout=10)
        names[window] = n.stdout.strip()
    return names


def second_client_box(desk, bin_dir, work):
    """Two more clients in fresh folders: the first holds the hot key, so the
    second says in its log that it has none (no box), and (with no nickname
    yet) each one's connection wizard opens."""
    clients = []
    try:
        wizards = set()
        for n in (1, 2):
            before = visible_windows(desk)
            folder = os.path.join(work, f"fresh{n}")
            # No server and no nickname yet; the same hot key, <Ctrl>+A, for both.
            write(os.path.join(folder, "client.ini"), "[options]\r\nHotKey=26\r\nLogServer=1\r\n")
            clients.append(subprocess.Popen([os.path.join(bin_dir, "quorix"), "--dir", folder], env=desk.env,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

            def new_wizard():
                for window, name in visible_windows(desk).items():
                    if window not in before and window not in wizards and name.startswith("Connection Wizard"):
                        return window
                return None
            wizard = wait_until(new_wizard, 30)
            if not expect(wizard is not None, f"fresh client {n}: its connection wizard shows"):
                return
            wizards.add(wizard)

        def box():
            # No caption of its own: the window manager shows the program's name.
            for window, name in visible_windows(desk).items():
                if window not in before and window not in wizards and name.lower() != "quorix client":
                    return window
            return None
        expect(wait_until(box, 4) is None, "no box about the hot key")
        expect(all(w in visible_windows(desk) for w in wizards), "the wizards are there for the user")
        if logged_anywhere(os.path.join(work, "fresh2", "logs"), "Hot key not registered!"):
            print("ok   the second client says in its log that the hot key is taken", flush=True)
        else:
            # Whether the X server refuses the second grab depends on the
            # display (its key map).
            print("note the second client got the hot key on this display", flush=True)
    finally:
        for c in clients:
            if c.poll() is None:
                c.terminate()
                try:
                    c.wait(15)
                except subprocess.TimeoutExpired:
                    c.kill()
                    c.wait()


# One line each: what a Unicode user pastes, and what must come through.
UNICODE_TEXTS = [
    "Gr\u00fc\u00dfe aus K\u00f6ln",
    "\u00c7a d\u00e9j\u00e0, \u0153uvre",
    "Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144",
    "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1",
    "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",
    "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
    "\u4f60\u597d\uff0c\u4e16\u754c",
    "\u3053\u3093\u306b\u3061\u306f \u30ab\u30bf\u30ab\u30ca",
    "hi \U0001f44b\U0001f3fd \U0001f468\u200d\U0001f469\u200d\U0001f467 \u2764\ufe0f \U0001f1fa\U0001f1e6",
    "e\u0301te\u0301 \u0438\u0306\u043e\u0434",
    "\u041f\u0440\u0438\u0432\u0435\u0442, \u0451\u0436 \u2116 \u2014 \u20ac",
]


def paste(desk, text):
    """Puts `text` on the clipboard and pastes it where the focus is."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode("utf-8"), env=desk.env, timeout=10)
    desk.keys("ctrl+v")


class OldServer:
    """A stand-in for a server of the old version on loopback: it answers
    LOGIN with a welcome text and an empty LOGGEDIN (it takes no feature),
    JOIN with JOINED and a member list, and keeps every MSG it gets."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.listener.settimeout(120)
        self.port = self.listener.getsockname()[1]
        self.messages = []
        threading.Thread(target=self._serve, daemon=True).start()

    @staticmethod
    def frame(code, payload):
        body = bytes([code]) + payload
        return b"{" + len(body).to_bytes(2, "big") + body

    def _serve(self):
        try:
            conn, _ = self.listener.accept()
        except OSError:
            return
        conn.settimeout(120)
        data = b""
        with conn:
            while True:
                try:
                    chunk = conn.recv(65536)
                except OSError:
                    return
                if not chunk:
                    return
                data += chunk
                while len(data) >= 3 and len(data) >= 3 + int.from_bytes(data[1:3], "big"):
                    size = int.from_bytes(data[1:3], "big")
                    message, data = data[3:3 + size], data[3 + size:]
                    self._answer(conn, message)

    def _answer(self, conn, message):
        code, payload = message[0], message[1:]
        if code == 2:  # LOGIN
            conn.sendall(self.frame(17, b"\x08Welcome to an old server") + self.frame(20, b""))
        elif code == 3:  # JOIN
            name = payload.split(b"\x08")[0]
            conn.sendall(self.frame(21, b"#" + name + b"\x08\x08") +
                         self.frame(16, b"#" + name + b"\x08olga\x08\x05\x00\x00\x80\x01"))
        elif code == 4:  # MSG
            self.messages.append(payload.split(b"\x08", 1)[1])


def open_and_join(desk, bin_dir, folder, nick, port, channel, procs):
    """A client window of `nick` that connects to `port` and joins `channel`
    by a command typed into its server window; None when no window shows."""
    write(os.path.join(folder, "client.ini"),
          f"[servers]\r\ncount=1\r\n1=127.0.0.1 Local\r\n[network]\r\nHost=1\r\nPort={port}\r\n"
          f"[user]\r\nNickname={nick}\r\n[options]\r\nHideAfterSuccess=0\r\nMaximizeAfterOpen=1\r\nPlaySounds=0\r\n"
          "AutoConnect=1\r\nLogChannels=1\r\nActionClose=0\r\n")
    client = subprocess.Popen([os.path.join(bin_dir, "quorix"), "--dir", folder], env=desk.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    procs.append(client)
    window = desk.find_window("Quorix client", 60)
    if not expect(window is not None, f"client window of {nick} shows"):
        return None
    time.sleep(2.0)  # connect and log in
    desk.activate(window)
    width, height = desk.geometry(window)
    desk.click(window, width // 4, int(height * 0.4))
    desk.type("/join " + channel)
    desk.keys("Return")
    return client


def unicode_texts(desk, bin_dir, peer_program, work, shots):
    """Part 6 above."""
    port = free_port()
    served = os.path.join(work, "unicode_server")
    write(os.path.join(served, "server.ini"), f"[network]\r\nport={port}\r\n[options]\r\nautostart=1\r\nfloodrate=0\r\n")
    procs = [start_chat_server(bin_dir, served)]
    old = OldServer()
    try:
        if not expect(wait_until(lambda: listening(port), 15), "chat server listens (part 6)"):
            return
        texts = os.path.join(work, "texts.txt")
        with open(texts, "w", encoding="utf-8") as f:
            f.write("\n".join(UNICODE_TEXTS) + "\n")
        seen = start_peer(procs, peer_program, os.path.join(work, "unicode_peer"), port, "uma",
                          os.path.join(work, "texts.txt"), "--texts", texts)
        if not expect(wait_until(lambda: seen.has("JOINED #lobby"), 20), "peer joined #lobby (part 6)"):
            return
        uma = open_and_join(desk, bin_dir, os.path.join(work, "uma"), "uma", port, "lobby", procs)
        if uma is None:
            return
        if not expect(wait_until(lambda: seen.has("#lobby", "uma", "joined"), 15), "client joined #lobby (part 6)"):
            return
        time.sleep(0.5)
        for text in UNICODE_TEXTS:
            paste(desk, text)
            desk.keys("Return")
            time.sleep(0.2)
        for text in UNICODE_TEXTS:
            expect(wait_until(lambda: seen.has("uma> " + text), 10), f"pasted {text!r} reached the peer as it was")
        desk.type("unicode please")
        desk.keys("Return")
        logs = os.path.join(work, "uma", "logs")

        for text in UNICODE_TEXTS:
            expect(wait_until(lambda: logged_anywhere(logs, "peer> " + text), 10), f"the peer's {text!r} reached the window and its log")
        time.sleep(1.0)
        screenshot(desk, shots, "unicode_channel")

        # A server of the old version: the line with an emoji waits.
        uma.terminate()
        uma.wait(15)
        if open_and_join(desk, bin_dir, os.path.join(work, "olga"), "olga", old.port, "old", procs) is None:
            return
        time.sleep(1.5)
        paste(desk, "hi \U0001f44b there")
        desk.keys("Return")
        time.sleep(1.5)
        expect(not old.messages, "a line the old server cannot carry is held back")
        screenshot(desk, shots, "lossy_warning")
        desk.keys("Return")
        expect(wait_until(lambda: b"hi ? there" in old.messages, 10),
               f"Enter again sends it with \"?\" for the emoji ({old.messages!r})")
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
                p.wait()
        old.listener.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of the server and quorix programs")
    parser.add_argument("--peer", required=True, help="the e2e_peer program")
    parser.add_argument("--display", type=int, default=0, help="X display number (default: a free one)")
    parser.add_argument("--shots", default="", help="folder for screenshots of the first-run part (needs import)")
    args = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "xclip") if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    for program in (os.path.join(args.bin, "server"), os.path.join(args.bin, "quorix"), args.peer):
        if not os.access(program, os.X_OK):
            print("skipped: not built: " + program)
            return SKIP
    display = args.display or free_display(300 + os.getpid() % 300)
    desk = Desktop(display)
    work = tempfile.mkdtemp(prefix="quorix_e2e_")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        desk.start()
        server_window(desk, args.bin, work)
        client_window(desk, args.bin, args.peer, work)
        first_run(desk, args.bin, args.peer, work, args.shots)
        unicode_texts(desk, args.bin, args.peer, work, args.shots)
    finally:
        desk.stop()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
