// A package's names where its tests reach them through a module alias
// (`const HT = WebPkg`, then `HT.decode_header_block(...)`), a rename onto a
// name that is already bound, and methods defined by `@eval` inside a loop,
// with the package as the workspace root. Renames are applied to disk; the
// files must then parse and hold no use of the old name. The published
// diagnostics are those of `quelm lint` with the project rules: the import
// that only the tests read through the alias is used, the one nobody reads
// is not.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

const WEB = {
  'Project.toml': 'name = "WebPkg"\nuuid = "11111111-2222-3333-4444-555555555555"\n\n[deps]\n',
  'quelm.toml': s.PROJECT_RULES,
  'src/WebPkg.jl': 'module WebPkg\ninclude("cookies.jl")\nusing .Cookies: SameSiteLaxMode, SameSiteStrictMode\n' +
    '"Decodes a block."\ndecode_header_block(bytes) = bytes\nencode_block(x) = decode_header_block(x)\nend\n',
  'src/cookies.jl': 'module Cookies\nconst SameSiteLaxMode = 1\nconst SameSiteStrictMode = 2\nend\n',
  'test/runtests.jl': 'using Test\ninclude("headers.jl")\ninclude("streams.jl")\n',
  'test/headers.jl': 'using WebPkg\nconst HT = WebPkg\n@test HT.decode_header_block([0x01]) == [0x01]\n' +
    '@test HT.SameSiteLaxMode == 1\n',
  'test/streams.jl': 'const HT = WebPkg\nblock = HT.decode_header_block(UInt8[])\n@test isempty(block)\n',
};

const HEAPS = {
  'Project.toml': 'name = "Heaps"\nuuid = "11111111-2222-3333-4444-555555555556"\n\n[deps]\n',
  'quelm.toml': s.PROJECT_RULES,
  'src/Heaps.jl': 'module Heaps\nusing Base: Fix1\nexport heapify!, nsmallest\ninclude("ops.jl")\n' +
    '_pullback(cx, x) = x\nfor f in (:sin, :cos)\n    @eval function _pullback(cx, ::typeof($f), x)\n' +
    '        _pullback(cx, x)\n    end\nend\n_pullback(cx, ::typeof(tan), x) = _pullback(cx, x)\nend\n',
  'src/ops.jl': 'heapify!(h) = sort!(h)\nnsmallest(n, h) = heapify!(copy(h))[1:n]\n' +
    'function top(h, k)\n    total = 0\n    for x in h\n        total += x\n    end\n    return heapify!(h), total, k\nend\n',
  'test/runtests.jl': 'using Heaps\nusing Heaps: heapify!\n@assert heapify!([3, 1]) == [1, 3]\n',
};

const positionOf = s.positionOf;

const pathOf = (uri) => decodeURIComponent(uri.slice('file://'.length));
const where = (pkg, location) => `${path.relative(pkg, pathOf(location.uri))} ${location.range.start.line}:${location.range.start.character}`;

// Writes the edit to disk, then checks that every file still parses and
// that no whole-word use of `old` is left in the package's sources.
function applyAndCheck(box, pkg, edit, old) {
  for (const [uri, edits] of Object.entries(edit.changes)) {
    const file = pathOf(uri);
    fs.writeFileSync(file, s.applyEdits(fs.readFileSync(file, 'utf8'), edits));
  }
  const lint = s.runQuelm(['lint', '--output', 'json', '.'], '', box.env, pkg);
  const broken = JSON.parse(lint.stdout).filter((d) => d.rule === 'parse-error');
  assert.deepStrictEqual(broken, []);
  const word = new RegExp(`(?<![\\w!])${old.replace('!', '\\!')}(?![\\w!])`);
  const left = s.juliaFiles(pkg).filter((file) => word.test(fs.readFileSync(file, 'utf8')));
  assert.deepStrictEqual(left.map((file) => path.relative(pkg, file)), []);
}

