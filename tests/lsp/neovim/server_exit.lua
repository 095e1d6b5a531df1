-- Stops the client and records in `problems` how the server ended: it must
-- exit, with code 0 and no signal. `ended` gives the code and signal that
-- the client's on_exit saw, nil before.
return function(client_id, ended, problems)
  vim.lsp.stop_client(client_id)
  if not vim.wait(10000, function() return ended() ~= nil end, 10) then
    table.insert(problems, 'the server did not exit')
    return
  end
  local code, signal = ended()
  if code ~= 0 or signal ~= 0 then
    table.insert(problems, string.format('the server quit with code %s and signal %s', code, signal))
  end
end
