// Names that cross module boundaries, as an editor sees them, over packages
// made at test time: a sub-module that imports its parent's names and
// includes a file using them (`P`), a package that re-exports a sub-module's
// function with a test folder whose scripts use it, one of them through
// `using .A: f` (`A`), and a type with inner constructors, uses inside a
// macro call and an interpolation, a keyword, a field and a function that
// `eval` defines (`Q`). Hover and definition answer the declaration (and the
// import it comes through), references reach every module that imports the
// name, and a rename, applied to the files, leaves no use of the old name in
// code and the lint findings as they were; a rename that cannot reach every
// use is refused with its reason.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

const RULES = '[lint]\nextend-select = ["undefined-name", "call-arity", "unresolved-import", "non-public-access"]\n';

const PACKAGES = {
  P: {
    'Project.toml': 'name = "P"\nuuid = "11111111-2222-3333-4444-555555555555"\n',
    'quelm.toml': RULES,
    'src/P.jl': 'module P\nexport foo, Thing\n"Doc of foo."\nfoo(x) = x\nstruct Thing end\ninclude("Sub.jl")\nend\n',
    'src/Sub.jl': 'module Sub\nusing ..P: foo, Thing\ninclude("sub_inc.jl")\ndirect(x::Thing) = foo(x)\nend\n',
    'src/sub_inc.jl': 'bar(x::Thing) = foo(x)\nquoted(x) = :(bar($(foo(x))))\n',
  },
  A: {
    'Project.toml': 'name = "A"\nuuid = "11111111-2222-3333-4444-666666666666"\n',
    'quelm.toml': RULES,
    'src/A.jl': 'module A\nexport f, k\ninclude("B.jl")\nusing .B\n"doc of k"\nk(x) = x\ng() = f(1)\nend\n',
    'src/B.jl': 'module B\nexport f\n"doc of f"\nf(x) = x\nend\n',
    'test/runtests.jl': 'using A\ninclude("t.jl")\ninclude("t2.jl")\ninclude("t3.jl")\n',
    'test/t.jl': 'module ATests\nusing A\nf(1)\nk(2)\nA.f(3)\nend\n',
    'test/t2.jl': 'using .A: f\nf(4)\n',
    'test/t3.jl': 'f(5)\n',
  },
  Q: {
    'Project.toml': 'name = "Q"\nuuid = "11111111-2222-3333-4444-777777777777"\n',
    'src/Q.jl': 'module Q\nexport Censored\nstruct Censored{T}\n    x::T\n    Censored(x::T) where {T} = new{T}(x)\nend\n' +
      'Censored(x, y) = Censored(x + y)\nmacro check_args(T, cond)\n    :($(esc(cond)))\nend\n' +
      'make(x) = @check_args(Censored, x > 0)\nshow_it(x) = "$(Censored(x))"\nh(; kw = 1) = kw\ninclude("evals.jl")\nend\n',
    'src/evals.jl': 'for name in (:alpha,)\n    @eval $name(x) = x\nend\nalpha(y) = y\nfield_of(c::Censored) = c.x\n',
  },
};

function writePackages(dir, packages) {
  for (const [pkg, files] of Object.entries(packages)) {
    for (const [name, text] of Object.entries(files)) {
      const file = path.join(dir, pkg, name);
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, text);
    }
  }
}

const positionOf = s.positionOf;

const pathOf = (uri) => decodeURIComponent(uri.slice('file://'.length));
// "pkg/file:line:character", 1-based lines, as a reader writes them.
const spot = (dir, uri, range) => `${path.relative(dir, pathOf(uri))}:${range.start.line + 1}:${range.start.character}`;
const asList = (answer) => (answer === null ? [] : Array.isArray(answer) ? answer : [answer]);

// Lines of Julia code with strings, comments and docstrings taken out.
function codeOf(text) {
  return text.replace(/"""[\s\S]*?"""/g, '""').replace(/"(?:[^"\\]|\\.)*"/g, '""').replace(/#.*$/gm, '');
}

// Each whole-word use of `name` left in the code of the .jl files under `dir`.
function usesLeft(dir, name) {
  const word = new RegExp(`(?<![\\w!])${name}(?![\\w!])`);
  const found = [];
  for (const file of s.juliaFiles(dir)) {
    codeOf(fs.readFileSync(file, 'utf8')).split('\n').forEach((line, i) => {
      if (word.test(line)) found.push(`${path.relative(dir, file)}:${i + 1}: ${line.trim()}`);
    });
  }
  return found;
}

// `quelm lint` of the package as (rule, path, message) lines: the project
// rules report every name that no longer resolves.
function lintList(env, dir) {
  const run = s.runQuelm(['lint', '--output', 'json', '.'], '', env, dir);
  const found = JSON.parse(run.stdout);
  return (Array.isArray(found) ? found : found.diagnostics).map((d) => `${d.rule} ${d.path} ${d.message.body}`).sort();
}

