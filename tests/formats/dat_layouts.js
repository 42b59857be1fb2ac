// The five dat files read by hand from the layouts of docs/formats.md, apart
// from the .ksy files, and the parse of a generated parser put in the same
// form: a tree of the fields in file order, numbers as numbers and bytes as
// hexadecimal text, so that two readings compare field by field.
'use strict';

const assert = require('node:assert/strict');

// The fields of each record in order: [id, kind, size]; a text's size is its
// capacity (it takes one byte more), a bytes field's its length.
const records = {
  place: [['group_number', 's1'], ['name', 'text', 14], ['extra_byte', 'u1'], ['initial_value', 's4'],
    ['extra_word', 'u2']],
  group: [['name', 'text', 14], ['value', 's4']],
  header: [['count', 's2'], ['p1', 's2'], ['p2', 's2'], ['p3', 's4'], ['message', 'text', 64],
    ['filler', 'bytes', 5]],
  card: [['card_type', 's2'], ['p1', 's2'], ['p2', 's2'], ['p3', 's4'], ['message', 'text', 64],
    ['filler', 'bytes', 5]],
  player: [['byte_a', 'u1'], ['text_a', 'text', 8], ['text_b', 'text', 14], ['number_a', 'u2'],
    ['number_b', 'u2'], ['number_c', 'u2'], ['long_number_a', 's4'], ['number_d', 'u2'], ['byte_b', 'u1'],
    ['date_time_text', 'text', 17], ['byte_row_a', 'bytes', 9], ['byte_row_b', 'bytes', 9], ['byte_c', 'u1']],
  master: [['number_a', 'u2'], ['date_time_text_a', 'text', 17], ['date_time_text_b', 'text', 17],
    ['date_time_text_c', 'text', 17], ['number_b', 'u2'], ['number_c', 'u2'], ['byte_a', 'u1'],
    ['long_number_a', 's4']],
};
const recordSizes = { place: 23, group: 19, header: 80, card: 80, player: 75, master: 65 };
const integers = { u1: [1, 'readUInt8'], s1: [1, 'readInt8'], u2: [2, 'readUInt16LE'], s2: [2, 'readInt16LE'],
  s4: [4, 'readInt32LE'] };

function fieldSize([, kind, size]) {
  if (kind === 'text') return size + 1;
  if (kind === 'bytes') return size;
  return integers[kind][0];
}
for (const [name, fields] of Object.entries(records))
  assert.equal(fields.reduce((sum, f) => sum + fieldSize(f), 0), recordSizes[name], `${name}: its fields' sizes`);

// Reads one record at `at`; calls onText(offset, capacity) for each text field.
function readRecord(name, bytes, at, onText) {
  if (at + recordSizes[name] > bytes.length) throw new Error(`the file ends inside a ${name} at ${at}`);
  const record = {};
  for (const field of records[name]) {
    const [id, kind, size] = field;
    if (kind === 'text') {
      onText(at, size);
      const taken = Math.min(bytes[at], size);
      record[id] = { count: bytes[at], text: bytes.subarray(at + 1, at + 1 + taken).toString('hex'),
        slack: bytes.subarray(at + 1 + taken, at + 1 + size).toString('hex') };
    } else if (kind === 'bytes') {
      record[id] = bytes.subarray(at, at + size).toString('hex');
    } else {
      record[id] = bytes[integers[kind][1]](at);
    }
    at += fieldSize(field);
  }
  return record;
}

function readRecords(name, bytes, first, count, onText) {
  return Array.from({ length: count }, (_, k) => readRecord(name, bytes, first + k * recordSizes[name], onText));
}

// The tree of a dat file of the kind named by its .ksy id, and the bytes it
// reads (datarestore ignores any after them).
function readByHand(kind, bytes, onText = () => {}) {
  switch (kind) {
    case 'map_dat':
      return { tree: { places: readRecords('place', bytes, 0, 51, onText) }, end: 51 * 23 };
    case 'group_dat':
      return { tree: { groups: readRecords('group', bytes, 0, 13, onText) }, end: 13 * 19 };
    case 'card_dat': {
      const header = readRecord('header', bytes, 0, onText);
      const count = Math.max(header.count, 0);
      return { tree: { header, cards: readRecords('card', bytes, 80, count, onText) }, end: 80 * (count + 1) };
    }
    case 'player_dat':
      return { tree: { players: readRecords('player', bytes, 0, 25, onText) }, end: 25 * 75 };
    case 'master_dat':
      return { tree: { master: readRecord('master', bytes, 0, onText) }, end: 65 };
  }
  throw new Error(`no dat file of kind ${kind}`);
}

// The sequence of every type the .ksy files describe, as the generated parsers
// are walked: "card_dat" and "card_dat/header" to [{id, type, repeat}], type
// being a type's key or null for a number or bytes.
function typeWalk(ksys) {
  const walk = {};
  const builtIn = /^([us][1248](le|be)?|f[48](le|be)?|b[0-9]+|strz?)$/;
  for (const ksy of Object.values(ksys)) {
    const fileId = ksy.meta.id;
    const add = (key, type) => {
      walk[key] = (type.seq || []).map((field) => {
        let target = null;
        if (field.type && !builtIn.test(field.type)) {
          const name = field.type.replace(/\(.*\)$/, '');
          target = ksy.types && ksy.types[name] ? `${fileId}/${name}` : name;
        }
        return { id: field.id, type: target, repeat: Boolean(field.repeat) };
      });
    };
    add(fileId, ksy);
    for (const [name, type] of Object.entries(ksy.types || {})) add(`${fileId}/${name}`, type);
  }
  return walk;
}

const camelCase = (id) => id.replace(/_(.)/g, (_, c) => c.toUpperCase());

// A JavaScript parser's object as a tree of the same form as readByHand's.
function treeOfParsed(walk, key, parsed) {
  const tree = {};
  for (const field of walk[key]) {
    const one = (value) => {
      if (field.type) return treeOfParsed(walk, field.type, value);
      if (value instanceof Uint8Array) return Buffer.from(value).toString('hex');
      return value;
    };
    const value = parsed[camelCase(field.id)];
    tree[field.id] = field.repeat ? value.map(one) : one(value);
  }
  return tree;
}

module.exports = { readByHand, typeWalk, treeOfParsed };
