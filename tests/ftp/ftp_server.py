#!/usr/bin/env python3
"""A loopback FTP server for the download tests.

Usage: ftp_server.py ROOT [USER PASSWORD] [--host ADDRESS] [--port PORT] [--write-limit BYTES]
                     [--endless NAME] [--listed NAME] [--stall-after BYTES] [--drop-after BYTES]
                     [--refuse-login] [--lifetime SECONDS]
Serves ROOT on ADDRESS (a loopback address, default 127.0.0.1) at PORT (default: a free one),
which it prints as the first line of its output. The anonymous user may read; USER/PASSWORD
(when given) may also write. Names are served as the bytes they have on disk (a name that is
not UTF-8 is listed and found by its own bytes). --write-limit sends every listing and file at
about BYTES a second (a server that trickles); --endless makes the listing of every folder named
NAME go on for ever; --listed makes every folder list a file NAME of 10 bytes first, which is not
on disk (a name no disk could hold). --stall-after sends the first BYTES of every file and then
nothing more, keeping its connections open (a server that hangs mid-transfer); --drop-after sends
the first BYTES of every file and then closes its connections (a connection that breaks off).
--refuse-login refuses every login with a reply that quotes the password it was given (as some
servers do). The server stops by itself after --lifetime seconds
(default 300).
"""
import argparse
import itertools
import logging
import os
import threading

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("account", nargs="*")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--write-limit", type=int, default=0)
    parser.add_argument("--endless", default="")
    parser.add_argument("--listed", default="")
    parser.add_argument("--stall-after", type=int, default=-1)
    parser.add_argument("--drop-after", type=int, default=-1)
    parser.add_argument("--refuse-login", action="store_true")
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()
    if not args.host.startswith("127."):
        raise SystemExit("loopback addresses only")

    class Authorizer(DummyAuthorizer):
        def validate_authentication(self, username, password, handler):
            if args.refuse_login:
                raise AuthenticationFailed("login refused for password '%s'" % password)
            DummyAuthorizer.validate_authentication(self, username, password, handler)

    authorizer = Authorizer()
    authorizer.add_anonymous(args.root, perm="elr")
    if len(args.account) >= 2:
        authorizer.add_user(args.account[0], args.account[1], args.root, perm="elradfmwMT")

    endless = args.endless
    listed = args.listed.encode("utf-8", "surrogateescape")

    class Filesystem(AbstractedFS):
        def format_list(self, basedir, listing, ignore_err=True):
            if endless and os.path.basename(os.path.normpath(basedir)) == endless:
                return (("-rw-r--r--   1 owner group %d Jan 01 00:00 file%09d.qvf\r\n" % (i, i)).encode()
                        for i in itertools.count(1))
            lines = AbstractedFS.format_list(self, basedir, listing, ignore_err)
            if listed:
                return itertools.chain([b"-rw-r--r--   1 owner group 10 Jan 01 00:00 " + listed + b"\r\n"], lines)
            return lines

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = Filesystem
    handler.permit_foreign_addresses = True
    handler.use_gmt_times = False
    # Names go out and come in as the bytes they have on disk.
    handler.unicode_errors = "surrogateescape"
    # A refused login is answered at once (pyftpdlib waits 3 seconds by default).
    handler.auth_failed_timeout = 0.1
    cut = args.stall_after if args.stall_after >= 0 else args.drop_after
    if cut >= 0:
        class Cut(DTPHandler):
            sent = 0

            def use_sendfile(self):
                return False

            def send(self, data):
                if self.receive:
                    return DTPHandler.send(self, data)
                left = cut - self.sent
                if left <= 0:
                    return 0
                num_sent = DTPHandler.send(self, data[:left])
                self.sent += num_sent
                if self.sent >= cut:
                    if args.stall_after >= 0:
                        # Nothing more is sent; the connections stay open.
                        self.del_channel()
                    else:
                        self.cmd_channel.close()
                        self.close()
                return num_sent
        handler.dtp_handler = Cut
    if args.write_limit > 0:
        class Throttled(ThrottledDTPHandler):
            write_limit = args.write_limit
        handler.dtp_handler = Throttled
    logging.basicConfig(level=logging.CRITICAL)
    server = FTPServer((args.host, args.port), handler)
    print(server.socket.getsockname()[1], flush=True)
    stopper = threading.Timer(args.lifetime, lambda: os._exit(0))
    stopper.daemon = True
    stopper.start()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
