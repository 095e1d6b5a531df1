-- Neovim (which shows no inlay hints) on a Project.toml beside a depot whose
-- registry lists Qux at 1.2.0, 1.3.1 and 2.0.0, its manifest pinning Bar by
-- path and Qux at 1.2.3: once the server has indexed the project, raw
-- buf_request_sync requests for Bar's hover, definition and link, the inlay
-- hints of the file and the links of the manifest, then
-- vim.lsp.buf.code_action on the compat line, choosing "Update", which must
-- rewrite that line's bound and nothing else. Then :wq, and the
-- server's exit code is written to QUELM_EXIT_FILE for wq_session.sh.
--   QUELM_BINARY=build/quelm QUELM_EXIT_FILE=OUT nvim --headless -u NONE -i NONE -n -c "luafile project_file.lua"
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local exit_file = os.getenv('QUELM_EXIT_FILE')
local quelm = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/quelm_client.lua')
local problems = {}

local function finish() quelm.finish(problems, 'hover, definition, links, hints and the Update action as expected', 'wq') end

local function write(path, lines)
  vim.fn.mkdir(vim.fn.fnamemodify(path, ':h'), 'p')
  vim.fn.writefile(lines, path)
end

local folder = quelm.folder()
local qux = 'c0000000-0000-0000-0000-00000000000c'
local bar = 'b0000000-0000-0000-0000-00000000000b'
local hash = '46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc'
local project = { 'name = "Foo"', '', '[deps]', 'Bar = "' .. bar .. '"', 'Qux = "' .. qux .. '"', '', '[compat]',
  'Qux = "1.2"', 'julia = "1.6"' }
local compat_line = 8
write(folder .. '/Foo/Project.toml', project)
write(folder .. '/Foo/Manifest.toml', { 'manifest_format = "2.0"', '', '[[deps.Bar]]', 'path = "../Bar"',
  'uuid = "' .. bar .. '"', 'version = "0.1.0"', '', '[[deps.Qux]]', 'git-tree-sha1 = "' .. hash .. '"',
  'uuid = "' .. qux .. '"', 'version = "1.2.3"' })
write(folder .. '/Bar/Project.toml', { 'name = "Bar"', 'uuid = "' .. bar .. '"' })
write(folder .. '/Bar/src/Bar.jl', { 'module Bar', 'end' })
write(folder .. '/depot/registries/General/Registry.toml', { '[packages]', qux .. ' = { name = "Qux", path = "Q/Qux" }' })
local versions = {}
for _, v in ipairs({ '1.2.0', '1.3.1', '2.0.0' }) do
  vim.list_extend(versions, { '["' .. v .. '"]', 'git-tree-sha1 = "' .. hash .. '"' })
end
write(folder .. '/depot/registries/General/Q/Qux/Versions.toml', versions)

-- The index reaches the server with the end of its progress.
local indexed = false
local client_id = quelm.start(binary, folder, quelm.exit_to_file(exit_file), {
  env = { JULIA_DEPOT_PATH = folder .. '/depot' },
  roots = { 'Foo' },
  handlers = {
    ['$/progress'] = function(_, result)
      if result and result.value and result.value.kind == 'end' then indexed = true end
    end,
  },
})
local not_ready = quelm.start_problem(client_id, 20000)
if not_ready then
  table.insert(problems, not_ready)
  return finish()
end
if not vim.wait(30000, function() return indexed end, 10) then
  table.insert(problems, 'the server sent no index')
  return finish()
end

-- The one answer of a raw request, or nil.
local function ask(buffer, method, params)
  local result, why = quelm.request(client_id, buffer, method, params, 20000)
  if why then table.insert(problems, why) end
  return result
end

local manifest = quelm.open(client_id, folder .. '/Foo/Manifest.toml')
local links = ask(manifest, 'textDocument/documentLink', { textDocument = vim.lsp.util.make_text_document_params(manifest) })
local target = vim.uri_from_fname(folder .. '/Bar/Project.toml')
if links and not (#links == 1 and links[1].target == target and links[1].range.start.line == 3
    and links[1].range.start.character == 8) then
  table.insert(problems, 'manifest links: ' .. vim.inspect(links))
