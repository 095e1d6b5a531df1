// Completion, resolve and signature help as a client sees them, on a file
// opened with no workspace root (the built-in Base and Core stand in for an
// index): names, keywords and resolve data, escape input with its edits in
// UTF-16 columns, signatures of the file's functions, and 300 keystrokes
// each followed by a completion and a resolve. Then with a fake Julia
// installation and the corpus's Flux as a root: resolve and signatures from
// the indexed Base, Flux's members, and a local of a doctest.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const { writeFakeInstallation, BASE_TEXT, PRINTLN_SIGNATURE, PRINTLN_DOC } = require('./fake_installation');

const session = require('./corpus_session');
const { corpus, skip, uriOf } = session;
test.after(session.endAll);

const fluxUtils = path.join(corpus, 'Flux.jl/src/utils.jl');
const fluxTrain = path.join(corpus, 'Flux.jl/src/train.jl');

function sandbox() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-lsp-completion-'));
  fs.mkdirSync(path.join(dir, 'home'));
  const env = { ...process.env, QUELM_LOG: 'off', HOME: path.join(dir, 'home'), XDG_CONFIG_HOME: path.join(dir, 'home/.config') };
  for (const name of Object.keys(env)) if (name.startsWith('JULIA_')) delete env[name];
  delete env.QUELM_CONFIG;
  return { dir, env };
}

// A server with no workspace root; `change` numbers the versions itself.
async function serve(env, cwd) {
  const server = await session.serve(env, cwd);
  let version = 1;
  return { ...server, change: (uri, text) => server.replace(uri, text, ++version) };
}

// The position at the end of `text`, in UTF-16 units (JavaScript's).
function endOf(text) {
  const lines = text.split('\n');
  return { line: lines.length - 1, character: lines[lines.length - 1].length };
}

const KEYWORDS = ['function', 'macro', 'end', 'if', 'elseif', 'else', 'begin', 'true', 'false', 'while', 'for', 'do',
  'let', 'quote', 'try', 'catch', 'finally', 'struct', 'mutable', 'module', 'baremodule', 'return', 'break', 'continue',
  'const', 'global', 'local', 'import', 'using', 'export', 'where'];

const withoutSortText = ({ sortText, ...rest }) => rest;

// Sorting by "sortText", as clients do, gives the order of the answer.
function inServerOrder(items) {
  const sorted = [...items].sort((a, b) => (a.sortText < b.sortText ? -1 : a.sortText > b.sortText ? 1 : 0));
  return items.every((item, i) => item.sortText !== undefined && sorted[i] === item);
}

async function withServer(run) {
  const { dir, env } = sandbox();
  const server = await serve(env, dir);
  const uri = uriOf(path.join(dir, 'alone.jl'));
  let opened = false;
  const at = async (text, method = 'textDocument/completion') => {
    if (!opened) await server.open(uri, text);
    else await server.change(uri, text);
    opened = true;
    return server.ask(method, { textDocument: { uri }, position: endOf(text) });
  };
  await run(server, at);
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
}

test('names of a file opened alone come from the built-in Base, keywords last', { skip }, async () => {
  await withServer(async (server, at) => {
    assert.deepStrictEqual(server.init.capabilities.completionProvider, { resolveProvider: true, triggerCharacters: ['.', '@', '\\'] });
    const items = await at('prin');
    const println = items.find((item) => item.label === 'println');
    assert.deepStrictEqual(withoutSortText(println), { label: 'println', kind: 3, detail: 'Base', data: { module_path: ['Base'], name: 'println' } });
    assert.deepStrictEqual(Object.keys(println.data), ['module_path', 'name']);
    assert.deepStrictEqual(items.slice(-31).map(withoutSortText), KEYWORDS.map((label) => ({ label, kind: 14 })));
    assert.ok(inServerOrder(items), 'sortText keeps the order');
    // The built-in list holds names, not definitions: resolve has nothing to add.
    assert.deepStrictEqual(await server.ask('completionItem/resolve', println), println);
    const macros = await at('@ti');
    assert.ok(macros.some((item) => item.label === '@time' && item.kind === 3), 'the macros of Base');
    assert.ok(macros.every((item) => item.label.startsWith('@')));
  });
});

