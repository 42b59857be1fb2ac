// Compiles the Kaitai Struct descriptions of a folder into parsers of one
// language, with the compiler of tests/formats/package.json, which has no
// command line of its own:
//
//   node compile_ksy.js LANGUAGE KSY_DIR OUT_DIR     (LANGUAGE: python, javascript, ...)
//
// Each .ksy is compiled with the .ksy files it imports read from KSY_DIR; the
// parsers are written to OUT_DIR, one file per described type.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const yaml = require('js-yaml');
const KaitaiStructCompiler = require('kaitai-struct-compiler');

function loadKsy(ksyDir, name) {
  return yaml.load(fs.readFileSync(path.join(ksyDir, `${name}.ksy`), 'utf8'));
}

// Compiles every .ksy of ksyDir and returns the names of the files written.
async function compileAll(language, ksyDir, outDir) {
  const compiler = new KaitaiStructCompiler();
  const importer = { importYaml: (name) => Promise.resolve(loadKsy(ksyDir, name)) };
  fs.mkdirSync(outDir, { recursive: true });
  const written = new Set();
  for (const file of fs.readdirSync(ksyDir).filter((f) => f.endsWith('.ksy')).sort()) {
    const files = await compiler.compile(language, loadKsy(ksyDir, path.basename(file, '.ksy')), importer, false);
    for (const [name, code] of Object.entries(files)) {
      fs.writeFileSync(path.join(outDir, name), code);
      written.add(name);
    }
  }
  return [...written].sort();
}

module.exports = { compileAll, loadKsy };

if (require.main === module) {
  const [language, ksyDir, outDir] = process.argv.slice(2);
  if (!outDir) {
    console.error('usage: node compile_ksy.js LANGUAGE KSY_DIR OUT_DIR');
    process.exit(2);
  }
  compileAll(language, ksyDir, outDir).then(
    (names) => console.log(names.join('\n')),
    (error) => {
      console.error(`compile_ksy: ${error}`);
      process.exit(1);
    },
  );
}
