"""Checks run inside the client namespace; each prints what it got, or fails.

    probe.py http URL            the body of a GET
    probe.py udp HOST PORT       the reply to one datagram
    probe.py dns SERVER NAME     the A addresses a DNS server gives for NAME
    probe.py tcp HOST PORT       whether a TCP connection opens
"""

import socket
import sys
import urllib.request

import dnswire

TIMEOUT = 5


def main(argv):
    if argv[1:2] == ["http"] and len(argv) == 3:
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(argv[2], timeout=TIMEOUT) as response:
            sys.stdout.write(response.read().decode())
    elif argv[1:2] == ["udp"] and len(argv) == 4:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
            sock.settimeout(TIMEOUT)
            sock.sendto(b"morva", (argv[2], int(argv[3])))
            sys.stdout.write(sock.recv(65535).decode() + "\n")
    elif argv[1:2] == ["dns"] and len(argv) == 4:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
            sock.settimeout(TIMEOUT)
            sock.sendto(dnswire.query(argv[3]), (argv[2], 53))
            print(" ".join(dnswire.addresses(sock.recv(65535))))
    elif argv[1:2] == ["tcp"] and len(argv) == 4:
        socket.create_connection((argv[2], int(argv[3])), timeout=TIMEOUT).close()
        print("open")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