test('escape input: exact runs in byte order, edits over the escape in UTF-16 columns', { skip }, async () => {
  await withServer(async (server, at) => {
    const alpha = await at('x = \\alp');
    assert.deepStrictEqual(alpha, [{
      label: '\\alpha', kind: 1, detail: 'α', filterText: '\\alpha', sortText: '0',
      documentation: { kind: 'markdown', value: '`α` U+03B1' },
      textEdit: { range: { start: { line: 0, character: 4 }, end: { line: 0, character: 8 } }, newText: 'α' },
    }]);
    const smile = await at('y = \\:smile:');
    assert.deepStrictEqual(smile.map((item) => item.textEdit.newText), ['😄']);
    assert.deepStrictEqual((await at('\\:pi')).map((item) => item.label), ['\\:pickup_truck:', '\\:pie:', '\\:pig2:',
      '\\:pig:', '\\:pig_nose:', '\\:pill:', '\\:pinata:', '\\:pinched_fingers:', '\\:pinching_hand:', '\\:pineapple:',
      '\\:pink_heart:', '\\:pisces:', '\\:pizza:']);
    assert.strictEqual((await at('\\')).length, 2550);
    assert.strictEqual((await at('\\:')).length, 1242);
    assert.deepStrictEqual(await at('s = "a\\n'), []);
    assert.deepStrictEqual(await at('s = r"\\al'), []);
    // An emoji before the escape moves the columns by its two UTF-16 units.
    const after = await at('😄 = \\alp');
    assert.deepStrictEqual(after[0].textEdit.range, { start: { line: 0, character: 5 }, end: { line: 0, character: 9 } });
  });
});

// A client whose word excludes "@" would add the label after the "@" or
// filter it out: a macro item's edit replaces what was typed of it, "@"
// included, and applying it leaves the macro once.
test('macro items replace what was typed, "@" included', { skip }, async () => {
  await withServer(async (server, at) => {
    const cases = [
      { text: 'function g(xs)\n    @inbo', label: '@inbounds', range: [1, 4, 9] },
      { text: 'x = @', label: '@inbounds', range: [0, 4, 5] },
      { text: '😄 = @inbo', label: '@inbounds', range: [0, 5, 10] },
      { text: 'Base.@kwd', label: '@kwdef', range: [0, 5, 9] },
    ];
    for (const { text, label, range: [line, start, end] } of cases) {
      const items = await at(text);
      const item = items.find((candidate) => candidate.label === label);
      assert.ok(item, `${text}: no ${label} among ${items.length} items`);
      assert.deepStrictEqual(item.textEdit,
        { range: { start: { line, character: start }, end: { line, character: end } }, newText: label }, text);
      assert.ok(items.every((candidate) => candidate.textEdit !== undefined), `${text}: an item without an edit`);
      const applied = session.applyEdits(text, [item.textEdit]);
      assert.strictEqual(applied.split('\n')[line], text.split('\n')[line].slice(0, start) + label, text);
    }
    // Names and keywords stay without an edit.
    const names = await at('function g(xs)\n    inbo');
    assert.ok(names.length > 31 && names.every((item) => item.textEdit === undefined));
  });
});

test('signature help shows the signature written in the file', { skip }, async () => {
  await withServer(async (server, at) => {
    assert.deepStrictEqual(server.init.capabilities.signatureHelpProvider, { triggerCharacters: ['(', ','], retriggerCharacters: [','] });
    const text = '"Writes xs."\nfunction show_all(io::IO, xs...; sep = " ")\nend\nshow_all(io, ';
    assert.deepStrictEqual(await at(text, 'textDocument/signatureHelp'), {
      signatures: [{
        label: 'show_all(io::IO, xs...; sep = " ")',
        documentation: { kind: 'markdown', value: 'Writes xs.' },
        parameters: [{ label: [9, 15] }, { label: [17, 22] }, { label: [24, 33] }],
        activeParameter: 1,
      }],
      activeSignature: 0,
      activeParameter: 1,
    });
    assert.strictEqual(await at('x = 1\nx', 'textDocument/signatureHelp'), null);
  });
});

