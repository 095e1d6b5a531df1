-- Hover as Neovim 0.7.2 sees it, in UTF-16, with a fixture project and a
-- copy of the corpus's Flux.jl as workspace roots and a fake Julia
-- installation: a documented function's definition, a local, and a name of a
-- jldoctest block of Flux that the block leaves to the file, each with its
-- Markdown and the range of the name; once the index is in, a function of
-- another file of the package, Flux's glorot_uniform and Base's println. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS=DIR nvim --headless -u NONE -i NONE -n -c "luafile hover.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local corpus = os.getenv('QUELM_CORPUS')
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local stop_and_check = dofile(here .. '/server_exit.lua')
local quelm = dofile(here .. '/quelm_client.lua')
local installation = dofile(here .. '/fake_installation.lua')
local problems = {}
local TIMEOUT = 30000

local function finish(summary) quelm.finish(problems, summary) end

local folder = quelm.folder()
local project = folder .. '/Proj'
local AREA_DOC = 'The area of a circle of radius `r`.'
local files = {
  ['Project.toml'] = { 'name = "Proj"', 'uuid = "0e5c6a3e-5f69-4b47-9a3d-7d0b1e2f3a4b"' },
  ['src/Proj.jl'] = { 'module Proj', '', '"""', '    area(r)', '', AREA_DOC, '"""', 'area(r::Real) = pi * r^2', '',
    'include("util.jl")', 'include("missing.jl")', '', 'end' },
  ['src/util.jl'] = { 'function total_area(radii)', '  total = 0.0', '  for r in radii', '    total += area(r)',
    '  end', '  println(radii)', '  return total', 'end' },
}
vim.fn.mkdir(project .. '/src', 'p')
for name, lines in pairs(files) do vim.fn.writefile(lines, project .. '/' .. name) end
vim.fn.system({ 'cp', '-r', corpus .. '/Flux.jl', folder .. '/Flux.jl' })
local julia_env = installation.write(folder)

local exit_code, exit_signal
local client_id = vim.lsp.start_client({
  name = 'quelm',
  cmd = { binary, 'lsp' },
  cmd_env = { QUELM_LOG = 'off', HOME = folder, XDG_CONFIG_HOME = folder .. '/.config',
    QUELM_CACHE_HOME = folder .. '/cache', JULIA_BINDIR = julia_env.JULIA_BINDIR,
    JULIA_DEPOT_PATH = folder .. '/depot', JULIA_PROJECT = folder .. '/depot' },
  root_dir = folder,
  workspace_folders = {
    { uri = vim.uri_from_fname(project), name = 'Proj' },
    { uri = vim.uri_from_fname(folder .. '/Flux.jl'), name = 'Flux.jl' },
  },
  on_exit = function(code, signal) exit_code, exit_signal = code, signal end,
})
if client_id == nil then
  table.insert(problems, 'the client did not start')
  return finish()
end
if not vim.wait(TIMEOUT, function()
  local client = vim.lsp.get_client_by_id(client_id)
  return client ~= nil and client.initialized
end, 10) then
  table.insert(problems, 'the client did not initialize')
  return finish()
end

local function open(file)
  vim.cmd('edit ' .. vim.fn.fnameescape(file))
  local buffer = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buffer, client_id)
  return buffer
end

-- The 0-based line and UTF-16 column of the `nth` occurrence of `needle`
-- (a plain text) in the buffer, `shift` characters into it.
local function find(buffer, needle, nth, shift)
  local seen = 0
  for number, line in ipairs(vim.api.nvim_buf_get_lines(buffer, 0, -1, false)) do
    local from = 1
    while true do
      local at = line:find(needle, from, true)
      if not at then break end
      if seen == nth then
        local column = vim.str_utfindex(line, at - 1 + (shift or 0))
        return number - 1, column
      end
      seen = seen + 1
      from = at + 1
    end
  end
end

local function hover(buffer, line, column)
  local answers = vim.lsp.buf_request_sync(buffer, 'textDocument/hover', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = { line = line, character = column } }, TIMEOUT)
  return answers and answers[client_id]
end

