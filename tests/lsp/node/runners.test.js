// Tests that a runner brings in without naming them, as an editor meets
// them: runners whose computed includes stand inside `@testset`, a function
// or `@time`, and one that finds its tests itself. In the test files,
// which load nothing, hover, definition and completion know the package's
// names, references from the package reach them and a rename applied to
// disk leaves no old name and parses; every file gets what `quelm lint`
// gives it, and neither the runner's imports nor the tests' `@test` are
// reported. Then includes inside `if`, `let` and `@static if` of a module
// resolve, and an include target made outside `src/` is linked at once.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

const positionOf = (text, needle, nth = 0) => {
  let at = -1;
  for (let i = 0; i <= nth; ++i) at = text.indexOf(needle, at + 1);
  assert.ok(at >= 0, needle);
  const before = text.slice(0, at);
  return { line: before.split('\n').length - 1, character: at - before.lastIndexOf('\n') - 1 };
};

const HEAPS_SOURCE = 'module Heaps\nexport BinaryHeap, heapify!\nstruct BinaryHeap\n    data::Vector{Int}\nend\n' +
  'heapify!(h::BinaryHeap) = h\nend\n';
const TEST_FILE = '@testset "binheap" begin\n    h = BinaryHeap([1, 2])\n    @test heapify!(h) === h\n' +
  '    @test norm([1.0]) == 1.0\nend\n';
const RUNNERS = {
  'a loop inside @testset': 'using Heaps\nusing Test\nimport LinearAlgebra: norm, diag\ntests = ["binheap"]\n' +
    '@testset "Heaps" begin\n    for t in tests\n        fp = joinpath(dirname(@__FILE__), "test_$t.jl")\n' +
    '        include(fp)\n    end\nend\n',
  'a loop inside a function': 'using Heaps, Test\nimport LinearAlgebra: norm\nconst testdir = @__DIR__\n' +
    'function run_all(tests)\n    @testset verbose = true "all" begin\n        for t in tests\n' +
    '            tp = joinpath(testdir, "test_$(t).jl")\n            include(tp)\n        end\n    end\nend\n' +
    'run_all(["binheap"])\n',
  'a loop of @time include': 'using Heaps, Test\nimport LinearAlgebra: norm\n' +
    'for my_test in ["test_binheap.jl"]\n    @time include(my_test)\nend\n',
  'a runner that finds its tests': 'using ParallelTestRunner, Heaps\nimport LinearAlgebra: norm\n' +
    'const init_code = quote\n    using Test, Heaps\nend\ntestsuite = find_tests(@__DIR__)\n' +
    'runtests(Heaps, ARGS; testsuite, init_code)\n',
};

function heapsPackage(root, runner) {
  write(path.join(root, 'Project.toml'), 'name = "Heaps"\nuuid = "12345678-1234-1234-1234-123456789abc"\n');
  write(path.join(root, 'quelm.toml'), s.PROJECT_RULES);
  write(path.join(root, 'src/Heaps.jl'), HEAPS_SOURCE);
  write(path.join(root, 'test/runtests.jl'), runner);
  write(path.join(root, 'test/test_binheap.jl'), TEST_FILE);
}

// What `quelm lint` finds in each file of the root, by relative path.
function cliFindings(box, root) {
  const lint = s.runQuelm(['lint', '--output', 'json', '.'], '', box.env, root);
  const found = new Map(s.juliaFiles(root).map((file) => [path.relative(root, file), []]));
  for (const d of JSON.parse(lint.stdout)) found.get(path.normalize(d.path)).push([d.rule, d.message.body]);
  return found;
}

async function assertPublishedAsCli(server, box, root) {
  const expected = cliFindings(box, root);
  for (const relative of expected.keys()) {
    const file = path.join(root, relative);
    await server.open(s.uriOf(file), fs.readFileSync(file, 'utf8'));
  }
  // The runners' scripts follow the index: a publish made before them is
  // followed by one made after.
  const form = (published) => JSON.stringify(published.diagnostics.map((d) => [d.code, d.message]));
  for (const [relative, findings] of expected) {
    const uri = s.uriOf(path.join(root, relative));
    await Promise.race([server.publish(uri, (p) => form(p) === JSON.stringify(findings)),
      new Promise((resolve) => setTimeout(resolve, 20000))]);
    const all = server.publishes(uri);
    assert.deepStrictEqual(JSON.parse(form(all[all.length - 1])), findings, relative);
  }
  return expected;
}

