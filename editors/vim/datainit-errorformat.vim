" The findings of `datainit --check` in vim's quickfix list:
"   :source editors/vim/datainit-errorformat.vim
"   :make            (or :cfile on a saved run of datainit --check)
" Each finding is FILE:LINE:COLUMN: error|warning: MESSAGE [CODE]. COLUMN counts
" the Shift_JIS bytes of the line, which is the column a Shift_JIS line takes on
" the screen (a double-byte character is two columns wide, a half-width one
" one), so it is read as a screen column (%v): with 'fileencodings' naming
" cp932, the cursor lands on the character the finding names. The summary line
" that ends the check is no finding and is left out.
setlocal makeprg=datainit\ --check
setlocal errorformat=%f:%l:%v:\ %trror:\ %m,%f:%l:%v:\ %tarning:\ %m,%-G%.%#
