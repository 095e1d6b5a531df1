// Idioms of released packages as the editor sees them, with the package as
// the workspace root: a REPL session pasted into a `julia` fence, the
// arguments of macros the rules do not model, a local function over a
// local, a loop over a call of its own variable's name, `isempty` answered
// through `length`, quoted code and a nested `if`. The server publishes what
// `quelm lint` reports with the project rules: only the true finding beside
// each idiom. The merged `if` of the code action reads as written by hand.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { skip, endAll, sandbox, uriOf, packageFindings, PROJECT_RULES } = require('./corpus_session.js');

test.after(endAll);

const FILES = {
  'Project.toml': 'name = "R"\nuuid = "11111111-2222-3333-4444-777777777777"\n\n[deps]\n',
  'quelm.toml': PROJECT_RULES,
  'src/R.jl': 'module R\ninclude("docs.jl")\ninclude("macros.jl")\ninclude("locals.jl")\ninclude("methods.jl")\nend\n',
  'src/docs.jl': '"""\n    twice(x)\n\n```julia\njulia> twice([1, 2])\n2-element Vector{Int64}:\n 2\n 4\n\n' +
    'julia> twice(1))\n```\n"""\ntwice(x) = 2 .* x\n',
  'src/macros.jl': 'macro capture(ex, pattern)\n    return esc(ex)\nend\nmacro variables(block)\n    return esc(block)\nend\n' +
    'function pattern(ex)\n    @capture(ex, name_(args__) where {Ts__} = body_)\n    @variables begin\n        x = 1\n' +
    '    end\n    left = 2\n    return ex\nend\n',
  'src/locals.jl': 'function pick(c, T)\n    if c\n        f = zero(T)\n    end\n    function f(x)\n        x\n    end\n' +
    '    return f\nend\nglob = 1\nglob(x) = 2\nfunction fields(state)\n    for values in values(state)\n' +
    '        println(values)\n    end\n    keys = copy(state)\n    return keys(state)\nend\n',
  'src/methods.jl': 'struct Bag\n    items::Vector{Int}\nend\nBase.length(b::Bag) = length(b.items)\n' +
    'Base.isempty(b::Bag) = (length(b) == 0)\nnonempty(b::Bag) = length(b) > 0\nquoted(x) = :(x == nothing)\n' +
    'check(x) = x == nothing\nfunction both(a, b)\n    if a\n        if b\n            return 1\n        end\n    end\n' +
    '    return 0\nend\n',
};

// The true findings, and nothing of the idioms.
const EXPECTED = [
  'src/docs.jl 9:15 invalid-docstring-code invalid Julia in documentation fence: trailing tokens after statement',
  'src/locals.jl 10:0 redefined-constant cannot define function `glob`: it already has a value',
  'src/locals.jl 16:11 shadowed-base-name `keys` here is this file\'s own binding, not Base\'s `keys`',
  'src/macros.jl 11:4 unused-binding local variable `left` is assigned but never used',
  'src/methods.jl 5:19 length-zero test `!isempty(b)` instead of comparing `length(b)` to `0`',
  'src/methods.jl 7:11 nothing-comparison comparison against `nothing` by value; use `===` or `isnothing`',
  'src/methods.jl 9:4 unnecessary-nesting this `if` only guards another `if`: write `if a && b`',
];

test('released idioms: no false finding, the true findings kept, a merged if re-indented', { skip }, async () => {
  const box = sandbox('quelm-lsp-released-');
  try {
    const pkg = path.join(box.dir, 'R');
    const found = await packageFindings(box, pkg, FILES);
    assert.strictEqual(found.status, 1, found.stderr);
    assert.deepStrictEqual(found.cli, EXPECTED);
    assert.deepStrictEqual(found.published, EXPECTED);
    const server = found.server;
    const uri = uriOf(path.join(pkg, 'src/methods.jl'));
    const nesting = server.publishes(uri).at(-1).diagnostics.find((d) => d.code === 'unnecessary-nesting');
    const actions = await server.ask('textDocument/codeAction',
      { textDocument: { uri }, range: nesting.range, context: { diagnostics: [nesting] } });
    assert.deepStrictEqual(actions.map((action) => action.edit.changes[uri]), [[{
      range: { start: { line: 9, character: 4 }, end: { line: 13, character: 7 } },
      newText: 'if a && b\n        return 1\n    end',
    }]]);
    assert.strictEqual(await server.stop(), 0);
  } finally {
    box.remove();
  }
});
