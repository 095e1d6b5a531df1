-- Neovim renames over copies of Pkg.jl and Flux.jl as a user does:
-- vim.lsp.buf.rename applies the workspace edit (other files are loaded as
-- buffers), then :wall writes them; `quelm lint --output json src` must then
-- give the same (rule, path, range) list as before. `pkgerror` -> `pkgerrxr`
-- from src/Operations.jl leaves no identifier `pkgerror` in src, the
-- parameter `ctx` of `download_source` -> `cxt` edits only that function,
-- and a rename right after an unsaved edit of src/API.jl lands on that
-- buffer's new text; a rename right after :wall (the save re-indexing Pkg)
-- still reaches the other files. Invalid names are refused with -32602. Then file
-- renames through workspace/willRenameFiles, applied with
-- vim.lsp.util.apply_workspace_edit, :wall and the moves: no
-- missing-include-file. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS_DIR=DIR nvim --headless -u NONE -i NONE -n -c "luafile rename.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local corpus = os.getenv('QUELM_CORPUS_DIR')
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local TIMEOUT = 60000
local verdict = quelm.verdict('renames and file renames kept the packages building')
local problem, finish = verdict.problem, verdict.finish

local folder = quelm.folder()
local pkg = folder .. '/Pkg.jl'
local flux = folder .. '/Flux.jl'
-- The copies are written by :wall.
quelm.copy_packages(corpus, folder, { 'Pkg.jl', 'Flux.jl' }, true)

local function lint_list()
  local out = vim.fn.system('cd ' .. vim.fn.shellescape(pkg) .. ' && HOME=' .. vim.fn.shellescape(folder) ..
    ' ' .. vim.fn.shellescape(binary) .. ' lint --output json src')
  local ok, found = pcall(vim.json.decode, out)
  if not ok then return { 'unreadable lint output: ' .. out:sub(1, 200) } end
  local list = {}
  for _, d in ipairs(found.diagnostics or found) do
    table.insert(list, string.format('%s %s %d-%d', d.rule, d.path, d.range.start, d.range['end']))
  end
  table.sort(list)
  return list
end

local function same_lists(a, b) return table.concat(a, '\n') == table.concat(b, '\n') end

local client = verdict.start(binary, folder, {
  roots = { 'Pkg.jl', 'Flux.jl' },
  -- Each change is sent at once, before the request that follows it.
  flags = { debounce_text_changes = 0 },
}, TIMEOUT)
if not client then return finish() end
local client_id = verdict.client_id

local function open(file) return (quelm.open(client_id, file)) end

-- The 1-based line and 0-based byte column of the first match of `pattern`
-- (its capture when it has one) in the buffer.
local function find(buffer, pattern)
  for i, line in ipairs(vim.api.nvim_buf_get_lines(buffer, 0, -1, false)) do
    local start, _, capture = line:find(pattern)
    if start then
      if capture then start = line:find(capture, start, true) end
      return i, start - 1
    end
  end
end

local function params_at(buffer, line, column, new_name)
  vim.api.nvim_set_current_buf(buffer)
  vim.api.nvim_win_set_cursor(0, { line, column })
  local params = vim.lsp.util.make_position_params()
  params.newName = new_name
  return params
end

local function file_count(edit)
  local n = 0
  for _ in pairs(edit and edit.changes or {}) do n = n + 1 end
  return n
end

