#!/usr/bin/python3
"""SMTP server for the tests: every accepted message is written to a folder.

usage: smtp_sink.py PORT FOLDER [--refuse TEXT] [--slow TEXT SECONDS]

A recipient containing the --refuse text is refused with 550. A message to a
recipient containing the --slow text is held that many seconds before it is
accepted. Each message becomes FOLDER/N.eml (the data as received) and
FOLDER/N.env (MAIL FROM on the first line, then one recipient per line),
the .env written last. "READY" is printed once the port listens.
"""
import asyncio
import os
import sys
import time

from aiosmtpd.controller import Controller


class Sink:
    def __init__(self, folder, refuse, slow, delay):
        self.folder, self.refuse, self.slow, self.delay = folder, refuse, slow, delay
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse and self.refuse in address:
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.slow and any(self.slow in r for r in envelope.rcpt_tos):
            await asyncio.sleep(self.delay)
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".tmp", "w") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        os.rename(base + ".tmp", base + ".env")
        return "250 Message accepted"


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    refuse = slow = None
    delay = 0.0
    args = sys.argv[3:]
    while args:
        if args[0] == "--refuse":
            refuse, args = args[1], args[2:]
        elif args[0] == "--slow":
            slow, delay, args = args[1], float(args[2]), args[3:]
        else:
            sys.exit("unknown argument " + args[0])
    controller = Controller(Sink(folder, refuse, slow, delay), hostname="127.0.0.1", port=port)
    controller.start()
    print("READY", flush=True)
    try:
        # Ends when the test closes our standard input (or kills us).
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
