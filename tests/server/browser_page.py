#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Opens a web page in Debian's headless Chromium and reports what a reader sees in it, through
Chromium's DevTools protocol (a minimal WebSocket client of the standard library), so that a
test can watch a page that renews itself.

    browser_page.py URL SECONDS [TEXT]

Prints the page's visible text once it has loaded; with TEXT, waits up to SECONDS for the text
to appear on the page (through its own renewal) and exits 0 when it did, 1 when not. Exits 2
when Chromium cannot be started. With BROWSER_SCREENSHOT set, also saves a screenshot there."""
import base64
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request


class DevTools:
    def __init__(self, ws_url):
        host_port, path = ws_url[len("ws://"):].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            reply += self.sock.recv(4096)
        if b" 101 " not in reply.split(b"\r\n", 1)[0]:
            raise RuntimeError("no WebSocket: " + reply.decode(errors="replace"))
        self.buffer = reply.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def _frame(self):
        head = self._read(2)
        length = head[1] & 0x7F
        if length == 126:
            length = struct.unpack(">H", self._read(2))[0]
        elif length == 127:
            length = struct.unpack(">Q", self._read(8))[0]
        return head[0] & 0x0F, self._read(length)

    def call(self, method, **params):
        self.next_id += 1
        payload = json.dumps({"id": self.next_id, "method": method, "params": params}).encode()
        mask = os.urandom(4)
        header = bytes([0x81])
        if len(payload) < 126:
            header += bytes([0x80 | len(payload)])
        else:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        message = b""
        while True:
            opcode, data = self._frame()
            message += data
            if opcode == 0:
                continue
            reply = json.loads(message)
            message = b""
            if reply.get("id") == self.next_id:
                return reply.get("result", {})


def main():
    url, seconds = sys.argv[1], float(sys.argv[2])
    wanted = sys.argv[3] if len(sys.argv) > 3 else None
    profile = tempfile.mkdtemp(prefix="brixel-browser-")
    browser = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--window-size=1280,1500", "--remote-debugging-port=0",
         f"--user-data-dir={profile}", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        for _ in range(200):
            if os.path.exists(port_file) and open(port_file).read().strip():
                break
            time.sleep(0.05)
        else:
            print("browser_page: Chromium did not start", file=sys.stderr)
            return 2
        port = open(port_file).read().split()[0]
        pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        tools = DevTools(next(p for p in pages if p["type"] == "page")["webSocketDebuggerUrl"])
        tools.call("Page.enable")
        tools.call("Page.navigate", url=url)
        text = ""
        deadline = time.time() + seconds
        first = True
        while True:
            time.sleep(0.3)
            result = tools.call("Runtime.evaluate",
                                expression="document.readyState == 'complete' ? "
                                           "document.body.innerText : ''")
            text = result.get("result", {}).get("value", "") or ""
            if text and first:
                first = False
                print(text, flush=True)
                if wanted is None:
                    break
                print("----", flush=True)
            if wanted is not None and wanted in text:
                break
            if time.time() > deadline:
                break
        if os.environ.get("BROWSER_SCREENSHOT"):
            shot = tools.call("Page.captureScreenshot", format="png")
            with open(os.environ["BROWSER_SCREENSHOT"], "wb") as f:
                f.write(base64.b64decode(shot["data"]))
        if wanted is not None:
            print(text)
            return 0 if wanted in text else 1
        return 0
    finally:
        browser.kill()
        browser.wait()
        subprocess.run(["rm", "-rf", profile])


if __name__ == "__main__":
    sys.exit(main())
