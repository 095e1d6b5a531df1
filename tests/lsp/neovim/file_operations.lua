-- Files changed under the server by hand, as a Neovim user does it (Neovim
-- 0.7 sends no file operations: the script sends "workspace/didRenameFiles"
-- raw). A package whose included files each include a file that is not
-- there: renaming a file and a folder (the edits of willRenameFiles applied
-- and written, the moves, the notification) clears the old paths'
-- diagnostics, gives the new paths theirs and takes the definition along;
-- then a Project.toml written with a new dependency (its manifest beside
-- it) re-indexes once, and the dependency's function is found. Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile file_operations.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local installation = dofile(here .. '/fake_installation.lua')
local TIMEOUT = 60000
local verdict = quelm.verdict('renamed files and folders, and a saved Project.toml, were followed')
local problem, finish = verdict.problem, verdict.finish

local folder = quelm.folder()
local ws = folder .. '/ws'
local src = ws .. '/src'
local dep_uuid = '22222222-2222-4222-8222-222222222222'
local project_lines = { 'name = "Proj"', 'uuid = "11111111-1111-4111-8111-111111111111"' }
vim.fn.mkdir(src .. '/sub', 'p')
vim.fn.mkdir(folder .. '/Dep/src', 'p')
vim.fn.writefile(project_lines, ws .. '/Project.toml')
vim.fn.writefile({ 'module Proj', '', 'using Dep', '', 'include("util.jl")', 'include("sub/inner.jl")', '',
  'f() = Dep.thing()', 'g() = circle(1)', '', 'end' }, src .. '/Proj.jl')
vim.fn.writefile({ 'circle(r) = 2r', 'include("gone.jl")' }, src .. '/util.jl')
vim.fn.writefile({ 'inner() = 1', 'include("also_gone.jl")' }, src .. '/sub/inner.jl')
vim.fn.writefile({ 'name = "Dep"', 'uuid = "' .. dep_uuid .. '"' }, folder .. '/Dep/Project.toml')
vim.fn.writefile({ 'module Dep', '', '"The thing."', 'thing() = 1', '', 'end' }, folder .. '/Dep/src/Dep.jl')

local client = verdict.start(binary, folder, {
  roots = { 'ws' },
  env = installation.write(folder),
  flags = { debounce_text_changes = 0 },
}, TIMEOUT)
if not client then return finish() end
local client_id = verdict.client_id

-- The full passes ended so far; nil while a sequence is still open.
local function passes_ended()
  local count = 0
  for _, p in pairs(client.messages.progress) do
    if not p.done then return nil end
    if tostring(p.message):find('^Indexed ') then count = count + 1 end
  end
  return count
end
local function first_pass_ended()
  local p = client.messages.progress['quelm/harvest/0']
  return p ~= nil and p.done == true
end
if not vim.wait(TIMEOUT, first_pass_ended, 20) then
  problem('the first pass did not end')
  return finish()
end

local entry = src .. '/Proj.jl'
local entry_buffer = quelm.open(client_id, entry)

-- The include problems published for a file, open or not.
local function include_problems(file)
  local out = {}
  for _, d in ipairs(vim.diagnostic.get(vim.uri_to_bufnr(vim.uri_from_fname(file)))) do
    if d.message:find('cannot resolve include', 1, true) then table.insert(out, d.message) end
  end
  return out
end
local function waited_problems(file, wanted)
  local ok = vim.wait(TIMEOUT, function() return #include_problems(file) == wanted end, 20)
  if not ok then problem(string.format('%s: %d include problems, not %d', file, #include_problems(file), wanted)) end
end

-- The definition targets of the position (0-based line, byte column) in the entry file.
local function definition_at(line, column)
  local params = { textDocument = { uri = vim.uri_from_fname(entry) }, position = { line = line, character = column } }
  local answer = quelm.request(client_id, entry_buffer, 'textDocument/definition', params, 10000)
  -- One location, or a list of them.
  if answer and (answer.uri or answer.targetUri) then answer = { answer } end
  local out = {}
  for _, location in ipairs(answer or {}) do
    table.insert(out, vim.uri_to_fname(location.uri or location.targetUri) .. ':' .. (location.range or location.targetRange).start.line)
  end
  return table.concat(out, ' ')
end
local function waited_definition(line, column, wanted)
  if not vim.wait(TIMEOUT, function() return definition_at(line, column) == wanted end, 100) then
    problem(string.format('the definition at %d:%d is %q, not %q', line, column, definition_at(line, column), wanted))
  end
end

waited_problems(src .. '/util.jl', 1)
waited_definition(8, 6, src .. '/util.jl:0')

-- The user's part of a rename: the edits applied and written, the move,
-- then the notification Neovim does not send itself.
local function rename(from, to)
  local files = { { oldUri = vim.uri_from_fname(from), newUri = vim.uri_from_fname(to) } }
  local answer = client.request_sync('workspace/willRenameFiles', { files = files }, 10000, entry_buffer)
  if not (answer and answer.result) then
    problem('no edits for ' .. from)
    return
  end
  vim.lsp.util.apply_workspace_edit(answer.result, client.offset_encoding)
  vim.cmd('silent wall')
  vim.loop.fs_rename(from, to)
  client.notify('workspace/didRenameFiles', { files = files })
end

rename(src .. '/util.jl', src .. '/helpers.jl')
waited_problems(src .. '/util.jl', 0)
waited_problems(src .. '/helpers.jl', 1)
waited_definition(8, 6, src .. '/helpers.jl:0')

waited_problems(src .. '/sub/inner.jl', 1)
rename(src .. '/sub', src .. '/lib')
waited_problems(src .. '/sub/inner.jl', 0)
waited_problems(src .. '/lib/inner.jl', 1)

-- The new dependency: its manifest as the package manager writes it, the
-- project edited and written.
if definition_at(7, 10) ~= '' then problem('Dep.thing was found before Dep was a dependency') end
vim.fn.writefile({ '[[deps.Dep]]', 'path = "../Dep"', 'uuid = "' .. dep_uuid .. '"', 'version = "0.1.0"' },
  ws .. '/Manifest.toml')
local before
vim.wait(TIMEOUT, function() before = passes_ended() return before ~= nil end, 20)
local project_buffer = quelm.open(client_id, ws .. '/Project.toml')
vim.api.nvim_buf_set_lines(project_buffer, -1, -1, false, { '', '[deps]', 'Dep = "' .. dep_uuid .. '"' })
vim.cmd('silent write')
vim.cmd('buffer ' .. entry_buffer)
waited_definition(7, 10, folder .. '/Dep/src/Dep.jl:3')
-- Nothing else asks for a pass: a moment later there is still just one more.
vim.wait(500, function() return false end)
local after
vim.wait(TIMEOUT, function() after = passes_ended() return after ~= nil end, 20)
if before == nil or after ~= before + 1 then
  problem(string.format('the save gave %s passes: %s', tostring(after and before and after - before),
    vim.inspect(client.messages.progress)))
end

vim.fn.delete(folder, 'rf')
finish()
