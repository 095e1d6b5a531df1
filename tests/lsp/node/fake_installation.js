// A fake Julia installation for the client tests: `bin/`, and under
// `share/julia` a `base/Base.jl` with one documented `println`, an empty
// `boot.jl` and an empty `stdlib/v1.13`. The server finds it through
// JULIA_BINDIR, so Base's index holds the installation's `println`, not the
// built-in list's.
'use strict';

const path = require('node:path');
const fs = require('node:fs');

const PRINTLN_SIGNATURE = 'println(io::IO, xs...)';
const PRINTLN_DOC = 'Print `xs` and a newline.';
const BASE_TEXT = `baremodule Base\n\n"""\n    ${PRINTLN_SIGNATURE}\n\n${PRINTLN_DOC}\n"""\n` +
  `${PRINTLN_SIGNATURE} = nothing\n\nexport println\n\nend\n`;

// Writes the installation into `<dir>/julia` and returns the variables to add
// to the server's environment.
function writeFakeInstallation(dir) {
  const home = path.join(dir, 'julia');
  const share = path.join(home, 'share/julia');
  for (const sub of ['bin', 'share/julia/base', 'share/julia/stdlib/v1.13']) fs.mkdirSync(path.join(home, sub), { recursive: true });
  fs.writeFileSync(path.join(share, 'base/Base.jl'), BASE_TEXT);
  fs.writeFileSync(path.join(share, 'base/boot.jl'), '');
  return { JULIA_BINDIR: path.join(home, 'bin') };
}

module.exports = { writeFakeInstallation, PRINTLN_SIGNATURE, PRINTLN_DOC, BASE_TEXT };