// The error a request answers with, as "code message".
async function refusal(server, method, params) {
  try {
    const answer = await server.ask(method, params);
    return `answered ${JSON.stringify(answer)}`;
  } catch (error) {
    return `${error.code} ${error.message}`;
  }
}

test('a module alias of the tests reaches the package: hover, definition, completion, references, rename', { skip: s.skip }, async () => {
  const box = s.sandbox('quelm-lsp-alias-');
  try {
    const pkg = path.join(box.dir, 'WebPkg');
    const found = await s.packageFindings(box, pkg, WEB);
    const expected = ['src/WebPkg.jl 2:33 unused-import `SameSiteStrictMode` is imported but never used'];
    assert.deepStrictEqual(found.cli, expected);
    assert.deepStrictEqual(found.published, expected);
    const server = found.server;
    const headers = s.uriOf(path.join(pkg, 'test/headers.jl'));
    const onCall = { textDocument: { uri: headers }, position: positionOf(WEB['test/headers.jl'], 'decode_header_block') };

    const hover = await server.ask('textDocument/hover', onCall);
    assert.match(hover.contents.value, /decode_header_block\(bytes\)/);
    assert.match(hover.contents.value, /Decodes a block\./);
    const definition = await server.ask('textDocument/definition', onCall);
    assert.deepStrictEqual([definition].flat().map((l) => where(pkg, l)), ['src/WebPkg.jl 4:0']);
    const references = await server.ask('textDocument/references', { ...onCall, context: { includeDeclaration: true } });
    assert.deepStrictEqual(references.map((l) => where(pkg, l)).sort(),
      ['src/WebPkg.jl 4:0', 'src/WebPkg.jl 5:18', 'test/headers.jl 2:9', 'test/streams.jl 1:11']);

    // Completion after `HT.` offers the package's own names.
    const typed = WEB['test/headers.jl'] + 'HT.enc';
    await server.replace(headers, typed, 2);
    const completion = await server.ask('textDocument/completion',
      { textDocument: { uri: headers }, position: positionOf(typed, 'HT.enc', 0, 6) });
    const labels = (completion.items || completion).map((item) => item.label);
    assert.ok(labels.includes('encode_block'), JSON.stringify(labels));
    assert.ok(labels.includes('decode_header_block'), JSON.stringify(labels));
    await server.replace(headers, WEB['test/headers.jl'], 3);

    // Renaming the alias renames the alias only, in its own file.
    const alias = await server.ask('textDocument/rename',
      { textDocument: { uri: headers }, position: positionOf(WEB['test/headers.jl'], 'HT ='), newName: 'H' });
    assert.deepStrictEqual(Object.keys(alias.changes), [headers]);
    assert.deepStrictEqual(alias.changes[headers].map((e) => `${e.range.start.line}:${e.range.start.character}`),
      ['1:6', '2:6', '3:6']);

    const rename = await server.ask('textDocument/rename', { ...onCall, newName: 'decode_block' });
    applyAndCheck(box, pkg, rename, 'decode_header_block');
    assert.strictEqual(await server.stop(), 0);
  } finally {
    box.remove();
  }
});

