// A package whose names come from macros and aliases, as the editor sees it
// with the package as the workspace root: a macro body reading
// `__source__` and `__module__`, an `@enum` whose members another file
// reads, an assignment inside `@inbounds`, parametric and `where` aliases
// with constructor methods, a sub-module that defines names by `eval`, and
// names declared public by `@compat`. The server publishes what `quelm lint`
// reports with the project rules: only the true findings beside them.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { skip, endAll, sandbox, packageFindings, PROJECT_RULES } = require('./corpus_session.js');

test.after(endAll);

const FILES = {
  'Project.toml': 'name = "M"\nuuid = "11111111-2222-3333-4444-666666666666"\n\n[deps]\n' +
    'Compat = "34da2185-b29b-5c13-b0c7-acf172513d20"\n',
  'quelm.toml': PROJECT_RULES,
  'src/M.jl': 'module M\nusing Compat: @compat\n@compat public shade, Pairs\ninclude("modes.jl")\n' +
    'include("generated.jl")\ninclude("shapes.jl")\ninclude("uses.jl")\nend\n',
  'src/modes.jl': '@enum(Mode, AUTOMATIC, MANUAL, DIRECT)\n@enum Color::UInt8 begin\n    RED\n    GREEN = 2\nend\n',
  'src/generated.jl': 'module Generated\nfor (name, value) in ((:Model, 1), (:Solver, 2))\n' +
    '    @eval const $name = $value\n    @eval export $name\nend\nend\n',
  'src/shapes.jl': 'macro here(x)\n    return QuoteNode(__source__), __module__, x\nend\n' +
    'const Pairs{N} = NTuple{N,Int}\nPairs(x...) = x\nconst Diag = Matrix{T} where {T}\nDiag(x...) = collect(x)\n' +
    'first_pair(p::Pairs) = p\nfunction fill_first(a)\n    @inbounds first_value = a[1]\n    return first_value\nend\n' +
    'shade(c::Color) = c == RED ? GREEN : DIRECT\narea(r) = pi * raduis^2\narea(1, 2)\n',
  'src/uses.jl': 'module Uses\nusing ..Generated\nsolve() = Model + Solver\nend\n',
};

// The true findings, and nothing of the idioms.
const EXPECTED = [
  'src/shapes.jl 13:15 undefined-name `raduis` is not defined',
  'src/shapes.jl 14:0 call-arity no method of `area` takes 2 positional arguments (methods accept 1)',
];

test('names from macros and aliases: no name finding, the true findings kept', { skip }, async () => {
  const box = sandbox('quelm-lsp-binding-macros-');
  try {
    const found = await packageFindings(box, path.join(box.dir, 'M'), FILES);
    assert.strictEqual(found.status, 1, found.stderr);
    assert.deepStrictEqual(found.cli, EXPECTED);
    assert.deepStrictEqual(found.published, EXPECTED);
    assert.strictEqual(await found.server.stop(), 0);
  } finally {
    box.remove();
  }
});
