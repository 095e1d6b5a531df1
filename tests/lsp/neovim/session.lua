-- One Neovim session from start to quit on a copy of a corpus file with an
-- unused variable added after an emoji: its diagnostic is shown, follows
-- typing after the emoji (an incremental UTF-16 change), formatting_sync
-- gives what `quelm format -` makes of the edited text, hover answers null
-- without an error, and :wq writes and quits. The server's exit is written
-- to QUELM_EXIT_FILE for wq_session.sh to judge. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS_FILE=FILE QUELM_EXIT_FILE=OUT nvim --headless -u NONE -i NONE -n -c "luafile session.lua"
-- Neovim's own status is the verdict on the rest: 0 when all held and no
-- warning was shown, 1 otherwise, with the reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local source = os.getenv('QUELM_CORPUS_FILE')
local exit_file = os.getenv('QUELM_EXIT_FILE')
local quelm = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/quelm_client.lua')
local problems = {}
local warnings = {}

vim.notify = function(message, level)
  if level == nil or level >= vim.log.levels.WARN then table.insert(warnings, message) end
end

local function fail()
  io.stderr:write(table.concat(problems, '\n') .. '\n')
  vim.cmd('cquit 1')
end

local folder = quelm.folder()
local file, lines = quelm.write_probe(source, folder, 'session.jl')

local client_id = quelm.start(binary, folder, quelm.exit_to_file(exit_file))
local not_ready = quelm.start_problem(client_id)
if not_ready then
  table.insert(problems, not_ready)
  return fail()
end

local buffer = quelm.open(client_id, file)

local function probe_diagnostic() return quelm.probe_diagnostic(buffer) end

-- 1. The file's diagnostics, the probe's among them.
local line = #lines - 3
local column = #'  s = "😀"; '
if not vim.wait(30000, function() return probe_diagnostic() ~= nil end, 20) then
  table.insert(problems, 'no quelm diagnostic for unused_probe')
  return fail()
end
local shown = probe_diagnostic()
if shown.lnum ~= line or shown.col ~= column then
  table.insert(problems, string.format('the diagnostic is at %d:%d, not %d:%d', shown.lnum, shown.col, line, column))
end

-- 2. Typed after the emoji, inside the string: the diagnostic follows.
local after_emoji = #'  s = "😀'
vim.api.nvim_buf_set_text(buffer, line, after_emoji, line, after_emoji, { 'xx' })
if not vim.wait(30000, function()
  local d = probe_diagnostic()
  return d ~= nil and d.col == column + 2
end, 20) then
  local d = probe_diagnostic()
  table.insert(problems, 'the diagnostic did not follow the edit: ' .. (d and (d.lnum .. ':' .. d.col) or 'gone'))
end

-- 3. formatting_sync gives `quelm format -`'s text of the edited buffer.
local edited = table.concat(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), '\n') .. '\n'
local expected = vim.fn.system({ binary, 'format', '--no-config', '-' }, edited)
if vim.v.shell_error ~= 0 then table.insert(problems, 'quelm format - failed: ' .. expected) end
vim.lsp.buf.formatting_sync(nil, 20000)
local formatted = table.concat(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), '\n') .. '\n'
if formatted ~= expected then
  table.insert(problems, string.format('the buffer (%d bytes) differs from quelm format - (%d bytes)', #formatted,
    #expected))
end

-- 4. Hover answers null, with no error.
local answers = vim.lsp.buf_request_sync(buffer, 'textDocument/hover', {
  textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = { line = 0, character = 0 } }, 10000)
local answer = answers and answers[client_id]
if answer == nil then
  table.insert(problems, 'hover got no answer')
elseif answer.err ~= nil or answer.result ~= nil then
  table.insert(problems, 'hover answered ' .. vim.inspect(answer))
end

if #warnings > 0 then table.insert(problems, 'Neovim warned: ' .. table.concat(warnings, '\n')) end
if vim.v.warningmsg ~= '' then table.insert(problems, 'Neovim warned: ' .. vim.v.warningmsg) end
if vim.v.errmsg ~= '' then table.insert(problems, 'Neovim showed an error: ' .. vim.v.errmsg) end
if #problems > 0 then return fail() end

-- 5. :wq, the formatted text written.
io.stderr:write('neovim: diagnostics shown and followed, formatted, hovered, written\n')
vim.cmd('wq')
