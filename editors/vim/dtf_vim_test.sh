#!/bin/sh
# A dtf file opened in vim with dtf.vim reads as code page 932 with CR LF line
# ends, its Japanese shown as characters, and is written back byte for byte;
# so is one whose last line has no line end. A file the conversion would not
# give back (a lone LF, LF line ends, 髙 as EE E0) opens as binary and is
# written back byte for byte too.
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
    -c "call writefile([&binary ? 'binary' : &fileencoding, &fileformat, &endofline ? 'eol' : 'noeol', getline(1)], 'seen')" \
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
# Lines a text reading would rewrite on a save, each with the first line vim
# shows when it holds the file as binary.
binary_case() {
  name=$1 first=$2
  shift 2
  # shellcheck disable=SC2059 # the cases are printf formats of their bytes
  printf "$@" >"$work/map.dtf"
  cp "$work/map.dtf" "$work/before"
  round_trip map.dtf
  if [ "$(cat "$work/seen")" != "$(printf 'binary\nunix\neol\n%s' "$first")" ]; then
    echo "FAIL: $name: vim saw" >&2
    cat "$work/seen" >&2
    status=1
  fi
  if ! cmp -s "$work/before" "$work/map.dtf"; then
    echo "FAIL: $name: written back with other bytes" >&2
    status=1
  fi
}
binary_case 'a lone LF inside the file' "ab$(printf '\r')" 'ab\r\ncd\nef\r\n'
binary_case 'LF line ends throughout' 'ab' 'ab\ncd\n'
binary_case 'an NEC-selected character' "$(printf '\356\340\r')" '\356\340\r\n'
exit $status
