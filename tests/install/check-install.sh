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
QT_QPA_PLATFORM=offscreen "$dest/usr/bin/NOVA528APP_FID_4826093" --version 2>/dev/null \
  | grep -qx "NOVA528APP_FID_4826093 [0-9]*\.[0-9]*\.[0-9]*" || fail "the installed client does not name its version"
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
# Read as man reads them, with every warning of the formatter shown, as lintian checks a package.
for page in NOVA528APP_FID_4826093 nova528-local-service; do
  man="$dest/usr/share/man/man1/$page.1.gz"
  [ -f "$man" ] || fail "no manual page for $page"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page of $page gives warnings: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man" 2>/dev/null | grep -q "^NAME" || fail "the manual page of $page does not render"
done
echo "check-install: all in place"
