#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for the market-quotes service on 127.0.0.1, for tests.

Prints "PORT <n>" once listening. Every symbol answers by its mode, set with
POST /_modes {"GC=F": "ok:2650.5", "*": "ok:100"} ("*" for the rest), or at
start by the same JSON as the first argument:

  ok:<close>[,<close>...]  a real answer whose closes are these ("null" allowed)
  norows                   a real answer without rows
  notfound                 HTTP 404 with chart.error
  chart_error              HTTP 200 with chart.error
  ratelimit[:<seconds>]    HTTP 429, with Retry-After when seconds are given
  fail                     HTTP 500
  failreason:<text>        HTTP 500 with this reason phrase
  garbage                  HTTP 200 with a body that is not JSON
  wrongshape               HTTP 200 with JSON of another shape
  slow:<seconds>           waits, then answers ok:100
  huge[:<MiB>]             HTTP 200 with a body of 2 (or that many) MiB
  ok:<close>,...           also serves daily ranges: one bar per day from 2020-01-02
  days:<YYYY-MM-DD>:<close>,...  the same, one bar per day from that day
  many:<YYYY-MM-DD>:<count>[:<close>]  that many bars of close 100 (or the close given), one per day from that day
  deep                     HTTP 200 with 20,000 nested arrays (40 KB)

The same server stands in for the spot-price service (GET /price/<SYMBOL>,
modes keyed "spot:<SYMBOL>", default "spot:*") and for the ECB's reference
rates (GET /ecb/<file>, modes keyed "ecb:<file>"); an unset one answers 404.
After POST /_mirror {"on": true} (kept across mode changes), an unset spot
symbol whose futures symbol answers ok:<close> answers that close instead: a
second source agreeing with the first.

  spot:<price>             {"currency":"USD","price":<price>,...} ("NaN" allowed)
  body:<text>              HTTP 200 with this text (XML of the ECB)
  bigxml:<MiB>             HTTP 200 with that many MiB of well-formed XML
  and fail, ratelimit[:<seconds>], garbage, slow:<seconds> as above

GET /_log returns the requests seen so far as JSON lines of path and
User-Agent; POST /_reset clears it.
"""
import calendar, copy, datetime, json, os, sys, threading, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote, urlparse

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")
with open(os.path.join(FIXTURES, "chart_success.json")) as f:
    SUCCESS = json.load(f)
with open(os.path.join(FIXTURES, "chart_no_rows.json")) as f:
    NO_ROWS = f.read().encode()
with open(os.path.join(FIXTURES, "chart_error_not_found.json")) as f:
    NOT_FOUND = f.read().encode()

modes = {"*": "ok:100"}
mirror = {"on": False}
log = []
lock = threading.Lock()


FUTURES_OF_SPOT = {"XAU": "GC=F", "XAG": "SI=F", "XPT": "PL=F", "XPD": "PA=F", "HG": "HG=F"}


def mirrored_spot(symbol):
    """The futures symbol's last ok close as a spot mode; None otherwise."""
    futures = FUTURES_OF_SPOT.get(symbol)
    if futures is None:
        return None
    with lock:
        mode = modes.get(futures, modes.get("*", "ok:100"))
    name, _, argument = mode.partition(":")
    closes = [c for c in argument.split(",") if c != "null"] if name == "ok" else []
    return "spot:" + closes[-1] if closes else None