test('rename refuses a name already bound where a use stands, and @eval methods in a loop are the module\'s', { skip: s.skip }, async () => {
  const box = s.sandbox('quelm-lsp-clash-');
  try {
    const pkg = path.join(box.dir, 'Heaps');
    const found = await s.packageFindings(box, pkg, HEAPS);
    const expected = ['src/Heaps.jl 1:12 unused-import `Fix1` is imported but never used'];
    assert.deepStrictEqual(found.cli, expected);
    assert.deepStrictEqual(found.published, expected);
    const server = found.server;
    const ops = s.uriOf(path.join(pkg, 'src/ops.jl'));
    const heapify = { textDocument: { uri: ops }, position: positionOf(HEAPS['src/ops.jl'], 'heapify!') };
    const total = { textDocument: { uri: ops }, position: positionOf(HEAPS['src/ops.jl'], 'total') };
    const cases = [
      [heapify, 'nsmallest', 'cannot rename `heapify!` to `nsmallest`: `nsmallest` is already a global of module Heaps'],
      [heapify, 'Fix1', 'cannot rename `heapify!` to `Fix1`: `Fix1` is already imported into module Heaps'],
      [heapify, 'k', `cannot rename \`heapify!\` to \`k\`: \`k\` is already a local at ${pathOf(ops)}:3`],
      [total, 'x', `cannot rename \`total\` to \`x\`: \`x\` is already a local at ${pathOf(ops)}:5`],
      [total, 'h', `cannot rename \`total\` to \`h\`: \`h\` is already a local at ${pathOf(ops)}:3`],
    ];
    for (const [at, newName, message] of cases) {
      assert.strictEqual(await refusal(server, 'textDocument/rename', { ...at, newName }), `-32803 ${message}`);
    }

    // The inner `_pullback` of the loop's `@eval` is the module's function.
    const main = s.uriOf(path.join(pkg, 'src/Heaps.jl'));
    const inner = { textDocument: { uri: main }, position: positionOf(HEAPS['src/Heaps.jl'], '_pullback(cx, x)', 1) };
    const methods = ['src/Heaps.jl 10:0', 'src/Heaps.jl 4:0', 'src/Heaps.jl 6:19'];
    const definition = await server.ask('textDocument/definition', inner);
    assert.deepStrictEqual([definition].flat().map((l) => where(pkg, l)).sort(), methods);
    const references = await server.ask('textDocument/references', { ...inner, context: { includeDeclaration: true } });
    assert.deepStrictEqual(references.map((l) => where(pkg, l)).sort(),
      [...methods, 'src/Heaps.jl 7:8', 'src/Heaps.jl 10:34'].sort());

    const rename = await server.ask('textDocument/rename', { ...heapify, newName: 'heapify_all!' });
    applyAndCheck(box, pkg, rename, 'heapify!');
    const pullback = await server.ask('textDocument/rename', { ...inner, newName: 'pullback_rule' });
    applyAndCheck(box, pkg, pullback, '_pullback');
    assert.strictEqual(await server.stop(), 0);
  } finally {
    box.remove();
  }
});

// An alias written in one file of a package module and read in another, and
// from the tests through the package (`Store.BL.read_blob`).
const STORE = {
  'Project.toml': 'name = "Store"\nuuid = "11111111-2222-3333-4444-555555555557"\n\n[deps]\n',
  'quelm.toml': s.PROJECT_RULES,
  'src/Store.jl': 'module Store\ninclude("blobs.jl")\ninclude("alias.jl")\ninclude("use.jl")\nend\n',
  'src/blobs.jl': 'module Blobs\n"Reads a blob."\nread_blob(x) = x\nend\n',
  'src/alias.jl': 'const BL = Blobs\n',
  'src/use.jl': 'fetch_blob(x) = BL.read_blob(x)\n',
  'test/runtests.jl': 'using Store\nusing Test\n@test Store.BL.read_blob(1) == 1\n',
};

// An alias of the runner read by the test it includes and by one a runner
// loop brings in.
const RUNNER = {
  'Project.toml': 'name = "WebPkg"\nuuid = "11111111-2222-3333-4444-555555555558"\n\n[deps]\n',
  'quelm.toml': s.PROJECT_RULES,
  'src/WebPkg.jl': 'module WebPkg\n"Decodes a block."\ndecode_header_block(bytes) = bytes\nend\n',
  'test/runtests.jl': 'using Test\nusing WebPkg\nconst HT = WebPkg\ninclude("headers.jl")\n' +
    'for t in ("streams",)\n    include("$t.jl")\nend\n',
  'test/headers.jl': '@test HT.decode_header_block([0x01]) == [0x01]\n',
  'test/streams.jl': 'block = HT.decode_header_block(UInt8[])\n@test isempty(block)\n',
};

