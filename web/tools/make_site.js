// Makes the static site from what the build made: every file whose content
// can change gets its content's hash in its name, so that a host may keep it
// for a year; the page and the service worker keep their names, and the
// worker learns the whole site so that it can keep it for offline play.
//
//   node make_site.js OUT [--url URL] [--gzip GZIP] [--brotli BROTLI]
//        --page index.html --worker sw.js --manifest manifest.webmanifest
//        [--hashed NAME=FILE]... [--plain NAME=FILE]... [--maskable NAME=FILE,SIZE]...
//        [--words words.js --catalogues FOLDER]
//
// --hashed files are named NAME.HASH.EXT, in the order given: a text file's
// quoted mentions of the names hashed before it (and the page's and the
// manifest's of any) are rewritten first. Each hashed name must be mentioned
// somewhere, so that a renamed file cannot be left unused. --maskable makes
// an icon for masks (a circle, a rounded square) from an RGBA PNG: the PNG
// centred on black, SIZE pixels across. --url makes the preview picture's
// address absolute and adds the page's own, as link previews want. Beside
// each text and wasm file go FILE.gz and FILE.br, made with Debian's gzip and
// brotli. Files of an earlier run that are no longer part of the site are
// removed from OUT. --words gives the page's own words, English, and
// --catalogues the folder of their translations (LANGUAGE.po, gettext's
// format): the page's <script id="words"> gets them in every language, an
// untranslated word in English, and so do the manifest's texts that are
// among them (its lang, and the others in its localized members).
'use strict';

const crypto = require('crypto');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function usage(message) {
  console.error(`make_site: ${message}`);
  process.exit(2);
}

// ---- Arguments -------------------------------------------------------------

const args = process.argv.slice(2);
const out = args.shift();
if (!out) usage('no output folder');
const options = { hashed: [], plain: [], maskable: [] };
while (args.length) {
  const flag = args.shift();
  const value = args.shift();
  if (value === undefined) usage(`${flag} needs a value`);
  const key = flag.replace(/^--/, '');
  if (Array.isArray(options[key])) {
    const m = /^([^=/]+)=(.+)$/.exec(value);
    if (!m) usage(`${flag} ${value}: give NAME=FILE`);
    options[key].push({ name: m[1], file: m[2] });
  } else if (['url', 'gzip', 'brotli', 'page', 'worker', 'manifest', 'words', 'catalogues'].includes(key)) {
    options[key] = value;
  } else {
    usage(`unknown option ${flag}`);
  }
}
for (const required of ['page', 'worker', 'manifest']) if (!options[required]) usage(`--${required} is missing`);

// ---- PNG, for the maskable icon ------------------------------------------

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// An 8-bit RGBA PNG without interlacing (what make_icon writes): its size
// and pixels.
function readRgbaPng(file) {
  const data = fs.readFileSync(file);
  if (!data.subarray(0, 8).equals(signature)) throw new Error(`${file}: not a PNG`);
  let width = 0;
  let height = 0;
  const idat = [];
  for (let at = 8; at + 8 <= data.length; ) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 6 || body[12] !== 0)
        throw new Error(`${file}: not 8-bit RGBA without interlacing`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 4;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= 4 ? row[x - 4] : 0;
      const b = up[x];
      const c = x >= 4 ? up[x - 4] : 0;
      let predicted;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) >> 1;
          break;
        case 4: {
          const p = a + b - c;
          const pa = Math.abs(p - a);
          const pb = Math.abs(p - b);
          const pc = Math.abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          throw new Error(`${file}: unknown PNG filter ${filter}`);
      }
      row[x] = (line[x] + predicted) & 0xff;
    }
  }
  return { width, height, pixels };
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