for (const [shape, runner] of Object.entries(RUNNERS)) {
  test(`${shape}: the tests know the package's names, rename reaches them, diagnostics are the command line's`,
    { skip: s.skip }, async () => {
      const box = s.sandbox('quelm-runners-');
      const root = path.join(box.dir, 'Heaps');
      heapsPackage(root, runner);
      const server = await s.serve(box.env, box.dir, [root], { progress: true });
      await server.indexed;
      const testFile = path.join(root, 'test/test_binheap.jl');
      const source = path.join(root, 'src/Heaps.jl');
      await server.open(s.uriOf(testFile), TEST_FILE);
      const inTest = (needle, offset = 0) => {
        const at = positionOf(TEST_FILE, needle);
        return { textDocument: { uri: s.uriOf(testFile) }, position: { ...at, character: at.character + offset } };
      };

      const hover = await s.askUntil(server, 'textDocument/hover', inTest('BinaryHeap'), (answer) => answer !== null);
      assert.ok(hover && hover.contents.value.includes('struct BinaryHeap'), JSON.stringify(hover));
      const definition = await server.ask('textDocument/definition', inTest('heapify!'));
      assert.deepStrictEqual([definition].flat().map((found) => [found.uri, found.range.start.line]),
        [[s.uriOf(source), 5]]);
      const completion = await server.ask('textDocument/completion', inTest('BinaryHeap', 6));
      const labels = (Array.isArray(completion) ? completion : completion.items).map((item) => item.label);
      assert.ok(labels.includes('BinaryHeap'), labels.join(' '));

      await server.open(s.uriOf(source), HEAPS_SOURCE);
      const at = { textDocument: { uri: s.uriOf(source) }, position: positionOf(HEAPS_SOURCE, 'heapify!', 1) };
      const references = await server.ask('textDocument/references', { ...at, context: { includeDeclaration: true } });
      assert.deepStrictEqual(references.map((found) => [found.uri, found.range.start.line]).sort(),
        [[s.uriOf(source), 1], [s.uriOf(source), 5], [s.uriOf(testFile), 2]].sort());

      const edit = await server.ask('textDocument/rename', { ...at, newName: 'heapify_all!' });
      assert.deepStrictEqual(Object.keys(edit.changes).sort(), [s.uriOf(source), s.uriOf(testFile)].sort());
      for (const [uri, edits] of Object.entries(edit.changes)) {
        const file = decodeURIComponent(uri.replace('file://', ''));
        fs.writeFileSync(file, s.applyEdits(fs.readFileSync(file, 'utf8'), edits));
      }
      for (const file of s.juliaFiles(root)) {
        const text = fs.readFileSync(file, 'utf8');
        assert.ok(!/heapify!/.test(text), `${file} keeps heapify!`);
        const parsed = s.runQuelm(['parse', '-'], text, box.env, box.dir);
        assert.strictEqual(parsed.status, 0, `${file} does not parse: ${parsed.stderr}`);
      }

      const findings = await assertPublishedAsCli(server, box, root);
      const silenced = [...findings.values()].flat().filter(([rule]) => rule === 'undefined-name' ||
        rule === 'unused-import');
      assert.deepStrictEqual(silenced, []);
      await server.stop();
      box.remove();
    });
}

test('includes inside if, let and @static if of a module resolve, and a target made outside src links at once',
  { skip: s.skip }, async () => {
    const box = s.sandbox('quelm-block-includes-');
    const root = path.join(box.dir, 'Blk');
    write(path.join(root, 'Project.toml'), 'name = "Blk"\nuuid = "12345678-1234-1234-1234-123456789abd"\n');
    const entry = 'module Blk\nexport fa\nif ccall(:jl_generating_output, Cint, ()) == 1\n    include("a.jl")\nend\n' +
      'let\n    include("b.jl")\nend\n@static if VERSION >= v"1.6"\n    include("c.jl")\nend\n' +
      'include("../deps/later.jl")\ng() = fa() + fb() + fc() + fl()\nend\n';
    write(path.join(root, 'src/Blk.jl'), entry);
    for (const name of ['a', 'b', 'c']) write(path.join(root, `src/${name}.jl`), `f${name}() = 1\n`);
    const server = await s.serve(box.env, box.dir, [root], { progress: true });
    await server.indexed;
    const uri = s.uriOf(path.join(root, 'src/Blk.jl'));
    await server.open(uri, entry);
    const messages = (p) => p.diagnostics.filter((d) => d.message.startsWith('cannot resolve')).map((d) => d.message);
    const missing = ['cannot resolve include: "../deps/later.jl" was not found'];
    assert.deepStrictEqual(messages(await server.publish(uri, (p) => messages(p).length > 0)), missing);

    for (const name of ['fa', 'fb', 'fc']) {
      const at = { textDocument: { uri }, position: positionOf(entry, `${name}()`, name === 'fa' ? 0 : 0) };
      const definition = await server.ask('textDocument/definition', at);
      assert.deepStrictEqual([definition].flat().map((found) => found.uri),
        [s.uriOf(path.join(root, `src/${name.slice(1)}.jl`))], name);
    }
    const at = { textDocument: { uri }, position: positionOf(entry, 'fb()') };
    const edit = await server.ask('textDocument/rename', { ...at, newName: 'fbee' });
    assert.deepStrictEqual(Object.keys(edit.changes).sort(), [uri, s.uriOf(path.join(root, 'src/b.jl'))].sort());

    // The missing file is made and the client says so: linked, and its
    // problem gone from the includer without a save.
    const later = path.join(root, 'deps/later.jl');
    write(later, 'fl() = 1\n');
    const count = server.publishes(uri).length;
    await server.connection.sendNotification('workspace/didChangeWatchedFiles',
      { changes: [{ uri: s.uriOf(later), type: 1 }] });
    await server.publish(uri, (p) => server.publishes(uri).indexOf(p) >= count && messages(p).length === 0);
    const definition = await s.askUntil(server, 'textDocument/definition',
      { textDocument: { uri }, position: positionOf(entry, 'fl()') }, (answer) => [answer || []].flat().length > 0);
    assert.deepStrictEqual([definition].flat().map((found) => found.uri), [s.uriOf(later)]);
    // Removed again: the problem is back.
    fs.unlinkSync(later);
    const removed = server.publishes(uri).length;
    await server.connection.sendNotification('workspace/didChangeWatchedFiles',
      { changes: [{ uri: s.uriOf(later), type: 3 }] });
    await server.publish(uri, (p) => server.publishes(uri).indexOf(p) >= removed && messages(p).length === 1);
    await server.stop();
    box.remove();
  });
