"""The macOS bundle as data: the property lists MorvaVPN.app carries and where
its install rules put the program, the library and the helper payload."""

import argparse
import configparser
import plistlib
import posixpath
import sys

failures = []


def expect(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)


def main():
    parser = argparse.ArgumentParser()
    for option in ("version", "info-plist", "helper-plist", "desktop-entry", "programs", "frameworks", "payload"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()

    with open(args.info_plist, "rb") as f:
        info = plistlib.load(f)
    with open(args.helper_plist, "rb") as f:
        helper = plistlib.load(f)
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(args.desktop_entry)
    desktop = entry["Desktop Entry"]

    bundle = args.programs.split("/Contents/")[0]
    expect(info.get("CFBundleExecutable") + ".app" == bundle,
           f"the bundle {bundle} is named after its program {info.get('CFBundleExecutable')}")
    expect(info.get("CFBundlePackageType") == "APPL", "the bundle is an application")
    expect(info.get("CFBundleShortVersionString") == args.version,
           f"the bundle's version {info.get('CFBundleShortVersionString')} is the project's {args.version}")
    expect(info.get("CFBundleIdentifier") + ".desktop" == posixpath.basename(args.desktop_entry),
           "the bundle identifier is the Linux application id")
    expect(info.get("CFBundleName") == desktop.get("Name"), "the bundle and the launcher entry give one name")

    # The program looks for the payload at <program dir>/../Resources.
    expect(posixpath.normpath(posixpath.join(args.programs, "../Resources")) == args.payload,
           f"the payload {args.payload} is where the program looks for it")
    expect(posixpath.normpath(posixpath.join(args.programs, "../Frameworks")) == args.frameworks,
           f"the library {args.frameworks} is on the program's run path @executable_path/../Frameworks")
    expect(args.programs == bundle + "/Contents/MacOS", "the program is in Contents/MacOS")

    program = "/Library/Application Support/MorvaVPN/morva-vpn-helper"
    expect(helper.get("Label") + ".plist" == posixpath.basename(args.helper_plist),
           "the daemon's job is labelled as its file is named")
    expect(helper.get("Program") == program and helper.get("ProgramArguments", [None])[0] == program,
           "launchd starts the helper from the support folder the installer fills")
    expect(helper.get("UserName") == "root" and helper.get("GroupName") == "wheel", "the daemon runs as root:wheel")
    expect(helper.get("RunAtLoad") is True and helper.get("KeepAlive") is True,
           "the daemon starts at boot and is kept alive")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
