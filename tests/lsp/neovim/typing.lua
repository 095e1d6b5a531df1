-- Neovim types 200 keys into a copy of a corpus file, one change each, then
-- makes 60 changes at once: each time the server publishes the buffer's
-- last version, with what `quelm lint` reports for the text written out, and
-- never a version Neovim did not send. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS_FILE=FILE nvim --headless -u NONE -i NONE -n -c "luafile typing.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local source = os.getenv('QUELM_CORPUS_FILE')
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}

local function finish() quelm.finish(problems, 'typing and a burst each ended in the publish of the last version') end

-- Every version published for the buffer, and the last diagnostics.
local published = {}
local default_handler = vim.lsp.handlers['textDocument/publishDiagnostics']
vim.lsp.handlers['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
  if result and result.version then table.insert(published, result.version) end
  return default_handler(err, result, ctx, config)
end

local folder = quelm.folder()
local file = folder .. '/basic.jl'
vim.fn.writefile(vim.fn.readfile(source, 'b'), file, 'b')

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit)
local not_ready = quelm.start_problem(client_id)
if not_ready then
  table.insert(problems, not_ready)
  return finish()
end
local buffer = quelm.open(client_id, file)

local sent = {}
local function version_now() return vim.lsp.util.buf_versions[buffer] end
local function note_sent() sent[version_now()] = true end

local function wait_last_version(what)
  local wanted = version_now()
  if not vim.wait(60000, function() return published[#published] == wanted end, 10) then
    table.insert(problems, string.format('%s: version %s was not published (last %s)', what, wanted,
      tostring(published[#published])))
    return false
  end
  return true
end

-- `quelm lint` of the buffer written out, and the buffer's diagnostics, each
-- as sorted "line:byte-column code message" lines.
local function compare_with_cli(what)
  vim.cmd('silent write')
  local output = vim.fn.system({ binary, 'lint', '--output', 'json', file })
  local bytes = table.concat(vim.fn.readfile(file, 'b'), '\n')
  local expected = {}
  for _, d in ipairs(vim.fn.json_decode(output)) do
    local before = bytes:sub(1, d.range.start)
    local line = select(2, before:gsub('\n', ''))
    local last_newline = before:match('.*()\n')
    local column = last_newline and (#before - last_newline) or #before
    table.insert(expected, string.format('%d:%d %s %s', line, column, d.rule, d.message.body))
  end
  local shown = {}
  for _, d in ipairs(vim.diagnostic.get(buffer)) do
    if d.source == 'quelm' then table.insert(shown, string.format('%d:%d %s %s', d.lnum, d.col, d.code, d.message)) end
  end
  table.sort(expected)
  table.sort(shown)
  if vim.inspect(expected) ~= vim.inspect(shown) then
    table.insert(problems, what .. ': the diagnostics differ from quelm lint:\n' .. vim.inspect(shown) .. '\n' ..
      vim.inspect(expected))
  end
end

if vim.wait(30000, function() return #published > 0 end, 10) then
  note_sent()
  -- 200 keys typed after the last line, one change each.
  local typed = ('\nfunction typed_probe(x)\n    unused_local = x + 1\n    return x\nend\n# typed one key at a time')
  typed = typed .. string.rep('.', 200 - #typed)
  for i = 1, 200 do
    local key = typed:sub(i, i)
    local last = vim.api.nvim_buf_line_count(buffer) - 1
    local column = #vim.api.nvim_buf_get_lines(buffer, last, last + 1, true)[1]
    if key == '\n' then
      vim.api.nvim_buf_set_text(buffer, last, column, last, column, { '', '' })
    else
      vim.api.nvim_buf_set_text(buffer, last, column, last, column, { key })
    end
    note_sent()
    if i % 20 == 0 then vim.wait(0) end
  end
  if wait_last_version('typing') then compare_with_cli('typing') end
  -- 60 changes at once.
  for i = 1, 60 do
    vim.api.nvim_buf_set_lines(buffer, -1, -1, true, { string.format('burst_%d = %d', i, i) })
    note_sent()
  end
  if wait_last_version('burst') then compare_with_cli('burst') end
  for _, version in ipairs(published) do
    if not sent[version] then table.insert(problems, 'published version ' .. version .. ' was never sent') end
  end
else
  table.insert(problems, 'the opened file was never published')
end

exit.stop(client_id, problems)
vim.fn.delete(folder, 'rf')
finish()
