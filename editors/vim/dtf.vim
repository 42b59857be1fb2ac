" vim settings for the game's dtf files: source this file from your vimrc
" (source /path/to/editors/vim/dtf.vim). A dtf file is read as code page 932
" (Shift_JIS) with CR LF line ends, whatever else vim would guess, and written
" back byte for byte as datainit reads it: no line end is added after a last
" line that has none. A file that vim's conversion would not give back as it
" was (a lone LF, LF line ends, an NEC-selected character such as 髙 EE E0,
" which the conversion writes as FB FC) is opened as binary instead: its bytes
" as they are, CRs shown as ^M and Japanese as <xx>, and a message says so.
" :make in a dtf buffer runs datainit --check, and its findings fill the
" quickfix list (the errorformat of datainit-errorformat.vim).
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
  if !&binary
    setlocal fileencoding=cp932 fileformat=dos nofixendofline nobomb
  endif
  " Columns are bytes in a dtf file: a tab would count as one.
  setlocal noexpandtab
  setlocal makeprg=datainit\ --check
  let l:errorformat = s:here . '/datainit-errorformat.vim'
  if filereadable(l:errorformat)
    execute 'source ' . fnameescape(l:errorformat)
  endif
endfunction

" A buffer read as text is written back through the conversion and the line
" ends of 'fileformat'; the bytes that gives are compared with the file's own
" before the user edits anything, so that a save never rewrites what the build
" reads. A file that does not come back whole is read again as binary.
function! s:KeepBytes() abort
  if &binary
    return
  endif
  let l:file = expand('<afile>:p')
  let l:copy = tempname()
  silent keepalt execute 'write! ' . fnameescape(l:copy)
  let l:same = readblob(l:copy) == readblob(l:file)
  call delete(l:copy)
  if !l:same
    execute 'silent edit! ++bin ' . fnameescape(l:file)
    echomsg 'dtf.vim: ' . expand('<afile>:t') . ' opened as binary: as text it would not be written back with the same bytes'
  endif
endfunction

augroup datatools_dtf
  autocmd!
  autocmd BufReadPre,FileReadPre *.dtf call s:BeforeRead()
  autocmd BufReadPost,FileReadPost *.dtf call s:AfterRead()
  autocmd BufReadPost *.dtf call s:KeepBytes()
  autocmd BufNewFile *.dtf setlocal fileencoding=cp932 fileformat=dos nofixendofline nobomb
augroup END
