#!/usr/bin/env bash
# Installs the build into a scratch folder and checks what a desktop needs: the client, the local
# service under its own name, the desktop entry and metainfo (validated), the icon at every size.
#   check-install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
cmake --install "$build" --prefix "$dest/usr" >/dev/null
fail() { echo "check-install: $*" >&2; exit 1; }
[ -x "$dest/usr/bin/NOVA528APP_FID_4826093" ] || fail "the client is not installed"
[ -x "$dest/usr/bin/nova528-local-service" ] || fail "the local service is not installed"
"$dest/usr/bin/nova528-local-service" --version | grep -qx "local-service [0-9]*\.[0-9]*\.[0-9]*" \
  || fail "the installed local service does not name its version"
desktop="$dest/usr/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no desktop entry $id.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
meta="$dest/usr/share/metainfo/$id.metainfo.xml"
[ -f "$meta" ] || fail "no metainfo $id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$meta" >/dev/null || { appstreamcli validate --no-net "$meta"; fail "the metainfo does not validate"; }
[ -f "$dest/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256 512; do
  png="$dest/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "the ${size}x${size} icon is $(file -b "$png")"
done
for pkg in nova528 nova528-local-service; do
  [ -f "$dest/usr/share/doc/$pkg/copyright" ] || fail "no copyright for $pkg"
done
echo "check-install: all in place"
