// A monorepo root as an editor opens it: a root package and members under
// `lib/`, some listed in its `[sources]`, some found by their place. The base
// member declares the trait function `traitof` in `src/utils.jl`; every other
// member takes it in with `import MonoBase: traitof`, adds a method in each of
// its source files, exports its functions, re-exports `traitof`, `helper` and
// its sub-module's `inner<i>` (the sub-module uses its parent with
// `using ..Mem<i>`) and a name of a package outside the workspace; its test
// scripts use several members at their top level. Definition and references
// answer every method, import, export and use, in every member and script.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

const MEMBERS = 6;
const FUNCTIONS = 4;
const memberName = (i) => (i === 0 ? 'MonoBase' : `Mem${String(i).padStart(2, '0')}`);
const uuidOf = (i) => `00000000-0000-4000-8000-${(0xabc000 + i).toString(16).padStart(12, '0')}`;
const partCount = (i) => 1 + (i % 2);
// The members a member's scripts use: itself and the next two.
const usedBy = (i) => [i, (i % (MEMBERS - 1)) + 1, ((i + 1) % (MEMBERS - 1)) + 1];

// Relative path to text.
function monorepoFiles() {
  const files = {};
  const deps = [];
  for (let i = 0; i < MEMBERS; ++i) deps.push(`${memberName(i)} = "${uuidOf(i)}"`);
  files['Project.toml'] = `name = "Mono"\nuuid = "${uuidOf(999)}"\n\n[deps]\n${deps.join('\n')}\n\n[sources]\n` +
    'MonoBase = {path = "lib/MonoBase"}\nMem01 = {path = "lib/Mem01"}\n';
  files['src/Mono.jl'] = 'module Mono\nusing MonoBase, Mem01\nexport everything\neverything() = run1(1) + traitof(Int)\nend\n';
  files['lib/MonoBase/Project.toml'] = `name = "MonoBase"\nuuid = "${uuidOf(0)}"\n`;
  files['lib/MonoBase/src/MonoBase.jl'] = 'module MonoBase\nexport traitof, helper\ninclude("utils.jl")\nend\n';
  files['lib/MonoBase/src/utils.jl'] = '"The trait of a type."\nfunction traitof end\ntraitof(::Type) = :none\n' +
    'helper(x) = x + 1\n';
  for (let i = 1; i < MEMBERS; ++i) {
    const name = memberName(i);
    const dir = `lib/${name}`;
    const own = Array.from({ length: FUNCTIONS }, (_, k) => `m${i}_f${k}`);
    const uses = ['MonoBase', 'StaticArrays', ...(i > 1 ? [memberName(i - 1)] : [])];
    files[`${dir}/Project.toml`] = `name = "${name}"\nuuid = "${uuidOf(i)}"\n\n[deps]\nMonoBase = "${uuidOf(0)}"\n`;
    let entry = `module ${name}\nusing ${uses.join(', ')}\nimport MonoBase: traitof\n` +
      `export run${i}, traitof, helper, inner${i}, SVector, ${own.join(', ')}\n`;
    for (let p = 0; p < partCount(i); ++p) {
      entry += `include("part${p}.jl")\n`;
      let part = `struct T${i}_${p}\n    x::Int\nend\ntraitof(::Type{T${i}_${p}}) = :t${p}\n`;
      for (let k = p; k < FUNCTIONS; k += partCount(i)) part += `${own[k]}(x) = helper(x) * ${k + 1}\n`;
      if (p === 0) part += `run${i}(x) = ${own[0]}(x) + traitof(T${i}_0)\n`;
      files[`${dir}/src/part${p}.jl`] = part;
    }
    files[`${dir}/src/${name}.jl`] = `${entry}include("Inner.jl")\nusing .Inner\nend\n`;
    files[`${dir}/src/Inner.jl`] = `module Inner\nusing ..${name}\nexport inner${i}\ninner${i}(x) = run${i}(x) * 2\nend\n`;
    ['runtests.jl', 't1.jl', 't2.jl'].forEach((script, t) => {
      let text = `using Test\nusing ${usedBy(i).map(memberName).join(', ')}\n@test traitof(Int) == :none\n`;
      for (const j of usedBy(i)) text += `x${j} = m${j}_f${t % FUNCTIONS}(${j}) + inner${j}(${j})\nv${j} = SVector(x${j})\n`;
      if (t === 0) text += 'include("t1.jl")\ninclude("t2.jl")\n';
      files[`${dir}/test/${script}`] = text;
    });
  }
  return files;
}

