// Navigation over a copy of the corpus as a workspace (roots Pkg.jl and
// Flux.jl), as the node client sees it: definitions across sibling modules
// (`using ..Types`), references of `pkgerror` in every file of Pkg, the
// highlights of a local, and workspace symbols.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const { corpus, protocol, noCorpus, endAll, sandbox, uriOf, serve, askUntil, juliaFiles } = require('./corpus_session.js');

test.after(endAll);

// The text a range covers, in UTF-16 positions (ASCII lines here).
function rangeText(lines, range) {
  assert.strictEqual(range.start.line, range.end.line);
  return lines[range.start.line].slice(range.start.character, range.end.character);
}

// The position of the `nth` (from 0) `needle` in the text, one character in.
function positionOf(text, needle, nth = 0) {
  let at = -1;
  for (let i = 0; i <= nth; ++i) at = text.indexOf(needle, at + 1);
  assert.ok(at >= 0, `${needle} not found`);
  const before = text.slice(0, at);
  const line = before.split('\n').length - 1;
  return { line, character: at - (before.lastIndexOf('\n') + 1) + 1 };
}

const asList = (answer) => (answer === null ? [] : Array.isArray(answer) ? answer : [answer]);

test('definition, references, highlights and workspace symbols over the corpus', { skip: noCorpus, timeout: 240000 },
  async () => {
    const box = sandbox('quelm-lsp-navigation-');
    try {
      for (const name of ['Pkg.jl', 'Flux.jl']) fs.cpSync(path.join(corpus, name), path.join(box.dir, name), { recursive: true });
      const pkg = path.join(box.dir, 'Pkg.jl');
      const flux = path.join(box.dir, 'Flux.jl');
      const server = await serve(box.env, box.dir, [pkg, flux]);
      const read = (file) => fs.readFileSync(file, 'utf8');
      const operations = path.join(pkg, 'src/Operations.jl');
      const project = path.join(pkg, 'src/project.jl');
      const basic = path.join(flux, 'src/layers/basic.jl');
      for (const file of [operations, project, basic]) server.open(uriOf(file), read(file));
      // Workspace packages come from the index loader, in the background.
      const indexed = await askUntil(server, 'workspace/symbol', { query: 'pkgerror' }, (a) => a.length > 0);
      if (indexed.length === 0) {
        console.log('skipped: the server loaded no workspace index');
        assert.strictEqual(await server.stop(), 0);
        return;
      }

      // Definition of pkgerror from two files: line 68 of src/Types.jl.
      const types = uriOf(path.join(pkg, 'src/Types.jl'));
      for (const file of [project, operations]) {
        const params = { textDocument: { uri: uriOf(file) }, position: positionOf(read(file), 'pkgerror(') };
        const answer = asList(await askUntil(server, 'textDocument/definition', params, (a) => asList(a).length > 0));
        assert.deepStrictEqual(answer.map((l) => [l.uri, l.range.start.line]), [[types, 67]], path.basename(file));
      }
      // Flux's create_bias: both methods in src/utils.jl.
      {
        const params = { textDocument: { uri: uriOf(basic) }, position: positionOf(read(basic), 'create_bias(') };
        const answer = asList(await askUntil(server, 'textDocument/definition', params, (a) => asList(a).length > 0));
        const utils = read(path.join(flux, 'src/utils.jl')).split('\n');
        assert.strictEqual(answer.length, 2);
        for (const location of answer) {
          assert.strictEqual(location.uri, uriOf(path.join(flux, 'src/utils.jl')));
          assert.match(utils[location.range.start.line], /^function create_bias\(/);
        }
      }

      // References of pkgerror from Operations.jl: its identifier uses in
      // every file of Pkg's src, each range covering the name.
      const refsParams = (declaration) => ({
        textDocument: { uri: uriOf(operations) }, position: positionOf(read(operations), 'pkgerror('),
        context: { includeDeclaration: declaration },
      });
      const refs = await askUntil(server, 'textDocument/references', refsParams(true), (a) => (a || []).length > 100);
      const files = new Map();
      for (const location of refs) {
        const file = decodeURIComponent(location.uri.replace('file://', ''));
        if (!files.has(file)) files.set(file, read(file).split('\n'));
        assert.strictEqual(rangeText(files.get(file), location.range), 'pkgerror', `${file}:${location.range.start.line}`);
      }
      const withPkgerror = juliaFiles(path.join(pkg, 'src')).filter((file) => /\bpkgerror\b/.test(read(file)));
      assert.strictEqual(withPkgerror.length, 12);
      assert.deepStrictEqual([...files.keys()].sort(), withPkgerror.sort());
      assert.ok(refs.length >= Math.ceil(0.95 * 215), `${refs.length} references`);
      const uses = await server.ask('textDocument/references', refsParams(false));
      assert.strictEqual(uses.length, refs.length - 1);
      console.log(`references of pkgerror: ${refs.length} in ${files.size} files`);

      // Highlights of a local: the binding a write, its uses reads.
      {
        const text = read(operations);
        const params = { textDocument: { uri: uriOf(operations) }, position: positionOf(text, 'slug_default = ') };
        const marks = await server.ask('textDocument/documentHighlight', params);
        const lines = text.split('\n');
        assert.ok(marks.length >= 3);
        for (const mark of marks) assert.strictEqual(rangeText(lines, mark.range), 'slug_default');
        assert.deepStrictEqual(marks.map((m) => m.kind), [3, ...marks.slice(1).map(() => 2)]);
      }

      // Workspace symbols.
      const symbols = async (query) => askUntil(server, 'workspace/symbol', { query }, (a) => a.length > 0);
      const named = (await symbols('pkgerror')).filter((s) => s.name === 'pkgerror');
      assert.deepStrictEqual(named.map((s) => [s.location.uri, s.location.range.start.line, s.kind]), [[types, 67, 12]]);
      const optimiser = (await symbols('AbstractOptimiser')).filter((s) => s.name === 'AbstractOptimiser');
      assert.deepStrictEqual(optimiser.map((s) => [s.kind, s.containerName]), [[11, 'Optimise']]);
      const all = await symbols('');
      console.log(`workspace symbols of the empty query: ${all.length}`);
      assert.ok(all.length > 1000);
      assert.strictEqual(await server.stop(), 0);
    } finally {
      box.remove();
    }
  });
