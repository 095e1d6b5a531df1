// Hover end to end, in UTF-16 positions, with a fixture project and the
// corpus's Flux.jl as workspace roots: a function's definition with its
// docstring, a local, and a name inside the Julia code of a docstring,
// shown with the range of the name in the file; once the index is in, names
// of other files of the package and of Base, with and without a Julia
// installation.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const { writeFakeInstallation, PRINTLN_SIGNATURE, PRINTLN_DOC } = require('./fake_installation');

const session = require('./corpus_session');
const { corpus, uriOf } = session;
test.after(session.endAll);

const flux = path.join(corpus, 'Flux.jl');
const skip = session.skip || !fs.existsSync(flux);

const AREA_DOC = 'The area of a circle of radius `r`.';
const FILES = {
  'Project.toml': 'name = "Proj"\nuuid = "0e5c6a3e-5f69-4b47-9a3d-7d0b1e2f3a4b"\n',
  'src/Proj.jl': `module Proj\n\n"""\n    area(r)\n\n${AREA_DOC}\n"""\narea(r::Real) = pi * r^2\n\n` +
    'include("util.jl")\ninclude("missing.jl")\n\nend\n',
  'src/util.jl': 'function total_area(radii)\n  total = 0.0\n  for r in radii\n    total += area(r)\n  end\n' +
    '  println(radii)\n  return total\nend\n',
};

// The fixture in a folder of its own, with a home of its own and a cache
// under it, and a fake Julia installation when asked.
function fixture(installation = false) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-lsp-hover-'));
  for (const [name, text] of Object.entries(FILES)) {
    fs.mkdirSync(path.dirname(path.join(dir, 'Proj', name)), { recursive: true });
    fs.writeFileSync(path.join(dir, 'Proj', name), text);
  }
  fs.mkdirSync(path.join(dir, 'home'));
  const env = { ...process.env, QUELM_LOG: 'off', HOME: path.join(dir, 'home'),
    XDG_CONFIG_HOME: path.join(dir, 'home/.config'), QUELM_CACHE_HOME: path.join(dir, 'cache') };
  for (const name of Object.keys(env)) if (name.startsWith('JULIA_') || name === 'QUELM_CONFIG') delete env[name];
  if (installation) Object.assign(env, writeFakeInstallation(dir));
  return { dir, env, project: path.join(dir, 'Proj') };
}

