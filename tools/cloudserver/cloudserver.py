#!/usr/bin/env python3
"""Runs the local database server for the cloud tests and local play.

pouchdb-server (tools/cloudserver/node_modules, installed by scripts/setup.sh) on loopback, in
memory, on a free port, with an admin whose password is made for this run only and never
shown; and provision.js beside it, which gives every player who signs up a database of its own.

As a program: prints the server's address and runs until interrupted.
    python3 tools/cloudserver/cloudserver.py [--port N]
As a module: `with CloudServer() as server:` (raises NodeMissing when node is not installed).
"""
import base64
import json
import os
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

Here = os.path.dirname(os.path.abspath(__file__))
ServerProgram = os.path.join(Here, "node_modules", ".bin", "pouchdb-server")


class NodeMissing(Exception):
    pass


class ServerFailed(Exception):
    pass


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class CloudServer:
    AdminName = "admin"

    def __init__(self, port=None):
        self.node = shutil.which("node") or shutil.which("nodejs")
        if self.node is None:
            raise NodeMissing("node is not installed")
        if not os.path.exists(ServerProgram):
            raise ServerFailed("pouchdb-server is not installed: run scripts/setup.sh")
        self.port = port
        self.work = None
        self.server = None
        self.provisioner = None
        self.admin_password = secrets.token_hex(24)

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.port

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.work = tempfile.mkdtemp(prefix="letterpath-cloudserver-")
        for attempt in range(5):
            port = self.port or free_port()
            if self._start_server(port):
                self.port = port
                break
            if self.port:
                break
        else:
            self.port = None
        if self.server is None:
            raise ServerFailed("pouchdb-server did not start:\n" + self.server_log())
        env = {**os.environ, "CLOUD_ADMIN_NAME": self.AdminName,
               "CLOUD_ADMIN_PASSWORD": self.admin_password}
        self.provisioner = subprocess.Popen(
            [self.node, os.path.join(Here, "provision.js"), self.url], env=env,
            stdout=open(os.path.join(self.work, "provision.log"), "w"), stderr=subprocess.STDOUT)

    def _start_server(self, port):
        config = os.path.join(self.work, "config.json")
        with open(config, "w") as out:
            # The server replaces the password by its hash when it starts.
            json.dump({"admins": {self.AdminName: self.admin_password},
                       "log": {"file": os.path.join(self.work, "server.log")},
                       "couch_httpd_auth": {"require_valid_user": False}}, out)
        os.chmod(config, 0o600)
        server = subprocess.Popen(
            [ServerProgram, "--in-memory", "--port", str(port), "--host", "127.0.0.1",
             "--config", config, "--no-stdout-logs"],
            cwd=self.work, stdout=open(os.path.join(self.work, "server.out"), "w"),
            stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.time() + 30
        while time.time() < deadline:
            if server.poll() is not None:
                return False
            try:
                urllib.request.urlopen("http://127.0.0.1:%d/" % port, timeout=1).read()
                self.server = server
                return True
            except (urllib.error.URLError, ConnectionError, OSError):
                time.sleep(0.1)
        server.kill()
        server.wait()
        return False

    def server_log(self):
        text = ""
        for name in ("server.out", "server.log", "provision.log"):
            path = os.path.join(self.work or "", name)
            if os.path.exists(path):
                text += open(path, errors="replace").read()
        return text

    def stop(self):
        for process in (self.provisioner, self.server):
            if process is not None and process.poll() is None:
                if process is self.server:
                    os.kill(process.pid, signal.SIGCONT)
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.server = self.provisioner = None
        if self.work:
            shutil.rmtree(self.work, ignore_errors=True)
            self.work = None

    def pause(self):
        """Stops the server process where it is (it answers nothing until resumed)."""
        os.kill(self.server.pid, signal.SIGSTOP)

    def resume(self):
        """Lets the server go on, and returns once it answers again: the requests that reached it
        while stopped are worked off first, so the next start of the game is not timed out by them."""
        os.kill(self.server.pid, signal.SIGCONT)
        self.request("GET", "/")

    def request(self, method, path, body=None, user=None, password=None):
        """(status, JSON answer) of one request; the admin's when no user is given."""
        if user is None:
            user, password = self.AdminName, self.admin_password
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method)
        request.add_header("Content-Type", "application/json")
        token = base64.b64encode(("%s:%s" % (user, password)).encode()).decode()
        request.add_header("Authorization", "Basic " + token)
        try:
            with urllib.request.urlopen(request, timeout=10) as response:
                return response.status, json.loads(response.read() or b"null")
        except urllib.error.HTTPError as error:
            return error.code, json.loads(error.read() or b"null")

    @staticmethod
    def database(user):
        return "userdb-" + user.encode().hex()


def main():
    port = None
    if len(sys.argv) == 3 and sys.argv[1] == "--port":
        port = int(sys.argv[2])
    try:
        with CloudServer(port) as server:
            print("cloud server on %s (in memory; stop with Ctrl-C)" % server.url, flush=True)
            print("play with: build/letterpath --cloud %s" % server.url, flush=True)
            while server.server.poll() is None:
                time.sleep(0.5)
            print(server.server_log(), file=sys.stderr)
            return 1
    except KeyboardInterrupt:
        return 0
    except (NodeMissing, ServerFailed) as error:
        print("cloudserver: %s" % error, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
