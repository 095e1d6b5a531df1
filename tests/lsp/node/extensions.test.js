// A package with weak dependencies and extensions, the package as the
// workspace root: an extension loading the package and a weak dependency,
// one loading only the package, and one whose entry includes a file. A weak
// dependency and the package itself are loadable from an extension, a
// package neither declares is not; a file an extension includes is read as
// a part of the extension's module, so the names of its entry are not
// undefined there. References and rename of the package's function reach
// the method an extension adds, and the server publishes what `quelm lint`
// reports with the project rules.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

const FILES = {
  'Project.toml': 'name = "P"\nuuid = "11111111-2222-3333-4444-777777777777"\n\n' +
    '[deps]\nDep = "33333333-2222-3333-4444-777777777777"\n\n' +
    '[weakdeps]\nFoo = "22222222-2222-3333-4444-777777777777"\n\n' +
    '[extensions]\nPExt = "Foo"\nQExt = ["Foo", "Dep"]\nRExt = "Foo"\n',
  'quelm.toml': s.PROJECT_RULES,
  'src/P.jl': 'module P\nf(x) = 0\nhelper() = 1\nuse() = f(1)\nend\n',
  'ext/PExt.jl': 'module PExt\nusing P, Foo\nimport P: f\nf(x::Foo.T) = 1\ng() = P.helper()\nusing Bar\nend\n',
  'ext/QExt.jl': 'module QExt\nusing P\nimport Foo, Dep\nimport P: f\nf(x::Foo.T) = Dep.two()\nr() = undefined_zz\nend\n',
  'ext/RExt/RExt.jl': 'module RExt\nusing P\nimport P: f\nf(x::Int) = 3\ninclude("impl.jl")\nr() = 1\nend\n',
  'ext/RExt/impl.jl': 'k(x) = f(x) + r()\n',
};

// The true findings only.
const EXPECTED = [
  'ext/PExt.jl 5:6 unresolved-import `Bar` is not a dependency of this project',
  'ext/QExt.jl 5:6 undefined-name `undefined_zz` is not defined',
];

