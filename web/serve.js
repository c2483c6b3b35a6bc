// Serves a folder (the browser build's site) on 127.0.0.1 and prints the
// address once it listens:
//
//   node web/serve.js FOLDER [PORT]     (PORT 0: any free port)
//
// Only files inside FOLDER are served, with the types browsers need
// (application/wasm lets the game compile while it downloads).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
};

const [folderArg, portArg = '8080'] = process.argv.slice(2);
if (!folderArg || !/^\d+$/.test(portArg) || Number(portArg) > 65535) {
  console.error('usage: node serve.js FOLDER [PORT]');
  process.exit(2);
}
const root = fs.realpathSync(folderArg);

const server = http.createServer((request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  fs.realpath(file, (error, real) => {
    if (error || (real !== root && !real.startsWith(root + path.sep))) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
      return;
    }
    fs.stat(real, (statError, stat) => {
      if (statError || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(real).toLowerCase()] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(real).pipe(response);
    });
  });
});

server.on('error', (error) => {
  console.error(`kavrin: cannot serve on 127.0.0.1:${portArg}: ${error.message}`);
  process.exit(1);
});
server.listen(Number(portArg), '127.0.0.1', () => {
  console.log(`Kavrin is served on http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
