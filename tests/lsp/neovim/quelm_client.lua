-- What the Neovim scripts share: a folder of their own (no user or project
-- quelm.toml applies), corpus copies, a corpus copy with a probe function
-- appended (an unused variable after an emoji, which takes 4 bytes and 2
-- UTF-16 units), the quelm client started there and its handshake awaited,
-- files opened and attached, raw requests, the server's exit judged, and the
-- verdict.
local M = {}

local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local stop_and_check = dofile(here .. '/server_exit.lua')

M.probe_line = '  s = "😀"; unused_probe = 1'

function M.folder()
  local folder = vim.fn.tempname()
  vim.fn.mkdir(folder .. '/.git', 'p')
  return folder
end

-- Writes `lines` as folder/name, making its folders; gives its path.
function M.write(folder, name, lines)
  local path = folder .. '/' .. name
  vim.fn.mkdir(vim.fn.fnamemodify(path, ':h'), 'p')
  vim.fn.writefile(lines, path)
  return path
end

-- Copies the corpus packages `names` into `folder`; `writable` makes the
-- copies writable (the corpus is read-only).
function M.copy_packages(corpus, folder, names, writable)
  for _, name in ipairs(names) do
    vim.fn.system({ 'cp', '-r', corpus .. '/' .. name, folder .. '/' .. name })
    if writable then vim.fn.system({ 'chmod', '-R', 'u+w', folder .. '/' .. name }) end
  end
end

-- Writes `source` with the probe appended as folder/name; gives its path
-- and its lines.
function M.write_probe(source, folder, name)
  local lines = vim.fn.readfile(source)
  vim.list_extend(lines, { '', 'function quelm_probe()', M.probe_line, '  return s', 'end' })
  local file = folder .. '/' .. name
  vim.fn.writefile(lines, file)
  return file, lines
end

-- Starts `quelm lsp` in `folder`. `options` may name `roots` (folders below
-- `folder` sent as workspace folders), `handlers`, `flags` and `env` (more
-- of the server's environment). Neovim waits up to 20 s for the server to
-- end when it quits (its own default is 500 ms, after which it kills the
-- server and may leave before `on_exit` runs): a loaded machine can take
-- longer than that to shut down.
function M.start(binary, folder, on_exit, options)
  options = options or {}
  local flags = vim.tbl_extend('keep', options.flags or {}, { exit_timeout = 20000 })
  local env = { QUELM_LOG = 'off', HOME = folder, XDG_CONFIG_HOME = folder .. '/.config' }
  for key, value in pairs(options.env or {}) do env[key] = value end
  local workspace_folders
  if options.roots then
    workspace_folders = {}
    for _, root in ipairs(options.roots) do
      table.insert(workspace_folders, { uri = vim.uri_from_fname(folder .. '/' .. root), name = root })
    end
  end
  return vim.lsp.start_client({
    name = 'quelm',
    cmd = { binary, 'lsp' },
    cmd_env = env,
    root_dir = folder,
    workspace_folders = workspace_folders,
    handlers = options.handlers,
    flags = flags,
    on_exit = on_exit,
  })
end

-- Whether the client finished its handshake within `timeout` ms.
function M.wait_initialized(client_id, timeout)
  return vim.wait(timeout, function()
    local client = vim.lsp.get_client_by_id(client_id)
    return client ~= nil and client.initialized == true
  end, 10)
end

-- Why the client of M.start is not ready, or nil: it did not start, or
-- (when `timeout` is given) it did not finish its handshake within `timeout` ms.
function M.start_problem(client_id, timeout)
  if client_id == nil then return 'the client did not start' end
  if timeout and not M.wait_initialized(client_id, timeout) then return 'the client did not initialize' end
end

-- The server's end as the client saw it: `on_exit` for M.start, then
-- `stop(client_id, problems)` stops the client and records in `problems`
-- an exit other than code 0 without a signal.
function M.exit_watch()
  local watch = {}
  function watch.on_exit(code, signal) watch.code, watch.signal = code, signal end
  function watch.stop(client_id, problems)
    stop_and_check(client_id, function() if watch.code ~= nil then return watch.code, watch.signal end end, problems)
  end
  return watch
end

-- The verdict of a script that starts one client: `problem(text)` records
-- a problem, `exit` is the M.exit_watch whose on_exit goes to M.start,
-- `client_id` is that client's (set by `start`), and `finish()` stops that
-- client (once set) and gives the verdict with `summary` (M.finish).
-- `start(binary, folder, options, timeout)` starts the client (M.start) and
-- gives it once it has finished its handshake, nil (with the problem
-- recorded) when it did not.
function M.verdict(summary)
  local verdict = { problems = {}, exit = M.exit_watch() }
  function verdict.problem(text) table.insert(verdict.problems, text) end
  function verdict.start(binary, folder, options, timeout)
    verdict.client_id = M.start(binary, folder, verdict.exit.on_exit, options)
    local not_ready = M.start_problem(verdict.client_id, timeout)
    if not_ready then
      verdict.problem(not_ready)
      return nil
    end
    return vim.lsp.get_client_by_id(verdict.client_id)
  end
  function verdict.finish()
    if verdict.client_id then verdict.exit.stop(verdict.client_id, verdict.problems) end
    M.finish(verdict.problems, summary)
  end
  return verdict
end

-- An on_exit that writes "code signal" to `path`, for wq_session.sh to judge
-- after Neovim has quit.
function M.exit_to_file(path)
  return function(code, signal)
    local out = io.open(path, 'w')
    out:write(string.format('%d %d\n', code, signal))
    out:close()
  end
end

-- Edits `file` (`:edit!` when `discard`) and attaches it to the client;
-- gives the buffer and its lines.
function M.open(client_id, file, discard)
  vim.cmd((discard and 'edit! ' or 'edit ') .. vim.fn.fnameescape(file))
  local buffer = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buffer, client_id)
  return buffer, vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
end

-- The client's result of a raw request, or nil and why there is none.
-- Puts the cursor of the current window on the first `needle` of the buffer
-- (its second character); the problem text when the buffer has none.
function M.cursor_on(buffer, needle)
  for index, line in ipairs(vim.api.nvim_buf_get_lines(buffer, 0, -1, false)) do
    local column = line:find(needle, 1, true)
    if column then
      vim.api.nvim_win_set_cursor(0, { index, column })
      return nil
    end
  end
  return 'no ' .. needle .. ' in ' .. vim.api.nvim_buf_get_name(buffer)
end

-- The parameters of a position request at (line, character) of the buffer.
function M.at(buffer, line, character)
  return { textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = { line = line, character = character } }
end

function M.request(client_id, buffer, method, params, timeout)
  local answers, err = vim.lsp.buf_request_sync(buffer, method, params, timeout)
  local answer = answers and answers[client_id]
  if answer == nil or answer.err ~= nil then
    return nil, string.format('%s got %s', method, vim.inspect(answer and answer.err or err))
  end
  return answer.result
end

-- Neovim's own status is the verdict: with no problems `summary` goes to
-- standard error and `quit` (default :qall!) ends the run; otherwise the
-- problems go there and Neovim quits with status 1.
function M.finish(problems, summary, quit)
  if #problems == 0 then
    io.stderr:write('neovim: ' .. summary .. '\n')
    vim.cmd(quit or 'qall!')
  else
    io.stderr:write(table.concat(problems, '\n') .. '\n')
    vim.cmd('cquit 1')
  end
end

function M.probe_diagnostic(buffer)
  for _, d in ipairs(vim.diagnostic.get(buffer)) do
    if d.source == 'quelm' and d.message:find('unused_probe', 1, true) then return d end
  end
end

return M
