// Checks the Kaitai Struct descriptions of the dat files in docs/ksy against
// the files themselves, on their raw bytes. Each .ksy is compiled to JavaScript
// and to Python (compile_ksy.js); datainit builds the examples and the sets of
// generated_sets.js, which are damaged in copies too. Then:
// - every field of every dat file built from a dtf file is compared with what
//   the dtf line it came from says (or, for player.dat and master.dat, with the
//   initial values), the text fields byte for byte;
// - every file, built or damaged, is read by hand from the layouts of
//   docs/formats.md (dat_layouts.js) and by both generated parsers, and the
//   three readings must agree in every field, the bytes of every text included.
//
//   node check_dat_formats.js KSY_DIR WORK_DIR DATAINIT EXAMPLES_DIR PYTHON
//
// WORK_DIR receives the parsers and the files, which find the compiler and the
// runtime through NODE_PATH; PYTHON is an interpreter with the Kaitai Struct
// runtime.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');

const KaitaiStream = require('kaitai-struct/KaitaiStream');

const { compileAll, loadKsy } = require('./compile_ksy');
const { readByHand, typeWalk, treeOfParsed } = require('./dat_layouts');
const { makeSets, datKinds } = require('./generated_sets');

const [ksyDir, workDir, datainit, examplesDir, python] = process.argv.slice(2);
if (!python) {
  console.error('usage: node check_dat_formats.js KSY_DIR WORK_DIR DATAINIT EXAMPLES_DIR PYTHON');
  process.exit(2);
}
const generatedSets = 160;
const blank = 0x20;

// The data lines of a dtf file as bytes: every line but the comment lines, up to
// the card list's end line where there is one.
function dataLines(dtfPath) {
  const bytes = fs.readFileSync(dtfPath);
  const lines = [];
  for (let start = 0; start < bytes.length;) {
    let end = bytes.indexOf('\r\n', start);
    if (end < 0) end = bytes.length;
    const line = bytes.subarray(start, end);
    start = end + 2;
    if (line[0] === 0x3b) continue; // ";"
    if (line[0] === 0x2f && line[1] === 0x2f) break; // "//"
    lines.push(line);
  }
  return lines;
}

// Byte columns first to last (1-based) of a line, clipped to the line.
const columns = (line, first, last) => line.subarray(first - 1, last);

function withoutTrailingBlanks(bytes) {
  let size = bytes.length;
  while (size > 0 && bytes[size - 1] === blank) --size;
  return bytes.subarray(0, size);
}

// The files hold plain decimal numbers only; anything else is a fault of the
// file, not a case for this check.
function numberIn(line, first, last) {
  const text = columns(line, first, last).toString('latin1');
  assert.match(text, /^ *-?[0-9]+$/, `no plain number in columns ${first}-${last}`);
  return Number(text);
}

// A text field as the parser gives it: its count byte, its bytes and its slack.
function assertText(field, capacity, expected, what) {
  assert.equal(field.count, expected.length, `${what}: count byte`);
  assert.equal(Buffer.from(field.text).toString('hex'), expected.toString('hex'), `${what}: text bytes`);
  assert.deepEqual([...field.slack], new Array(capacity - expected.length).fill(0), `${what}: slack`);
}

function assertTextColumns(field, capacity, line, first, last, what) {
  assertText(field, capacity, withoutTrailingBlanks(columns(line, first, last)), what);
}

const fiveBlanks = [blank, blank, blank, blank, blank];
const initialDateTime = Buffer.from('99/99/99 00:00:00');
const nothing = Buffer.alloc(0);

let parsers;
function parse(kind, file) {
  const className = kind.replace(/(^|_)(.)/g, (_, __, c) => c.toUpperCase());
  return new parsers[className](new KaitaiStream(fs.readFileSync(file)));
}

