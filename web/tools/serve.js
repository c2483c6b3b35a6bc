// Serves a folder (the browser build's site) on 127.0.0.1 and prints the
// address once it listens:
//
//   node web/tools/serve.js FOLDER [PORT]     (PORT 0: any free port)
//
// Only regular files inside FOLDER are served, with the types browsers need
// (application/wasm lets the game compile while it downloads). It serves the
// site as a static host should: the ready-compressed copies beside a file
// (FILE.br, FILE.gz) to a browser that accepts them, files with a content
// hash in their name (kavrin.0123456789abcdef.wasm) cached for a year, and
// the others checked again at every use.
//
// No request can end the server: whatever goes wrong with one (a path no
// file can have, a file it may not read, a read that fails half way) gets an
// error status or a cut connection, and the server goes on.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { pipeline } = require('stream');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.gz': 'application/gzip',
  '.br': 'application/octet-stream',
};

// Copies a file may have beside it, in the order they are preferred.
const encodings = [
  ['br', '.br'],
  ['gzip', '.gz'],
];

// A name with a content hash: its content never changes.
const hashed = /\.[0-9a-f]{16}\.[^./]+$/;

const [folderArg, portArg = '8080'] = process.argv.slice(2);
if (!folderArg || !/^\d+$/.test(portArg) || Number(portArg) > 65535) {
  console.error('usage: node serve.js FOLDER [PORT]');
  process.exit(2);
}
let root;
try {
  root = fs.realpathSync(folderArg);
} catch (error) {
  console.error(`kavrin: cannot serve ${folderArg}: ${error.message}`);
  process.exit(1);
}

class Refusal extends Error {
  constructor(status) {
    super(http.STATUS_CODES[status]);
    this.status = status;
  }
}

// The file a request's path names inside the site, or a refusal.
function fileOf(url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    throw new Refusal(400);
  }
  if (name.includes('\0')) throw new Refusal(400);
  if (name.endsWith('/')) name += 'index.html';
  return path.join(root, path.normalize(name));
}

// The codings the request accepts (Accept-Encoding, with its q-values).
function accepted(header) {
  const codings = new Map();
  for (const part of String(header || '').split(',')) {
    const [coding, ...params] = part.trim().toLowerCase().split(';');
    if (!coding) continue;
    let q = 1;
    for (const p of params) {
      const m = /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(p);
      if (m) q = Number(m[1]);
    }
    codings.set(coding, Number.isFinite(q) ? q : 0);
  }
  return (coding) => (codings.has(coding) ? codings.get(coding) > 0 : codings.get('*') > 0);
}

const openFlags = fs.constants.O_RDONLY | fs.constants.O_NONBLOCK | fs.constants.O_NOFOLLOW;

// An open regular file inside the site, with its status; null if there is
// none at `file`. Opened without blocking and checked as opened, so that a
// FIFO or a device in the folder can hold nothing up.
async function openInside(file) {
  let real;
  try {
    real = await fs.promises.realpath(file);
  } catch (error) {
    if (error.code === 'EACCES') throw new Refusal(403);
    return null;
  }
  if (real !== root && !real.startsWith(root + path.sep)) return null;
  let handle;
  try {
    handle = await fs.promises.open(real, openFlags);
  } catch (error) {
    if (error.code === 'EACCES' || error.code === 'EPERM') throw new Refusal(403);
    if (['ENOENT', 'ENOTDIR', 'ELOOP', 'EISDIR', 'ENXIO'].includes(error.code)) return null;
    throw error;
  }
  try {
    const stat = await handle.stat();
    if (stat.isFile()) return { handle, stat };
  } catch {
    // not a file we can serve
  }
  await handle.close().catch(() => {});
  return null;
}

function refuse(response, status, headers = {}) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  const body = `${http.STATUS_CODES[status] || 'Error'}\n`;
  response.writeHead(status, {
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': Buffer.byteLength(body),
    'Cache-Control': 'no-store',
    ...headers,
  });
  response.end(body);
}

async function answer(request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    refuse(response, 405, { Allow: 'GET, HEAD' });
    return;
  }
  const file = fileOf(request.url);
  const plain = await openInside(file);
  if (!plain) {
    refuse(response, 404);
    return;
  }
  // The ready-compressed copy the browser accepts, if there is one; the
  // answer then varies with Accept-Encoding even when the plain file goes.
  let chosen = plain;
  let coding = null;
  let varies = false;
  const accepts = accepted(request.headers['accept-encoding']);
  for (const [name, suffix] of encodings) {
    const copy = await openInside(file + suffix).catch(() => null);
    if (!copy) continue;
    varies = true;
    if (!coding && accepts(name)) {
      chosen = copy;
      coding = name;
    } else {
      await copy.handle.close().catch(() => {});
    }
  }
  if (chosen !== plain) await plain.handle.close().catch(() => {});

  const { handle, stat } = chosen;
  const tag = `"${stat.size.toString(16)}-${Math.trunc(stat.mtimeMs).toString(16)}${coding ? '-' + coding : ''}"`;
  const headers = {
    'Content-Type': types[path.extname(file).toLowerCase()] || 'application/octet-stream',
    'Cache-Control': hashed.test(path.basename(file)) ? 'public, max-age=31536000, immutable' : 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    ETag: tag,
  };
  if (coding) headers['Content-Encoding'] = coding;
  if (varies) headers.Vary = 'Accept-Encoding';
  const wanted = request.headers['if-none-match'];
  if (wanted && wanted.split(',').some((t) => t.trim().replace(/^W\//, '') === tag || t.trim() === '*')) {
    await handle.close().catch(() => {});
    response.writeHead(304, headers).end();
    return;
  }
  headers['Content-Length'] = stat.size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD' || stat.size === 0) {
    await handle.close().catch(() => {});
    response.end();
    return;
  }
  // A read that fails after the headers went can only cut the connection:
  // the browser then sees a short answer, not a whole one.
  pipeline(handle.createReadStream({ end: stat.size - 1, autoClose: true }), response, () => {});
}

const server = http.createServer((request, response) => {
  answer(request, response).catch((error) => {
    if (!(error instanceof Refusal)) console.error(`kavrin: ${request.method} ${request.url}: ${error.message}`);
    refuse(response, error instanceof Refusal ? error.status : 500);
  });
});
// A request the parser cannot read, or a client that goes away mid-way.
server.on('clientError', (error, socket) => {
  if (socket.writable && socket.bytesWritten === 0 && error.code !== 'ECONNRESET') {
    socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
  } else {
    socket.destroy();
  }
});

server.on('error', (error) => {
  console.error(`kavrin: cannot serve on 127.0.0.1:${portArg}: ${error.message}`);
  process.exit(1);
});
server.listen(Number(portArg), '127.0.0.1', () => {
  console.log(`Kavrin is served on http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
