"""Checks run inside the client namespace; each prints what it got, or fails.

    probe.py http URL            the body of a GET
    probe.py upload URL N        POSTs N bytes; prints the answer
    probe.py udp HOST PORT       the reply to one datagram
    probe.py dns SERVER NAME     the A addresses a DNS server gives for NAME
    probe.py tcp HOST PORT       whether a TCP connection opens
    probe.py rtt HOST PORT N     N round trips of one byte over one TCP connection to an
                                 echo service: the median and 99th percentile in microseconds
    probe.py first-byte URL S    tries URL every 20 ms for S seconds; prints the monotonic
                                 clock when the first answer came
"""

import socket
import statistics
import sys
import time
import urllib.request

import dnswire

TIMEOUT = 5
# Straight to the address asked for, whatever proxy the environment names.
OPENER = urllib.request.build_opener(urllib.request.ProxyHandler({}))


def main(argv):
    if argv[1:2] == ["http"] and len(argv) == 3:
        with OPENER.open(argv[2], timeout=TIMEOUT) as response:
            sys.stdout.write(response.read().decode(errors="replace"))
    elif argv[1:2] == ["upload"] and len(argv) == 4:
        request = urllib.request.Request(argv[2], data=b"u" * int(argv[3]), method="POST")
        with OPENER.open(request, timeout=TIMEOUT) as response:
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
    elif argv[1:2] == ["rtt"] and len(argv) == 5:
        with socket.create_connection((argv[2], int(argv[3])), timeout=TIMEOUT) as sock:
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            samples = []
            for _ in range(int(argv[4])):
                start = time.perf_counter_ns()
                sock.sendall(b"x")
                if sock.recv(1) != b"x":
                    sys.exit("the echo broke off")
                samples.append((time.perf_counter_ns() - start) / 1000)
        samples.sort()
        print(f"{statistics.median(samples):.0f} {samples[int(len(samples) * 0.99) - 1]:.0f}")
    elif argv[1:2] == ["first-byte"] and len(argv) == 4:
        deadline = time.monotonic() + float(argv[3])
        while time.monotonic() < deadline:
            try:
                with OPENER.open(argv[2], timeout=0.02) as response:
                    response.read()
                print(f"{time.monotonic():.6f}")
                return
            except OSError:
                time.sleep(0.02)
        sys.exit("no answer")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
