// Checks the Kaitai Struct descriptions of the dat files in docs/ksy against the
// files themselves: each .ksy is compiled to JavaScript through the compiler's
// own interface, the generated parser reads the dat files that datainit built
// from examples/, and every field of every record is compared with what the dtf
// line it came from says (or, for player.dat and master.dat, with the initial
// values).
//
//   node check_dat_formats.js KSY_DIR GENERATED_DIR BUILT_DIR
//
// KSY_DIR holds the .ksy files, GENERATED_DIR receives the parsers (inside the
// folder whose node_modules has the runtime), BUILT_DIR holds the dtf files and
// the dat files datainit made of them.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');

const yaml = require('js-yaml');
const compiler = require('kaitai-struct-compiler');
const KaitaiStream = require('kaitai-struct/KaitaiStream');

const [ksyDir, generatedDir, builtDir] = process.argv.slice(2);
if (!builtDir) {
  console.error('usage: node check_dat_formats.js KSY_DIR GENERATED_DIR BUILT_DIR');
  process.exit(2);
}

const shiftJis = new TextDecoder('shift_jis');
const blank = 0x20;

function loadKsy(name) {
  return yaml.load(fs.readFileSync(path.join(ksyDir, `${name}.ksy`), 'utf8'));
}

// Compiles KSY_DIR/<id>.ksy with its imports and loads the parser of <id>.
async function compileParser(id) {
  const importer = { importYaml: (name) => Promise.resolve(loadKsy(name)) };
  const files = await compiler.compile('javascript', loadKsy(id), importer, false);
  fs.mkdirSync(generatedDir, { recursive: true });
  for (const [name, code] of Object.entries(files)) fs.writeFileSync(path.join(generatedDir, name), code);
  const className = id.replace(/(^|_)(.)/g, (_, __, c) => c.toUpperCase());
  return require(path.resolve(generatedDir, `${className}.js`))[className];
}

async function parse(id, datName) {
  const Parser = await compileParser(id);
  const parsed = new Parser(new KaitaiStream(fs.readFileSync(path.join(builtDir, datName))));
  assert.ok(parsed._io.isEof(), `${datName} has bytes that ${id}.ksy does not describe`);
  return parsed;
}

// The data lines of a dtf file as bytes: every line but the comment lines, up to
// the card list's end line where there is one.
function dataLines(dtfName) {
  const bytes = fs.readFileSync(path.join(builtDir, dtfName));
  const lines = [];
  for (let start = 0; start < bytes.length; ) {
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
function columns(line, first, last) {
  return line.subarray(first - 1, last);
}

function withoutTrailingBlanks(bytes) {
  let size = bytes.length;
  while (size > 0 && bytes[size - 1] === blank) --size;
  return bytes.subarray(0, size);
}

// The example files hold plain decimal numbers only; anything else is a fault
// of the example, not a case for this check.
function numberIn(line, first, last) {
  const text = columns(line, first, last).toString('latin1');
  assert.match(text, /^ *-?[0-9]+$/, `no plain number in columns ${first}-${last}`);
  return Number(text);
}

function assertText(field, capacity, expected, what) {
  assert.equal(field.count, expected.length, `${what}: count byte`);
  assert.equal(field.text, shiftJis.decode(expected), `${what}: text`);
  assert.deepEqual([...field.slack], new Array(capacity - expected.length).fill(0), `${what}: slack`);
}

function assertTextColumns(field, capacity, line, first, last, what) {
  assertText(field, capacity, withoutTrailingBlanks(columns(line, first, last)), what);
}

const fiveBlanks = [blank, blank, blank, blank, blank];
const initialDateTime = Buffer.from('99/99/99 00:00:00');
const nothing = Buffer.alloc(0);

test('map.dat: 51 places from the data lines of map.dtf', async () => {
  const map = await parse('map_dat', 'map.dat');
  const lines = dataLines('map.dtf');
  assert.equal(lines.length, 51);
  lines.forEach((line, k) => {
    const place = map.places[k];
    assert.equal(place.groupNumber, numberIn(line, 4, 5), `place ${k}: group`);
    assertTextColumns(place.name, 14, line, 7, 20, `place ${k}: name`);
    assert.equal(place.extraByte, 0, `place ${k}: extra byte`);
    assert.equal(place.initialValue, numberIn(line, 22, 23), `place ${k}: initial value`);
    assert.equal(place.extraWord, 0, `place ${k}: extra word`);
  });
});

test('group.dat: 13 groups from the data lines of group.dtf', async () => {
  const groups = (await parse('group_dat', 'group.dat')).groups;
  const lines = dataLines('group.dtf');
  assert.equal(lines.length, 13);
  lines.forEach((line, k) => {
    assertTextColumns(groups[k].name, 14, line, 4, 17, `group ${k + 1}: name`);
    assert.equal(groups[k].value, numberIn(line, 19, 20), `group ${k + 1}: value`);
  });
});

test('card.dat: the header counts the cards of card.dtf, one record each', async () => {
  const card = await parse('card_dat', 'card.dat');
  const lines = dataLines('card.dtf');
  const header = card.header;
  assert.equal(header.count, lines.length);
  assert.deepEqual([header.p1, header.p2, header.p3], [0, 0, 0]);
  assertText(header.message, 64, nothing, 'header: message');
  assert.deepEqual([...header.filler], fiveBlanks);
  assert.equal(card.cards.length, lines.length);
  lines.forEach((line, k) => {
    const c = card.cards[k];
    const what = `card ${k + 1}`;
    assert.equal(c.cardType, numberIn(line, 4, 5), `${what}: type`);
    assert.equal(c.p1, numberIn(line, 7, 10), `${what}: p1`);
    assert.equal(c.p2, numberIn(line, 12, 15), `${what}: p2`);
    assert.equal(c.p3, numberIn(line, 17, 22), `${what}: p3`);
    assertTextColumns(c.message, 64, line, 24, 87, `${what}: message`);
    assert.deepEqual([...c.filler], fiveBlanks, `${what}: filler`);
  });
});

test('player.dat: 25 players with their initial values', async () => {
  const players = (await parse('player_dat', 'player.dat')).players;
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
});

test('master.dat: one master record with its initial values', async () => {
  const m = (await parse('master_dat', 'master.dat')).master;
  assert.deepEqual([m.numberA, m.numberB, m.numberC, m.byteA, m.longNumberA], [0, 0, 0, 0, 200]);
  for (const field of [m.dateTimeTextA, m.dateTimeTextB, m.dateTimeTextC])
    assertText(field, 17, initialDateTime, 'date and time');
});
