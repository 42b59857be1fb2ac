#!/bin/sh
# The language server in real editors' clients: Neovim's own (headless) and
# Emacs' eglot (batch), each opening a map.dtf with planted mistakes.
#   language_server_editors_test.sh DATAINIT EXAMPLES_DIR neovim|eglot
set -eu
here=$(cd "$(dirname "$0")" && pwd)
datainit=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/plant_mistakes.py" "$examples/map.dtf" "$work/map.dtf"
export DATAINIT="$datainit" DTF="$work/map.dtf" HOME="$work"
case $3 in
  neovim) nvim --headless -u NONE -i NONE -n -c "luafile $here/neovim_lsp_test.lua" </dev/null ;;
  eglot) emacs --batch -Q -l "$here/eglot_test.el" </dev/null ;;
esac
