-- Neovim opens a corpus file with its indentation removed, formats it through
-- quelm with formatting_sync and expects the buffer to equal what
-- `quelm format -` makes of the same text; then it writes and quits with
-- :wq, and the server's exit code is written to QUELM_EXIT_FILE for the
-- caller to judge. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS_FILE=FILE QUELM_EXIT_FILE=OUT nvim --headless -u NONE -i NONE -n -c "luafile formatting.lua"
-- Neovim's own status says whether the buffer was right: 0 when it was, 1
-- otherwise, with the reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local source = os.getenv('QUELM_CORPUS_FILE')
local exit_file = os.getenv('QUELM_EXIT_FILE')
local quelm = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/quelm_client.lua')
local problems = {}

local folder = quelm.folder()
local lines = {}
for _, line in ipairs(vim.fn.readfile(source)) do table.insert(lines, (line:gsub('^[ \t]+', ''))) end
local file = folder .. '/mangled.jl'
vim.fn.writefile(lines, file)
local mangled = table.concat(lines, '\n') .. '\n'
local expected = vim.fn.system({ binary, 'format', '--no-config', '-' }, mangled)
if vim.v.shell_error ~= 0 then table.insert(problems, 'quelm format - failed: ' .. expected) end

local client_id = quelm.start(binary, folder, function(code, signal)
  local out = io.open(exit_file, 'w')
  out:write(string.format('%d %d\n', code, signal))
  out:close()
end)
if client_id == nil then table.insert(problems, 'the client did not start') end

vim.cmd('edit ' .. vim.fn.fnameescape(file))
local buffer = vim.api.nvim_get_current_buf()
if client_id ~= nil then
  vim.lsp.buf_attach_client(buffer, client_id)
  vim.wait(10000, function()
    local client = vim.lsp.get_client_by_id(client_id)
    return client ~= nil and client.initialized == true
  end, 10)
  vim.lsp.buf.formatting_sync(nil, 20000)
  local formatted = table.concat(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), '\n') .. '\n'
  if formatted ~= expected then
    table.insert(problems, string.format('the buffer (%d bytes) differs from quelm format - (%d bytes)', #formatted,
      #expected))
  end
end

if #problems == 0 then
  io.stderr:write('neovim: the buffer was formatted as quelm format - formats it\n')
  vim.cmd('wq')
else
  io.stderr:write(table.concat(problems, '\n') .. '\n')
  vim.cmd('cquit 1')
end