def success_body(symbol, closes, first_day="2020-01-02"):
    body = copy.deepcopy(SUCCESS)
    result = body["chart"]["result"][0]
    result["meta"]["symbol"] = symbol
    start = calendar.timegm(datetime.date.fromisoformat(first_day).timetuple()) + 5 * 3600
    result["timestamp"] = [start + 86400 * i for i in range(len(closes))]
    quote = result["indicators"]["quote"][0]
    quote["close"] = closes
    for key in ("open", "low", "high", "volume"):
        quote[key] = [1 for _ in closes]
    return json.dumps(body).encode()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, content_type="application/json", headers=(), reason=None):
        self.send_response(status, reason)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        data = self.rfile.read(length)
        with lock:
            if self.path == "/_modes":
                modes.clear()
                modes.update(json.loads(data))
            elif self.path == "/_reset":
                log.clear()
            elif self.path == "/_mirror":
                mirror["on"] = bool(json.loads(data).get("on"))
        self.send(200, b"{}")

    def do_GET(self):
        path = urlparse(self.path).path
        if path == "/_log":
            with lock:
                body = "".join(json.dumps(entry) + "\n" for entry in log).encode()
            return self.send(200, body, "text/plain")
        if path.startswith("/price/") or path.startswith("/ecb/"):
            return self.other_source(path)
        prefix = "/v8/finance/chart/"
        if not path.startswith(prefix):
            return self.send(404, b"not here", "text/plain")
        symbol = unquote(path[len(prefix):])
        with lock:
            log.append({"path": self.path, "user_agent": self.headers.get("User-Agent", "")})
            mode = modes.get(symbol, modes.get("*", "ok:100"))
        self.answer(symbol, mode)

    def other_source(self, path):
        if path.startswith("/price/"):
            symbol = unquote(path[len("/price/"):])
            key, default = "spot:" + symbol, "spot:*"
        else:
            symbol = path[len("/ecb/"):]
            key, default = "ecb:" + symbol, "ecb:*"
        with lock:
            log.append({"path": self.path, "user_agent": self.headers.get("User-Agent", "")})
            mode = modes.get(key, modes.get(default))
        if mode is None and path.startswith("/price/") and mirror["on"]:
            mode = mirrored_spot(symbol)
        if mode is None:
            return self.send(404, b"not here", "text/plain")
        name, _, argument = mode.partition(":")
        if name == "spot":
            body = '{"currency":"USD","name":"Metal","price":%s,"symbol":"%s","updatedAt":"2026-12-15T16:08:54Z"}' % (
                argument, symbol)
            self.send(200, body.encode())
        elif name == "body":
            self.send(200, argument.encode(), "text/xml")
        elif name == "bigxml":
            row = b"<Cube currency='USD' rate='1.05'/>\n"
            head = b"<Envelope><Cube><Cube time='2026-12-15'>"
            count = int(argument) * 1024 * 1024 // len(row)
            self.send(200, head + row * count + b"</Cube></Cube></Envelope>", "text/xml")
        elif name == "slow":
            time.sleep(float(argument))
            self.send(200, b'{"currency":"USD","price":100,"symbol":"%s"}' % symbol.encode())
        else:
            self.answer(symbol, mode)

    def answer(self, symbol, mode):
        name, _, argument = mode.partition(":")
        if name == "ok":
            closes = [None if c == "null" else float(c) for c in argument.split(",")]
            self.send(200, success_body(symbol, closes))
        elif name == "days":
            first_day, _, closes = argument.partition(":")
            self.send(200, success_body(symbol, [None if c == "null" else float(c) for c in closes.split(",")], first_day))
        elif name == "many":
            first_day, _, rest = argument.partition(":")
            count, _, close = rest.partition(":")
            self.send(200, success_body(symbol, [float(close or 100)] * int(count), first_day))
        elif name == "norows":
            self.send(200, NO_ROWS)
        elif name == "notfound":
            self.send(404, NOT_FOUND)
        elif name == "chart_error":
            self.send(200, NOT_FOUND)
        elif name == "ratelimit":
            headers = [("Retry-After", argument)] if argument else []
            self.send(429, b"Too Many Requests", "text/plain", headers)
        elif name == "fail":
            self.send(500, b"Internal Server Error", "text/plain")
        elif name == "failreason":
            self.send(500, b"Internal Server Error", "text/plain", reason=argument)
        elif name == "garbage":
            self.send(200, b"<html>not json", "text/html")
        elif name == "wrongshape":
            self.send(200, b'{"chart": {"result": [{"indicators": 5, "timestamp": [1]}]}}')
        elif name == "slow":
            time.sleep(float(argument))
            self.send(200, success_body(symbol, [100.0]))
        elif name == "deep":
            self.send(200, b'{"chart": {"result": ' + b"[" * 20000)
        elif name == "huge":
            mebibytes = int(argument) if argument else 2
            self.send(200, b"[" + b" " * (mebibytes * 1024 * 1024) + b"]")
        else:
            self.send(500, f"unknown mode {mode}".encode(), "text/plain")


def main():
    if len(sys.argv) > 1:
        modes.clear()
        modes.update(json.loads(sys.argv[1]))
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