// Writes a workspace edit to the files, as the client applies it; gives the
// files it changed.
function applyToDisk(edit) {
  const changed = [];
  for (const [uri, edits] of Object.entries(edit.changes)) {
    const file = pathOf(uri);
    fs.writeFileSync(file, s.applyEdits(fs.readFileSync(file, 'utf8'), edits));
    changed.push(file);
  }
  return changed;
}

function parsesCleanly(env, file) {
  const run = s.runQuelm(['parse', '--verify', file], '', env, path.dirname(file));
  return run.status === 0 && !run.stderr.includes('diagnostic');
}

// A server over the packages (their texts as `packages` holds them), each
// file open; `params` places a request at a needle of a file's text there.
async function session(prefix, packages = PACKAGES) {
  const box = s.sandbox(prefix);
  writePackages(box.dir, packages);
  const server = await s.serve(box.env, box.dir, Object.keys(packages).map((pkg) => path.join(box.dir, pkg)),
    { progress: true });
  await server.indexed;
  for (const [pkg, files] of Object.entries(packages)) {
    for (const name of Object.keys(files)) {
      if (name.endsWith('.jl')) await server.open(s.uriOf(path.join(box.dir, pkg, name)), files[name]);
    }
  }
  const params = (file, needle, nth = 0, extra = {}) => {
    const [pkg, ...rest] = file.split('/');
    const name = rest.join('/');
    const position = positionOf(packages[pkg][name], needle, nth);
    return { textDocument: { uri: s.uriOf(path.join(box.dir, file)) }, position, ...extra };
  };
  return { box, server, params };
}

test('hover and definition answer where an imported name is declared', { skip: s.skip }, async () => {
  const { box, server, params } = await session('quelm-imports-nav-');
  try {
    const cases = [
      // file, needle, nth, hover holds, definition spots
      ['P/src/sub_inc.jl', 'foo(x)', 0, 'foo(x)\n```\n\n---\n\nDoc of foo.', ['P/src/P.jl:4:0', 'P/src/Sub.jl:2:11']],
      ['P/src/sub_inc.jl', 'Thing', 0, 'struct Thing', ['P/src/P.jl:5:7', 'P/src/Sub.jl:2:16']],
      ['P/src/sub_inc.jl', 'foo(x)', 1, 'Doc of foo.', ['P/src/P.jl:4:0', 'P/src/Sub.jl:2:11']],
      ['P/src/Sub.jl', 'foo(x)', 0, 'Doc of foo.', ['P/src/P.jl:4:0', 'P/src/Sub.jl:2:11']],
      ['A/src/A.jl', 'f(1)', 0, 'doc of f', ['A/src/B.jl:4:0']],
      // the re-export in `export f, k`
      ['A/src/A.jl', 'f, k', 0, 'doc of f', ['A/src/B.jl:4:0']],
      ['A/test/t.jl', 'f(1)', 0, 'doc of f', ['A/src/B.jl:4:0']],
      ['A/test/t.jl', 'k(2)', 0, 'doc of k', ['A/src/A.jl:6:0']],
      ['A/test/t.jl', 'f(3)', 0, 'doc of f', ['A/src/B.jl:4:0']],
      ['A/test/t2.jl', 'f(4)', 0, 'doc of f', ['A/src/B.jl:4:0', 'A/test/t2.jl:1:10']],
      ['A/test/t3.jl', 'f(5)', 0, 'doc of f', ['A/src/B.jl:4:0', 'A/test/t2.jl:1:10']],
    ];
    for (const [file, needle, nth, shown, targets] of cases) {
      const hover = await server.ask('textDocument/hover', params(file, needle, nth));
      assert.ok(hover && hover.contents.value.includes(shown), `hover ${file} ${needle}: ${JSON.stringify(hover)}`);
      const definition = await server.ask('textDocument/definition', params(file, needle, nth));
      assert.deepStrictEqual(asList(definition).map((l) => spot(box.dir, l.uri, l.range)), targets, `definition ${file} ${needle}`);
    }
    assert.strictEqual(await server.stop(), 0);
  } finally {
    box.remove();
  }
});