// The index reaches the server with the end of its progress (`indexed`).
async function serve(env, roots) {
  const server = await session.serve(env, undefined, roots, { progress: true });
  return {
    ...server,
    async open(file) {
      const text = fs.readFileSync(file, 'utf8');
      await server.open(uriOf(file), text);
      return text;
    },
    hover: (file, position) => server.ask('textDocument/hover', { textDocument: { uri: uriOf(file) }, position }),
    // The hover once it is not null: the analysis thread may take the index
    // in just after its progress ended.
    async hoverOnceKnown(file, position) {
      const deadline = Date.now() + 60000;
      for (;;) {
        const answer = await this.hover(file, position);
        if (answer !== null || Date.now() > deadline) return answer;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    },
  };
}

// The UTF-16 position of the `nth` (from 0) occurrence of `needle` in the
// text, `shift` characters into it.
function positionOf(text, needle, nth = 0, shift = 0) {
  let at = -1;
  for (let i = 0; i <= nth; ++i) {
    at = text.indexOf(needle, at + 1);
    assert.ok(at >= 0, `${needle} #${nth} is not in the text`);
  }
  at += shift;
  const before = text.slice(0, at).split('\n');
  return { line: before.length - 1, character: before[before.length - 1].length };
}

function rangeOf(text, needle, nth = 0, length = needle.length) {
  const start = positionOf(text, needle, nth);
  return { start, end: { line: start.line, character: start.character + length } };
}

const markdown = (value) => ({ kind: 'markdown', value });

test('hover shows definitions with their docstrings, locals, and the code of docstrings', { skip }, async () => {
  const { dir, env, project } = fixture();
  const server = await serve(env, [project, flux]);

  // A definition with its docstring, and a reference to it, a cursor just after the name.
  const entry = path.join(project, 'src/Proj.jl');
  const entryText = await server.open(entry);
  // A function of the file shows as every other place shows it: its methods.
  const definition = markdown(`\`\`\`julia\narea(r::Real)\n\`\`\`\n\n---\n\narea(r)\n\n${AREA_DOC}`);
  assert.deepStrictEqual(await server.hover(entry, positionOf(entryText, 'area(r::Real)', 0, 4)),
    { contents: definition, range: rangeOf(entryText, 'area(r::Real)', 0, 4) });
  // Inside the docstring's indented signature: markup, not code, so nothing.
  assert.strictEqual(await server.hover(entry, positionOf(entryText, '    area(r)', 0, 6)), null);

  // A local, wherever it is defined.
  const util = path.join(project, 'src/util.jl');
  const utilText = await server.open(util);
  assert.deepStrictEqual(await server.hover(util, positionOf(utilText, 'return total', 0, 8)),
    { contents: markdown('```julia\ntotal\n```\n\n*local*'), range: rangeOf(utilText, 'total', 3) });
  assert.deepStrictEqual(await server.hover(util, positionOf(utilText, 'for r', 0, 4)),
    { contents: markdown('```julia\nr\n```\n\n*loop variable*'), range: rangeOf(utilText, 'r in', 0, 1) });

  // A name of a jldoctest block of Flux that the block does not bind: resolved
  // in the file where the documented definition starts, so it shows that
  // definition with its docstring, and the range is the name in the block.
  const functor = path.join(flux, 'src/functor.jl');
  const functorText = await server.open(functor);
  const doctest = await server.hover(functor, positionOf(functorText, 'testmode!(d)   # dropout', 0, 3));
  // From the file alone the file's methods; once the server holds the file
  // in its package, the package's.
  assert.ok([
    '```julia\ntestmode!(m)\ntestmode!(m, mode)\n```\n\n---\n\ntestmode!(model, [mode]) -> model\n',
    '```julia\ntestmode!(m)\ntestmode!(m, mode)\ntestmode!(m::Dropout, mode = true)\n',
  ].some((start) => doctest.contents.value.startsWith(start)), doctest.contents.value);
  assert.deepStrictEqual(doctest.range, rangeOf(functorText, 'testmode!(d)   # dropout', 0, 9));
  // On the prompt: a name the file does not know, so nothing.
  assert.strictEqual(await server.hover(functor, positionOf(functorText, 'julia> testmode!(d)   #', 0, 2)), null);

  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

// A client that reads plain text (an editor's echo area) gets the same
// content without the Markdown's signs.
test('a plain-text client gets hovers as plain text', { skip }, async () => {
  const { dir, env, project } = fixture();
  const server = await session.serve(env, undefined, [project],
    { capabilities: { textDocument: { hover: { contentFormat: ['plaintext'] } } } });
  const entry = path.join(project, 'src/Proj.jl');
  const text = fs.readFileSync(entry, 'utf8');
  await server.open(uriOf(entry), text);
  const hover = (needle, nth, shift) => server.ask('textDocument/hover',
    { textDocument: { uri: uriOf(entry) }, position: positionOf(text, needle, nth, shift) });
  assert.deepStrictEqual(await hover('area(r::Real)', 0, 4), {
    contents: { kind: 'plaintext', value: 'area(r::Real)\n\narea(r)\n\nThe area of a circle of radius r.' },
    range: rangeOf(text, 'area(r::Real)', 0, 4),
  });
  assert.deepStrictEqual((await hover('pi * r', 0, 6)).contents, { kind: 'plaintext', value: 'r\n\nparameter' });
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

// A function's hover from a summary: its methods, then its docstring.
const methodsHover = (lines, doc) => markdown(`\`\`\`julia\n${lines.join('\n')}\n\`\`\`\n\n---\n\n${doc}`);

for (const installation of [true, false]) {
  test(`hover of names other files declare, ${installation ? 'with' : 'without'} a Julia installation`, { skip }, async () => {
    const { dir, env, project } = fixture(installation);
    const server = await serve(env, [project, flux]);
    const util = path.join(project, 'src/util.jl');
    const utilText = await server.open(util);
    const basic = path.join(flux, 'src/layers/basic.jl');
    const basicText = await server.open(basic);
    await server.indexed;

    // A function of another file of the package: its method line and docstring.
    assert.deepStrictEqual(await server.hoverOnceKnown(util, positionOf(utilText, 'area(r)', 0, 2)),
      { contents: methodsHover(['area(r::Real)'], `area(r)\n\n${AREA_DOC}`), range: rangeOf(utilText, 'area(r)', 0, 4) });

    // Base's println: the installation's declaration, else nothing, since the
    // built-in lists hold names only.
    const println = await server.hover(util, positionOf(utilText, 'println', 0, 3));
    if (installation) {
      assert.deepStrictEqual(println, { contents: methodsHover([PRINTLN_SIGNATURE], `${PRINTLN_SIGNATURE}\n\n${PRINTLN_DOC}`),
        range: rangeOf(utilText, 'println', 0) });
    } else {
      assert.strictEqual(println, null);
    }

    // Flux's glorot_uniform, used in a keyword default of layers/basic.jl
    // and defined in utils.jl: every method, then the docstring.
    const glorot = await server.hoverOnceKnown(basic, positionOf(basicText, 'init = glorot_uniform', 0, 10));
    const glorotStart = positionOf(basicText, 'init = glorot_uniform', 0, 7);
    assert.deepStrictEqual(glorot.range, { start: glorotStart, end: { ...glorotStart, character: glorotStart.character + 14 } });
    assert.ok(glorot.contents.value.startsWith('```julia\n' + [
      'glorot_uniform(rng::AbstractRNG, dims::Integer...; gain::Real = 1)',
      'glorot_uniform(dims::Integer...; kw...)',
      'glorot_uniform(rng::AbstractRNG = default_rng(); init_kwargs...)',
    ].join('\n') + '\n```\n\n---\n\nglorot_uniform([rng], size...; gain = 1) -> Array\n'), glorot.contents.value);
    assert.ok(glorot.contents.value.includes('also known as Xavier initialization.'), glorot.contents.value);

    assert.strictEqual(await server.stop(), 0);
    fs.rmSync(dir, { recursive: true, force: true });
  });
}
