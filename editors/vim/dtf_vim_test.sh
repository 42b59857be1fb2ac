#!/bin/sh
# A dtf file opened in vim with dtf.vim reads as code page 932 with CR LF line
# ends, its Japanese shown as characters, and is written back byte for byte;
# so is one whose last line has no line end.
#   dtf_vim_test.sh EXAMPLES_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
examples=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Opens the file in vim as an editor does, writes it, and notes what vim saw.
round_trip() {
  (cd "$work" && LC_ALL=C vim -es -u NONE -i NONE -N --cmd "source $here/dtf.vim" \
    -c "edit $1" \
    -c "call writefile([&fileencoding, &fileformat, &endofline ? 'eol' : 'noeol', getline(1)], 'seen')" \
    -c 'write!' -c 'qall!') </dev/null
}

status=0
for example in "$examples"/*.dtf; do
  name=$(basename "$example")
  for variant in whole cut; do
    if [ $variant = whole ]; then
      cp "$example" "$work/$name"
    else  # the last line without its CR LF
      head -c -2 "$example" >"$work/$name"
    fi
    cp "$work/$name" "$work/before"
    round_trip "$name"
    first=$(head -n 1 "$work/before" | tr -d '\r' | iconv -f CP932 -t UTF-8)
    eol=eol
    [ $variant = whole ] || eol=noeol
    expected=$(printf 'cp932\ndos\n%s\n%s' "$eol" "$first")
    if [ "$(cat "$work/seen")" != "$expected" ]; then
      echo "FAIL: $name ($variant): vim saw" >&2
      cat "$work/seen" >&2
      status=1
    fi
    if ! cmp -s "$work/before" "$work/$name"; then
      echo "FAIL: $name ($variant): written back with other bytes" >&2
      status=1
    fi
  done
done
exit $status
