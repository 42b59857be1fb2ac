#!/bin/sh
# The gitattributes line for dtf files keeps their bytes through a commit and a
# checkout, whatever core.autocrlf says: the examples, and one with a lone LF
# inside a line and no line end after the last. Without the line, autocrlf
# changes them (so the test shows the line is what keeps them).
#   gitattributes_test.sh EXAMPLES_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
examples=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Commits the files into a fresh repository, removes them, checks them out
# again; 0 when every file comes back byte for byte.
round_trip() {
  autocrlf=$1
  attributes=$2
  repo="$work/repo-$autocrlf-$attributes"
  mkdir "$repo"
  cp "$work/files/"* "$repo/"
  cd "$repo"
  git init -q
  git config core.autocrlf "$autocrlf"
  git config user.name test
  git config user.email test@datatools.invalid
  [ "$attributes" = without ] || cp "$here/gitattributes" .gitattributes
  git add -A
  git commit -q -m files
  rm ./*.dtf
  git checkout -q -- .
  same=0
  for file in "$work/files/"*; do
    name=$(basename "$file")
    cmp -s "$file" "$name" || same=1
    git cat-file blob "HEAD:$name" | cmp -s "$file" - || same=1
  done
  cd "$work"
  return $same
}

mkdir "$work/files"
cp "$examples"/*.dtf "$work/files/"
printf 'a;comment\r\n00 01 line\nwith an LF\r\n//' >"$work/files/odd.dtf"

status=0
for autocrlf in true input false; do
  if ! round_trip $autocrlf with 2>/dev/null; then
    echo "FAIL: core.autocrlf=$autocrlf: a dtf file changed through a commit and a checkout" >&2
    status=1
  fi
done
if round_trip input without 2>/dev/null; then
  echo "FAIL: without the line, core.autocrlf=input kept the files: the test shows nothing" >&2
  status=1
fi
exit $status
