// The server of ./play.sh web: the site's files with the types a browser
// needs, nothing outside the site, and a clear message when its port is taken.
//
//   node serve_test.js SITE
'use strict';

const assert = require('assert');
const { spawn } = require('child_process');
const http = require('http');
const path = require('path');

const serveJs = path.resolve(__dirname, '..', '..', 'web', 'serve.js');
const site = process.argv[2];

function start(port) {
  const child = spawn(process.execPath, [serveJs, site, String(port)], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stdout.on('data', (c) => (out += c));
  child.stderr.on('data', (c) => (err += c));
  const listening = new Promise((resolve, reject) => {
    child.stdout.on('data', () => {
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(Object.assign(new Error(`ended with ${code}`), { code, err })));
  });
  return { child, listening };
}

// A raw request, so that the path reaches the server as written.
function get(port, pathname, method = 'GET') {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: pathname, method }, (response) => {
      let body = '';
      response.on('data', (c) => (body += c));
      response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'], body }));
    });
    request.on('error', reject);
    request.end();
  });
}

(async () => {
  const server = start(0);
  const port = await server.listening;
  try {
    const page = await get(port, '/');
    assert.strictEqual(page.status, 200);
    assert.match(page.type, /^text\/html/);
    assert.match(page.body, /<canvas id="screen" width="640" height="480"/);
    for (const [file, type] of [['/kavrin.wasm', 'application/wasm'], ['/kavrin.js', 'text/javascript'],
                                ['/page.js', 'text/javascript']]) {
      const r = await get(port, file, 'HEAD');
      assert.strictEqual(r.status, 200, file);
      assert.ok(r.type.startsWith(type), `${file}: ${r.type}`);
    }
    // Nothing outside the site, however the path is written.
    for (const outside of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/..%2fCMakeCache.txt',
                           '/%2e%2e%2f%2e%2e%2fetc%2fpasswd', '/nothing-here', '/%zz'])
      assert.ok([400, 404].includes((await get(port, outside)).status), outside);
    assert.strictEqual((await get(port, '/', 'POST')).status, 405);

    // A port that is taken: a message and status 1, no trace.
    const second = start(port);
    await assert.rejects(second.listening, (e) => e.code === 1 && /cannot serve on 127\.0\.0\.1:\d+/.test(e.err));
  } finally {
    server.child.kill();
  }
  console.log('passed');
})().catch((e) => {
  console.error(`FAIL: ${e.stack || e}`);
  process.exit(1);
});
