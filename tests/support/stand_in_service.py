#!/usr/bin/env python3
"""A stand-in of the music service's REST API for the tests, on 127.0.0.1.

Prints "PORT <n>" on its first output line once it accepts connections, and exits when its
standard input closes, so that it never outlives a test that ends abruptly.

The API lives below API_PREFIX; a server record whose url is
"http://127.0.0.1:<n>/api/player/legacy/v1/" talks to it. Media files are served below
"/media/". Everything it answers comes from a state that the test sets as JSON; see
StandInService.h for the control endpoints and the shape of the state.
"""

import base64
import json
import mimetypes
import os
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

API_PREFIX = "/api/player/legacy/v1/"
MEDIA_PREFIX = "/media/"
CONTROL_PREFIX = "/_control/"

# What an object without a configuration of its own is sent: valid, with no days and no tracks.
EMPTY_CONFIGURATION = {"version": 0, "domains": [], "schedule": [], "playlists": [], "ads": [], "content": []}

# Playlist sections as they appear in request paths.
SECTIONS = ("stock_music", "music", "video", "photo")

# The parts of the day of the per-part playlist settings, with the hour each begins at; a period
# belongs to the part in which it starts.
DAY_PARTS = (("night", 0), ("morning", 6), ("day", 12), ("evening", 18))

# The content types a play report may name.
REPORT_TYPES = ("clip", "music", "video", "photo")


class MediaFile:
    """A local file sent as a body straight from the disk, so that large files go out fast."""

    def __init__(self, path):
        self.path = path
        self.size = os.path.getsize(path)
        # A browser shows a page, such as a certificate, only when it is told what it is.
        self.content_type = mimetypes.guess_type(path)[0] or "application/octet-stream"


class ApiFailure(Exception):
    """An answer of the service with "success": false."""

    def __init__(self, code, status=200):
        super().__init__(code)
        self.code = code
        self.status = status


class Service:
    def __init__(self):
        self.lock = threading.Lock()
        self.state = {}
        self.requests = []

    # --- the state -------------------------------------------------------------------------

    def object_state(self, code):
        objects = self.state.get("objects", {})
        if code not in objects:
            raise ApiFailure(404001)
        return objects[code]

    def account(self, login, password):
        for account in self.state.get("accounts", []):
            if account.get("login") == login and account.get("password") == password:
                if account.get("blocked"):
                    raise ApiFailure(403003)
                return account
        raise ApiFailure(401000)

    def take_fault(self, path):
        """The fault whose key is the longest suffix of path, once "skip" requests have passed,
        used up when it has "times"."""
        faults = self.state.get("faults", {})
        keys = [key for key in faults if path.endswith(key)]
        if not keys:
            return {}
        key = max(keys, key=len)
        if faults[key].get("skip", 0) > 0:
            faults[key]["skip"] -= 1
            return {}
        fault = dict(faults[key])
        if "times" in fault:
            faults[key]["times"] -= 1
            if faults[key]["times"] <= 0:
                del faults[key]
        return fault

    # --- the API ---------------------------------------------------------------------------

    def answer(self, method, path, headers, body):
        """The JSON object the service sends for an API request (path relative to the prefix)."""
        if path.startswith("auth/"):
            return self.answer_auth(method, path[len("auth/"):], json_or_form(headers, body))
        code, _, rest = path.partition("/")
        code = urllib.parse.unquote(code)
        state = self.object_state(code)
        token = headers.get("token")
        if token is None:
            raise ApiFailure(401001)
        if token != state.get("token"):
            raise ApiFailure(403010)
        if method == "POST" and rest == "statistics":
            check_reports(body)
        return self.answer_object(method, "/" + rest, form(body), state)

    def answer_auth(self, method, name, fields):
        if method == "POST" and name == "objects":
            account = self.account(fields.get("login"), fields.get("password"))
            return {"objects": [self.object_state(code).get("record", {})
                                for code in account.get("objects", [])]}
        if method == "POST" and name == "sign_in":
            account = self.account(fields.get("login"), fields.get("password"))
            if fields.get("code") not in account.get("objects", []):
                raise ApiFailure(404001)
            return {"token": self.object_state(fields["code"]).get("token")}
        if method == "POST" and name == "send_confirmation_code":
            return {"code": self.state.get("confirmation_code", "")}
        if method == "POST" and name == "sign_up":
            if any(a.get("login") == fields.get("phone") for a in self.state.get("accounts", [])):
                raise ApiFailure(403000)
            state = self.object_state(self.state.get("sign_up_object"))
            return {"object": state.get("record", {}), "token": state.get("token")}
        if method == "GET" and name == "business_types":
            return {"business_types": self.state.get("business_types", [])}
        if method == "GET" and name == "music_styles":
            return {"music_styles": self.state.get("music_styles", [])}
        if method == "GET" and name == "servers":
            return {"servers": self.state.get("servers", [])}
        raise ApiFailure(404000, status=404)

    def answer_object(self, method, path, fields, state):
        configuration = state.get("configuration", EMPTY_CONFIGURATION)
        if method == "GET" and path == "/playback/version":
            return {"version": configuration.get("version", 0)}
        if method == "GET" and path == "/playback/configuration_v2":
            return {"configuration": configuration}
        if method == "GET" and path == "/playlists/recommended":
            return {"playlists": state.get("recommended", [])}
        if method == "GET" and path == "/playlists/settings":
            return {"settings": state.get("playlists_settings", {})}
        if method == "GET" and path == "/certificate":
            if "certificate" not in state:
                raise ApiFailure(403008)
            return {"url": state["certificate"]}
        if method == "POST" and path == "/likes_dislikes":
            return {"like_status": {"1": True, "0": False}.get(fields.get("value"))}
        if method == "POST" and path in ("/player_version", "/set_business_type",
                                         "/set_music_styles", "/statistics", "/sign_out"):
            return {}
        if method == "GET" and path == "/delete_account":
            return {}
        parts = path.strip("/").split("/")
        if parts[0] == "playlists" and len(parts) >= 2 and parts[1] in SECTIONS:
            return self.answer_playlists(method, parts[1:], fields, state)
        raise ApiFailure(404000, status=404)

    def answer_playlists(self, method, parts, fields, state):
        playlists = state.get("playlists", {}).get(parts[0], [])
        if method == "GET" and len(parts) == 1:
            return {"playlists": playlists}
        playlist = next((p for p in playlists if str(p.get("id")) == parts[1]), None)
        if playlist is None:
            raise ApiFailure(404005)
        if method == "GET" and len(parts) == 2:
            tracks = state.get("playlist_tracks", {})
            return {"tracks": tracks.get(parts[0] + "/" + parts[1], tracks.get(parts[1], []))}
        if method == "POST" and len(parts) == 3 and parts[2] in ("activate", "deactivate"):
            change_playlist(state, parts[0], playlist, parts[2] == "activate", fields)
            return {}
        raise ApiFailure(404000, status=404)