// The dat files of a built set against its dtf files.
function checkBuiltSet(set) {
  const at = (name) => path.join(set, name);
  const end = (kind, name) => {
    const parsed = parse(kind, at(name));
    assert.ok(parsed._io.isEof(), `${name} has bytes that ${kind}.ksy does not describe`);
    return parsed;
  };

  const map = end('map_dat', 'map.dat');
  const mapLines = dataLines(at('map.dtf'));
  assert.equal(mapLines.length, 51);
  mapLines.forEach((line, k) => {
    const place = map.places[k];
    assert.equal(place.groupNumber, numberIn(line, 4, 5), `place ${k}: group`);
    assertTextColumns(place.name, 14, line, 7, 20, `place ${k}: name`);
    assert.equal(place.extraByte, 0, `place ${k}: extra byte`);
    assert.equal(place.initialValue, numberIn(line, 22, 23), `place ${k}: initial value`);
    assert.equal(place.extraWord, 0, `place ${k}: extra word`);
  });

  const groups = end('group_dat', 'group.dat').groups;
  const groupLines = dataLines(at('group.dtf'));
  assert.equal(groupLines.length, 13);
  groupLines.forEach((line, k) => {
    assertTextColumns(groups[k].name, 14, line, 4, 17, `group ${k + 1}: name`);
    assert.equal(groups[k].value, numberIn(line, 19, 20), `group ${k + 1}: value`);
  });

  const card = end('card_dat', 'card.dat');
  const cardLines = dataLines(at('card.dtf'));
  const header = card.header;
  assert.equal(header.count, cardLines.length);
  assert.deepEqual([header.p1, header.p2, header.p3], [0, 0, 0]);
  assertText(header.message, 64, nothing, 'header: message');
  assert.deepEqual([...header.filler], fiveBlanks);
  assert.equal(card.cards.length, cardLines.length);
  cardLines.forEach((line, k) => {
    const c = card.cards[k];
    const what = `card ${k + 1}`;
    assert.equal(c.cardType, numberIn(line, 4, 5), `${what}: type`);
    assert.equal(c.p1, numberIn(line, 7, 10), `${what}: p1`);
    assert.equal(c.p2, numberIn(line, 12, 15), `${what}: p2`);
    assert.equal(c.p3, numberIn(line, 17, 22), `${what}: p3`);
    assertTextColumns(c.message, 64, line, 24, 87, `${what}: message`);
    assert.deepEqual([...c.filler], fiveBlanks, `${what}: filler`);
  });

  const players = end('player_dat', 'player.dat').players;
  assert.equal(players.length, 25);
  players.forEach((p, k) => {
    const what = `player ${k}`;
    const numbers = [p.byteA, p.numberA, p.numberB, p.numberC, p.longNumberA, p.numberD, p.byteB, p.byteC];
    assert.deepEqual(numbers, [0, 0, 0, 0, 0, 0, 0, 0], `${what}: numbers`);
    assertText(p.textA, 8, nothing, `${what}: text a`);
    assertText(p.textB, 14, nothing, `${what}: text b`);
    assertText(p.dateTimeText, 17, initialDateTime, `${what}: date and time`);
    assert.deepEqual([...p.byteRowA, ...p.byteRowB], new Array(18).fill(0), `${what}: byte rows`);
  });

  const m = end('master_dat', 'master.dat').master;
  assert.deepEqual([m.numberA, m.numberB, m.numberC, m.byteA, m.longNumberA], [0, 0, 0, 0, 200]);
  for (const field of [m.dateTimeTextA, m.dateTimeTextB, m.dateTimeTextC])
    assertText(field, 17, initialDateTime, 'date and time');
}

// The first field in which two trees differ, as a path, or null.
function firstDifference(a, b, where = '') {
  if (typeof a !== 'object' || a === null || typeof b !== 'object' || b === null)
    return a === b ? null : `${where || 'the file'}: ${JSON.stringify(a)} against ${JSON.stringify(b)}`;
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const key of keys) {
    const found = firstDifference(a[key], b[key], `${where}/${key}`);
    if (found) return found;
  }
  return null;
}

// How many fields a tree holds, for the closing line.
const fieldsIn = (tree) => (typeof tree === 'object' ? Object.values(tree).reduce((n, v) => n + fieldsIn(v), 0) : 1);

async function main() {
  const ksys = {};
  for (const file of fs.readdirSync(ksyDir).filter((f) => f.endsWith('.ksy')))
    ksys[file] = loadKsy(ksyDir, path.basename(file, '.ksy'));
  const walk = typeWalk(ksys);

  const jsDir = path.join(workDir, 'javascript');
  const pyDir = path.join(workDir, 'python');
  fs.rmSync(jsDir, { recursive: true, force: true });
  fs.rmSync(pyDir, { recursive: true, force: true });
  const jsFiles = await compileAll('javascript', ksyDir, jsDir);
  await compileAll('python', ksyDir, pyDir);
  parsers = {};
  for (const name of jsFiles) {
    const className = path.basename(name, '.js');
    const module = require(path.resolve(jsDir, name));
    parsers[className] = module[className] || module; // 0.10 exports the class itself

  }

  const { built, damaged } = makeSets(datainit, examplesDir, path.join(workDir, 'sets'), generatedSets);
  const files = [...built, ...damaged].flatMap((set) =>
    Object.entries(datKinds).map(([name, kind]) => [kind, path.join(set, name)]));

  fs.writeFileSync(path.join(workDir, 'walk.json'), JSON.stringify(walk));
  fs.writeFileSync(path.join(workDir, 'files.json'), JSON.stringify(files));
  const pythonTrees = JSON.parse(execFileSync(python, [path.join(__dirname, 'dump_parsed.py'), pyDir,
    path.join(workDir, 'walk.json'), path.join(workDir, 'files.json')], { maxBuffer: 1 << 30 }));

  for (const set of built) {
    test(`the dat files built from ${path.relative(workDir, set)} say what its dtf files say`, () =>
      checkBuiltSet(set));
  }

  let fields = 0;
  test('the JavaScript and Python parsers read every field of every file as the layouts do', () => {
    const problems = [];
    files.forEach(([kind, file], k) => {
      const bytes = fs.readFileSync(file);
      const byHand = readByHand(kind, bytes).tree;
      fields += fieldsIn(byHand);
      const what = path.relative(workDir, file);
      let js;
      try {
        js = treeOfParsed(walk, kind, parse(kind, file));
      } catch (error) {
        js = { error: String(error) };
      }
      const jsDifference = firstDifference(js, byHand);
      if (jsDifference) problems.push(`${what}, JavaScript: ${jsDifference}`);
      const py = pythonTrees[k].error ? { error: pythonTrees[k].error } : pythonTrees[k].tree;
      const pyDifference = firstDifference(py, byHand);
      if (pyDifference) problems.push(`${what}, Python: ${pyDifference}`);
    });
    assert.deepEqual(problems, []);
    console.log(`# ${files.length} files, ${fields} fields, each read the same by hand, in JavaScript and in Python`);
  });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
