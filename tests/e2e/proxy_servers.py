"""The proxy servers of the test network: one sing-box inbound per protocol that
the client converts, and the share link a subscription would give for each.

Every credential is made for this run; nothing here is a built-in secret.
"""

import base64
import json
import os
import secrets
import subprocess
import urllib.parse
import uuid

import testnet

REALITY_TARGET_PORT = 8443
OBFS_BACKEND_PORT = 4446

# name: listening port of the server namespace
PORTS = {
    "vless-reality": 4431,
    "vless-ws-tls": 4432,
    "vmess-ws": 4433,
    "trojan-grpc-tls": 4434,
    "shadowsocks-2022": 4435,
    "shadowsocks-obfs": 4436,
}


class ProxyServers:
    def __init__(self, singbox, cert, key):
        self.cert, self.key = cert, key
        self.uuid = str(uuid.uuid4())
        self.password = secrets.token_urlsafe(18)
        self.ss2022_key = base64.b64encode(secrets.token_bytes(16)).decode()
        self.short_id = secrets.token_hex(4)
        pair = subprocess.run([singbox, "generate", "reality-keypair"], check=True, text=True,
                              stdout=subprocess.PIPE).stdout
        fields = dict(line.split(": ", 1) for line in pair.strip().splitlines())
        self.reality_private, self.reality_public = fields["PrivateKey"], fields["PublicKey"]

    def _tls(self):
        return {"enabled": True, "server_name": "proxy.morva.test",
                "certificate_path": self.cert, "key_path": self.key}

    def config(self):
        server = testnet.SERVER_ADDR

        def inbound(name, kind, **members):
            return {"type": kind, "tag": name, "listen": server, "listen_port": PORTS[name], **members}

        inbounds = [
            inbound("vless-reality", "vless",
                    users=[{"uuid": self.uuid, "flow": "xtls-rprx-vision"}],
                    tls={"enabled": True, "server_name": "reality.morva.test",
                         "reality": {"enabled": True,
                                     "handshake": {"server": "127.0.0.1", "server_port": REALITY_TARGET_PORT},
                                     "private_key": self.reality_private, "short_id": [self.short_id]}}),
            inbound("vless-ws-tls", "vless", users=[{"uuid": self.uuid}], tls=self._tls(),
                    transport={"type": "ws", "path": "/ws"}),
            inbound("vmess-ws", "vmess", users=[{"uuid": self.uuid, "alterId": 0}],
                    transport={"type": "ws", "path": "/vm"}),
            inbound("trojan-grpc-tls", "trojan", users=[{"password": self.password}], tls=self._tls(),
                    transport={"type": "grpc", "service_name": "tunnel"}),
            inbound("shadowsocks-2022", "shadowsocks", method="2022-blake3-aes-128-gcm",
                    password=self.ss2022_key),
            # obfs-server takes TCP on the link's port and hands it to the loopback
            # inbound; UDP goes to the same port number unobfuscated, as the plugin
            # only wraps TCP.
            inbound("shadowsocks-obfs", "shadowsocks", network="udp", method="aes-256-gcm",
                    password=self.password),
            {"type": "shadowsocks", "tag": "shadowsocks-obfs-backend", "listen": "127.0.0.1",
             "listen_port": OBFS_BACKEND_PORT, "network": "tcp", "method": "aes-256-gcm",
             "password": self.password},
        ]
        return {"log": {"level": "warn"}, "inbounds": inbounds, "outbounds": [{"type": "direct"}]}

    def obfs_server_command(self):
        return ["obfs-server", "-s", testnet.SERVER_ADDR, "-p", str(PORTS["shadowsocks-obfs"]),
                "--obfs", "http", "-r", f"127.0.0.1:{OBFS_BACKEND_PORT}"]

    def links(self):
        server = testnet.SERVER_ADDR
        quote = lambda text: urllib.parse.quote(text, safe="")
        vmess = json.dumps({"v": "2", "ps": "vmess-ws", "add": server, "port": str(PORTS["vmess-ws"]),
                            "id": self.uuid, "aid": "0", "scy": "auto", "net": "ws", "path": "/vm",
                            "host": "proxy.morva.test", "tls": ""})
        return {
            "vless-reality": f"vless://{self.uuid}@{server}:{PORTS['vless-reality']}?security=reality"
                             f"&sni=reality.morva.test&fp=chrome&pbk={self.reality_public}&sid={self.short_id}"
                             f"&type=tcp&flow=xtls-rprx-vision#vless-reality",
            "vless-ws-tls": f"vless://{self.uuid}@{server}:{PORTS['vless-ws-tls']}?type=ws&path=%2Fws"
                            f"&host=proxy.morva.test&security=tls&sni=proxy.morva.test#vless-ws-tls",
            "vmess-ws": "vmess://" + base64.b64encode(vmess.encode()).decode(),
            "trojan-grpc-tls": f"trojan://{quote(self.password)}@{server}:{PORTS['trojan-grpc-tls']}"
                               f"?type=grpc&serviceName=tunnel&security=tls&sni=proxy.morva.test#trojan-grpc",
            "shadowsocks-2022": f"ss://2022-blake3-aes-128-gcm:{quote(self.ss2022_key)}@{server}:"
                                f"{PORTS['shadowsocks-2022']}#ss-2022",
            "shadowsocks-obfs": f"ss://aes-256-gcm:{quote(self.password)}@{server}:{PORTS['shadowsocks-obfs']}"
                                f"?plugin={quote('obfs-local;obfs=http;obfs-host=cdn.morva.test')}#ss-obfs",
        }

    def write_config(self, folder):
        path = os.path.join(folder, "server.json")
        with open(path, "w") as f:
            json.dump(self.config(), f)
        return path
