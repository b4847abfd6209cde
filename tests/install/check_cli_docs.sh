#!/usr/bin/env bash
# The manual page and the bash completion that the build makes from voxmelo-cli's verb table,
# read as a user meets them: the page through man, the completion through a bare bash with no
# completion framework loaded.
# usage: check_cli_docs.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
cli=$build/bin/voxmelo-cli
page=$build/data/voxmelo-cli.1
completion=$build/data/completion/voxmelo-cli
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every verb that --help lists is a tag of its own in VERBS, its usage on the next line, not in
# the description's text.
verbs=$("$cli" --help | sed -n '/^verbs:/,/^$/s/^  \([a-z-]*\) .*/\1/p')
[ "$(echo "$verbs" | wc -l)" -ge 13 ] || fail "--help lists too few verbs: $verbs"
rendered=$(MANWIDTH=200 man -l "$page" 2>&1)
for verb in $verbs; do
    usage=$("$cli" help "$verb" | sed -n 's/^usage: voxmelo-cli [a-z-]* *//p;q')
    tag=$(echo "$rendered" | grep -A1 -E "^ {7}$verb( |$)" | head -2 | tr -s ' ' | sed 's/^ //')
    [ -n "$tag" ] || fail "the manual has no tag for $verb"
    [[ "$tag" == *"$usage"* ]] || fail "the manual's $verb shows '$tag', not its usage '$usage'"
done
for status in 0 1 2 75 130; do
    echo "$rendered" | sed -n '/^EXIT STATUS/,/^[A-Z]/p' | grep -qE "^ {7}([0-9]+, )*$status\b" ||
        fail "EXIT STATUS does not list $status"
done

# Completion: the words typed so far (the last is being completed) and the replies expected.
cd "$scratch"
mkdir "my takes" sub
touch "my song.wav" take.WAV song.mid song.mxl notes.csv voice.flac voice.mp3 readme.txt
bash -n "$completion"
complete_words() {
    bash --norc --noprofile -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _voxmelo_cli; printf "%s|" "${COMPREPLY[@]}"' sh "$completion" voxmelo-cli "$@" |
        tr '|' '\n' | sort | paste -sd'|'
}
while IFS=';' read -r words want; do
    eval "set -- $words"
    got=$(complete_words "$@")
    want=$(echo "$want" | tr '|' '\n' | sort | paste -sd'|')
    [ "$got" = "$want" ] || fail "completing [$words] gave '$got', not '$want'"
done <<'TABLE'
re;record|render-notes
'';bars|check|create|demo|devices|help|import|init|latency|merge|midi|music|notes|play|record|render-notes|score|thin|undo
--root sub cr;create
--root = sub cr;create
render-notes -o '';my song.wav|my takes|sub|take.WAV
render-notes --output =;my song.wav|my takes|sub|take.WAV
midi -o '';my takes|song.mid|sub
notes x.wav -o '';my takes|notes.csv|sub
music --set '';my takes|notes.csv|sub
notes 'my';my song.wav|my takes
notes 'my\ s';my song.wav
notes '"my s';my song.wav
import '';my song.wav|my takes|sub|take.WAV|voice.flac|voice.mp3
create --root '';my takes|sub
create --root = m;my takes
create --analysis p;precise
create --threads '';
midi -;--as-sung|--output|--quiet|--root|--tempo|-o|-q|--help
midi --tempo s;steady
score -o '';my takes|song.mxl|sub
play f --d;--device
bars --f;--find|--follow
help r;record|render-notes
demo '';my takes|sub
TABLE

# Installed as bash-completion installs it: one complete -F for voxmelo-cli.
[ "$(bash --norc -c "source '$completion'; complete -p voxmelo-cli")" = \
  "complete -F _voxmelo_cli voxmelo-cli" ] || fail "the completion is not registered"
echo "manual and completion: all checks passed"