-- Whole-word uses of `name` left in the .jl files below `dir`.
local function remaining_uses(dir, name)
  local found = {}
  for _, file in ipairs(vim.fn.globpath(dir, '**/*.jl', false, true)) do
    -- Lines inside a #= =# block comment are marked as comments.
    local depth = 0
    for i, line in ipairs(vim.fn.readfile(file)) do
      local in_comment = depth > 0
      local _, opened = line:gsub('#=', '')
      local _, closed = line:gsub('=#', '')
      depth = depth + opened - closed
      if vim.fn.match(line, '\\v(\\w|!)@<!' .. name .. '(\\w|!)@!') >= 0 then
        table.insert(found, string.format('%s:%d: %s%s', file:sub(#dir + 2), i, in_comment and '#= ' or '', vim.trim(line)))
      end
    end
  end
  return found
end

local lint_before = lint_list()
local operations = open(pkg .. '/src/Operations.jl')
local line, column = find(operations, 'pkgerror%(')

-- The index is ready once pkgerror reaches beyond Operations.jl.
local indexed = vim.wait(TIMEOUT, function()
  local answer = client.request_sync('textDocument/rename', params_at(operations, line, column, 'pkgerrxr'), 5000, operations)
  return answer and file_count(answer.result) > 1
end, 50)
if not indexed then
  problem('rename of pkgerror never reached beyond Operations.jl')
  return finish()
end

-- The unsaved edit of API.jl, then the rename at once.
local api = open(pkg .. '/src/API.jl')
vim.api.nvim_buf_set_lines(api, 0, 0, false, { '# an unsaved line' })
vim.api.nvim_set_current_buf(operations)
vim.api.nvim_win_set_cursor(0, { line, column })
vim.lsp.buf.rename('pkgerrxr')
if not vim.wait(TIMEOUT, function() return find(operations, 'pkgerrxr%(') ~= nil and find(api, 'pkgerrxr') ~= nil end, 20) then
  problem('the rename of pkgerror was not applied')
  return finish()
end
if vim.api.nvim_buf_get_lines(api, 0, 1, false)[1] ~= '# an unsaved line' then
  problem('the unsaved line of API.jl was edited')
end
-- Without the unsaved line every offset is where it was.
vim.api.nvim_buf_set_lines(api, 0, 1, false, {})
vim.cmd('silent wall')
local left = remaining_uses(pkg .. '/src', 'pkgerror')
for _, use in ipairs(left) do
  if not use:find('#.*pkgerror') and not use:find('"[^"]*pkgerror') then problem('identifier left: ' .. use) end
end
io.stderr:write(string.format('neovim: pkgerror left in src only in comments or strings: %d\n', #left))
local lint_after = lint_list()
if not same_lists(lint_after, lint_before) then
  problem(string.format('the lint list changed after pkgerror -> pkgerrxr (%d before, %d after)', #lint_before, #lint_after))
end

-- The parameter: edits only inside download_source.
local first = find(operations, '^function download_source%((ctx)::Context, pkgs')
local last
for i, text in ipairs(vim.api.nvim_buf_get_lines(operations, first, -1, false)) do
  if text == 'end' then last = first + i break end
end
local before_lines = vim.api.nvim_buf_get_lines(operations, 0, -1, false)
local ctx_line, ctx_column = find(operations, '^function download_source%((ctx)::Context, pkgs')
vim.api.nvim_win_set_cursor(0, { ctx_line, ctx_column })
vim.lsp.buf.rename('cxt')
if not vim.wait(TIMEOUT, function() return find(operations, '^function download_source%((cxt)::Context') ~= nil end, 20) then
  problem('the rename of ctx was not applied')
  return finish()
end
local after_lines = vim.api.nvim_buf_get_lines(operations, 0, -1, false)
local changed = 0
for i = 1, #before_lines do
  if before_lines[i] ~= after_lines[i] then
    changed = changed + 1
    if i < first or i > last then problem(string.format('line %d outside download_source changed', i)) end
    if after_lines[i]:find('%f[%w_]ctx%f[^%w_!]') then problem('ctx left on line ' .. i) end
  end
end
if changed < 5 then problem(string.format('only %d lines of download_source changed', changed)) end
vim.cmd('silent wall')
-- Right after :wall, while the save re-indexes Pkg, a rename of a package
-- function still reaches the other files: pkgerrxr back to pkgerror.
local back_line, back_column = find(operations, 'pkgerrxr%(')
vim.api.nvim_win_set_cursor(0, { back_line, back_column })
vim.lsp.buf.rename('pkgerror')
if not vim.wait(TIMEOUT, function() return find(api, 'pkgerror') ~= nil and find(api, 'pkgerrxr') == nil end, 20) then
  problem('the rename right after :wall did not reach src/API.jl')
  return finish()
end
vim.cmd('silent wall')
if not same_lists(lint_list(), lint_before) then problem('the lint list changed after ctx -> cxt') end

-- Invalid names, through the request itself.
for _, name in ipairs({ 'end', '_', '1x' }) do
  local answer = client.request_sync('textDocument/rename', params_at(operations, ctx_line, ctx_column, name), 5000, operations)
  local err = answer and answer.err
  if not err or err.code ~= -32602 or err.message ~= '`' .. name .. '` is not a valid identifier' then
    problem(string.format('the new name %q was not refused as invalid: %s', name, vim.inspect(answer)))
  end
end
local accepted = client.request_sync('textDocument/rename', params_at(operations, ctx_line, ctx_column, 'x′'), 5000, operations)
if not accepted or accepted.err or file_count(accepted.result) ~= 1 then problem('x′ was not accepted') end

-- File renames: edits, :wall, then the moves.
local function will_rename(pairs)
  local files = {}
  for _, pair in ipairs(pairs) do
    table.insert(files, { oldUri = vim.uri_from_fname(pair[1]), newUri = vim.uri_from_fname(pair[2]) })
  end
  local answer = client.request_sync('workspace/willRenameFiles', { files = files }, 10000, operations)
  return answer and answer.result
end
local moves = { { pkg .. '/src/Resolve', pkg .. '/src/Resolver' }, { pkg .. '/src/utils.jl', pkg .. '/src/util/utils.jl' } }
local edit = will_rename(moves)
if not edit then
  problem('no edits for the file renames')
  return finish()
end
vim.lsp.util.apply_workspace_edit(edit, client.offset_encoding)
vim.cmd('silent wall')
vim.fn.mkdir(pkg .. '/src/util', 'p')
for _, pair in ipairs(moves) do vim.loop.fs_rename(pair[1], pair[2]) end
for _, entry in ipairs(lint_list()) do
  if entry:find('^missing%-include%-file') then problem('after the moves: ' .. entry) end
end

local flox = will_rename({ { flux .. '/src/Flux.jl', flux .. '/src/Flox.jl' } })
local project_edits = flox and flox.changes[vim.uri_from_fname(flux .. '/Project.toml')]
local entry_edits = flox and flox.changes[vim.uri_from_fname(flux .. '/src/Flux.jl')]
if not (project_edits and project_edits[1].newText == '"Flox"' and entry_edits and entry_edits[1].newText == 'Flox') then
  problem('src/Flux.jl -> src/Flox.jl did not rename the package and its module: ' .. vim.inspect(flox))
end
if will_rename({ { flux .. '/src/Flux.jl', flux .. '/src/flux-x.jl' } }) ~= nil then
  problem('src/Flux.jl -> src/flux-x.jl changed something')
end
finish()