test('300 keystrokes, each followed by a completion and a resolve: every request answered', { skip }, async () => {
  await withServer(async (server, at) => {
    const source = 'function area(width, height)\n  result = width * height\n  println(result)\n  return result\nend\n';
    let typed = '';
    let answered = 0;
    let resolved = 0;
    for (let i = 0; i < 300; ++i) {
      typed += source[i % source.length];
      const items = await at(typed).catch((error) => ({ error }));
      assert.ok(Array.isArray(items) || (items.error && items.error.code === -32801), `keystroke ${i}`);
      if (!Array.isArray(items)) continue;
      ++answered;
      const item = items.find((candidate) => candidate.data) || items[0];
      if (item === undefined) continue;
      const back = await server.ask('completionItem/resolve', item);
      assert.strictEqual(back.label, item.label);
      ++resolved;
    }
    assert.ok(answered >= 290, `answered ${answered}`);
    assert.ok(resolved > 0);
  });
});

test("Flux's files opened alone: the signatures written in the file, a local of a docstring's code block", { skip: skip || !fs.existsSync(fluxUtils) }, async () => {
  const { dir, env } = sandbox();
  const server = await serve(env, dir);
  const text = fs.readFileSync(fluxUtils, 'utf8');
  const lines = text.split('\n');
  const uri = uriOf(path.join(dir, 'utils.jl'));
  await server.open(uri, text);
  // glorot_uniform(dims::Integer...; kw...) = glorot_uniform(default_rng(), |dims...; kw...)
  const callLine = lines.findIndex((line) => line.startsWith('glorot_uniform(dims::Integer...'));
  const inside = lines[callLine].indexOf('default_rng(), ') + 'default_rng(), '.length;
  const help = await server.ask('textDocument/signatureHelp', { textDocument: { uri }, position: { line: callLine, character: inside } });
  // Every method the file writes, each labelled as written: the file holds
  // the name and its first parameter so.
  assert.strictEqual(help.signatures.length, 3);
  for (const { label } of help.signatures) {
    assert.ok(label.startsWith('glorot_uniform('), label);
    const firstParameter = label.slice('glorot_uniform('.length).split(/[,;)]/)[0];
    assert.ok(text.includes('glorot_uniform(' + firstParameter), label);
  }
  // The first method that takes two arguments: `(rng::AbstractRNG, dims::Integer...; ...)`.
  assert.ok(help.signatures[help.activeSignature].label.startsWith('glorot_uniform(rng::AbstractRNG, dims'),
    help.signatures[help.activeSignature].label);
  assert.strictEqual(help.activeParameter, 1);
  // In the fenced Julia block of Flux.trainstep!'s docstring: `model` is bound in the block's own code.
  const train = fs.readFileSync(fluxTrain, 'utf8');
  const trainLines = train.split('\n');
  const trainUri = uriOf(path.join(dir, 'train.jl'));
  await server.open(trainUri, train);
  const useLine = trainLines.findIndex((line, i) => line.startsWith('opt_state = Flux.setup(Adam(), model)') &&
    trainLines[i - 1] === 'model = Dense(2 => 1, tanh)');
  const items = await server.ask('textDocument/completion', { textDocument: { uri: trainUri }, position: { line: useLine, character: 'opt_state = Flux.setup(Adam(), mod'.length } });
  const model = items.find((item) => item.label === 'model');
  assert.ok(model, 'model is offered');
  assert.strictEqual(model.detail, 'global');
  assert.ok(items.some((item) => item.label === 'trainstep!'), 'and the names visible at the documented definition');
  assert.strictEqual(items.filter((item) => item.label === 'model').length, 1);
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

// Twelve documented methods of one Base function, added to the shared fake
// Base: signature help shows ten of them.
const CLAMP_TYPES = ['Int8', 'Int16', 'Int32', 'Int64', 'UInt8', 'UInt16', 'UInt32', 'UInt64', 'Float16', 'Float32',
  'Float64', 'Bool'];
const CLAMP_TEXT = '"""\n    clamp(x, lo, hi)\n\nClamps x.\n"""\n' +
  CLAMP_TYPES.map((type) => `clamp(x::${type}, lo, hi) = x\n`).join('') + '\nexport clamp\n';

// A project of its own beside Flux, the fake installation, and a home,
// depot and cache of their own.
function indexedSandbox() {
  const { dir, env } = sandbox();
  const installation = writeFakeInstallation(dir);
  const base = path.join(dir, 'julia/share/julia/base/Base.jl');
  assert.ok(BASE_TEXT.endsWith('\nend\n'));
  fs.writeFileSync(base, BASE_TEXT.slice(0, -'end\n'.length) + CLAMP_TEXT + '\nend\n');
  const project = path.join(dir, 'Proj');
  fs.mkdirSync(path.join(project, 'src'), { recursive: true });
  fs.writeFileSync(path.join(project, 'Project.toml'), 'name = "Proj"\nuuid = "5b2f4c1e-3a5d-4f7e-9b8c-1d2e3f4a5b6c"\n');
  fs.writeFileSync(path.join(project, 'src/Proj.jl'), 'module Proj\n\nend\n');
  for (const sub of ['depot', 'cache']) fs.mkdirSync(path.join(dir, sub));
  Object.assign(env, installation, { JULIA_DEPOT_PATH: path.join(dir, 'depot'), QUELM_CACHE_HOME: path.join(dir, 'cache') });
  return { dir, env, project };
}

// A server over the roots that waits for its first index to end.
async function serveIndexed(env, cwd, roots) {
  const server = await session.serve(env, cwd, roots, { progress: true });
  const message = await server.indexed;
  return { ...server, message, change: (uri, text, version) => server.replace(uri, text, version) };
}

const flux = path.join(corpus, 'Flux.jl');
const fluxFunctor = path.join(flux, 'src/functor.jl');

test('with an installation and Flux as roots: resolve and signatures from the index, members and doctest locals', { skip: skip || !fs.existsSync(fluxFunctor) }, async () => {
  const { dir, env, project } = indexedSandbox();
  const server = await serveIndexed(env, dir, [project, flux]);
  console.log(`# ${server.message}`);
  const file = path.join(project, 'src/scratch.jl');
  const uri = uriOf(file);
  let version = 0;
  const at = async (text, method = 'textDocument/completion') => {
    if (version === 0) await server.open(uri, text);
    else await server.change(uri, text, version + 1);
    ++version;
    return server.ask(method, { textDocument: { uri }, position: endOf(text) });
  };

  const println = (await at('prin')).find((item) => item.label === 'println');
  assert.deepStrictEqual(withoutSortText(println), { label: 'println', kind: 3, detail: 'Base', data: { module_path: ['Base'], name: 'println' } });
  const resolved = await server.ask('completionItem/resolve', println);
  assert.strictEqual(resolved.detail, PRINTLN_SIGNATURE);
  assert.strictEqual(resolved.documentation.kind, 'markdown');
  assert.ok(resolved.documentation.value.includes(PRINTLN_DOC), resolved.documentation.value);
  assert.deepStrictEqual(resolved.data, println.data);

  const help = await at('println(io, ', 'textDocument/signatureHelp');
  assert.strictEqual(help.signatures.length, 1);
  assert.strictEqual(help.signatures[0].label, PRINTLN_SIGNATURE);
  assert.deepStrictEqual(help.signatures[0].parameters.map((parameter) => parameter.label), [[8, 14], [16, 21]]);
  assert.strictEqual(help.activeParameter, 1);
  const clamp = await at('clamp(1, ', 'textDocument/signatureHelp');
  assert.strictEqual(clamp.signatures.length, 10);
  assert.deepStrictEqual(clamp.signatures.map((signature) => signature.label),
    CLAMP_TYPES.slice(0, 10).map((type) => `clamp(x::${type}, lo, hi)`));

  // Flux's own functions, types, globals and sub-modules in that order
  // (Dense once, as its type, which stands for its constructor methods),
  // each with its resolve data.
  const members = await at('Flux.');
  const member = (label, kind) => members.find((item) => item.label === label && item.kind === kind);
  for (const [label, kind] of [['glorot_uniform', 3], ['Dense', 7], ['Chain', 7], ['Losses', 9],
    ['Optimise', 9], ['Train', 9]]) assert.ok(member(label, kind), `${label} of kind ${kind}`);
  assert.ok(!member('Dense', 3), 'the constructor is not offered beside its type');
  const order = [3, 7, 21, 9];
  const ranks = members.map((item) => order.indexOf(item.kind));
  assert.ok(ranks.every((rank, i) => rank >= 0 && (i === 0 || rank >= ranks[i - 1])), 'functions, types, globals, sub-modules');
  assert.deepStrictEqual(member('Chain', 7).data, { module_path: ['Flux'], name: 'Chain' });
  assert.ok(members.every((item) => item.detail === 'Flux'));
  console.log(`# Flux. offers ${members.length} members`);
  const glorot = await server.ask('completionItem/resolve', member('glorot_uniform', 3));
  assert.ok(glorot.detail.startsWith('glorot_uniform('), glorot.detail);

  // `julia> d = Dropout(0.3)` binds `d` for the later prompts of the doctest.
  const functor = fs.readFileSync(fluxFunctor, 'utf8');
  const before = functor.slice(0, functor.indexOf('julia> testmode!(d)   # dropout') + 'julia> testmode!(d'.length).split('\n');
  await server.open(uriOf(fluxFunctor), functor);
  const items = await server.ask('textDocument/completion', { textDocument: { uri: uriOf(fluxFunctor) },
    position: { line: before.length - 1, character: before[before.length - 1].length } });
  const d = items.filter((item) => item.label === 'd');
  assert.deepStrictEqual(d.map((item) => [item.kind, item.detail]), [[6, 'global']]);
  assert.ok(!items.some((item) => item.label === 'julia'), 'the prompt is not a name');

  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

// The first parameter of each top-level function over several lines that its body
// uses, at its first use: the position after the use's first `length`
// characters and the parameter.
function parameterUses(text, length) {
  const lines = text.split('\n');
  const out = [];
  for (let i = 0; i < lines.length; ++i) {
    const header = /^function\s+[\w!.]+\(\s*([a-z_][a-z0-9_]+)\b/.exec(lines[i]);
    if (!header) continue;
    const name = header[1];
    const use = new RegExp(`(^|[^\\w.:@"])${name}\\b`);
    for (let j = i + 1; j < Math.min(lines.length, i + 30) && !/^\s*end\s*$/.test(lines[j]); ++j) {
      const found = use.exec(lines[j]);
      if (!found || lines[j].trimStart().startsWith('#')) continue;
      const character = found.index + found[1].length + length;
      out.push({ name, position: { line: j, character } });
      break;
    }
  }
  return out;
}

// What a client shows after a prefix: the items that start with it, sorted
// by "sortText".
function shown(items, prefix) {
  return items.filter((item) => item.label.startsWith(prefix))
    .sort((a, b) => (a.sortText < b.sortText ? -1 : a.sortText > b.sortText ? 1 : 0));
}

test("over corpus files: the file's own names first in the server's order, each name and kind once", { skip: skip || session.noCorpus }, async () => {
  const { dir, env } = sandbox();
  const server = await serve(env, dir);
  const files = session.juliaFiles(path.join(corpus, 'Pkg.jl')).concat(session.juliaFiles(path.join(corpus, 'Flux.jl')));
  let checked = 0;
  for (const file of files) {
    const text = fs.readFileSync(file, 'utf8');
    const uses = parameterUses(text, 1).slice(0, 2);
    if (uses.length === 0) continue;
    const uri = uriOf(path.join(dir, path.basename(file)));
    await server.open(uri, text);
    for (const { name, position } of uses) {
      const where = `${path.relative(corpus, file)}:${position.line + 1} ${name}`;
      const items = await server.ask('textDocument/completion', { textDocument: { uri }, position });
      assert.ok(inServerOrder(items), where);
      const keys = new Set(items.map((item) => `${item.kind} ${item.label}`));
      assert.strictEqual(keys.size, items.length, `${where}: an item twice`);
      // The file's names (no resolve data), then those of modules, then keywords.
      const ranks = shown(items, name[0]).map((item) => (item.kind === 14 ? 2 : item.data ? 1 : 0));
      assert.ok(ranks.every((rank, i) => i === 0 || rank >= ranks[i - 1]), `${where}: ${ranks.join('')}`);
      assert.ok(shown(items, name[0]).some((item) => item.label === name && !item.data), `${where}: the parameter`);
      ++checked;
    }
    await server.close(uri);
  }
  console.log(`# ${checked} completions over ${files.length} files`);
  assert.ok(checked > 100, `${checked} completions`);
  const scratch = uriOf(path.join(dir, 'scratch.jl'));
  await server.open(scratch, 'Base.');
  const base = await server.ask('textDocument/completion', { textDocument: { uri: scratch }, position: { line: 0, character: 5 } });
  assert.ok(base.some((item) => item.label === 'println' && item.kind === 3 && item.detail === 'Base'), 'Base. offers println');
  await server.replace(scratch, 'Base.@', 2);
  const macros = await server.ask('textDocument/completion', { textDocument: { uri: scratch }, position: { line: 0, character: 6 } });
  assert.ok(macros.some((item) => item.label === '@time'), 'Base.@ offers @time');
  assert.ok(macros.every((item) => item.label.startsWith('@')));
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});
