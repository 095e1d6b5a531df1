-- Neovim formats every corpus file with one function's indentation removed:
-- each file is first formatted by `quelm --no-config format -`, then the
-- middle multi-line function of that text loses its indentation, and
-- formatting_sync must make the buffer what `quelm format -` makes of it,
-- in one edit within that function's lines when its changed lines are one
-- run. Every tenth file is then changed in the buffer and formatted right
-- away: the request must format the changed text. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS_DIR=DIR nvim --headless -u NONE -i NONE -n -c "luafile format_edits.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local corpus = os.getenv('QUELM_CORPUS_DIR')
local quelm = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/quelm_client.lua')
local problems = {}
local counts = { files = 0, mangled = 0, one_run = 0, one_edit = 0, changed = 0 }

local function format_cli(text)
  local out = vim.fn.system({ binary, '--no-config', 'format', '-' }, text)
  if vim.v.shell_error ~= 0 then return nil end
  return out
end

local function split(text)
  local lines = vim.split(text, '\n', { plain = true })
  if lines[#lines] == '' then table.remove(lines) end
  return lines
end

-- The 1-based [first, last] of the middle multi-line function whose body is
-- indented, or nil.
local function middle_function(lines)
  local found = {}
  for i, line in ipairs(lines) do
    local indent = line:match('^( *)function[^%w_]') or line:match('^( *)function$')
    if indent and not line:match('end%s*$') then
      for j = i + 2, #lines do
        if lines[j] == indent .. 'end' then
          for k = i + 1, j - 1 do
            if lines[k]:match('^%s+%S') then
              table.insert(found, { i, j })
              break
            end
          end
          break
        end
      end
    end
  end
  if #found == 0 then return nil end
  return found[math.floor(#found / 2) + 1]
end

local function changed_runs(a, b)
  local runs = 0
  for i = 1, #a do
    if a[i] ~= b[i] and (i == 1 or a[i - 1] == b[i - 1]) then runs = runs + 1 end
  end
  return runs
end

local folder = quelm.folder()
local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit)
if client_id == nil then
  io.stderr:write('the client did not start\n')
  vim.cmd('cquit 1')
end
quelm.wait_initialized(client_id, 10000)

-- What Neovim reports of a failed request.
local notices = {}
vim.notify = function(message) table.insert(notices, message) end

-- The last response, as the client received it.
local last_response
local client = vim.lsp.get_client_by_id(client_id)
local request_sync = client.request_sync
client.request_sync = function(...)
  local result, err = request_sync(...)
  last_response = vim.inspect(result or err):sub(1, 300)
  return result, err
end

-- The edits of each formatting, as Neovim applies them.
local last_edits
local apply_text_edits = vim.lsp.util.apply_text_edits
vim.lsp.util.apply_text_edits = function(edits, bufnr, encoding)
  last_edits = edits
  return apply_text_edits(edits, bufnr, encoding)
end

local function buffer_text(buffer)
  return table.concat(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), '\n') .. '\n'
end

-- A Lua error ends the run as a failure, not as a Neovim left waiting.
local function format_corpus()
  local files = vim.tbl_filter(function(path) return vim.fn.isdirectory(path) == 0 end,
    vim.fn.globpath(corpus, '**/*.jl', false, true))
  table.sort(files)
  for i, source in ipairs(files) do
    counts.files = counts.files + 1
    local formatted = format_cli(table.concat(vim.fn.readfile(source), '\n') .. '\n')
    local lines = formatted and split(formatted)
    local span = lines and middle_function(lines)
    if span then
      counts.mangled = counts.mangled + 1
      local mangled = vim.deepcopy(lines)
      for k = span[1], span[2] do mangled[k] = mangled[k]:gsub('^[ \t]+', '') end
      local expected = format_cli(table.concat(mangled, '\n') .. '\n')
      local file = string.format('%s/f%d.jl', folder, i)
      vim.fn.writefile(mangled, file)
      local buffer = quelm.open(client_id, file)
      last_edits = nil
      vim.lsp.buf.formatting_sync(nil, 20000)
      local text = buffer_text(buffer)
      if text ~= expected then
        table.insert(problems, source .. ': the buffer differs from quelm format -')
      elseif expected == formatted and changed_runs(mangled, lines) == 1 then
        counts.one_run = counts.one_run + 1
        local edits = last_edits or {}
        local inside = #edits == 1 and edits[1].range.start.line >= span[1] - 1 and edits[1].range['end'].line <= span[2]
        if inside then
          counts.one_edit = counts.one_edit + 1
        else
          table.insert(problems, string.format('%s: %d edits, not one inside lines %d-%d', source, #edits, span[1], span[2]))
        end
      end
      if i % 10 == 0 then
        -- Typed, then formatted at once: the request goes after the change.
        local all = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
        for k = 1, #all do all[k] = all[k]:gsub('^[ \t]+', '') end
        vim.api.nvim_buf_set_lines(buffer, 0, -1, false, all)
        local wanted = format_cli(table.concat(all, '\n') .. '\n')
        last_edits, notices = nil, {}
        vim.lsp.buf.formatting_sync(nil, 20000)
        local now = buffer_text(buffer)
        if now ~= wanted then
          table.insert(problems, string.format('%s: formatting right after a change missed the change (%s edits, ' ..
            '%d bytes for %s, %s)', source, last_edits and #last_edits or 'no', #now, wanted and #wanted or 'no text',
            table.concat(notices, '; ') .. ' ' .. tostring(last_response)))
        end
        counts.changed = counts.changed + 1
      end
      vim.cmd('bwipeout!')
    end
  end
end
local ran, failure = xpcall(format_corpus, debug.traceback)
if not ran then table.insert(problems, failure) end

io.stderr:write(string.format('neovim format edits: %d files, %d mangled, %d of %d single runs in one edit, %d changed\n',
  counts.files, counts.mangled, counts.one_edit, counts.one_run, counts.changed))
if counts.mangled < counts.files / 4 or counts.one_run == 0 then
  table.insert(problems, 'too few functions to mangle')
end
exit.stop(client_id, problems)
vim.fn.delete(folder, 'rf')
quelm.finish(problems, 'every formatting held')
