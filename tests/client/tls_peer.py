#!/usr/bin/env python3
"""A chat peer for the client tests, written on Python's own ssl module:
listens on a loopback address (plain, or encrypted with the given
certificate), prints "PORT <n>", then for every connection prints
"FRAME <hex>" for the first frame it reads (or "FAILED <reason>" when the
handshake or the read fails), answers with the reply bytes given in hex and
keeps the connection until the client closes it. Ends when stdin closes."""

import argparse
import select
import socket
import ssl
import sys
import threading

LIMIT_SECONDS = 20


def read_frame(conn):
    data = b""
    while len(data) < 3 or len(data) < 3 + int.from_bytes(data[1:3], "big"):
        chunk = conn.recv(65536)
        if not chunk:
            raise ConnectionError("closed after %d bytes: %s" % (len(data), data[:8].hex()))
        data += chunk
        if data[0] != 0x7B:
            raise ValueError("first byte %02x" % data[0])
    return data[: 3 + int.from_bytes(data[1:3], "big")]


def serve(conn, context, reply):
    conn.settimeout(LIMIT_SECONDS)
    try:
        if context:
            conn = context.wrap_socket(conn, server_side=True)
        frame = read_frame(conn)
        print("FRAME " + frame.hex(), flush=True)
        if reply:
            conn.sendall(reply)
        while conn.recv(65536):
            pass
    except Exception as error:  # noqa: BLE001 - every failure is reported the same way
        print("FAILED %s %s" % (type(error).__name__, error), flush=True)
    finally:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--reply", default="")
    args = parser.parse_args()
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    family = socket.AF_INET6 if ":" in args.host else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_STREAM)
    listener.bind((args.host, 0))
    listener.listen(4)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    reply = bytes.fromhex(args.reply)
    while True:
        ready, _, _ = select.select([listener, sys.stdin], [], [])
        if sys.stdin in ready and not sys.stdin.buffer.read1(1):
            return
        if listener in ready:
            conn, _ = listener.accept()
            threading.Thread(target=serve, args=(conn, context, reply), daemon=True).start()


if __name__ == "__main__":
    main()
