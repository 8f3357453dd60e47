#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from a build folder, checks what they hold, unpacks them into a
# scratch root and starts the unpacked game once, offscreen, as a player who cannot write to
# the program's folder: it must reach its main window and write its settings into the
# player's configuration folder. The desktop entry and the AppStream metadata must validate,
# and lintian (where installed) must find no error and no warning but the one every first
# package outside Debian has.
#   installed_package_test.sh BUILD_FOLDER APP_ID
set -euo pipefail

build=$(cd "$1" && pwd)
app_id=$2
scratch=$(mktemp -d /tmp/brixel-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# --- build the packages -----------------------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack failed"; }
game_deb=$(ls "$scratch"/out/brixel_*.deb)
server_deb=$(ls "$scratch"/out/brixel-score-server_*.deb)

field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$game_deb" Package)" = brixel ] || fail "the game's package is not called brixel"
[ "$(field "$server_deb" Package)" = brixel-score-server ] || fail "wrong server package name"
depends=$(field "$game_deb" Depends)
# The libraries, the fonts the windows name and Qt's translations of its own texts.
for package in libqt6widgets6 libqt6svg libsdl2-2.0-0 libc6 fonts-liberation2 \
    qt6-translations-l10n; do
    grep -q "$package" <<<"$depends" || fail "the game does not depend on $package: $depends"
done
server_depends=$(field "$server_deb" Depends)
grep -q libsqlite3 <<<"$server_depends" || fail "the server does not depend on SQLite: $server_depends"
if grep -q -i qt <<<"$server_depends"; then
    fail "the server depends on Qt: $server_depends"
fi

# The game's package: the program folder, the launcher, the menu entry, icons, metadata.
game_files=$(dpkg-deb -c "$game_deb" | awk '{print $6}')
for path in ./usr/lib/games/brixel/brixel ./usr/lib/games/brixel/libbrixel_sdl_audio.so \
    ./usr/lib/games/brixel/en_lang.txt ./usr/lib/games/brixel/dna2.avi \
    ./usr/lib/games/brixel/brixel.installed ./usr/games/brixel \
    ./etc/xdg/brixel/brixel.ini ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/brixel.svg \
    ./usr/share/doc/brixel/copyright ./usr/share/doc/brixel/screenshots/field.png \
    ./usr/share/doc/brixel/screenshots/high-scores.png \
    ./usr/share/doc/brixel/screenshots/look-inside.png; do
    grep -qx "$path" <<<"$game_files" || fail "the game's package lacks $path"
done
for size in 16 22 24 32 48 64 128 256; do
    grep -qx "./usr/share/icons/hicolor/${size}x${size}/apps/brixel.png" <<<"$game_files" ||
        fail "no ${size}x${size} icon"
done
dpkg-deb -I "$game_deb" conffiles | grep -qx /etc/xdg/brixel/brixel.ini ||
    fail "/etc/xdg/brixel/brixel.ini is not a conffile"

# The server's package: the program and its unit, and no maintainer script that enables it.
server_files=$(dpkg-deb -c "$server_deb" | awk '{print $6}')
for path in ./usr/bin/brixel-score-server ./lib/systemd/system/brixel-score-server.service; do
    grep -qx "$path" <<<"$server_files" || fail "the server's package lacks $path"
