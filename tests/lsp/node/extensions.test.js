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
