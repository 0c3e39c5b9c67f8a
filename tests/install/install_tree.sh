#!/usr/bin/env bash
# The installed game on its own: installs the build into a temporary prefix, moves the
# tree elsewhere, and plays from there with the source tree's assets out of sight
# (hidden behind an empty folder where the system allows a private mount, and in any
# case not the folder the game reports). Usage: install_tree.sh BUILD SOURCE VERSION
set -euo pipefail
build=$1 source=$2 version=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install_tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
prefix=$tmp/moved
unset QUENLIT_ASSETS

for f in bin/quenlit bin/quenlit-server bin/playtest bin/level_validator bin/level_print bin/level_fuzz \
         share/quenlit/Maps/0001.json share/quenlit/Obstacles/Block.json share/quenlit/HestrelSettings.json \
         share/applications/quenlit.desktop; do
  [ -e "$prefix/$f" ] || fail "the install has no $f"
done
for n in 16 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${n}x${n}/apps/quenlit.png" ] || fail "no ${n}x${n} icon"
done

mkdir "$tmp/empty"
hide=()
if unshare -rm sh -c 'mount --bind "$1" "$2"' sh "$tmp/empty" "$source/assets" 2>/dev/null; then
  hide=(unshare -rm sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh "$tmp/empty" "$source/assets")
else
  echo "install_tree: no private mounts here; the source assets stay in place"
fi

[ "$("$prefix/bin/quenlit" --version)" = "quenlit $version" ] || fail "--version does not say $version"

# The programs' logs go to a file, shown when a step fails.
log=$tmp/log
out=$("${hide[@]}" "$prefix/bin/quenlit" --headless --frames 300 --data-dir "$tmp/data" 2>"$log") ||
  fail "the game failed: $out $(cat "$log")"
case $out in
  *"assets $prefix/share/quenlit"*) ;;
  *) fail "the game did not use the installed assets: $out" ;;
esac
out=$("${hide[@]}" "$prefix/bin/playtest" --level 1 --plays 1 2>"$log") || fail "playtest failed: $out $(cat "$log")"
case $out in *"result="*) ;; *) fail "playtest gave no result: $out" ;; esac

# Without its levels the game says which folder it tried and how to name another.
rm -r "$prefix/share/quenlit/Maps"
if err=$("$prefix/bin/quenlit" --headless --frames 1 --data-dir "$tmp/data" 2>&1); then
  fail "the game started without its levels"
fi
case $err in
  *"$prefix/share/quenlit"*"--assets DIR"*) ;;
  *) fail "no clear message for an incomplete assets folder: $err" ;;
esac

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/quenlit.desktop"
else
  echo "install_tree: desktop-file-validate is not installed; the desktop entry is not validated"
fi
echo "install_tree: ok"
