"""Just enough of the DNS wire format for the test network: one question, A answers."""

import base64
import ipaddress
import struct

import testnet

TYPE_A = 1


def b64url_decode(text):
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


def query(name, qtype=TYPE_A, ident=0x4d56):
    labels = b"".join(bytes([len(p)]) + p.encode() for p in name.split(".")) + b"\0"
    return struct.pack("!HHHHHH", ident, 0x0100, 1, 0, 0, 0) + labels + struct.pack("!HH", qtype, 1)


def _question(message):
    """(name, qtype, end of the question) of a message's first question."""
    offset, labels = 12, []
    while message[offset]:
        length = message[offset]
        labels.append(message[offset + 1:offset + 1 + length].decode())
        offset += 1 + length
    qtype, = struct.unpack("!H", message[offset + 1:offset + 3])
    return ".".join(labels).lower(), qtype, offset + 5


def answer(message):
    """The reply of the test network's DNS: TEST_NAME has one A record, the
    target's address; every other name or type has no record."""
    ident, = struct.unpack("!H", message[:2])
    name, qtype, end = _question(message)
    found = name == testnet.TEST_NAME and qtype == TYPE_A
    header = struct.pack("!HHHHHH", ident, 0x8180, 1, 1 if found else 0, 0, 0)
    reply = header + message[12:end]
    if found:
        reply += struct.pack("!HHHIH", 0xC00C, TYPE_A, 1, 60, 4) + ipaddress.IPv4Address(testnet.TARGET_ADDR).packed
    return reply


def addresses(reply):
    """The A addresses of a reply."""
    count, = struct.unpack("!H", reply[6:8])
    _, _, offset = _question(reply)
    found = []
    for _ in range(count):
        if reply[offset] & 0xC0 == 0xC0:
            offset += 2
        else:
            while reply[offset]:
                offset += 1 + reply[offset]
            offset += 1
        rtype, _, _, length = struct.unpack("!HHIH", reply[offset:offset + 10])
        offset += 10
        if rtype == TYPE_A and length == 4:
            found.append(str(ipaddress.IPv4Address(reply[offset:offset + 4])))
        offset += length
    return found
