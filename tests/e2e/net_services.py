"""Services of the test network, each run inside its namespace by the tests.

    net_services.py target CERT KEY    HTTP, UDP echo and TCP echo on the target address,
                                       and DNS over HTTPS on the DoH address
    net_services.py tls CERT KEY PORT  an HTTPS server on loopback (the handshake
                                       target of a Reality inbound)
    net_services.py slow PORT TO_PORT MS
                                       a relay on the server address from PORT to TO_PORT
                                       that holds every answer for MS milliseconds: a slow server
    net_services.py silent PORT        takes connections on the server address and never
                                       answers them: a dead server

The HTTP and UDP services answer with the address the request came from, so a
test can tell whether it went through the proxy. GET /bytes/N answers N bytes and
POST /upload the number of bytes it took, for tests that count traffic.
"""

import http.server
import socket
import socketserver
import ssl
import sys
import threading
import time

import dnswire
import testnet


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _send(self, body, content_type="text/plain"):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path.startswith("/dns-query?dns="):
            query = dnswire.b64url_decode(self.path.split("=", 1)[1])
            return self._send(dnswire.answer(query), "application/dns-message")
        if self.path.startswith("/bytes/"):
            return self._send(b"x" * int(self.path[len("/bytes/"):]), "application/octet-stream")
        self._send(f"peer {self.client_address[0]}\n".encode())

    def do_HEAD(self):
        # The tunnel's probe asks the DNS-over-HTTPS address with HEAD.
        self.send_response(204)
        self.end_headers()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if self.path == "/upload":
            return self._send(str(len(body)).encode())
        self._send(dnswire.answer(body), "application/dns-message")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def server_bind(self):
        # HTTPServer would look up its own host name, which waits out the
        # resolver's time-outs in a namespace without DNS.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]


def tls_server(address, port, cert, key):
    server = Server((address, port), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    context.set_alpn_protocols(["http/1.1"])
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def udp_echo(address, port):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((address, port))
    while True:
        data, peer = sock.recvfrom(65535)
        sock.sendto(f"peer {peer[0]} ".encode() + data, peer)


class TcpEcho(socketserver.BaseRequestHandler):
    def handle(self):
        while data := self.request.recv(65536):
            self.request.sendall(data)


class TcpServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


class SlowRelay(socketserver.BaseRequestHandler):
    """Forwards to the server's own port; what comes back waits `delay` seconds."""

    to_port = 0
    delay = 0.0

    def handle(self):
        upstream = socket.create_connection((testnet.SERVER_ADDR, self.to_port))

        def answers():
            try:
                while data := upstream.recv(65536):
                    time.sleep(self.delay)
                    self.request.sendall(data)
            except OSError:
                pass
            self.request.close()

        threading.Thread(target=answers, daemon=True).start()
        try:
            while data := self.request.recv(65536):
                upstream.sendall(data)
        except OSError:
            pass
        upstream.close()


class Silent(socketserver.BaseRequestHandler):
    def handle(self):
        while self.request.recv(65536):
            pass


def serve_all(servers):
    for server in servers[1:]:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    servers[0].serve_forever()


def main(argv):
    if argv[1:2] == ["target"] and len(argv) == 4:
        cert, key = argv[2], argv[3]
        threading.Thread(target=udp_echo, args=(testnet.TARGET_ADDR, 7), daemon=True).start()
        serve_all([Server((testnet.TARGET_ADDR, 80), Handler),
                   tls_server(testnet.DOH_ADDR, 443, cert, key),
                   TcpServer((testnet.TARGET_ADDR, 7), TcpEcho)])
    elif argv[1:2] == ["tls"] and len(argv) == 5:
        serve_all([tls_server("127.0.0.1", int(argv[4]), argv[2], argv[3])])
    elif argv[1:2] == ["slow"] and len(argv) == 5:
        SlowRelay.to_port, SlowRelay.delay = int(argv[3]), int(argv[4]) / 1000
        serve_all([TcpServer((testnet.SERVER_ADDR, int(argv[2])), SlowRelay)])
    elif argv[1:2] == ["silent"] and len(argv) == 3:
        serve_all([TcpServer((testnet.SERVER_ADDR, int(argv[2])), Silent)])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
