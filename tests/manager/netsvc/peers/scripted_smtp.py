"""A scripted SMTP peer that records every line the client sends and answers EHLO with a
multi-line reply written in three pieces, so that the client sees it arrive in parts.

usage: scripted_smtp.py OUTDIR
Writes OUTDIR/port when ready and OUTDIR/transcript-N.txt (the client's lines, one per line,
written when the client's connection ends).
"""
import os
import socket
import sys
import time

OUTDIR = sys.argv[1]
srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", 0))
srv.listen(4)
with open(os.path.join(OUTDIR, "port.tmp"), "w") as f:
    f.write("%d\n" % srv.getsockname()[1])
os.rename(os.path.join(OUTDIR, "port.tmp"), os.path.join(OUTDIR, "port"))

n = 0
while True:
    conn, _ = srv.accept()
    n += 1
    lines = []
    f = conn.makefile("rb")
    conn.sendall(b"220 scripted ready\r\n")
    auth = 0
    data = False
    while True:
        raw = f.readline()
        if not raw:
            break
        lines.append(raw)
        line = raw.rstrip(b"\r\n")
        if data:
            if line == b".":
                data = False
                conn.sendall(b"250 queued\r\n")
            continue
        if auth:
            auth += 1
            conn.sendall(b"334 UGFzc3dvcmQ6\r\n" if auth == 2 else b"235 ok\r\n")
            if auth == 3:
                auth = 0
            continue
        cmd = line.split(b" ")[0].upper()
        if cmd == b"EHLO":
            for piece in (b"250-peer.test\r\n", b"250-AUTH LOGIN CRAM-MD5\r\n", b"250 OK\r\n"):
                conn.sendall(piece)
                time.sleep(0.1)
        elif cmd == b"AUTH":
            auth = 1
            conn.sendall(b"334 VXNlcm5hbWU6\r\n")
        elif cmd == b"DATA":
            data = True
            conn.sendall(b"354 go on\r\n")
        elif cmd == b"QUIT":
            conn.sendall(b"221 bye\r\n")
            break
        else:
            conn.sendall(b"250 ok\r\n")
    conn.close()
    path = os.path.join(OUTDIR, "transcript-%d.txt" % n)
    with open(path + ".tmp", "wb") as out:
        out.write(b"".join(lines))
        out.write(b"--end--\n")
    os.rename(path + ".tmp", path)
