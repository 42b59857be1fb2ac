-- Neovim's own client against datainit --language-server: the planted
-- mistakes of plant_mistakes.py at the characters the server names, the one an
-- edit mends gone after the edit, a hover with the stored name, and a quick
-- fix applied. Run as
--   DATAINIT=... DTF=.../map.dtf nvim --headless -u NONE -i NONE -c 'luafile neovim_lsp_test.lua'
-- and quits with 0 when all holds, 1 with the reason on standard error.
local function fail(why)
  io.stderr:write('neovim: ' .. why .. '\n')
  vim.cmd('cquit 1')
end

local ok, err = pcall(function()
  vim.o.fileencodings = 'cp932'
  vim.o.fileformats = 'dos'
  vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('DTF')))
  local client = vim.lsp.start_client({
    name = 'datainit',
    cmd = { os.getenv('DATAINIT'), '--language-server' },
    root_dir = vim.fn.fnamemodify(os.getenv('DTF'), ':h'),
  })
  assert(client, 'the server did not start')
  vim.lsp.buf_attach_client(0, client)

  -- Each mistake by its code: the line (from 0) and the UTF-16 character the
  -- server must place it at. Neovim keeps a diagnostic's column in bytes of
  -- its line, so the character is turned into that with Neovim's own function.
  local expected = { C303 = { 6, 18 }, C302 = { 7, 18 } }
  local function found()
    local codes = {}
    for _, d in ipairs(vim.diagnostic.get(0)) do
      codes[d.code] = d
    end
    return codes
  end
  assert(vim.wait(20000, function() return found().C303 and found().C302 end, 20), 'no diagnostics came')
  for code, place in pairs(expected) do
    local d = found()[code]
    local line = vim.api.nvim_buf_get_lines(0, place[1], place[1] + 1, true)[1]
    local column = vim.str_byteindex(line, place[2], true)
    assert(d.lnum == place[1] and d.col == column,
      string.format('%s at %d:%d, not %d:%d', code, d.lnum, d.col, place[1], column))
  end

  -- Mend place 2's value: its finding goes, place 1's stays.
  local line = vim.api.nvim_buf_get_lines(0, 7, 8, true)[1]
  vim.api.nvim_buf_set_lines(0, 7, 8, true, { (line:gsub('2O', '24')) })
  assert(vim.wait(20000, function() return found().C302 == nil end, 20), 'the mended finding stayed')
  assert(found().C303, 'the finding not mended went too')

  -- The hover on place 1's name says what a build stores.
  local params = { textDocument = vim.lsp.util.make_text_document_params(), position = { line = 6, character = 7 } }
  local answers = vim.lsp.buf_request_sync(0, 'textDocument/hover', params, 20000)
  local value = answers and answers[client] and answers[client].result and answers[client].result.contents.value
  assert(value and value:find('上野公園', 1, true), 'the hover said ' .. vim.inspect(value))

  -- Mark the heading '#', which a build reads as a place, and take the quick
  -- fix the server offers for it: applied as Neovim applies an edit, the line
  -- is a comment again and its finding goes.
  local heading = vim.api.nvim_buf_get_lines(0, 0, 1, true)[1]
  vim.api.nvim_buf_set_lines(0, 0, 1, true, { '#' .. heading:sub(2) })
  assert(vim.wait(20000, function() return found().C110 ~= nil end, 20), 'no C110 for the heading marked #')
  local asked = { textDocument = vim.lsp.util.make_text_document_params(),
                  range = { start = { line = 0, character = 0 }, ['end'] = { line = 0, character = 1 } },
                  context = { diagnostics = {}, only = { 'quickfix' } } }
  local actions = vim.lsp.buf_request_sync(0, 'textDocument/codeAction', asked, 20000)
  local offered = actions and actions[client] and actions[client].result or {}
  assert(#offered == 1 and offered[1].isPreferred, 'the quick fixes were ' .. vim.inspect(offered))
  vim.lsp.util.apply_workspace_edit(offered[1].edit, 'utf-16')
  assert(vim.api.nvim_buf_get_lines(0, 0, 1, true)[1] == heading, 'the fix left the heading otherwise')
  assert(vim.wait(20000, function() return found().C110 == nil end, 20), 'the fixed finding stayed')
end)
if not ok then fail(tostring(err)) end
vim.lsp.stop_client(vim.lsp.get_active_clients())
vim.cmd('qall!')
