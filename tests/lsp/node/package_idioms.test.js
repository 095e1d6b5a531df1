// Everyday idioms of a parser package as the editor sees them, with the
// package as the workspace root: `@nospecialize` and `Vararg` parameters,
// an assignment inside the parenthesised block of a condition, methods
// added to Base's `print` and `Expr`, and a sub-module defined in an
// included file. The published diagnostics are those of `quelm lint` with
// the project rules, which keeps only the true findings; hover, highlights
// and rename reach the locals, hover on Base's `print` shows the method the
// package adds, and completion after `Tokenize.` offers the sub-module's
// members.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { skip, endAll, sandbox, uriOf, packageFindings, PROJECT_RULES, positionOf } = require('./corpus_session.js');

test.after(endAll);

const FILES = {
  'Project.toml': 'name = "P"\nuuid = "11111111-2222-3333-4444-555555555555"\n\n[deps]\n',
  'quelm.toml': PROJECT_RULES,
  'src/P.jl': 'module P\ninclude("tokenize.jl")\ninclude("utils.jl")\ninclude("parser.jl")\nend\n',
  'src/tokenize.jl': 'module Tokenize\nexport Lexer, next_token\nstruct Lexer end\nnext_token(lexer::Lexer) = lexer\nend\n',
  'src/utils.jl': 'struct Kind end\n' +
    'panic(msg::String, @nospecialize(err = nothing), bt = nothing) = isnothing(err) ? msg : (msg, err, bt)\n' +
    'internal_error(strs::Vararg{String, N}) where {N} = join(strs)\n' +
    'Base.print(io::IO, k::Kind) = print(io, "Kind")\nBase.Expr(k::Kind) = Expr(:kind)\n',
  'src/parser.jl': 'function parse_all(ps, re, s)\n    panic("boom")\n    internal_error("a", "b")\n' +
    '    print(stdout, Kind(), " |", 2)\n    lexer = Tokenize.Lexer()\n    if isempty(s)\n        return nothing\n' +
    '    elseif (m = match(re, s); m !== nothing)\n        return m\n    end\n' +
    '    while (t = Tokenize.next_token(lexer); t != lexer)\n        lexer = t\n    end\n' +
    '    panic()\n    return radius\nend\nto_expr(x::Expr) = x\nhalf(x) = x\nbad(y::half) = y\n',
};

// The true findings, and nothing of the idioms.
const EXPECTED = [
  'src/parser.jl 13:4 call-arity no method of `panic` takes 0 positional arguments (methods accept 1-3)',
  'src/parser.jl 14:11 undefined-name `radius` is not defined',
  'src/parser.jl 18:7 invalid-type-declaration `half` is a function, not a type: `::half` is not a valid type declaration',
];


const spot = (range) => `${range.start.line}:${range.start.character}`;

test('a parser package: only the true findings, locals that navigate, and a sub-module\'s members', { skip }, async () => {
  const box = sandbox('quelm-lsp-idioms-');
  try {
    const pkg = path.join(box.dir, 'P');
    const found = await packageFindings(box, pkg, FILES);
    assert.strictEqual(found.status, 1, found.stderr);
    assert.deepStrictEqual(found.cli, EXPECTED);
    assert.deepStrictEqual(found.published, EXPECTED);
    const server = found.server;

    const utils = uriOf(path.join(pkg, 'src/utils.jl'));
    const parser = uriOf(path.join(pkg, 'src/parser.jl'));
    const hover = await server.ask('textDocument/hover',
      { textDocument: { uri: utils }, position: positionOf(FILES['src/utils.jl'], 'err', 1) });
    assert.deepStrictEqual(hover.contents, { kind: 'markdown', value: '```julia\nerr\n```\n\n*parameter*' });
    // Base's `print` with the method the package adds to it; the built-in
    // Base lists no methods of its own.
    const extended = await server.ask('textDocument/hover',
      { textDocument: { uri: parser }, position: positionOf(FILES['src/parser.jl'], 'print(stdout') });
    assert.deepStrictEqual(extended.contents, { kind: 'markdown', value: '```julia\nprint(io::IO, k::Kind)\n```' });
    const marks = await server.ask('textDocument/documentHighlight',
      { textDocument: { uri: parser }, position: positionOf(FILES['src/parser.jl'], 'm !==') });
    assert.deepStrictEqual(marks.map((mark) => `${spot(mark.range)} ${mark.kind}`), ['7:12 3', '7:30 2', '8:15 2']);
    const rename = await server.ask('textDocument/rename',
      { textDocument: { uri: parser }, position: positionOf(FILES['src/parser.jl'], 't != lexer'), newName: 'token' });
    assert.deepStrictEqual(rename.changes[parser].map((edit) => `${spot(edit.range)} ${edit.newText}`).sort(),
      ['10:11 token', '10:43 token', '11:16 token']);

    const members = await server.ask('textDocument/completion',
      { textDocument: { uri: parser }, position: positionOf(FILES['src/parser.jl'], 'Tokenize.Lexer', 0, 9) });
    const labels = (Array.isArray(members) ? members : members.items).map((item) => item.label);
    assert.deepStrictEqual(labels.sort(), ['Lexer', 'next_token']);
    assert.strictEqual(await server.stop(), 0);
  } finally {
    box.remove();
  }
});
