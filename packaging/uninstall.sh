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
entries=
icons=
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
    */share/applications/*.desktop) entries=${path%/*} ;;
    */share/icons/hicolor/*) icons=${path%%/share/icons/hicolor/*}/share/icons/hicolor ;;
    esac
done <"$manifest"
# Deepest first; a folder that still holds a file of someone else's is kept.
for folder in "$filters" "${filters%/*}" "$data"; do
    if [ -n "$folder" ] && [ "$folder" != "/" ] && rmdir "$folder" 2>/dev/null; then
        echo "Removed $folder/"
    fi
done
# The desktop's caches of the prefix forget the programs, where the tools are installed (not under
# DESTDIR, as the install does not refresh them there either).
if [ -z "${DESTDIR:-}" ]; then
    if [ -n "$entries" ] && [ -d "$entries" ] && command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database -q "$entries" && echo "Refreshed $entries/mimeinfo.cache"
    fi
    if [ -n "$icons" ] && [ -d "$icons" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
        gtk-update-icon-cache -q -t -f "$icons" && echo "Refreshed $icons/icon-theme.cache"
    fi
fi
