"""An https front for the stand-in service, for a program built for an https
address on loopback (the release preset): takes TLS on 127.0.0.1:PORT with the
given certificate and passes the bytes on to the plain service.

    tls_front.py PORT BACKEND_PORT CERT KEY

Says "listening" on standard output once it accepts connections."""

import socket
import ssl
import sys
import threading


def pipe(source, sink):
    try:
        while data := source.recv(65536):
            sink.sendall(data)
    except OSError:
        pass
    finally:
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def serve(context, raw, backend_port):
    try:
        client = context.wrap_socket(raw, server_side=True)
    except (ssl.SSLError, OSError):
        raw.close()
        return
    with client, socket.create_connection(("127.0.0.1", backend_port)) as backend:
        upstream = threading.Thread(target=pipe, args=(client, backend), daemon=True)
        upstream.start()
        pipe(backend, client)
        upstream.join()


def main(port, backend_port, cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    with socket.create_server(("127.0.0.1", port)) as server:
        print("listening", flush=True)
        while True:
            raw, _ = server.accept()
            threading.Thread(target=serve, args=(context, raw, backend_port), daemon=True).start()


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4])