test('package extensions: weak dependencies known, parts judged in the extension, f renamed across them',
  { skip: s.skip }, async () => {
    const box = s.sandbox('quelm-lsp-extensions-');
    try {
      const pkg = path.join(box.dir, 'P');
      const found = await s.packageFindings(box, pkg, FILES);
      assert.strictEqual(found.status, 1, found.stderr);
      assert.deepStrictEqual(found.cli, EXPECTED);
      assert.deepStrictEqual(found.published, EXPECTED);

      const server = found.server;
      const entry = path.join(pkg, 'src/P.jl');
      const text = FILES['src/P.jl'];
      const before = text.slice(0, text.indexOf('f(x)'));
      const at = { textDocument: { uri: s.uriOf(entry) },
        position: { line: before.split('\n').length - 1, character: 0 } };
      const users = ['src/P.jl', 'ext/PExt.jl', 'ext/QExt.jl', 'ext/RExt/RExt.jl']
        .map((name) => s.uriOf(path.join(pkg, name)));
      const references = await s.askUntil(server, 'textDocument/references',
        { ...at, context: { includeDeclaration: true } },
        (answer) => Array.isArray(answer) && users.every((uri) => answer.some((hit) => hit.uri === uri)));
      assert.ok(users.every((uri) => references.some((hit) => hit.uri === uri)), JSON.stringify(references));

      const edit = await server.ask('textDocument/rename', { ...at, newName: 'fvalue' });
      const changes = edit.changes || Object.fromEntries((edit.documentChanges || []).map((change) =>
        [change.textDocument.uri, change.edits]));
      for (const uri of users) assert.ok(changes[uri], `rename leaves ${uri} behind`);
      for (const [uri, edits] of Object.entries(changes)) {
        const changedPath = decodeURIComponent(uri.replace('file://', ''));
        const changed = s.applyEdits(fs.readFileSync(changedPath, 'utf8'), edits);
        assert.ok(!/\bf\(/.test(changed) && !/: f\b/.test(changed), `${uri} keeps f:\n${changed}`);
        const parsed = s.runQuelm(['parse', '-'], changed, box.env, box.dir);
        assert.strictEqual(parsed.status, 0, `${uri} does not parse: ${parsed.stderr}`);
      }
      assert.strictEqual(await server.stop(), 0);
    } finally {
      box.remove();
    }
  });

// The methods an extension adds belong to the package's functions: hover,
// signature help and definition list them, the rules count them (an
// extension's method is no missing one, a declaration nobody implements
// still is), and the hierarchies reach into the extension.
const FAMILY = {
  'Project.toml': 'name = "P"\nuuid = "11111111-2222-3333-4444-888888888888"\n\n' +
    '[weakdeps]\nFoo = "22222222-2222-3333-4444-888888888888"\n\n[extensions]\nPExt = "Foo"\n',
  'quelm.toml': s.PROJECT_RULES,
  'src/P.jl': 'module P\nexport Shape, area\nabstract type Shape end\n"Area of a shape."\narea(s::Shape) = 0\n' +
    'function hook end\nfunction lonely end\nhelper(x) = 1\n' +
    'use(s) = area(s) + hook(s) + lonely(s) + helper(1, 2) + helper(1, 2, 3)\nend\n',
  'ext/PExt.jl': 'module PExt\nusing P, Foo\nimport P: hook\nstruct FooShape <: P.Shape end\n' +
    'P.area(s::FooShape, scale) = 2\nhook(s::FooShape) = 1\nP.helper(x, y) = 2\nring() = P.use(FooShape())\nend\n',
};

const FAMILY_FINDINGS = [
  'src/P.jl 8:29 function-has-no-methods `lonely` has no methods: every definition is a bodyless `function lonely end`',
  'src/P.jl 8:56 call-arity no method of `helper` takes 3 positional arguments (methods accept 1-2)',
];

// The UTF-16 position `into` characters into the first `needle` of `text`.
function positionIn(text, needle, into = 1) {
  const at = text.indexOf(needle);
  assert.ok(at >= 0, `${needle} not found`);
  const before = text.slice(0, at + into);
  return { line: before.split('\n').length - 1, character: before.length - (before.lastIndexOf('\n') + 1) };
}

test('package extensions: the methods they add are the package function\'s, counted and listed',
  { skip: s.skip }, async () => {
    const box = s.sandbox('quelm-lsp-extension-methods-');
    try {
      const pkg = path.join(box.dir, 'P');
      const found = await s.packageFindings(box, pkg, FAMILY);
      assert.deepStrictEqual(found.cli, FAMILY_FINDINGS);
      assert.deepStrictEqual(found.published, FAMILY_FINDINGS);
      const server = found.server;
      const at = (file, needle, into = 1) =>
        ({ textDocument: { uri: s.uriOf(path.join(pkg, file)) }, position: positionIn(FAMILY[file], needle, into) });
      const place = (location) => `${location.uri.slice(location.uri.lastIndexOf('/P/') + 3)}:` +
        `${location.range.start.line}`;

      const hover = await server.ask('textDocument/hover', at('src/P.jl', 'area(s) +'));
      const shown = hover.contents.value;
      assert.ok(shown.includes('area(s::Shape)') && shown.includes('area(s::FooShape, scale)'), shown);
      assert.ok(shown.includes('Area of a shape.'), shown);
      const help = await server.ask('textDocument/signatureHelp', at('src/P.jl', 'area(s) +', 5));
      assert.deepStrictEqual(help.signatures.map((signature) => signature.label).sort(),
        ['area(s::FooShape, scale)', 'area(s::Shape)']);
      // A method the extension writes under the name its `import P: hook` binds.
      const hook = (await server.ask('textDocument/hover', at('src/P.jl', 'hook(s)'))).contents.value;
      assert.ok(hook.includes('hook(s::FooShape)'), hook);
      const definition = await server.ask('textDocument/definition', at('src/P.jl', 'area(s) +'));
      assert.deepStrictEqual(definition.map(place).sort(), ['ext/PExt.jl:4', 'src/P.jl:4']);

      const [shape] = await server.ask('textDocument/prepareTypeHierarchy', at('src/P.jl', 'Shape end', 2));
      const subtypes = await server.ask('typeHierarchy/subtypes', { item: shape });
      assert.deepStrictEqual((subtypes || []).map((item) => `${item.name} ${path.basename(item.uri)}`),
        ['FooShape PExt.jl']);
      const [use] = await server.ask('textDocument/prepareCallHierarchy', at('src/P.jl', 'use(s)'));
      const incoming = await server.ask('callHierarchy/incomingCalls', { item: use });
      assert.deepStrictEqual((incoming || []).map((call) => `${call.from.name} ${path.basename(call.from.uri)}`),
        ['ring PExt.jl']);
      assert.strictEqual(await server.stop(), 0);
    } finally {
      box.remove();
    }
  });
