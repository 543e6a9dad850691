#!/usr/bin/env python3
"""A loopback FTP server for the download tests.

Usage: ftp_server.py ROOT [USER PASSWORD]
Serves ROOT on 127.0.0.1 at a free port, which it prints as the first line of its output. The
anonymous user may read; USER/PASSWORD (when given) may also write. Runs until killed.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root = sys.argv[1]
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root, perm="elr")
    if len(sys.argv) >= 4:
        authorizer.add_user(sys.argv[2], sys.argv[3], root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = True
    handler.use_gmt_times = False
    logging.basicConfig(level=logging.CRITICAL)
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
