-- Neovim starts `quelm lsp`, waits for the handshake, stops the client and
-- expects the server to quit with code 0 and no warning shown. Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile stop_client.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with
-- the reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local stop_and_check = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/server_exit.lua')
local problems = {}
local warnings = {}

vim.notify = function(message, level)
  if level == nil or level >= vim.log.levels.WARN then table.insert(warnings, message) end
end

local exit_code, exit_signal
local client_id = vim.lsp.start_client({
  name = 'quelm',
  cmd = { binary, 'lsp' },
  cmd_env = { QUELM_LOG = 'off' },
  root_dir = vim.loop.cwd(),
  on_exit = function(code, signal)
    exit_code, exit_signal = code, signal
  end,
})
if client_id == nil then
  table.insert(problems, 'the client did not start')
else
  local initialized = vim.wait(10000, function()
    local client = vim.lsp.get_client_by_id(client_id)
    return client ~= nil and client.initialized == true
  end, 10)
  if not initialized then table.insert(problems, 'the handshake did not complete') end
  local client = vim.lsp.get_client_by_id(client_id)
  if client and client.server_capabilities and client.server_capabilities.hoverProvider ~= true then
    table.insert(problems, 'the capabilities were not received')
  end
  stop_and_check(client_id, function() if exit_code ~= nil then return exit_code, exit_signal end end, problems)
  -- A warning about the exit is scheduled after on_exit: let it come.
  vim.wait(200, function() return false end, 10)
end
for _, warning in ipairs(warnings) do table.insert(problems, 'warning shown: ' .. warning) end

if #problems == 0 then
  io.stderr:write('neovim: the server started, answered and quit cleanly\n')
  vim.cmd('qall!')
else
  io.stderr:write(table.concat(problems, '\n') .. '\n')
  vim.cmd('cquit 1')
end
