#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop and a package manager
# read there; then builds the .deb and checks its declared dependencies and its files.
# usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
root="$scratch/root/usr"
id=org.voxmelo.voxmelo

for program in voxmelo voxmelo-cli; do
    [ -x "$root/bin/$program" ] || fail "bin/$program is not installed"
done
for helper in voxmelo-playback voxmelo-import; do
    [ -x "$root/libexec/voxmelo/$helper" ] || fail "libexec/voxmelo/$helper is not installed"
done

desktop-file-validate "$root/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >/dev/null ||
    appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml"

# Each PNG icon is a PNG of its folder's size (width and height from the IHDR chunk).
for size in 16 32 48 128 256; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
    [ "$dims" = "$size $size" ] || fail "$icon is $dims, not $size $size"
done
grep -q "<svg" "$root/share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"

# Manual pages are compressed, as Debian's policy asks; man reads them so.
for page in voxmelo voxmelo-cli; do
    gzip -t "$root/share/man/man1/$page.1.gz" || fail "man page $page is not compressed"
    warnings=$(zcat "$root/share/man/man1/$page.1.gz" | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/share/doc/voxmelo/copyright" || fail "no DEP-5 copyright file"
zcat "$root/share/doc/voxmelo/changelog.gz" | head -1 | grep -q "^voxmelo ($version) " ||
    fail "the changelog does not start with version $version"
# The desktop opens recordings with the program.
grep -q '^Exec=voxmelo %F$' "$root/share/applications/$id.desktop" || fail "Exec takes no files"
# ... of every format import reads, by the type Debian's shared-mime-info gives its name.
mime_types=$(sed -n 's/^MimeType=//p' "$root/share/applications/$id.desktop")
for extension in wav flac ogg opus mp3 mp2 aiff aifc au m4a aac 3gp mp4 amr caf wma ac3 webm mka; do
    type=$(grep -m1 -i ":\*\.$extension\$" /usr/share/mime/globs2 | cut -d: -f2 || true)
    [ -z "$type" ] || [[ ";$mime_types" == *";$type;"* ]] || fail "MimeType lacks $type (.$extension)"
done
# The store shows a screenshot and the home page; the formats are named as import reads them.
for tag in '<screenshot type="default">' '<url type="homepage">' 'AMR' 'WebM'; do
    grep -q "$tag" "$root/share/metainfo/$id.metainfo.xml" || fail "the metainfo lacks $tag"
done
# Each path the copyright file names is a file of the package.
while read -r path; do
    [ "$path" = "*" ] || [ -e "$scratch/root/$path" ] || fail "copyright names $path, not installed"
done < <(sed -n 's/^Files: //p' "$root/share/doc/voxmelo/copyright")
head -1 "$root/share/voxmelo/voxmelo-notes.model" | grep -q '^voxmelo-note-model ' ||
    fail "the note model is not installed"

completion="$root/share/bash-completion/completions/voxmelo-cli"
bash -n "$completion"
got=$(bash -c 'shopt -s extglob; source "$1"; COMP_WORDS=(voxmelo-cli mi); COMP_CWORD=1
               _voxmelo_cli; echo "${COMPREPLY[*]}"' sh "$completion")
[ "$got" = midi ] || fail "completion of 'mi' gave '$got'"

# --help and --version answer on stdout with status 0; a bad option is a usage error on
# stderr with status 2. The dialog answers these without a display.
for program in voxmelo voxmelo-cli; do
    while read -r args want_status want_out want_err; do
        set +e
        env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$root/bin/$program" $args \
            >"$scratch/out" 2>"$scratch/err"
        status=$?
        set -e
        [ "$status" = "$want_status" ] || fail "$program $args exited $status"
        for stream in out err; do
            want=want_$stream
            if [ "${!want}" = "-" ]; then
                [ ! -s "$scratch/$stream" ] || fail "$program $args wrote to std$stream"
            else
                grep -q "${!want}" "$scratch/$stream" || fail "$program $args: std$stream lacks '${!want}'"
            fi
        done
    done <<TABLE
--help 0 usage: -
-h 0 usage: -
--version 0 ^$program.$version\$ -
--no-such-option 2 - usage:
TABLE
done

# The package: its dependencies are declared and it holds what the install holds.
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/voxmelo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6multimedia6 libsndfile1 libsoxr0 libc6; do
    [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
# lintian, as pedantic as it gets, finds neither errors nor warnings.
tags=$(lintian --pedantic --tag-display-limit 0 "$deb" 2>&1 | grep -E '^(E|W):' || true)
[ -z "$tags" ] || fail "lintian: $tags"
mkdir "$scratch/unpacked"
dpkg-deb -x "$deb" "$scratch/unpacked"
diff <(cd "$scratch/root" && find . -type f | sort) <(cd "$scratch/unpacked" && find . -type f | sort) ||
    fail "the package holds other files than the install"
echo "install layout and package: all checks passed"
