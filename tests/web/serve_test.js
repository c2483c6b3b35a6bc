// The server of ./play.sh web: the site's files with the types a browser
// needs, their compressed copies to a browser that takes them, long caching
// for hashed names only, nothing outside the site, a clear message when its
// port is taken; and no request, however it is written, ends it: a bounded
// fuzz of paths, bytes and headers on loopback, and the files that once did
// (a path with a NUL in it, a file it may not read).
//
//   node serve_test.js SITE
'use strict';

const assert = require('assert');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const serveJs = path.resolve(__dirname, '..', '..', 'web', 'tools', 'serve.js');
const site = process.argv[2];

function start(folder, port, options = {}) {
  const child = spawn(process.execPath, [options.script || serveJs, folder, String(port)], {
    stdio: ['ignore', 'pipe', 'pipe'],
    ...options.spawn,
  });
  let out = '';
  let err = '';
  child.stdout.on('data', (c) => (out += c));
  child.stderr.on('data', (c) => (err += c));
  const listening = new Promise((resolve, reject) => {
    child.stdout.on('data', () => {
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(Object.assign(new Error(`ended with ${code}: ${err}`), { code, err })));
  });
  child.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal || code)));
  return { child, listening, stderr: () => err };
}

// A request as written, so that the path reaches the server unchanged; the
// body is given as the bytes that came.
function get(port, pathname, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: pathname, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () =>
        resolve({
          status: response.statusCode,
          headers: response.headers,
          type: response.headers['content-type'],
          body: Buffer.concat(chunks),
        }),
      );
    });
    request.on('error', reject);
    request.end();
  });
}

// Raw bytes to the server; resolves with the status of the answer, null
// when the connection closed without one, or 'hang' when nothing came for
// 10 s. A complete request asks for the connection to be closed after the
// answer; an incomplete one is ended by the client.
function raw(port, { bytes, complete }) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port });
    let got = '';
    let hung = false;
    socket.setTimeout(10000, () => {
      hung = true;
      socket.destroy();
    });
    socket.on('data', (c) => {
      got += c.toString('latin1');
    });
    socket.on('error', () => {});
    socket.on('close', () => {
      const m = /^HTTP\/1\.[01] (\d{3})/.exec(got);
      resolve(m ? Number(m[1]) : hung ? 'hang' : null);
    });
    if (complete) socket.write(bytes);
    else socket.end(bytes);
  });
}