function rgbaPng(width, height, pixels) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) pixels.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([
    signature,
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The icon centred on opaque black, `size` pixels across: everything that
// matters stays inside the circle that every mask keeps.
function maskable(file, size) {
  const icon = readRgbaPng(file);
  if (icon.width > size * 0.8 || icon.height > size * 0.8) throw new Error(`${file}: too large for a ${size} px mask`);
  const pixels = Buffer.alloc(size * size * 4);
  for (let i = 3; i < pixels.length; i += 4) pixels[i] = 255;
  const left = Math.floor((size - icon.width) / 2);
  const top = Math.floor((size - icon.height) / 2);
  for (let y = 0; y < icon.height; ++y) {
    for (let x = 0; x < icon.width; ++x) {
      const from = (y * icon.width + x) * 4;
      const to = ((top + y) * size + left + x) * 4;
      const alpha = icon.pixels[from + 3] / 255;
      for (let k = 0; k < 3; ++k) pixels[to + k] = Math.round(icon.pixels[from + k] * alpha);
    }
  }
  return rgbaPng(size, size, pixels);
}

// ---- The site --------------------------------------------------------------

const textTypes = new Set(['.html', '.js', '.json', '.webmanifest', '.txt', '.css', '.svg']);
const compressed = new Set([...textTypes, '.wasm']);
const digest = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

const site = new Map(); // name in the site -> its bytes
const renamed = []; // [plain name, hashed name]
const mentioned = new Set();

// Quoted mentions of the renamed files, "page.js" or 'page.js', also as the
// end of a path ("./page.js").
function rewrite(text) {
  for (const [from, to] of renamed) {
    const escaped = from.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    text = text.replace(new RegExp(`(["'/])${escaped}(["'])`, 'g'), (all, before, after) => {
      mentioned.add(from);
      return before + to + after;
    });
  }
  return text;
}

function hashedName(name, bytes) {
  const ext = path.extname(name);
  return `${name.slice(0, name.length - ext.length)}.${digest(bytes).slice(0, 16)}${ext}`;
}

function addHashed(name, bytes) {
  if (textTypes.has(path.extname(name))) bytes = Buffer.from(rewrite(bytes.toString('utf8')));
  const final = hashedName(name, bytes);
  site.set(final, bytes);
  renamed.push([name, final]);
}

for (const { name, file } of options.maskable) {
  const [png, size] = file.split(',');
  if (!/^\d+$/.test(size || '')) usage(`--maskable ${name}=${file}: give FILE,SIZE`);
  addHashed(name, maskable(png, Number(size)));
}
for (const { name, file } of options.hashed) addHashed(name, fs.readFileSync(file));
const words = allWords();
addHashed(path.basename(options.manifest), Buffer.from(manifestIn(fs.readFileSync(options.manifest, 'utf8'), words)));
for (const { name, file } of options.plain) site.set(name, fs.readFileSync(file));

// ---- The page's words in every language ----------------------------------

// The translations of a gettext catalogue: English message id to its
// translation; fuzzy and untranslated ones are left out.
function catalogue(file) {
  const unquote = (q) => JSON.parse(q); // gettext's escapes are JSON's
  const texts = new Map();
  for (const entry of fs.readFileSync(file, 'utf8').split(/\n\s*\n/)) {
    if (/^#,.*\bfuzzy\b/m.test(entry)) continue;
    const m = /^msgid ((?:".*"\n?)+)msgstr ((?:".*"\n?)+)/m.exec(entry + '\n');
    if (!m) continue;
    const join = (block) =>
      block
        .trim()
        .split('\n')
        .map((line) => unquote(line.trim()))
        .join('');
    const id = join(m[1]);
    const text = join(m[2]);
    if (id && text) texts.set(id, text);
  }
  return texts;
}

function allWords() {
  if (!options.words) return null;
  const english = {};
  const source = fs.readFileSync(options.words, 'utf8');
  for (const m of source.matchAll(/(\w+): W_\(\s*((?:'(?:[^'\\]|\\.)*'|"(?:[^"\\]|\\.)*"))\s*,?\s*\)/g)) {
    const quoted = m[2];
    english[m[1]] = quoted.startsWith("'")
      ? JSON.parse('"' + quoted.slice(1, -1).replace(/\\'/g, "'").replace(/"/g, '\\"') + '"')
      : JSON.parse(quoted);
  }
  if (Object.keys(english).length === 0) usage(`${options.words} holds no words`);
  const words = { en: english };
  if (options.catalogues) {
    for (const name of fs.readdirSync(options.catalogues).sort()) {
      if (!name.endsWith('.po')) continue;
      const texts = catalogue(path.join(options.catalogues, name));
      const language = {};
      for (const [key, text] of Object.entries(english)) language[key] = texts.get(text) || text;
      words[name.slice(0, -3)] = language;
    }
  }
  return words;
}

// The manifest's texts that are words of the page (in English, as words.js
// has them): each is written in the manifest's `lang`, and, where the
// manifest format has localized members (the app's names and description,
// its shortcuts'), in every other language beside it, in MEMBER_localized,
// for a browser that names the app in the player's language.
function manifestIn(text, all) {
  if (!all) return text;
  const manifest = JSON.parse(text);
  const main = all[manifest.lang];
  if (!main) usage(`the manifest's lang "${manifest.lang}" is none of the page's languages`);
  const keys = new Map(Object.entries(all.en).map(([key, english]) => [english, key]));
  const translate = (object, member, localized) => {
    const key = keys.get(object[member]);
    if (key === undefined) return;
    object[member] = main[key];
    if (!localized) return;
    const others = Object.entries(all).filter(([language]) => language !== manifest.lang);
    object[`${member}_localized`] = Object.fromEntries(others.map(([language, texts]) => [language, texts[key]]));
  };
  for (const member of ['name', 'short_name', 'description']) {
    translate(manifest, member, true);
    for (const shortcut of manifest.shortcuts || []) translate(shortcut, member, true);
  }
  for (const screenshot of manifest.screenshots || []) translate(screenshot, 'label', false);
  return `${JSON.stringify(manifest, null, 2)}\n`;
}

let page = rewrite(fs.readFileSync(options.page, 'utf8'));
if (words) {
  const at = /(<script type="application\/json" id="words">)[\s\S]*?(<\/script>)/;
  if (!at.test(page)) usage(`${options.page} has no <script type="application/json" id="words">`);
  page = page.replace(at, (all, open, close) => open + JSON.stringify(words).replace(/</g, '\\u003c') + close);
  // A browser that runs no script cannot be asked its language: the page
  // says it cannot play in each of its languages, Czech, the game's own, first.
  const languages = Object.keys(words).sort((a, b) => (b === 'cs') - (a === 'cs') || a.localeCompare(b));
  const html = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  page = page.replace(
    /(<noscript><div class="message">)[\s\S]*?(<\/div><\/noscript>)/,
    (all, open, close) => open + languages.map((l) => `<p lang="${l}">${html(words[l].noScript)}</p>`).join('') + close,
  );
}
if (options.url) {
  const base = new URL(options.url);
  page = page.replace(
    /(<meta property="og:image" content=")([^"]*)(")/,
    (all, a, value, b) => a + new URL(value, base).href + b,
  );
  page = page.replace(/(<meta property="og:type"[^>]*>)/, `$1\n<meta property="og:url" content="${base.href}">`);
}
site.set('index.html', Buffer.from(page));

for (const [from] of renamed) {
  if (!mentioned.has(from)) {
    console.error(`make_site: nothing mentions ${from}: the site would not use its hashed copy`);
    process.exit(1);
  }
}

// The worker is told every file and its digest: it keeps the site only
// when it got exactly these bytes, so a site is never kept half of one
// build and half of another. The page is kept under the folder's own
// address ("./"), as a host serves it.
const files = {};
for (const [name, bytes] of site) files[name === 'index.html' ? './' : name] = digest(bytes);
const version = digest(
  Object.entries(files)
    .sort()
    .map(([n, d]) => `${n} ${d}\n`)
    .join(''),
).slice(0, 16);
const worker =
  `const site = ${JSON.stringify({ version, files }, null, 1)};\n\n` + fs.readFileSync(options.worker, 'utf8');
site.set(path.basename(options.worker), Buffer.from(worker));

// ---- Writing it --------------------------------------------------------------

fs.mkdirSync(out, { recursive: true });
function write(name, bytes) {
  const file = path.join(out, name);
  const temporary = `${file}.new`;
  fs.writeFileSync(temporary, bytes);
  fs.renameSync(temporary, file);
}
function compress(name, bytes) {
  if (!compressed.has(path.extname(name))) return [];
  const made = [];
  for (const [tool, suffix, args] of [
    [options.gzip, '.gz', ['-9', '-n', '-c']],
    [options.brotli, '.br', ['-q', '11', '-c']],
  ]) {
    if (!tool) continue;
    const smaller = execFileSync(tool, args, { input: bytes, maxBuffer: 1 << 28 });
    if (smaller.length >= bytes.length) continue;
    write(name + suffix, smaller);
    made.push(name + suffix);
  }
  return made;
}
// The page and the worker last, so that a browser loading the site while it
// is written finds every file they name.
const last = (name) => Number(name === 'index.html' || name === path.basename(options.worker));
const order = [...site.keys()].sort((a, b) => last(a) - last(b));
const written = new Set();
for (const name of order) {
  const bytes = site.get(name);
  for (const copy of compress(name, bytes)) written.add(copy);
  write(name, bytes);
  written.add(name);
}
for (const name of fs.readdirSync(out))
  if (!written.has(name)) fs.rmSync(path.join(out, name), { recursive: true, force: true });
console.log(`make_site: ${site.size} files, version ${version}, in ${out}`);
