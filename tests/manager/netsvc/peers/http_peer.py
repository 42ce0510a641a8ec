"""HTTP peer of the update check: records each request head and answers with a fixed status
and body.

usage: http_peer.py OUTDIR STATUS BODYFILE
Writes OUTDIR/port when ready and OUTDIR/request-N.txt per request.
"""
import os
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

OUTDIR, STATUS, BODYFILE = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(BODYFILE, "rb") as f:
    BODY = f.read()
count = 0


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        global count
        count += 1
        path = os.path.join(OUTDIR, "request-%d.txt" % count)
        with open(path + ".tmp", "w") as f:
            f.write(self.requestline + "\n" + str(self.headers))
        os.rename(path + ".tmp", path)
        self.send_response(STATUS)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(BODY)))
        self.end_headers()
        self.wfile.write(BODY)

    def log_message(self, *args):
        pass


server = HTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(OUTDIR, "port.tmp"), "w") as f:
    f.write("%d\n" % server.server_address[1])
os.rename(os.path.join(OUTDIR, "port.tmp"), os.path.join(OUTDIR, "port"))
server.serve_forever()
