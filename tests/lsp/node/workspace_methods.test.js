// A package made at test time with the package as the workspace root, in
// UTF-16: a function with methods in several files and in a sub-module
// (`Dist.logcdf(...)` there) and in one that imports it (`import ..Dist:
// logcdf`, then `logcdf(...)`), used from a test script too, one with twelve
// methods, a type whose header
// spans lines, types that macros wrap (`@kwdef @concrete struct`,
// `Base.@kwdef mutable struct`, `@auto_hash_equals cache = true struct`) and
// a struct declared through a constant alias of a parametric type. Hover,
// definition and signature help list every method (capped at ten shown),
// a type reads the same in its own file, elsewhere and in completion
// resolve, a function the module owns wins over its extension of Base's
// function of that name in hover and completion resolve alike, and the type
// hierarchy sees the wrapped types and the alias.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const { skip, endAll, sandbox, uriOf, serve, askUntil } = require('./corpus_session.js');

test.after(endAll);

const HEADER = 'struct Censored{D <: Distribution{Univariate}, T <: Real} <: Distribution{Univariate, Continuous}';
const areaMethods = (from, to, prefix = '') =>
  Array.from({ length: to - from + 1 }, (_, i) => `${prefix}area(::Val{${from + i}}) = ${from + i}\n`).join('');

const FILES = {
  'Project.toml': 'name = "Dist"\nuuid = "11111111-2222-3333-4444-555555555555"\n',
  'src/Dist.jl': 'module Dist\nexport Distribution, Normal, Censored, logcdf\n\n' +
    'abstract type VariateForm end\nstruct Univariate <: VariateForm end\n' +
    'abstract type ValueSupport end\nstruct Continuous <: ValueSupport end\n\n' +
    '"Doc of Distribution."\nabstract type Distribution{F<:VariateForm, S<:ValueSupport} end\n\n' +
    'const ContinuousUnivariateDistribution = Distribution{Univariate, Continuous}\n\n' +
    'include("normal.jl")\ninclude("censored.jl")\ninclude("descent.jl")\ninclude("many.jl")\n' +
    'include("Sub.jl")\ninclude("Imp.jl")\ninclude("use.jl")\n\nuse_all(d) = logcdf(d, 1.0) + area(Val(1))\nend\n',
  'src/normal.jl': '"The normal distribution."\nstruct Normal <: ContinuousUnivariateDistribution\n' +
    '    μ::Float64\n    σ::Float64\nend\nlogcdf(d::Normal, x::Real) = x\n',
  'src/censored.jl': '"A censored distribution."\nstruct Censored{\n    D<:Distribution{Univariate},\n' +
    '    T<:Real,\n} <: Distribution{Univariate, Continuous}\n    uncensored::D\n    lower::T\nend\n' +
    'Censored(d::Distribution, lower::Real) = Censored{typeof(d), typeof(lower)}(d, lower)\n' +
    'logcdf(d::Censored, x::Real) = logcdf(d.uncensored, x)\n',
  'src/descent.jl': 'abstract type AbstractDescentDirection end\n"Newton\'s direction."\n' +
    '@kwdef @concrete struct NewtonDescent <: AbstractDescentDirection\n    linsolve = nothing\nend\n' +
    'Base.@kwdef mutable struct Options\n    tol::Float64 = 1e-8\nend\n' +
    '@auto_hash_equals cache = true struct Hashed <: AbstractDescentDirection\n    x::Int\nend\n',
  'src/many.jl': areaMethods(1, 8),
  'src/Sub.jl': 'module Sub\nusing ..Dist: Normal\nDist.logcdf(d::Normal, x::AbstractFloat) = x\n' +
    areaMethods(9, 12, 'Dist.') + 'end\n',
  'src/Imp.jl': 'module Imp\nusing ..Dist: Censored\nimport ..Dist: logcdf\n' +
    'logcdf(d::Censored, x::Integer) = logcdf(d, float(x))\ninclude("imp_use.jl")\nend\n',
  'src/imp_use.jl': 'twice(d) = 2 * logcdf(d, 1)\n',
  'src/use.jl': 'run(d::NewtonDescent, o::Options, h::Hashed) = (d, o, h)\n' +
    'make() = Censored(Normal(0.0, 1.0), 0.0)\n' +
    '"Extends Base."\nBase.size(x::Normal) = 1\n"Own size."\nsize(a, b) = 2\nsz() = size(1, 2)\n',
  'test/runtests.jl': 'using Dist\nlogcdf(Normal(0.0, 1.0), 1)\nDist.size(1, 2)\n',
};

// The UTF-16 position `into` characters into the `nth` (from 0) `needle`.
function positionOf(text, needle, nth = 0, into = 1) {
  let at = -1;
  for (let i = 0; i <= nth; ++i) at = text.indexOf(needle, at + 1);
  assert.ok(at >= 0, `${needle} not found`);
  const before = text.slice(0, at + into);
  return { line: before.split('\n').length - 1, character: before.length - (before.lastIndexOf('\n') + 1) };
}

