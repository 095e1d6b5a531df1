#!/bin/sh
# Runs the Neovim script $1 (formatting.lua or session.lua, ending in :wq)
# and then judges the server's exit: code 0 and no signal once Neovim has
# quit.
set -u
exit_file=$(mktemp)
QUELM_EXIT_FILE="$exit_file" nvim --headless -u NONE -i NONE -n -c "luafile $(dirname "$0")/$1" || exit 1
# The client may report the exit just after Neovim has left; a loaded
# machine can take seconds.
i=0
while [ $i -lt 100 ]; do
  i=$((i + 1))
  [ -s "$exit_file" ] && break
  sleep 0.2
done
status=$(cat "$exit_file")
rm -f "$exit_file"
if [ "$status" != "0 0" ]; then
  echo "the server ended with code and signal '${status:-unknown}' after :wq" >&2
  exit 1
fi
