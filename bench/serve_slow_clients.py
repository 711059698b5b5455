#!/usr/bin/env python3
"""How web/serve.py holds against clients that never finish their headers.

Starts the server on a copy of a page folder with the usual limit of 1 024 descriptors, then
keeps CLIENTS connections (default 5 000) that send a request line and one header, a further
header every few seconds and never the blank line; a dropped one comes back after RECONNECT
seconds. Meanwhile a normal client asks for the page every 5 s. Prints how long each normal
request took, the server's processor use and how many lines it wrote.

Usage: serve_slow_clients.py [--clients N] [--seconds S] [--reconnect S] [FOLDER]
FOLDER defaults to build-web/ (a tiny stand-in page is made when it has no ballast.html).
"""
import argparse
import asyncio
import os
import resource
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


async def slow_client(port, stop, reconnect, counts):
    while not stop.is_set():
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
        except OSError:
            counts["connect failed"] += 1
            await asyncio.sleep(reconnect)
            continue
        counts["connected"] += 1
        try:
            writer.write(b"GET /ballast.html HTTP/1.1\r\nHost: x\r\n")
            while not stop.is_set():
                try:
                    data = await asyncio.wait_for(reader.read(4096), 5.0)
                    if not data:
                        break  # dropped or refused
                except asyncio.TimeoutError:
                    writer.write(b"X-Still: here\r\n")
                    await writer.drain()
        except OSError:
            pass
        finally:
            writer.close()
        counts["dropped"] += 1
        await asyncio.sleep(reconnect)


async def attack(port, clients, seconds, reconnect):
    stop = asyncio.Event()
    counts = {"connected": 0, "dropped": 0, "connect failed": 0}
    tasks = []
    for i in range(clients):
        tasks.append(asyncio.create_task(slow_client(port, stop, reconnect, counts)))
        if i % 200 == 199:
            await asyncio.sleep(0.05)
    await asyncio.sleep(seconds)
    stop.set()
    for t in tasks:
        t.cancel()
    await asyncio.gather(*tasks, return_exceptions=True)
    print(f"slow clients: {counts}", flush=True)


def normal_request(port):
    start = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
            s.sendall(b"GET /ballast.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            data = b""
            while chunk := s.recv(65536):
                data += chunk
        status = data.split(b" ", 2)[1].decode() if data.startswith(b"HTTP/") else "none"
    except OSError as e:
        status = type(e).__name__
    return status, time.monotonic() - start


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("folder", nargs="?", default=os.path.join(ROOT, "build-web"))
    p.add_argument("--clients", type=int, default=5000)
    p.add_argument("--seconds", type=float, default=60)
    p.add_argument("--reconnect", type=float, default=1.0)
    p.add_argument("--attacker", type=int, help=argparse.SUPPRESS)
    a = p.parse_args()
    if a.attacker:
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, a.clients + 512), hard))
        asyncio.run(attack(a.attacker, a.clients, a.seconds, a.reconnect))
        return
    folder = a.folder
    if not os.path.isfile(os.path.join(folder, "ballast.html")):
        folder = tempfile.mkdtemp(prefix="ballast-serve-bench-")
        with open(os.path.join(folder, "ballast.html"), "w") as f:
            f.write("<!doctype html><title>Ballast</title>" + "x" * 4000)

    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (1024, 1024))

    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "web", "serve.py"), folder, "--port", "0",
                               "--quiet"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=limit,
                              text=True)
    line = server.stdout.readline()
    port = int(line.rsplit(":", 1)[1].split("/")[0])
    out_lines = []
    import threading
    reader = threading.Thread(target=lambda: out_lines.extend(server.stdout), daemon=True)
    reader.start()
    status, took = normal_request(port)
    print(f"before: {status} in {took * 1000:.1f} ms")
    attacker = subprocess.Popen([sys.executable, __file__, "--attacker", str(port), "--clients", str(a.clients),
                                 "--seconds", str(a.seconds), "--reconnect", str(a.reconnect)])
    time.sleep(3)  # the clients connect
    cpu0, t0 = cpu_seconds(server.pid), time.monotonic()
    times, statuses = [], []
    while time.monotonic() - t0 < a.seconds - 5:
        status, took = normal_request(port)
        times.append(took)
        statuses.append(status)
        time.sleep(max(0.0, 5 - took))
    cpu1, t1 = cpu_seconds(server.pid), time.monotonic()
    attacker.wait()
    server.terminate()
    server.wait()
    reader.join(2)
    print(f"normal requests during: {len(times)}, statuses {sorted(set(statuses))}, "
          f"slowest {max(times) * 1000:.1f} ms, median {sorted(times)[len(times) // 2] * 1000:.1f} ms")
    print(f"server processor: {100 * (cpu1 - cpu0) / (t1 - t0):.1f} % over {t1 - t0:.0f} s")
    print(f"server output: {len(out_lines)} lines after its address ({60 * len(out_lines) / (t1 - t0 + 8):.1f} a minute)")
    for l in out_lines[:5]:
        print("  " + l.rstrip())


if __name__ == "__main__":
    main()