const place = (location) => `${path.basename(location.uri)}:${location.range.start.line}:${location.range.start.character}`;
const places = (answer) => (answer === null ? [] : Array.isArray(answer) ? answer : [answer]).map(place);
const names = (items) => (items || []).map((item) => `${item.name} ${path.basename(item.uri)}`);

test('every method of a function, one rendering of a type, and the types macros wrap or aliases name', { skip }, async () => {
  const box = sandbox('quelm-lsp-methods-');
  try {
    const pkg = path.join(box.dir, 'Dist');
    for (const [name, text] of Object.entries(FILES)) {
      fs.mkdirSync(path.dirname(path.join(pkg, name)), { recursive: true });
      fs.writeFileSync(path.join(pkg, name), text);
    }
    const server = await serve(box.env, box.dir, [pkg], { progress: true });
    await server.indexed;
    for (const name of Object.keys(FILES).filter((file) => file.endsWith('.jl')))
      await server.open(uriOf(path.join(pkg, name)), FILES[name]);
    const at = (file, needle, nth = 0, into = 1) =>
      ({ textDocument: { uri: uriOf(path.join(pkg, file)) }, position: positionOf(FILES[file], needle, nth, into) });
    // Once the index is in, a call in the entry file sees the sub-module's method.
    const ready = (answer) => answer !== null && answer.contents.value.includes('Integer');
    const logcdf = await askUntil(server, 'textDocument/hover', at('src/Dist.jl', 'logcdf(d, 1.0)'), ready);

    // The same methods at a call, at a method's own definition, and qualified.
    const LOGCDF = '```julia\nlogcdf(d::Normal, x::Real)\nlogcdf(d::Censored, x::Real)\n' +
      'logcdf(d::Normal, x::AbstractFloat)\nlogcdf(d::Censored, x::Integer)\n```';
    assert.strictEqual(logcdf.contents.value, LOGCDF);
    const elsewhere = [['src/normal.jl', 'logcdf(d::', 1], ['src/Sub.jl', 'Dist.logcdf', 6], ['test/runtests.jl', 'logcdf(', 1],
      ['src/Imp.jl', 'logcdf(d::', 1], ['src/Imp.jl', 'logcdf(d, f', 1], ['src/Imp.jl', 'logcdf\n', 1], ['src/imp_use.jl', 'logcdf', 1]];
    for (const [file, needle, into] of elsewhere) {
      const hover = await server.ask('textDocument/hover', at(file, needle, 0, into));
      assert.strictEqual(hover && hover.contents.value, LOGCDF, `${file} ${needle}`);
    }
    const DEFINITIONS = ['Imp.jl:3:0', 'censored.jl:9:0', 'normal.jl:5:0', 'Sub.jl:2:5'];
    // In the module that imports the function, the import line follows.
    const definitions = [['src/Dist.jl', 'logcdf(d, 1.0)', DEFINITIONS], ['test/runtests.jl', 'logcdf(', DEFINITIONS],
      ['src/Imp.jl', 'logcdf(d, f', [...DEFINITIONS, 'Imp.jl:2:15']], ['src/Imp.jl', 'logcdf(d::C', [...DEFINITIONS, 'Imp.jl:2:15']],
      ['src/imp_use.jl', 'logcdf', DEFINITIONS]];
    for (const [file, needle, expected] of definitions) {
      assert.deepStrictEqual(places(await server.ask('textDocument/definition', at(file, needle))), expected, `${file} ${needle}`);
    }
    // References are the same from the origin and from the importing module.
    const REFERENCES = ['Dist.jl:1:39', 'Dist.jl:21:13', 'Imp.jl:2:15', 'Imp.jl:3:0', 'Imp.jl:3:34', 'Sub.jl:2:5',
      'censored.jl:9:0', 'censored.jl:9:31', 'imp_use.jl:0:15', 'normal.jl:5:0', 'runtests.jl:1:0'];
    const from = [['src/Dist.jl', 'logcdf(d, 1.0)'], ['src/Imp.jl', 'logcdf(d, f'], ['src/Imp.jl', 'logcdf\n'], ['src/imp_use.jl', 'logcdf']];
    for (const [file, needle] of from) {
      const references = await server.ask('textDocument/references', { ...at(file, needle), context: { includeDeclaration: true } });
      assert.deepStrictEqual(places(references), REFERENCES, `${file} ${needle}`);
    }
    const labels = (help) => (help ? help.signatures.map((signature) => signature.label) : []);
    // Inside a call in a file that defines one of the methods.
    assert.deepStrictEqual(labels(await server.ask('textDocument/signatureHelp', at('src/censored.jl', 'logcdf(d.unc', 0, 7))),
      ['logcdf(d::Normal, x::Real)', 'logcdf(d::Censored, x::Real)', 'logcdf(d::Normal, x::AbstractFloat)',
        'logcdf(d::Censored, x::Integer)']);
    // And in the module that imports the function.
    assert.strictEqual(labels(await server.ask('textDocument/signatureHelp', at('src/Imp.jl', 'logcdf(d, f', 0, 7))).length, 4);

    // Twelve methods in two files: ten shown, the rest counted; every one a definition.
    const area = await server.ask('textDocument/hover', at('src/Dist.jl', 'area(Val'));
    const lines = area.contents.value.split('\n');
    assert.deepStrictEqual([lines.length, lines[1], lines[10], lines[11]],
      [13, 'area(::Val{1})', 'area(::Val{10})', '# + 2 more methods']);
    const areaHelp = await server.ask('textDocument/signatureHelp', at('src/Dist.jl', 'area(Val', 0, 5));
    assert.strictEqual(labels(areaHelp).length, 10);
    assert.strictEqual(places(await server.ask('textDocument/definition', at('src/Dist.jl', 'area(Val'))).length, 12);

    // The type in its own file, at a use elsewhere, and resolved from completion.
    const censored = (await server.ask('textDocument/hover', at('src/censored.jl', 'Censored{'))).contents.value;
    assert.strictEqual(censored, '```julia\n' + HEADER + '\n```\n\n---\n\nA censored distribution.\n\n---\n\n' +
      '```julia\nCensored(d::Distribution, lower::Real)\n```');
    assert.strictEqual((await server.ask('textDocument/hover', at('src/use.jl', 'Censored('))).contents.value, censored);
    const items = await server.ask('textDocument/completion', at('src/use.jl', 'Censored(', 0, 3));
    const resolved = await server.ask('completionItem/resolve', items.find((item) => item.label === 'Censored'));
    assert.deepStrictEqual([resolved.detail, resolved.documentation],
      [HEADER, { kind: 'markdown', value: 'A censored distribution.' }]);
    // The module's own function, not the extension of Base's declared before it, in both.
    const SIZE = '```julia\nsize(a, b)\n```\n\n---\n\nOwn size.';
    assert.strictEqual((await server.ask('textDocument/hover', at('src/use.jl', 'size(1'))).contents.value, SIZE);
    assert.strictEqual((await server.ask('textDocument/hover', at('test/runtests.jl', 'size(1'))).contents.value, SIZE);
    const sizes = await server.ask('textDocument/completion', at('test/runtests.jl', 'size(1', 0, 2));
    const size = await server.ask('completionItem/resolve', sizes.find((entry) => entry.label === 'size'));
    assert.deepStrictEqual([size.detail, size.documentation], ['size(a, b)', { kind: 'markdown', value: 'Own size.' }]);
    // The type, not its constructor.
    assert.deepStrictEqual(places(await server.ask('textDocument/definition', at('src/use.jl', 'Censored('))),
      ['censored.jl:1:7']);

    // Types that macros wrap are types of the module.
    const wrapped = [['NewtonDescent', 'struct NewtonDescent <: AbstractDescentDirection', 'descent.jl:2:24'],
      ['Options', 'mutable struct Options', 'descent.jl:5:27'],
      ['Hashed', 'struct Hashed <: AbstractDescentDirection', 'descent.jl:8:38']];
    for (const [name, header, where] of wrapped) {
      const hover = await server.ask('textDocument/hover', at('src/use.jl', `::${name}`, 0, 3));
      assert.ok(hover && hover.contents.value.startsWith('```julia\n' + header + '\n```'), `${name}: ${JSON.stringify(hover)}`);
      assert.deepStrictEqual(places(await server.ask('textDocument/definition', at('src/use.jl', `::${name}`, 0, 3))), [where]);
    }
    const symbols = await server.ask('textDocument/documentSymbol', at('src/descent.jl', 'abstract'));
    assert.deepStrictEqual(symbols.map((symbol) => `${symbol.name} ${symbol.kind}`),
      ['AbstractDescentDirection 11', 'NewtonDescent 23', 'Options 23', 'Hashed 23']);
    const found = await server.ask('workspace/symbol', { query: 'NewtonDescent' });
    assert.deepStrictEqual(found.map((symbol) => `${symbol.name} ${symbol.kind}`), ['NewtonDescent 23']);

    // Hierarchies: the wrapped subtypes, and the struct declared through the alias.
    const item = async (file, needle, into = 1) =>
      (await server.ask('textDocument/prepareTypeHierarchy', at(file, needle, 0, into)))[0];
    const direction = await item('src/descent.jl', 'AbstractDescentDirection end', 2);
    assert.deepStrictEqual(names(await server.ask('typeHierarchy/subtypes', { item: direction })),
      ['NewtonDescent descent.jl', 'Hashed descent.jl']);
    const newton = await item('src/use.jl', 'NewtonDescent,');
    assert.deepStrictEqual(names(await server.ask('typeHierarchy/supertypes', { item: newton })),
      ['AbstractDescentDirection descent.jl']);
    const distribution = await item('src/Dist.jl', 'Distribution{F', 2);
    assert.deepStrictEqual(names(await server.ask('typeHierarchy/subtypes', { item: distribution })).sort(),
      ['Censored censored.jl', 'Normal normal.jl']);
    const normal = await item('src/normal.jl', 'Normal <:');
    assert.deepStrictEqual(names(await server.ask('typeHierarchy/supertypes', { item: normal })),
      ['Distribution Dist.jl']);
    assert.strictEqual(await server.stop(), 0);
  } finally {
    box.remove();
  }
});
