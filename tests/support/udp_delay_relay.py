#!/usr/bin/env python3
"""UDP relay on 127.0.0.1 that holds every datagram for a fixed delay in each direction.

Each client address gets an upstream socket of its own, so replies find their way back.
Prints "ready <port>" once bound. Idle upstream sockets are closed after a few seconds.
"""
import argparse
import heapq
import itertools
import select
import socket
import sys
import time

IDLE_SECONDS = 5.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--target", type=int, required=True, help="UDP port on 127.0.0.1")
    parser.add_argument("--delay-ms", type=float, required=True, help="one way")
    args = parser.parse_args()
    delay = args.delay_ms / 1000.0
    target = ("127.0.0.1", args.target)

    front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    front.bind(("127.0.0.1", 0))
    upstream = {}  # client address -> socket
    client_of = {}  # socket -> client address
    last_use = {}  # socket -> time
    queue = []  # (due, seq, socket, data, destination)
    seq = itertools.count()
    print("ready", front.getsockname()[1], flush=True)

    while True:
        now = time.monotonic()
        timeout = max(0.0, queue[0][0] - now) if queue else 1.0
        readable, _, _ = select.select([front, *client_of], [], [], timeout)
        now = time.monotonic()
        for sock in readable:
            try:
                data, addr = sock.recvfrom(65535)
            except OSError:
                continue
            if sock is front:
                up = upstream.get(addr)
                if up is None:
                    up = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                    up.bind(("127.0.0.1", 0))
                    upstream[addr] = up
                    client_of[up] = addr
                last_use[up] = now
                heapq.heappush(queue, (now + delay, next(seq), up, data, target))
            else:
                last_use[sock] = now
                heapq.heappush(queue, (now + delay, next(seq), front, data, client_of[sock]))
        while queue and queue[0][0] <= now:
            _, _, sock, data, dest = heapq.heappop(queue)
            if sock.fileno() >= 0:
                try:
                    sock.sendto(data, dest)
                except OSError:
                    pass
        pending = {item[2] for item in queue}
        for sock in [s for s, t in last_use.items() if now - t > IDLE_SECONDS and s not in pending]:
            del upstream[client_of.pop(sock)]
            del last_use[sock]
            sock.close()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