-- Hovers `needle` and checks the Markdown and the range (line, start, end).
-- `once_known`: asks again until the answer is not null, for names the
-- index brings, which the analysis thread may take in after a first hover.
local function check(label, buffer, needle, nth, shift, value, range, once_known)
  local line, column = find(buffer, needle, nth, shift)
  if line == nil then
    table.insert(problems, label .. ': ' .. needle .. ' not found')
    return
  end
  local answer = hover(buffer, line, column)
  if once_known then
    vim.wait(TIMEOUT, function()
      if answer == nil or answer.err ~= nil or answer.result ~= nil then return true end
      answer = hover(buffer, line, column)
      return false
    end, 100)
  end
  if answer == nil or answer.err ~= nil then
    table.insert(problems, label .. ': no answer ' .. vim.inspect(answer))
    return
  end
  local result = answer.result
  if value == nil then
    if result ~= nil then table.insert(problems, label .. ': expected no hover, got ' .. vim.inspect(result)) end
    return
  end
  -- A value ending in a blank line is the start of the Markdown: a docstring follows.
  local shown_value = result and result.contents and result.contents.value
  -- A list: any one of its values.
  local values = type(value) == 'table' and value or { value }
  local matches = false
  for _, v in ipairs(values) do
    matches = matches or shown_value == v or (v:sub(-2) == '\n\n' and shown_value ~= nil and
      shown_value:sub(1, #v) == v)
  end
  if result == nil or result.contents.kind ~= 'markdown' or not matches then
    table.insert(problems, label .. ': hover ' .. vim.inspect(result))
    return
  end
  local r = result.range
  if r.start.line ~= range[1] or r['end'].line ~= range[1] or r.start.character ~= range[2] or
      r['end'].character ~= range[3] then
    table.insert(problems, label .. ': range ' .. vim.inspect(r))
  end
  -- What the editor shows of it.
  local shown = vim.lsp.util.convert_input_to_markdown_lines(result.contents)
  if #shown == 0 then table.insert(problems, label .. ': nothing to show') end
end

local entry = open(project .. '/src/Proj.jl')
-- A function of the file shows as every other place shows it: its methods.
check('definition', entry, 'area(r::Real)', 0, 4,
  '```julia\narea(r::Real)\n```\n\n---\n\narea(r)\n\n' .. AREA_DOC, { 7, 0, 4 })

local util = open(project .. '/src/util.jl')
check('local', util, 'return total', 0, 8, '```julia\ntotal\n```\n\n*local*', { 6, 9, 14 })
check('loop variable', util, 'for r', 0, 4, '```julia\nr\n```\n\n*loop variable*', { 2, 6, 7 })

-- A name of a jldoctest block that the block does not bind: resolved in the
-- file where the documented definition starts, so it shows that function:
-- the file's methods, and once the server holds the file in its package,
-- the package's.
local functor = open(folder .. '/Flux.jl/src/functor.jl')
local line, column = find(functor, 'testmode!(d)   # dropout', 0, 0)
check('jldoctest', functor, 'testmode!(d)   # dropout', 0, 3,
  { '```julia\ntestmode!(m)\ntestmode!(m, mode)\n```\n\n---\n\n',
    '```julia\ntestmode!(m)\ntestmode!(m, mode)\ntestmode!(m::Dropout, mode = true)\n' ..
    'testmode!(m::AlphaDropout, mode = true)\ntestmode!(m::BatchNorm, mode = true)\n' ..
    'testmode!(m::InstanceNorm, mode = true)\ntestmode!(m::GroupNorm, mode = true)\n```\n\n---\n\n' },
  { line, column, column + 9 })

-- Declared elsewhere: the method lines, then the docstring.
check('other file', util, 'area(r)', 0, 2, '```julia\narea(r::Real)\n```\n\n---\n\narea(r)\n\n' .. AREA_DOC,
  { 3, 13, 17 }, true)
check('installation', util, 'println', 0, 3, '```julia\n' .. installation.println_signature .. '\n```\n\n---\n\n' ..
  installation.println_signature .. '\n\n' .. installation.println_doc, { 5, 2, 9 }, true)
local basic = open(folder .. '/Flux.jl/src/layers/basic.jl')
line, column = find(basic, 'init = glorot_uniform', 0, 7)
check('package', basic, 'init = glorot_uniform', 0, 10,
  '```julia\nglorot_uniform(rng::AbstractRNG, dims::Integer...; gain::Real = 1)\n' ..
  'glorot_uniform(dims::Integer...; kw...)\nglorot_uniform(rng::AbstractRNG = default_rng(); init_kwargs...)\n' ..
  '```\n\n---\n\n', { line, column, column + 14 }, true)

stop_and_check(client_id, function() if exit_code ~= nil then return exit_code, exit_signal end end, problems)
finish('hovers of a definition, a local, a loop variable, a jldoctest name, a function of another file, ' ..
  'an installation\'s println and a package function')
