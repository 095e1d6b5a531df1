-- The Neovim set-up that README.md shows users, run as they would have it:
-- the first `lua` block after the heading "### Neovim" is read out of the
-- README and run unchanged, with the folder of the built quelm first on
-- PATH, so that its `quelm lsp` is the one started. Then a Julia file of a
-- package written at test time is opened; the set-up must start one client
-- for it, finish the handshake, attach it to the buffer, publish the file's
-- diagnostic and answer a hover, attach a second Julia buffer of the same
-- package to the same client, and the server must quit with code 0 when the
-- client stops. Run as
--   QUELM_BINARY=build/quelm QUELM_README=README.md nvim --headless -u NONE -i NONE -n -c "luafile readme_setup.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = vim.fn.fnamemodify(os.getenv('QUELM_BINARY') or 'build/quelm', ':p')
local readme = os.getenv('QUELM_README') or 'README.md'
local quelm = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/quelm_client.lua')
local verdict = quelm.verdict('the README set-up started quelm and attached it to Julia buffers')
local problem = verdict.problem
local folder

-- Stops the client, removes the package and gives the verdict.
local function finish()
  if verdict.client_id then verdict.exit.stop(verdict.client_id, verdict.problems) end
  verdict.client_id = nil
  if folder then vim.fn.delete(folder, 'rf') end
  verdict.finish()
end

-- The lines of the first ```lua block after the heading, or nil and why not.
local function setup_snippet(path, heading)
  if vim.fn.filereadable(path) == 0 then return nil, 'cannot read ' .. path end
  local lines = vim.fn.readfile(path)
  local state, snippet = 'heading', {}
  for _, line in ipairs(lines) do
    if state == 'heading' and line == heading then
      state = 'fence'
    elseif state == 'fence' and line:match('^#') then
      return nil, 'no lua block under "' .. heading .. '" in ' .. path
    elseif state == 'fence' and line == '```lua' then
      state = 'body'
    elseif state == 'body' and line == '```' then
      return table.concat(snippet, '\n')
    elseif state == 'body' then
      table.insert(snippet, line)
    end
  end
  return nil, 'no complete lua block under "' .. heading .. '" in ' .. path
end

-- A package of the user's: a repository with Project.toml, its module file
-- with an unused variable, and a second file.
local function write_package()
  local folder = quelm.folder()
  local package = folder .. '/Demo'
  vim.fn.mkdir(package .. '/src', 'p')
  vim.fn.writefile({ 'name = "Demo"', 'uuid = "6a0c5f5e-6e1d-4f55-9d5e-3c1b2a7e8f90"' }, package .. '/Project.toml')
  vim.fn.writefile({
    'module Demo',
    '',
    'include("util.jl")',
    '',
    'function area(r)',
    '    unused_probe = 1',
    '    return pi * r^2',
    'end',
    '',
    'end',
  }, package .. '/src/Demo.jl')
  vim.fn.writefile({ 'double(x) = 2x' }, package .. '/src/util.jl')
  return folder, package
end

-- Every client the snippet starts, with its exit seen by the watch of the
-- first: the snippet's own configuration is passed on as it is.
local started = {}
local start_client = vim.lsp.start_client
vim.lsp.start_client = function(config)
  table.insert(started, vim.deepcopy(config))
  if #started == 1 then
    local on_exit = config.on_exit
    config.on_exit = function(code, signal, ...)
      verdict.exit.on_exit(code, signal)
      if on_exit then on_exit(code, signal, ...) end
    end
  end
  local id = start_client(config)
  if #started == 1 then verdict.client_id = id end
  return id
end

local function attached(buffer, client_id)
  return vim.wait(10000, function() return vim.lsp.buf_get_clients(buffer)[client_id] ~= nil end, 10)
end

local function check_first_buffer(client_id, buffer)
  if not quelm.wait_initialized(client_id, 20000) then return problem('the client did not initialize') end
  if not attached(buffer, client_id) then return problem('the client was not attached to the Julia buffer') end
  local shown = vim.wait(30000, function() return quelm.probe_diagnostic(buffer) ~= nil end, 20)
  if not shown then problem('no quelm diagnostic for unused_probe in the attached buffer') end
  -- `area` on line 5.
  local hover, err = quelm.request(client_id, buffer, 'textDocument/hover', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) },
    position = { line = 4, character = 10 },
  }, 10000)
  if hover == nil then
    problem(err or 'textDocument/hover answered null on `area`')
  elseif not (hover.contents and hover.contents.value and hover.contents.value:find('area', 1, true)) then
    problem('the hover of `area` does not name it: ' .. vim.inspect(hover))
  end
end

local snippet, why = setup_snippet(readme, '### Neovim')
if snippet == nil then
  problem(why)
  return finish()
end
local loaded, load_error = loadstring(snippet, 'README Neovim set-up')
if loaded == nil then
  problem('the README set-up is not valid Lua: ' .. load_error)
  return finish()
end

local package
folder, package = write_package()
vim.env.PATH = vim.fn.fnamemodify(binary, ':h') .. ':' .. vim.env.PATH
vim.env.HOME = folder
vim.env.XDG_CONFIG_HOME = folder .. '/.config'
vim.env.QUELM_LOG = 'off'
vim.cmd('filetype on')
local ran, run_error = pcall(loaded)
if not ran then
  problem('the README set-up failed: ' .. tostring(run_error))
  return finish()
end

vim.cmd('edit ' .. vim.fn.fnameescape(package .. '/src/Demo.jl'))
local first = vim.api.nvim_get_current_buf()
if vim.bo[first].filetype ~= 'julia' then problem('the file did not get the julia file type') end
if #started ~= 1 then
  problem(string.format('opening a Julia file started %d clients, not 1', #started))
else
  local cmd = started[1].cmd
  if type(cmd) ~= 'table' or cmd[1] ~= 'quelm' or cmd[2] ~= 'lsp' then
    problem('the set-up does not start `quelm lsp` from PATH: ' .. vim.inspect(cmd))
  end
  check_first_buffer(verdict.client_id, first)
  vim.cmd('edit ' .. vim.fn.fnameescape(package .. '/src/util.jl'))
  local second = vim.api.nvim_get_current_buf()
  if #started ~= 1 then problem('a second file of the package started another client') end
  if not attached(second, verdict.client_id) then problem('the second Julia buffer was not attached') end
end

finish()