const pathOf = (uri) => decodeURIComponent(uri.slice('file://'.length));
const asList = (answer) => (answer === null ? [] : Array.isArray(answer) ? answer : [answer]);

// Each place of `needle` in the files as "file:line:character" (1-based
// lines, the character `into` the needle).
function placesOf(files, needle, into = 0, only = () => true) {
  const places = [];
  for (const [file, text] of Object.entries(files)) {
    if (!file.endsWith('.jl') || !only(file)) continue;
    text.split('\n').forEach((line, i) => {
      for (let at = line.indexOf(needle); at >= 0; at = line.indexOf(needle, at + 1)) {
        places.push(`${file}:${i + 1}:${at + into}`);
      }
    });
  }
  return places.sort();
}

test('definition and references at a monorepo root reach every member and script', { skip: s.skip }, async () => {
  const box = s.sandbox('quelm-monorepo-');
  const root = path.join(box.dir, 'Mono');
  const files = monorepoFiles();
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
    fs.writeFileSync(path.join(root, name), text);
  }
  const server = await s.serve(box.env, box.dir, [root], { progress: true });
  await server.indexed;
  const spots = (answer) => asList(answer).map((found) => {
    const range = found.range || found.targetSelectionRange;
    return `${path.relative(root, pathOf(found.uri || found.targetUri))}:${range.start.line + 1}:${range.start.character}`;
  }).sort();
  const ask = async (method, file, needle, into = 1) => {
    await server.open(s.uriOf(path.join(root, file)), files[file]);
    const text = files[file];
    const at = text.indexOf(needle);
    assert.ok(at >= 0, `${needle} not in ${file}`);
    const before = text.slice(0, at);
    const position = { line: before.split('\n').length - 1, character: at - (before.lastIndexOf('\n') + 1) + into };
    return spots(await server.ask(method, {
      textDocument: { uri: s.uriOf(path.join(root, file)) }, position, context: { includeDeclaration: true },
    }));
  };

  // The trait function, from a call in a member: its declaration and every
  // method the members add.
  const methods = [...placesOf(files, 'function traitof', 9), ...placesOf(files, 'traitof(::Type')].sort();
  const imports = placesOf(files, 'import MonoBase: traitof', 17);
  assert.deepStrictEqual(await ask('textDocument/definition', 'lib/Mem02/src/part0.jl', 'traitof(T2_0)'), methods);

  // Its references: the declaration, every method and call in every member,
  // each member's import and re-export, and the scripts' uses through those
  // re-exports; the same from a member's method and from a script.
  const uses = [
    ...methods,
    ...imports,
    ...placesOf(files, 'traitof(T', 0, (file) => file.includes('/src/part')).map((place) => place),
    ...placesOf(files, 'export traitof', 7),
    ...placesOf(files, ', traitof,', 2),
    ...placesOf(files, 'traitof(Int)'),
  ].filter((place, i, all) => all.indexOf(place) === i).sort();
  const fromBase = await ask('textDocument/references', 'lib/MonoBase/src/utils.jl', 'traitof end');
  assert.deepStrictEqual(fromBase, uses);
  assert.deepStrictEqual(await ask('textDocument/references', 'lib/Mem03/src/part1.jl', 'traitof(::'), uses);
  assert.deepStrictEqual(await ask('textDocument/references', 'lib/Mem04/test/t2.jl', 'traitof(Int)'), uses);

  // A member's function from a script of another member: where it is
  // declared; its references: the declaration, its export, and the calls in
  // every script that uses the member.
  assert.deepStrictEqual(await ask('textDocument/definition', 'lib/Mem02/test/t1.jl', 'm3_f1('),
    ['lib/Mem03/src/part1.jl:5:0']);
  const f1 = `m3_f1`;
  assert.deepStrictEqual(await ask('textDocument/references', 'lib/Mem02/test/t1.jl', 'm3_f1('),
    [...placesOf(files, `${f1}(`), ...placesOf(files, `, ${f1}`, 2)].sort());

  // A name a member re-exports from its sub-module, used in a script.
  assert.deepStrictEqual(await ask('textDocument/definition', 'lib/Mem05/test/runtests.jl', 'inner1('),
    ['lib/Mem01/src/Inner.jl:4:0']);
  assert.deepStrictEqual(await ask('textDocument/references', 'lib/Mem05/test/runtests.jl', 'inner1('),
    [...placesOf(files, 'inner1('), ...placesOf(files, 'inner1,'), ...placesOf(files, 'export inner1', 7)].sort());
  await server.stop();
  box.remove();
});