// A small site of its own: a text file with both compressed copies, one with
// a gzip copy only, a hashed name, a FIFO, a folder with a file's name, a
// link out of the site and, for a user who may not read it, a locked file.
function fixture() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrin-serve-'));
  fs.chmodSync(dir, 0o755);
  const text = Buffer.from('console.log("kavrin");\n'.repeat(50));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>x</title>\n');
  fs.writeFileSync(path.join(dir, 'a.js'), text);
  fs.writeFileSync(path.join(dir, 'a.js.br'), zlib.brotliCompressSync(text));
  fs.writeFileSync(path.join(dir, 'a.js.gz'), zlib.gzipSync(text));
  fs.writeFileSync(path.join(dir, 'b.txt'), text);
  fs.writeFileSync(path.join(dir, 'b.txt.gz'), zlib.gzipSync(text));
  fs.writeFileSync(path.join(dir, 'game.0123456789abcdef.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  fs.writeFileSync(path.join(dir, 'empty.txt'), '');
  fs.writeFileSync(path.join(dir, 'locked.txt'), 'secret\n', { mode: 0o000 });
  execFileSync('mkfifo', [path.join(dir, 'pipe.js')]);
  fs.mkdirSync(path.join(dir, 'folder.js'));
  fs.symlinkSync('/etc/passwd', path.join(dir, 'out.txt'));
  return { dir, text };
}

// Numbers of their own for the fuzz, the same at every run.
function generator(seed) {
  let s = seed >>> 0;
  const next = () => {
    s = (Math.imul(s ^ (s >>> 15), 0x2c1b3c6d) + 0x6d2b79f5) >>> 0;
    return s;
  };
  return { int: (n) => next() % n, pick: (xs) => xs[next() % xs.length] };
}

const names = [
  '',
  'index.html',
  'a.js',
  'a.js.br',
  'a.js.gz',
  'b.txt',
  'pipe.js',
  'folder.js',
  'locked.txt',
  'out.txt',
  'empty.txt',
  'game.0123456789abcdef.wasm',
  '.',
  '..',
  '%2e%2e',
  '~',
  'ř',
  'etc',
  'passwd',
];
const odd = [
  '/',
  '//',
  '%2f',
  '%5c',
  '\\',
  '%00',
  '%zz',
  '%',
  '%e0%a0',
  '%ff',
  '?x=1',
  '#f',
  ';',
  '\u0000',
  '\u00ff',
  '*',
  ' ',
  '\t',
];
const methods = ['GET', 'GET', 'GET', 'GET', 'GET', 'HEAD', 'HEAD', 'POST', 'OPTIONS', 'BREW', 'get', ''];
const codings = [
  'br',
  'gzip',
  'br, gzip',
  'gzip;q=0',
  'br;q=0.5, gzip;q=1',
  '*',
  '*;q=0',
  'identity',
  ';;q=x',
  'br;q=',
  'gzip;q=1e400',
  ',,,',
  '',
];

// One request of the fuzz, as bytes: a request line of pieces and random
// bytes, sometimes with odd headers, sometimes cut short or not HTTP at all.
function fuzzed(rand) {
  let target = '/';
  for (let i = rand.int(5); i > 0; --i) target += rand.pick(rand.int(5) ? names : odd) + (rand.int(3) ? '/' : '');
  target += rand.pick(names);
  if (rand.int(5) === 0) target += String.fromCharCode(...Array.from({ length: 1 + rand.int(8) }, () => rand.int(256)));
  if (rand.int(40) === 0) target += 'x'.repeat(20000);
  // Mostly as a browser would send it, so that the request gets past the
  // parser; else the bytes as they are.
  if (rand.int(4)) target = target.replace(/[^\x21-\x7e]/gu, (c) => encodeURIComponent(c).replace(/%25/g, '%'));
  const lines = [`${rand.pick(methods)} ${target} HTTP/1.${rand.int(2)}`, 'Host: 127.0.0.1', 'Connection: close'];
  if (rand.int(2)) lines.push(`Accept-Encoding: ${rand.pick(codings)}`);
  if (rand.int(4) === 0) lines.push(`If-None-Match: ${rand.pick(['*', '"x"', 'W/"1-2"', ',', ''])}`);
  if (rand.int(6) === 0) lines.push(`Range: bytes=${rand.int(100)}-${rand.int(3) ? rand.int(100) : ''}`);
  if (rand.int(10) === 0) lines.push(`Content-Length: ${rand.pick(['0', '-1', 'x', '99999999999999999999'])}`);
  const bytes = Buffer.from(lines.join('\r\n') + '\r\n\r\n', 'latin1');
  if (rand.int(15) === 0) return { bytes: bytes.subarray(0, rand.int(bytes.length)), complete: false };
  if (rand.int(30) === 0)
    return { bytes: Buffer.from(Array.from({ length: rand.int(200) }, () => rand.int(256))), complete: false };
  return { bytes, complete: true };
}

async function checkSite(port) {
  const page = await get(port, '/');
  assert.strictEqual(page.status, 200);
  assert.match(page.type, /^text\/html/);
  assert.match(page.body.toString(), /<canvas id="screen" width="640" height="480"/);
  assert.strictEqual(page.headers['cache-control'], 'no-cache', 'the page itself must be checked at every visit');
  const names = fs.readdirSync(site);
  const find = (re) => {
    const name = names.find((n) => re.test(n));
    assert.ok(name, `the site has no ${re}`);
    return name;
  };
  for (const [re, type] of [
    [/^kavrin\.([0-9a-f]{16}\.)?wasm$/, 'application/wasm'],
    [/^kavrin\.([0-9a-f]{16}\.)?js$/, 'text/javascript'],
    [/^page\.([0-9a-f]{16}\.)?js$/, 'text/javascript'],
  ]) {
    const file = '/' + find(re);
    const r = await get(port, file, { method: 'HEAD' });
    assert.strictEqual(r.status, 200, file);
    assert.ok(r.type.startsWith(type), `${file}: ${r.type}`);
  }
  // Nothing outside the site, however the path is written.
  for (const outside of [
    '/../CMakeCache.txt',
    '/%2e%2e/CMakeCache.txt',
    '/..%2fCMakeCache.txt',
    '/%2e%2e%2f%2e%2e%2fetc%2fpasswd',
    '/nothing-here',
    '/%zz',
  ])
    assert.ok([400, 404].includes((await get(port, outside)).status), outside);
  assert.strictEqual((await get(port, '/', { method: 'POST' })).status, 405);
}

async function checkFixture(port, { text }) {
  // The copy the browser takes, by what it accepts, always with Vary.
  const cases = [
    ['br, gzip', 'br'],
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['*', 'br'],
    ['identity', undefined],
    [undefined, undefined],
    ['br;q=0, gzip;q=0', undefined],
  ];
  for (const [accept, coding] of cases) {
    const r = await get(port, '/a.js', { headers: accept === undefined ? {} : { 'Accept-Encoding': accept } });
    assert.strictEqual(r.status, 200);
    assert.strictEqual(r.headers['content-encoding'], coding, `Accept-Encoding: ${accept}`);
    assert.strictEqual(r.headers.vary, 'Accept-Encoding');
    assert.match(r.type, /^text\/javascript/);
    assert.strictEqual(Number(r.headers['content-length']), r.body.length);
    const decoded =
      coding === 'br' ? zlib.brotliDecompressSync(r.body) : coding === 'gzip' ? zlib.gunzipSync(r.body) : r.body;
    assert.ok(decoded.equals(text), `Accept-Encoding: ${accept}: the body is not the file`);
  }
  const onlyGzip = await get(port, '/b.txt', { headers: { 'Accept-Encoding': 'br' } });
  assert.strictEqual(onlyGzip.headers['content-encoding'], undefined);
  assert.ok(onlyGzip.body.equals(text));
  const noCopies = await get(port, '/index.html', { headers: { 'Accept-Encoding': 'br, gzip' } });
  assert.strictEqual(noCopies.headers.vary, undefined);

  // Hashed names are kept for a year, the others checked again.
  assert.match(
    (await get(port, '/game.0123456789abcdef.wasm')).headers['cache-control'],
    /max-age=31536000.*immutable/,
  );
  const again = await get(port, '/a.js', { headers: { 'Accept-Encoding': 'gzip' } });
  assert.strictEqual(again.headers['cache-control'], 'no-cache');
  const unchanged = await get(port, '/a.js', {
    headers: { 'Accept-Encoding': 'gzip', 'If-None-Match': again.headers.etag },
  });
  assert.strictEqual(unchanged.status, 304);
  assert.strictEqual(
    (await get(port, '/a.js', { headers: { 'If-None-Match': again.headers.etag } })).status,
    200,
    'the tag of the gzip copy matched the plain file',
  );
  assert.strictEqual((await get(port, '/empty.txt')).body.length, 0);

  // What is not a regular file inside the site is not there; nothing blocks.
  for (const [name, status] of [
    ['/pipe.js', 404],
    ['/folder.js', 404],
    ['/out.txt', 404],
    ['/%00', 400],
    ['/a.js%00.br', 400],
    ['/x%00y/a.js', 400],
    ['/a.js.gz/', 404],
  ])
    assert.strictEqual((await get(port, name)).status, status, name);
}

// A file the server may not read: refused, and the server goes on. As root
// every file is readable, so the server then runs as nobody.
async function checkLocked(dir) {
  const options = {};
  if (process.getuid() === 0) {
    fs.copyFileSync(serveJs, path.join(dir, 'serve.js'));
    fs.chmodSync(path.join(dir, 'serve.js'), 0o644);
    options.script = path.join(dir, 'serve.js');
    options.spawn = { uid: 65534, gid: 65534, cwd: dir };
  }
  const locked = start(dir, 0, options);
  const port = await locked.listening;
  try {
    assert.strictEqual((await get(port, '/locked.txt')).status, 403);
    assert.strictEqual((await get(port, '/locked.txt', { method: 'HEAD' })).status, 403);
    assert.strictEqual((await get(port, '/a.js')).status, 200, 'the server did not go on after a file it may not read');
  } finally {
    locked.child.kill();
  }
}

async function fuzz(port, server, count) {
  const rand = generator(0x6b617672);
  const statuses = new Map();
  let next = 0;
  const worker = async () => {
    while (next < count) {
      ++next;
      const status = await raw(port, fuzzed(rand));
      statuses.set(status, (statuses.get(status) || 0) + 1);
    }
  };
  await Promise.all(Array.from({ length: 16 }, worker));
  const errors = [...statuses.keys()].filter((s) => s === 'hang' || s >= 500);
  assert.deepStrictEqual(errors, [], `the fuzz got server errors: ${[...statuses]}; ${server.stderr()}`);
  assert.strictEqual(server.child.exitCode, null, `the server ended during the fuzz: ${server.stderr()}`);
  const page = await get(port, '/a.js');
  assert.strictEqual(page.status, 200, 'the server stopped answering after the fuzz');
  console.log(
    `fuzz: ${count} requests, answers ${[...statuses]
      .sort()
      .map(([s, n]) => `${s}: ${n}`)
      .join(', ')}`,
  );
}

(async () => {
  const server = start(site, 0);
  const port = await server.listening;
  const fix = fixture();
  const own = start(fix.dir, 0);
  try {
    await checkSite(port);
    const ownPort = await own.listening;
    await checkFixture(ownPort, fix);
    await checkLocked(fix.dir);
    await fuzz(ownPort, own, 3000);

    // A port that is taken: a message and status 1, no trace.
    const second = start(site, port);
    await assert.rejects(second.listening, (e) => e.code === 1 && /cannot serve on 127\.0\.0\.1:\d+/.test(e.err));
  } finally {
    server.child.kill();
    own.child.kill();
    fs.rmSync(fix.dir, { recursive: true, force: true });
  }
  console.log('passed');
})().catch((e) => {
  console.error(`FAIL: ${e.stack || e}`);
  process.exit(1);
});