done
mkdir "$scratch/control"
dpkg-deb -e "$server_deb" "$scratch/control"
if cat "$scratch/control"/* | grep -v '^\s*#' | grep -q "systemctl.*enable\|deb-systemd-helper.* enable"; then
    fail "a maintainer script enables the server"
fi
# A purge forgets whether the unit was enabled, so a later install starts off again.
grep -q "deb-systemd-helper purge brixel-score-server.service" "$scratch/control/postrm" ||
    fail "the server's postrm does not purge the unit's enable state"

if command -v lintian >/dev/null; then
    if ! report=$(lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
        "$game_deb" "$server_deb" 2>&1); then
        echo "$report"
        fail "lintian finds fault with the packages"
    fi
else
    echo "note: lintian is missing, the packages are not checked by it"
fi

# --- unpack -----------------------------------------------------------------------------------
root=$scratch/root
dpkg -x "$game_deb" "$root"
dpkg -x "$server_deb" "$root"

desktop-file-validate "$root/usr/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not validate"
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the AppStream metadata does not validate"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app_id.desktop")
[ -x "$root$exec_line" ] || fail "the desktop entry starts $exec_line, which is not in the package"
grep -qx "Icon=brixel" "$root/usr/share/applications/$app_id.desktop" || fail "the entry's icon"
# The window's class under X11 is the application's name, which the entry names so that a
# desktop groups the window with its launcher.
grep -qx "StartupWMClass=brixel" "$root/usr/share/applications/$app_id.desktop" ||
    fail "the entry does not name the window's class"
grep -q '^License: GPL-3.0+' "$root/usr/share/doc/brixel/copyright" || fail "the game's licence"

unit=$root/lib/systemd/system/brixel-score-server.service
grep -q '^DynamicUser=yes' "$unit" || fail "the server does not run as a user of its own"
grep -q '^StateDirectory=brixel-score-server' "$unit" || fail "the server has no state folder"
grep -q -- '--database /var/lib/brixel-score-server/' "$unit" || fail "the database is not in /var/lib"
"$root/usr/bin/brixel-score-server" --help >/dev/null || fail "the unpacked server does not start"
if command -v systemd-analyze >/dev/null; then
    # The unit as systemd reads it, pointed at the unpacked server.
    sed "s|/usr/bin/brixel-score-server|$root/usr/bin/brixel-score-server|" "$unit" \
        >"$scratch/brixel-score-server.service"
    systemd-analyze verify --man=no "$scratch/brixel-score-server.service" ||
        fail "systemd finds fault with the unit"
else
    echo "note: systemd-analyze is missing, the unit's syntax is not checked"
fi

# --help and --version need no display and start no game.
for option in --help --version; do
    answer=$(env -i PATH=/usr/bin:/bin "$root/usr/games/brixel" "$option" 2>&1) ||
        fail "brixel $option failed: $answer"
    grep -q "^Usage: brixel\|^brixel [0-9]" <<<"$answer" || fail "brixel $option said: $answer"
done
"$root/usr/bin/brixel-score-server" --version | grep -q "^brixel-score-server [0-9]" ||
    fail "the server's --version"

# --- start the unpacked game as a player --------------------------------------------------------
home=$scratch/home
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
before=$(cd "$root/usr/lib/games/brixel" && ls -A)
run_as_player=()
if [ "$(id -u)" -eq 0 ]; then
    # Root writes anywhere: the player is nobody, who cannot write to the program's folder.
    chown -R nobody "$home"
    run_as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
    chmod -R a-w "$root/usr/lib/games/brixel"
fi
set +e
output=$(cd "$home" && "${run_as_player[@]}" env -i PATH=/usr/bin:/bin HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_CONFIG_DIRS="$root/etc/xdg" \
    XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen \
    SDL_AUDIODRIVER=dummy BRIXEL_CHECK_START=1 timeout 120 "$root/usr/games/brixel" 2>&1)
status=$?
set -e
echo "$output"
[ $status -eq 0 ] || fail "the unpacked game ended with status $status"
program=$root/usr/lib/games/brixel/
grep -qF "brixel: started; data in $program, written files in $home/.config/brixel/, installation settings in $program $root/etc/xdg/brixel/" \
    <<<"$output" || fail "the game did not reach its main window with the expected folders"
[ -s "$home/.config/brixel/brixel.ini" ] || fail "no brixel.ini in the player's folder"
grep -q '^\[namen\]' "$home/.config/brixel/brixel.ini" || fail "brixel.ini holds no high-score list"
after=$(cd "$root/usr/lib/games/brixel" && ls -A)
[ "$before" = "$after" ] || fail "the game wrote into its program folder"

# Root may write into the program folder; an installed game started by root writes into root's
# own folder all the same.
if [ "$(id -u)" -eq 0 ]; then
    roothome=$scratch/roothome
    mkdir -p "$roothome/runtime"
    chmod 700 "$roothome/runtime"
    (cd "$roothome" && env -i PATH=/usr/bin:/bin HOME="$roothome" \
        XDG_CONFIG_HOME="$roothome/.config" XDG_CONFIG_DIRS="$root/etc/xdg" \
        XDG_RUNTIME_DIR="$roothome/runtime" QT_QPA_PLATFORM=offscreen \
        SDL_AUDIODRIVER=dummy BRIXEL_CHECK_START=1 timeout 120 "$root/usr/games/brixel") \
        > /dev/null 2>&1 || fail "the unpacked game started by root did not reach its window"
    [ -s "$roothome/.config/brixel/brixel.ini" ] || fail "root's game wrote no brixel.ini in its folder"
    [ "$before" = "$(cd "$root/usr/lib/games/brixel" && ls -A)" ] ||
        fail "the game started by root wrote into its program folder"
fi
echo "installed package: OK"