def change_playlist(state, section, playlist, activate, fields):
    """Sets a playlist on the object or takes it off, as the service does: the object's playlist
    settings change (simple form: the one playlist; per part of the day: the parts asked for, all
    of them when none is, or on removal the parts that held it), the catalogue's flags follow, and
    the configuration gets a new version in which every period plays what the settings now give
    for its part of the day (0: none)."""
    kind = "music" if section == "stock_music" else section
    settings = state.setdefault("playlists_settings", {}).setdefault(
        kind, {"advanced": False, "playlist_id": 0, "playlist_name": ""})
    chosen = {"playlist_id": playlist["id"] if activate else 0,
              "playlist_name": playlist.get("name", "") if activate else ""}
    if settings.get("advanced"):
        asked = [part for part, _ in DAY_PARTS if fields.get(part) == "true"] or [p for p, _ in DAY_PARTS]
        for part, _ in DAY_PARTS:
            held = settings.get(part, {}).get("playlist_id", 0)
            if activate and part in asked or not activate and held == playlist["id"]:
                settings[part] = dict(chosen)
    elif activate or settings.get("playlist_id") == playlist["id"]:
        settings.update(chosen)

    def playing(start_time):
        if not settings.get("advanced"):
            return settings.get("playlist_id", 0)
        hour = int(start_time.split(":")[0])
        part = [name for name, first_hour in DAY_PARTS if first_hour <= hour][-1]
        return settings.get(part, {}).get("playlist_id", 0)

    set_ids = {playing("%02d:00" % hour) for _, hour in DAY_PARTS}
    for name in (("stock_music", "music") if kind == "music" else (kind,)):
        for entry in state.get("playlists", {}).get(name, []):
            entry["active"] = entry.get("id") in set_ids
    configuration = state.get("configuration")
    if configuration is None:
        return
    configuration["version"] = configuration.get("version", 0) + 1
    for day in configuration.get("schedule", []):
        for period in day.get("periods", []):
            period[kind + "_playlist_id"] = playing(period.get("start_time_str", "00:00"))


def check_reports(body):
    """Refuses a statistics request as malformed, as the service does, when it is not a list of
    reports or one of its reports names a content type that the service does not know."""
    try:
        reports = json.loads(body.decode("utf-8"))
    except ValueError:
        raise ApiFailure(400000)
    if not isinstance(reports, list) or any(not isinstance(report, dict) or report.get("type") not in REPORT_TYPES
                                            for report in reports):
        raise ApiFailure(400000)


def form(body):
    return dict(urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True))


def json_or_form(headers, body):
    if headers.get("Content-Type", "").startswith("application/json"):
        try:
            value = json.loads(body.decode("utf-8"))
        except ValueError:
            raise ApiFailure(400000)
        return value if isinstance(value, dict) else {}
    return form(body)