end

local buffer = quelm.open(client_id, folder .. '/Foo/Project.toml')
-- Bar's entry in [deps]: its hover, its definition and its link.
local bar_entry = vim.uri_from_fname(folder .. '/Bar/src/Bar.jl')
local at_bar = { textDocument = vim.lsp.util.make_text_document_params(buffer), position = { line = 3, character = 1 } }
local hover = ask(buffer, 'textDocument/hover', at_bar)
local bar_hover = '**Bar** v0.1.0\n\nDevelopment dependency\n\n`' .. folder .. '/Bar`'
if hover and not (hover.contents.kind == 'markdown' and hover.contents.value == bar_hover) then
  table.insert(problems, 'hover on Bar: ' .. vim.inspect(hover))
end
local definition = ask(buffer, 'textDocument/definition', at_bar)
if definition and definition.uri ~= bar_entry then
  table.insert(problems, 'definition of Bar: ' .. vim.inspect(definition))
end
local project_links = ask(buffer, 'textDocument/documentLink', { textDocument = vim.lsp.util.make_text_document_params(buffer) })
if project_links and not (#project_links == 1 and project_links[1].target == bar_entry
    and project_links[1].range.start.line == 3) then
  table.insert(problems, 'Project.toml links: ' .. vim.inspect(project_links))
end

local whole = { start = { line = 0, character = 0 }, ['end'] = { line = #project, character = 0 } }
local hints = ask(buffer, 'textDocument/inlayHint', { textDocument = vim.lsp.util.make_text_document_params(buffer),
  range = whole })
local labels = {}
local qux_tooltip
for _, hint in ipairs(hints or {}) do
  table.insert(labels, string.format('%d:%d %s', hint.position.line, hint.position.character, hint.label))
  if hint.label == 'v1.2.3' then qux_tooltip = hint.tooltip end
end
-- The installed versions after the UUIDs, the newest releases after the bound.
local expected_hints = string.format('3:%d v0.1.0; 4:%d v1.2.3; %d:%d v1.3.1 → v2.0.0', #project[4], #project[5],
  compat_line - 1, #project[compat_line])
if table.concat(labels, '; ') ~= expected_hints then
  table.insert(problems, 'inlay hints: ' .. table.concat(labels, '; ') .. ', expected ' .. expected_hints)
end
if hints and not (qux_tooltip and qux_tooltip.kind == 'markdown'
    and qux_tooltip.value == '**Qux** v1.2.3\n\nRegistered package') then
  table.insert(problems, "Qux's installed-version tooltip: " .. vim.inspect(qux_tooltip))
end

-- The menu an editor would show: "Update" is taken.
local offered = {}
vim.ui.select = function(items, _, on_choice)
  for _, item in ipairs(items) do
    table.insert(offered, item[2].title)
  end
  for _, item in ipairs(items) do
    if item[2].title:find('^Update') then return on_choice(item) end
  end
  on_choice(nil)
end
vim.api.nvim_win_set_cursor(0, { compat_line, 2 })
vim.lsp.buf.code_action()
local applied = vim.wait(20000, function()
  return vim.api.nvim_buf_get_lines(buffer, compat_line - 1, compat_line, false)[1] == 'Qux = "1.3"'
end, 20)
if not applied then
  table.insert(problems, string.format('the compat line reads %q (offered: %s)',
    vim.api.nvim_buf_get_lines(buffer, compat_line - 1, compat_line, false)[1], table.concat(offered, '; ')))
end
if table.concat(offered, '; ') ~= 'Update `Qux` compat to "1.3"; Upgrade `Qux` compat to "2.0"' then
  table.insert(problems, 'offered: ' .. table.concat(offered, '; '))
end
local now = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
now[compat_line] = project[compat_line]
if table.concat(now, '\n') ~= table.concat(project, '\n') then
  table.insert(problems, 'the action changed other lines')
end
finish()
