" vim settings for the game's dtf files: source this file from your vimrc
" (source /path/to/editors/vim/dtf.vim). A dtf file is read as code page 932
" (Shift_JIS) with CR LF line ends, whatever else vim would guess, and written
" back byte for byte as datainit reads it: no line end is added after a last
" line that has none. :make in a dtf buffer runs datainit --check, and its
" findings fill the quickfix list (the errorformat of datainit-errorformat.vim).
if exists('g:loaded_datatools_dtf')
  finish
endif
let g:loaded_datatools_dtf = 1
let s:here = expand('<sfile>:p:h')

" Japanese characters need vim's own encoding to hold them.
if &encoding !=# 'utf-8'
  set encoding=utf-8
endif

" 'fileencodings' and 'fileformats' are global: they are set for the reading of
" a dtf file only and put back after it.
function! s:BeforeRead() abort
  let s:fileencodings = &fileencodings
  let s:fileformats = &fileformats
  set fileencodings=cp932 fileformats=dos
endfunction

function! s:AfterRead() abort
  if exists('s:fileencodings')
    let &fileencodings = s:fileencodings
    let &fileformats = s:fileformats
    unlet s:fileencodings s:fileformats
  endif
  setlocal fileencoding=cp932 fileformat=dos nofixendofline nobomb
  " Columns are bytes in a dtf file: a tab would count as one.
  setlocal noexpandtab
  setlocal makeprg=datainit\ --check
  let l:errorformat = s:here . '/datainit-errorformat.vim'
  if filereadable(l:errorformat)
    execute 'source ' . fnameescape(l:errorformat)
  endif
endfunction

augroup datatools_dtf
  autocmd!
  autocmd BufReadPre,FileReadPre *.dtf call s:BeforeRead()
  autocmd BufReadPost,FileReadPost *.dtf call s:AfterRead()
  autocmd BufNewFile *.dtf setlocal fileencoding=cp932 fileformat=dos nofixendofline nobomb
augroup END
