"""Mail server for the SMTP client tests: a real aiosmtpd SMTP server with AUTH LOGIN and
CRAM-MD5, and a minimal POP3 login service, both on 127.0.0.1 at ports chosen by the system.

usage: mail_peer.py OUTDIR USER PASSWORD
Writes OUTDIR/ports ("smtp pop3\n") when ready, each accepted mail as OUTDIR/mail-N.json and
each POP3 login as a line of OUTDIR/pop.log.
"""
import asyncio
import warnings
import base64
import hmac
import json
import os
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

warnings.simplefilter("ignore", DeprecationWarning)
OUTDIR, USER, PASSWORD = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
count = 0


def write_atomic(name, text):
    tmp = os.path.join(OUTDIR, name + ".tmp")
    with open(tmp, "w") as f:
        f.write(text)
    os.rename(tmp, os.path.join(OUTDIR, name))


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER and \
        auth_data.password == PASSWORD
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("reject"):
            return "550 5.1.1 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        login = session.auth_data
        record = {
            "host_name": session.host_name,
            "esmtp": bool(session.extended_smtp),
            "login": login.decode() if isinstance(login, bytes) else
                     (login.login.decode() if login is not None else None),
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "content": base64.b64encode(envelope.original_content).decode(),
        }
        write_atomic("mail-%d.json" % count, json.dumps(record) + "\n")
        return "250 OK queued"

    async def auth_CRAM__MD5(self, server, args):
        challenge = b"<4711.1700000000@orvale.test>"
        answer = await server.challenge_auth(challenge)
        if not isinstance(answer, bytes) or b" " not in answer:
            return AuthResult(success=False)
        user, digest = answer.rsplit(b" ", 1)
        good = hmac.new(PASSWORD, challenge, "md5").hexdigest().encode()
        ok = user == USER and hmac.compare_digest(digest, good)
        return AuthResult(success=ok, handled=False, auth_data=LoginPassword(user, b""))


async def pop3(reader, writer):
    writer.write(b"+OK POP3 ready\r\n")
    user = None
    while True:
        line = await reader.readline()
        if not line:
            break
        words = line.decode(errors="replace").strip().split(" ", 1)
        cmd, arg = words[0].upper(), (words[1] if len(words) > 1 else "")
        if cmd == "USER":
            user = arg
            writer.write(b"+OK\r\n")
        elif cmd == "PASS":
            ok = user == USER.decode() and arg == PASSWORD.decode()
            with open(os.path.join(OUTDIR, "pop.log"), "a") as f:
                f.write("login %s %s\n" % (user, "ok" if ok else "bad"))
            writer.write(b"+OK logged in\r\n" if ok else b"-ERR bad login\r\n")
        elif cmd == "QUIT":
            writer.write(b"+OK bye\r\n")
            break
        else:
            writer.write(b"-ERR unknown\r\n")
        await writer.drain()
    writer.close()


async def main():
    loop = asyncio.get_running_loop()
    smtp = await loop.create_server(
        lambda: SMTP(Handler(), hostname="peer.test", authenticator=authenticator,
                     auth_require_tls=False),
        "127.0.0.1", 0)
    pop = await asyncio.start_server(pop3, "127.0.0.1", 0)
    write_atomic("ports", "%d %d\n" % (smtp.sockets[0].getsockname()[1],
                                       pop.sockets[0].getsockname()[1]))
    await asyncio.Event().wait()


asyncio.run(main())