test('references reach every module that imports, exports or qualifies the name', { skip: s.skip }, async () => {
  const { box, server, params } = await session('quelm-imports-refs-');
  try {
    const context = { context: { includeDeclaration: true } };
    const foo = [
      'P/src/P.jl:2:7', 'P/src/P.jl:4:0', 'P/src/Sub.jl:2:11', 'P/src/Sub.jl:4:19', 'P/src/sub_inc.jl:1:16',
      'P/src/sub_inc.jl:2:20',
    ];
    const f = [
      'A/src/A.jl:2:7', 'A/src/A.jl:7:6', 'A/src/B.jl:2:7', 'A/src/B.jl:4:0', 'A/test/t.jl:3:0', 'A/test/t.jl:5:2',
      'A/test/t2.jl:1:10', 'A/test/t2.jl:2:0', 'A/test/t3.jl:1:0',
    ];
    const cases = [
      ['P/src/P.jl', 'foo(x)', 0, foo],
      ['P/src/sub_inc.jl', 'foo(x)', 0, foo],
      ['P/src/Sub.jl', 'foo, Thing', 0, foo],
      ['A/src/B.jl', 'f(x)', 0, f],
      ['A/test/t3.jl', 'f(5)', 0, f],
      ['A/src/A.jl', 'f, k', 0, f],
    ];
    for (const [file, needle, nth, expected] of cases) {
      const found = await server.ask('textDocument/references', params(file, needle, nth, context));
      assert.deepStrictEqual(found.map((l) => spot(box.dir, l.uri, l.range)).sort(), expected, `references ${file} ${needle}`);
    }
    // Highlights stay in the file: the import item as a write, the use as a read.
    const marks = await server.ask('textDocument/documentHighlight', params('P/src/Sub.jl', 'foo(x)'));
    assert.deepStrictEqual(marks.map((m) => `${m.range.start.line + 1}:${m.range.start.character} ${m.kind}`), ['2:11 3', '4:19 2']);
    assert.strictEqual(await server.stop(), 0);
  } finally {
    box.remove();
  }
});

test('renames edit every use across modules and leave the packages loading as before', { skip: s.skip }, async () => {
  const texts = structuredClone(PACKAGES);
  const { box, server, params } = await session('quelm-imports-rename-', texts);
  try {
    let version = 1;
    const cases = [
      ['P', 'P/src/sub_inc.jl', 'foo(x)', 'foo', 'fooz'],
      ['P', 'P/src/P.jl', 'Thing end', 'Thing', 'Item'],
      ['A', 'A/src/B.jl', 'f(x)', 'f', 'ff'],
      ['Q', 'Q/src/Q.jl', 'Censored{T}', 'Censored', 'Cut'],
    ];
    for (const [pkg, file, needle, old, renamed] of cases) {
      const dir = path.join(box.dir, pkg);
      const lintBefore = lintList(box.env, dir);
      const prepared = await server.ask('textDocument/prepareRename', params(file, needle));
      assert.ok(prepared && prepared.start, `prepareRename ${file} ${needle}`);
      const edit = await server.ask('textDocument/rename', params(file, needle, 0, { newName: renamed }));
      assert.ok(edit && edit.changes, `rename ${file} ${needle}`);
      for (const changed of applyToDisk(edit)) assert.ok(parsesCleanly(box.env, changed), `${changed} parses`);
      assert.deepStrictEqual(usesLeft(dir, old), [], `${old} left in ${pkg}`);
      assert.deepStrictEqual(lintList(box.env, dir), lintBefore, `lint of ${pkg} after ${old} -> ${renamed}`);
      // The next case renames in the texts as they now are, as the editor
      // holds them after applying the edit.
      for (const [name, text] of Object.entries(texts[pkg])) {
        if (!name.endsWith('.jl')) continue;
        texts[pkg][name] = fs.readFileSync(path.join(dir, name), 'utf8');
        if (texts[pkg][name] !== text) server.replace(s.uriOf(path.join(dir, name)), texts[pkg][name], ++version);
      }
    }
    assert.strictEqual(await server.stop(), 0);
  } finally {
    box.remove();
  }
});

test('a rename that cannot reach every use is refused with the reason', { skip: s.skip }, async () => {
  const { box, server, params } = await session('quelm-imports-refused-');
  try {
    const evals = path.join(box.dir, 'Q/src/evals.jl');
    const cases = [
      ['Q/src/Q.jl', 'kw', 1, 'cannot rename keyword parameter `kw`: the calls that pass it by name are not found'],
      ['Q/src/Q.jl', 'x::T', 0, 'cannot rename field `x`: uses such as `value.x` are not found'],
      ['Q/src/evals.jl', 'alpha(y)', 0, `cannot rename \`alpha\`: code that \`eval\` runs names it at ${evals}:1`],
    ];
    for (const [file, needle, nth, message] of cases) {
      for (const method of ['textDocument/prepareRename', 'textDocument/rename']) {
        await assert.rejects(server.ask(method, params(file, needle, nth, { newName: 'renamed' })),
          (error) => error.code === -32803 && error.message === message, `${method} ${file} ${needle}`);
      }
    }
    assert.strictEqual(await server.stop(), 0);
  } finally {
    box.remove();
  }
});
