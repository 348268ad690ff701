#!/bin/sh
# Removes what an install put in place, as its manifest lists it (one path a line), then the
# folders of this project's own that are left empty. Folders shared with other software (bin,
# share/applications, share/man/man1, ...) stay. The manifest's paths are those of the final place;
# an install made with DESTDIR is removed with the same DESTDIR.
# Usage: [DESTDIR=...] packaging/uninstall.sh MANIFEST
set -eu
manifest=${1:-}
if [ -z "$manifest" ] || [ ! -f "$manifest" ]; then
    echo "uninstall: no install manifest ${manifest:-(none given)}: nothing was installed from this build" >&2
    exit 1
fi
data=
filters=
while IFS= read -r line || [ -n "$line" ]; do
    [ -n "$line" ] || continue
    path=${DESTDIR:-}$line
    if [ -e "$path" ] || [ -L "$path" ]; then
        rm -f "$path"
        echo "Removed $path"
    fi
    case "$path" in
    */share/tessik/*) data=${path%/*} ;;
    */share/doc/tessik/filters/*) filters=${path%/*} ;;
    esac
done <"$manifest"
# Deepest first; a folder that still holds a file of someone else's is kept.
for folder in "$filters" "${filters%/*}" "$data"; do
    if [ -n "$folder" ] && [ "$folder" != "/" ] && rmdir "$folder" 2>/dev/null; then
        echo "Removed $folder/"
    fi
done