class Handler(BaseHTTPRequestHandler):
    service = None  # set by main

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_DELETE(self):
        self.handle_any()

    def do_HEAD(self):
        self.handle_any()

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        path = self.path.partition("?")[0]
        if path.startswith(CONTROL_PREFIX):
            self.control(path[len(CONTROL_PREFIX):], body)
            return
        service = self.service
        with service.lock:
            service.requests.append({
                "received_ms": int(time.monotonic() * 1000),
                "method": self.command,
                "target": self.path,
                "headers": [[name, value] for name, value in self.headers.items()],
                "body": base64.b64encode(body).decode("ascii"),
                "tls": isinstance(self.connection, ssl.SSLSocket),
            })
            fault = service.take_fault(path)
            status, payload = self.normal_answer(path, body)
        self.misbehave_or_send(fault, status, payload)

    def normal_answer(self, path, body):
        service = self.service
        if path.startswith(MEDIA_PREFIX):
            source = service.state.get("media", {}).get(urllib.parse.unquote(path[len(MEDIA_PREFIX):]))
            if source is None or not os.path.isfile(source):
                return 404, b"not found"
            return 200, MediaFile(source)
        if not path.startswith(API_PREFIX):
            return 404, b"not found"
        try:
            reply = {"success": True}
            reply.update(service.answer(self.command, path[len(API_PREFIX):], self.headers, body))
            return 200, json.dumps(reply).encode("utf-8")
        except ApiFailure as failure:
            reply = {"success": False, "error": failure.code}
            return failure.status, json.dumps(reply).encode("utf-8")

    def misbehave_or_send(self, fault, status, payload):
        if "body" in fault:
            payload = fault["body"].encode("utf-8")
        elif "json" in fault:
            payload = json.dumps(fault["json"]).encode("utf-8")
        elif "api_error" in fault:
            payload = json.dumps({"success": False, "error": fault["api_error"]}).encode("utf-8")
        status = fault.get("status", status)
        if "delay_ms" in fault:
            time.sleep(fault["delay_ms"] / 1000.0)
        if fault.get("stall"):
            threading.Event().wait()
        if fault.get("close"):
            self.close_connection = True
            return
        size = payload.size if isinstance(payload, MediaFile) else len(payload)
        self.send_response(status)
        self.send_header("Content-Length", str(size))
        if isinstance(payload, MediaFile):
            self.send_header("Content-Type", payload.content_type)
        self.end_headers()
        if self.command == "HEAD":
            return
        if "drop_after" in fault:
            self.send_body(payload, fault["drop_after"])
            self.close_connection = True
            return
        if "stall_after" in fault:
            self.send_body(payload, fault["stall_after"])
            threading.Event().wait()
        if "bytes_per_second" in fault:
            self.send_slowly(payload, fault["bytes_per_second"])
            return
        self.send_body(payload, size)

    def send_slowly(self, payload, rate):
        """The body in pieces, one every twentieth of a second."""
        if isinstance(payload, MediaFile):
            with open(payload.path, "rb") as file:
                payload = file.read()
        piece = max(1, rate // 20)
        for start in range(0, len(payload), piece):
            self.wfile.write(payload[start:start + piece])
            self.wfile.flush()
            time.sleep(0.05)

    def send_body(self, payload, count):
        if count <= 0:
            return
        if isinstance(payload, MediaFile):
            with open(payload.path, "rb") as file:
                self.connection.sendfile(file, 0, count)
        else:
            self.wfile.write(payload[:count])
        self.wfile.flush()

    def control(self, name, body):
        service = self.service
        with service.lock:
            if self.command == "POST" and name == "state":
                service.state = json.loads(body.decode("utf-8"))
                reply = {}
            elif self.command == "POST" and name == "faults":
                service.state["faults"] = json.loads(body.decode("utf-8"))
                reply = {}
            elif self.command == "GET" and name == "state":
                reply = service.state
            elif self.command == "GET" and name == "log":
                reply = {"requests": service.requests}
            elif self.command == "DELETE" and name == "log":
                service.requests = []
                reply = {}
            elif self.command == "POST" and name == "tls":
                reply = {"port": serve_tls(json.loads(body.decode("utf-8")))}
            else:
                self.send_error(404)
                return
        payload = json.dumps(reply).encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        """A client that goes away in the middle of an answer (a screen that no longer shows a
        picture, say) is no fault of the stand-in's: only other errors are printed."""
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def serve_tls(files):
    """Serves the same service over TLS on a port of its own; returns the port."""
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(files["certificate"], files["key"])
    # The handshake runs in the request's own thread, so that a client that stalls in it
    # holds up nobody else.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def make_server():
    """The service on a port of its own, not serving yet."""
    Handler.service = Service()
    return Server(("127.0.0.1", 0), Handler)


def run(server, first_line):
    """Prints the first line once connections are accepted, then serves until stdin closes."""
    print(first_line, flush=True)
    threading.Thread(target=exit_when_stdin_closes, daemon=True).start()
    server.serve_forever()


def main():
    server = make_server()
    run(server, "PORT %d" % server.server_address[1])


def exit_when_stdin_closes():
    sys.stdin.buffer.read()
    os._exit(0)


if __name__ == "__main__":
    sys.exit(main())
