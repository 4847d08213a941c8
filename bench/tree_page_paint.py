#!/usr/bin/python3
"""Times a page of `treeout --html` in headless Chromium and prints the
figures: first paint and first contentful paint (the page's header, drawn
before its data is read), the end of the script that draws the tree, the
paint of the frame that shows it, the load event, and how long a search and opening a level take once the
page is up. Speaks the DevTools protocol over Chromium's pipe
(--remote-debugging-pipe), so it needs nothing beyond the standard library.

    bench/tree_page_paint.py PAGE.html [--chromium PATH] [--runs N]

The 10,000-node page is kept by the browser test:
    build/default/tests/cmd/tree_page_screenshots/tree_page_10000_nodes.html
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

# Runs in the page after its load event: waits for the first contentful
# paint, then times a search for a field and the opening of a level.
MEASURE = r"""
new Promise((resolve) => {
  const wait = () => {
    const fcp = performance.getEntriesByName("first-contentful-paint")[0];
    const painted = document.documentElement.dataset.paintedMs;
    if (!fcp || !painted) { setTimeout(wait, 10); return; }
    const fp = performance.getEntriesByName("first-paint")[0];
    const nav = performance.getEntriesByType("navigation")[0];
    const box = document.getElementById("search");
    box.value = "region";
    let t = performance.now();
    document.getElementById("search-form").requestSubmit();
    const search = performance.now() - t;
    t = performance.now();
    document.getElementById("expand-levels").click();
    const level = performance.now() - t;
    resolve(JSON.stringify({
      firstPaint: fp ? fp.startTime : null,
      firstContentfulPaint: fcp.startTime,
      scriptDone: Number(document.documentElement.dataset.renderMs),
      treePainted: Number(painted),
      load: nav.loadEventEnd,
      search: search,
      openLevel: level,
      rows: document.querySelectorAll(".row").length,
    }));
  };
  wait();
})
"""


class Browser:
    """Headless Chromium driven through its DevTools pipe."""

    def __init__(self, chromium):
        self.profile = tempfile.TemporaryDirectory()
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + self.profile.name,
                "--remote-debugging-pipe", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        def fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen(args, preexec_fn=fds, pass_fds=(3, 4),
                                        stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        return self.next_id

    def receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError("Chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None):
        wanted = self.send(method, params, session)
        while True:
            message = self.receive()
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(method + ": " + str(message["error"]))
                return message.get("result", {})

    def wait_for(self, event, session):
        while True:
            message = self.receive()
            if message.get("method") == event and message.get("sessionId") == session:
                return message

    def close(self):
        try:
            self.send("Browser.close")
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
        self.profile.cleanup()


def measure(chromium, page):
    browser = Browser(chromium)
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"})
        session = browser.call("Target.attachToTarget",
                               {"targetId": target["targetId"], "flatten": True})["sessionId"]
        browser.call("Page.enable", session=session)
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": 1400, "height": 900, "deviceScaleFactor": 1, "mobile": False},
                     session=session)
        browser.send("Page.navigate", {"url": "file://" + os.path.abspath(page)}, session)
        browser.wait_for("Page.loadEventFired", session)
        result = browser.call("Runtime.evaluate",
                              {"expression": MEASURE, "awaitPromise": True,
                               "returnByValue": True}, session)
        return json.loads(result["result"]["value"])
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("page")
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    runs = [measure(args.chromium, args.page) for _ in range(args.runs)]
    print("page: %s (%d bytes), %d runs, medians in ms"
          % (args.page, os.path.getsize(args.page), len(runs)))
    for key in ("firstPaint", "firstContentfulPaint", "scriptDone",
                "treePainted", "load",
                "search", "openLevel"):
        values = [r[key] for r in runs if r[key] is not None]
        print("  %-22s %8.1f  (min %.1f, max %.1f)"
              % (key, statistics.median(values), min(values), max(values)))
    print("  rows on the page after opening a level: %d" % runs[-1]["rows"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