const CROSS_FILE = [
  {
    label: 'in a package', files: STORE, root: 'Store', name: 'read_blob', newName: 'load_blob',
    at: 'src/use.jl', doc: /Reads a blob\./, definition: ['src/blobs.jl 2:0'],
    references: ['src/blobs.jl 2:0', 'src/use.jl 0:19', 'test/runtests.jl 2:15'],
    alias: 'src/alias.jl', aliasName: 'BL', completionFile: 'src/use.jl',
    aliasReferences: ['src/alias.jl 0:6', 'src/use.jl 0:16', 'test/runtests.jl 2:12'],
  },
  {
    label: 'in the scripts of a runner', files: RUNNER, root: 'WebPkg', name: 'decode_header_block', newName: 'decode_block',
    at: 'test/headers.jl', doc: /Decodes a block\./, definition: ['src/WebPkg.jl 2:0'],
    references: ['src/WebPkg.jl 2:0', 'test/headers.jl 0:9', 'test/streams.jl 0:11'],
    alias: 'test/runtests.jl', aliasName: 'HT', completionFile: 'test/streams.jl',
    aliasReferences: ['test/headers.jl 0:6', 'test/runtests.jl 2:6', 'test/streams.jl 0:8'],
  },
];

for (const shape of CROSS_FILE) {
  test(`a module alias read in another file ${shape.label}: hover, definition, completion, references, rename`, { skip: s.skip }, async () => {
    const box = s.sandbox('quelm-lsp-alias-across-');
    try {
      const pkg = path.join(box.dir, shape.root);
      const found = await s.packageFindings(box, pkg, shape.files);
      assert.deepStrictEqual(found.published, found.cli);
      const server = found.server;
      const uri = (name) => s.uriOf(path.join(pkg, name));
      const onUse = { textDocument: { uri: uri(shape.at) }, position: positionOf(shape.files[shape.at], shape.name) };

      const hover = await server.ask('textDocument/hover', onUse);
      assert.match(hover.contents.value, shape.doc);
      const definition = await server.ask('textDocument/definition', onUse);
      assert.deepStrictEqual([definition].flat().map((l) => where(pkg, l)), shape.definition);
      const references = await server.ask('textDocument/references', { ...onUse, context: { includeDeclaration: true } });
      assert.deepStrictEqual(references.map((l) => where(pkg, l)).sort(), shape.references);

      const original = shape.files[shape.completionFile];
      const prefix = `${shape.aliasName}.${shape.name.slice(0, 3)}`;
      const typed = original + prefix;
      await server.replace(uri(shape.completionFile), typed, 2);
      const completion = await server.ask('textDocument/completion',
        { textDocument: { uri: uri(shape.completionFile) }, position: positionOf(typed, prefix, 0, prefix.length) });
      const labels = (completion.items || completion).map((item) => item.label);
      assert.ok(labels.includes(shape.name), JSON.stringify(labels));
      await server.replace(uri(shape.completionFile), original, 3);

      // Renaming a name reached through the alias leaves no use; renaming the
      // alias renames the alias, wherever its module reads it.
      const rename = await server.ask('textDocument/rename', { ...onUse, newName: shape.newName });
      applyAndCheck(box, pkg, rename, shape.name);
      const aliasText = fs.readFileSync(path.join(pkg, shape.alias), 'utf8');
      await server.replace(uri(shape.alias), aliasText, 4);
      for (const name of Object.keys(rename.changes)) {
        const file = pathOf(name);
        if (file !== path.join(pkg, shape.alias)) await server.replace(name, fs.readFileSync(file, 'utf8'), 4);
      }
      const onAlias = { textDocument: { uri: uri(shape.alias) }, position: positionOf(aliasText, `${shape.aliasName} =`) };
      const aliasReferences = await server.ask('textDocument/references', { ...onAlias, context: { includeDeclaration: true } });
      assert.deepStrictEqual(aliasReferences.map((l) => where(pkg, l)).sort(), shape.aliasReferences);
      const alias = await server.ask('textDocument/rename', { ...onAlias, newName: 'AL' });
      applyAndCheck(box, pkg, alias, shape.aliasName);
      assert.strictEqual(await server.stop(), 0);
    } finally {
      box.remove();
    }
  });
}
