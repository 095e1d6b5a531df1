#!/bin/sh
# Runs the Neovim script $1 (formatting.lua or session.lua, ending in :wq)
# and then judges the server's exit: code 0 and no signal once Neovim has
# quit.
set -u
exit_file=$(mktemp)
QUELM_EXIT_FILE="$exit_file" nvim --headless -u NONE -i NONE -n -c "luafile $(dirname "$0")/$1" || exit 1
# The client may report the exit just after Neovim has left.
for _ in 1 2 3 4 5 6 7 8 9 10; do
  [ -s "$exit_file" ] && break
  sleep 0.2
done
status=$(cat "$exit_file")
rm -f "$exit_file"
if [ "$status" != "0 0" ]; then
  echo "the server ended with code and signal '${status:-unknown}' after :wq" >&2
  exit 1
fi
