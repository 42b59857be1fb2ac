// dtf files made up for the format check, each set built with datainit into
// the five dat files, and damaged copies of those. The texts hold what the
// tools keep byte for byte and a decoder may trip over: names and messages cut
// inside a double-byte character, code page 932's NEC row 13 (87 40, ①) and its
// NEC-selected and IBM rows (ED 40, FA 40 ...), half-width katakana, blanks and
// the ideographic space. The damaged copies carry text count bytes over their
// field's capacity and card headers with a negative count. Everything comes from
// a seeded generator, so a failure names a set that can be made again.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const { readByHand } = require('./dat_layouts');

// mulberry32: small, seeded, the same on every machine.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (low, high) => low + Math.floor(next() * (high - low + 1));
  const pick = (items) => items[int(0, items.length - 1)];
  return { next, int, pick };
}

// A trail byte of a double-byte character: 40-7E or 80-FC.
const trail = (g) => (g.next() < 0.4 ? g.int(0x40, 0x7e) : g.int(0x80, 0xfc));

// One character's bytes, of a kind chosen at random.
function character(g) {
  switch (g.int(0, 8)) {
    case 0: return [g.int(0x21, 0x7e)];                           // ASCII
    case 1: return [0x20];                                        // a blank
    case 2: return [g.int(0xa1, 0xdf)];                           // half-width katakana
    case 3: return [0x81, 0x40];                                  // the ideographic space
    case 4: return [0x87, g.int(0x40, 0x9c)];                     // NEC row 13: ① and the like
    case 5: return [g.pick([0xed, 0xee]), trail(g)];              // NEC-selected IBM rows
    case 6: return [g.pick([0xfa, 0xfb]), trail(g)];              // IBM rows
    default: return [g.pick([0x82, 0x83, 0x88, 0x93, 0x9f, 0xe0, 0xea]), trail(g)];  // JIS X 0208
  }
}

// Text for a field of `width` columns followed by one column the builder does
// not read: either up to `width` bytes, or `width` + 1 whose last character is
// cut by the field's end (its trail byte lands in the column after it). `spill`
// allows more bytes after the field (a message, which ends the line).
function fieldText(g, width, spill = 0) {
  const bytes = [];
  if (g.next() < 0.3) {
    while (bytes.length < width - 1) {
      const c = character(g);
      if (bytes.length + c.length > width - 1) bytes.push(g.int(0x21, 0x7e));
      else bytes.push(...c);
    }
    bytes.push(0x87, g.int(0x40, 0x9c));  // ① ... cut after its lead byte
    if (spill) while (g.next() < 0.5) bytes.push(...character(g));
    return Buffer.from(bytes);
  }
  const length = g.int(0, width + spill);
  while (bytes.length < length) bytes.push(...character(g));
  if (bytes.length > width + spill || (!spill && bytes.length > width)) bytes.length = width;
  return Buffer.from(bytes);
}

// `text` in a field of `width` columns and the column after it.
function field(text, width) {
  const filled = Buffer.alloc(Math.max(width + 1, text.length), 0x20);
  text.copy(filled);
  return filled;
}

// A number the builder reads from `width` columns, right-aligned.
function numberText(g, width) {
  const low = -(10 ** (width - 1) - 1);
  const high = 10 ** width - 1;
  const value = g.int(low, high);
  let text = String(value);
  if (value >= 0 && value < 10 && width === 2 && g.next() < 0.5) text = `0${value}`;
  return Buffer.from(text.padStart(width, ' '));
}

const label = (k) => Buffer.from(String(k % 100).padStart(2, '0'));
const blank = Buffer.from(' ');
const crlf = Buffer.from('\r\n');
const lines = (list) => Buffer.concat(list.flatMap((line) => [line, crlf]));

function mapDtf(g) {
  const out = [Buffer.from(';  made up for the format check')];
  for (let k = 0; k < 51; ++k) {
    if (g.next() < 0.05) out.push(Buffer.from(';- -- -------------- --'));
    out.push(Buffer.concat([label(k), blank, numberText(g, 2), blank, field(fieldText(g, 14), 14),
      numberText(g, 2), blank]));
  }
  return lines(out);
}

function groupDtf(g) {
  const out = [Buffer.from(';- made up for the format check')];
  for (let k = 1; k <= 13; ++k)
    out.push(Buffer.concat([label(k), blank, field(fieldText(g, 14), 14), numberText(g, 2), blank]));
  return lines(out);
}

function cardDtf(g) {
  const out = [Buffer.from('; made up for the format check')];
  const count = g.int(0, 40);
  for (let k = 1; k <= count; ++k) {
    out.push(Buffer.concat([label(k), blank, numberText(g, 2), blank, numberText(g, 4), blank, numberText(g, 4),
      blank, numberText(g, 6), blank, fieldText(g, 64, 30)]));
  }
  out.push(Buffer.from('//'));
  return lines(out);
}

const datKinds = { 'map.dat': 'map_dat', 'group.dat': 'group_dat', 'card.dat': 'card_dat',
  'player.dat': 'player_dat', 'master.dat': 'master_dat' };

// Builds the dtf files in `folder` with datainit.
function build(datainit, folder) {
  execFileSync(datainit, [], { cwd: folder, input: 'y\r\n', stdio: ['pipe', 'ignore', 'inherit'] });
}

// A copy of a built set's dat files with some text count bytes over their
// capacity and, now and then, a card header counting less than nothing.
function damage(g, from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const [name, kind] of Object.entries(datKinds)) {
    const bytes = fs.readFileSync(path.join(from, name));
    readByHand(kind, bytes, (at, capacity) => {
      if (g.next() < 0.3) bytes[at] = g.int(capacity + 1, 255);
    });
    if (kind === 'card_dat' && g.next() < 0.3) bytes.writeInt16LE(g.int(-32768, -1), 0);
    fs.writeFileSync(path.join(to, name), bytes);
  }
}

// Makes `count` sets under `folder` (built/<n>, damaged/<n>) and, from the
// examples, built/examples. Returns the folders of the built and damaged sets.
function makeSets(datainit, examplesDir, folder, count) {
  fs.rmSync(folder, { recursive: true, force: true });
  const built = [];
  const damaged = [];
  const examples = path.join(folder, 'built', 'examples');
  fs.mkdirSync(examples, { recursive: true });
  for (const name of ['map.dtf', 'group.dtf', 'card.dtf'])
    fs.copyFileSync(path.join(examplesDir, name), path.join(examples, name));
  build(datainit, examples);
  built.push(examples);
  for (let n = 1; n <= count; ++n) {
    const g = generator(n);
    const set = path.join(folder, 'built', String(n));
    fs.mkdirSync(set, { recursive: true });
    fs.writeFileSync(path.join(set, 'map.dtf'), mapDtf(g));
    fs.writeFileSync(path.join(set, 'group.dtf'), groupDtf(g));
    fs.writeFileSync(path.join(set, 'card.dtf'), cardDtf(g));
    build(datainit, set);
    built.push(set);
    const hurt = path.join(folder, 'damaged', String(n));
    damage(g, set, hurt);
    damaged.push(hurt);
  }
  return { built, damaged };
}

module.exports = { makeSets, datKinds };
