# Where the install rules put each part inside MorvaVPN.app on macOS. The
# program looks for the helper payload at <program dir>/../Resources.
set(MORVA_BUNDLE_PROGRAMS MorvaVPN.app/Contents/MacOS)
set(MORVA_BUNDLE_FRAMEWORKS MorvaVPN.app/Contents/Frameworks)
set(MORVA_BUNDLE_PAYLOAD MorvaVPN.app/Contents/Resources)
