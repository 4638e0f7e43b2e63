#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs into a temporary prefix, checks the files and the desktop entry,
# and starts the program through its launcher in a fresh data folder.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
DESTDIR="" cmake --install "$build" --prefix "$prefix" > /dev/null

for file in bin/velmora libexec/velmora/velmora share/applications/io.github.velmora.Velmora.desktop \
            share/icons/hicolor/scalable/apps/io.github.velmora.Velmora.svg \
            share/metainfo/io.github.velmora.Velmora.metainfo.xml; do
  [ -e "$prefix/$file" ] || { echo "missing: $file"; exit 1; }
done
[ -x "$prefix/bin/velmora" ] || { echo "launcher not executable"; exit 1; }
grep -q '"$here/../libexec/velmora/velmora"' "$prefix/bin/velmora" || { echo "launcher does not name the program"; exit 1; }
desktop-file-validate "$prefix/share/applications/io.github.velmora.Velmora.desktop"

# The launcher makes the data folder and starts there.
home="$prefix/data folder"
VELMORA_HOME="$home" QT_QPA_PLATFORM=offscreen VELMORA_QUOTES_URL=http://127.0.0.1:9 VELMORA_SPOT_URL=http://127.0.0.1:9 VELMORA_ECB_URL=http://127.0.0.1:9 \
  "$prefix/bin/velmora" > "$prefix/out.txt" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  [ -d "$home/item_images" ] && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid" || { echo "the program did not end cleanly"; cat "$prefix/out.txt"; exit 1; }
for folder in invoices backups item_images; do
  [ -d "$home/$folder" ] || { echo "no $folder in the data folder"; exit 1; }
done
echo "install ok"
