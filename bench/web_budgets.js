// The browser build's figures beside a bare page that draws one 640 x 480
// frame on a canvas, measured in the same run in headless Chromium:
//
//   NODE_PATH=build-web/e2e/node_modules node bench/web_budgets.js build-web/site [RUNS]
//
// - the .wasm and the whole site, as they lie and gzipped (-9, file by file,
//   as a server sends them);
// - first frame: milliseconds from the start of navigation to the first
//   frame on the canvas (the title), the median of RUNS fresh pages;
// - CPU while waiting: the page's main-thread busy time (Chromium's
//   TaskDuration) at the title's key wait, over its first 5 s (the browser
//   still tidies up after loading) and over the 5 s after them.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');

const site = process.argv[2];
const runs = Number(process.argv[3] || 10);
const idleSeconds = 5;
const serveJs = path.join(__dirname, '..', 'web', 'serve.js');

function sizes(dir) {
  let raw = 0;
  let gz = 0;
  for (const f of fs.readdirSync(dir)) {
    const data = fs.readFileSync(path.join(dir, f));
    raw += data.length;
    gz += zlib.gzipSync(data, { level: 9 }).length;
  }
  return { raw, gz };
}

async function serve(dir) {
  const child = spawn(process.execPath, [serveJs, dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (c) => {
      out += c;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error(`server ended with ${code}`)));
  });
  return { url, stop: () => child.kill() };
}

function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('no chromium on PATH');
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function measure(browser, url) {
  const first = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.kavrin && window.kavrin.firstFrame !== null && window.kavrin.waiting === 'key');
    first.push(await page.evaluate(() => window.kavrin.firstFrame));
    await context.close();
  }
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.kavrin && window.kavrin.waiting === 'key');
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const window = async () => {
    const before = await busy();
    await new Promise((r) => setTimeout(r, idleSeconds * 1000));
    return (await busy()) - before;
  };
  const settling = await window();
  const idle = await window();
  await context.close();
  return { firstFrame: median(first), firstFrameMax: Math.max(...first), settling, idle };
}

(async () => {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath: chromiumPath(), args });
  const game = await serve(site);
  const bare = await serve(path.join(__dirname, 'web'));
  try {
    const g = await measure(browser, game.url);
    const b = await measure(browser, bare.url + 'bare.html');
    const wasm = fs.statSync(path.join(site, 'kavrin.wasm')).size;
    const wasmGz = zlib.gzipSync(fs.readFileSync(path.join(site, 'kavrin.wasm')), { level: 9 }).length;
    const s = sizes(site);
    const bs = sizes(path.join(__dirname, 'web'));
    const kb = (n) => (n / 1024).toFixed(1) + ' KiB';
    const ms = (n) => n.toFixed(1) + ' ms';
    console.log(`Chromium ${browser.version()}, first frame over ${runs} fresh pages`);
    const row = (label, game, floor) => console.log(`${label.padEnd(24)}${game.padEnd(21)}${floor}`);
    row('', 'game', 'bare page');
    row('.wasm', kb(wasm), '-');
    row('.wasm gzipped', kb(wasmGz), '-');
    row('site', kb(s.raw), kb(bs.raw));
    row('site gzipped', kb(s.gz), kb(bs.gz));
    row('first frame (median)', ms(g.firstFrame), ms(b.firstFrame));
    row('first frame (slowest)', ms(g.firstFrameMax), ms(b.firstFrameMax));
    row('first frame / bare page', `${(g.firstFrame / b.firstFrame).toFixed(2)} x`, '-');
    row(`CPU, first ${idleSeconds} s waiting`, ms(g.settling * 1000), ms(b.settling * 1000));
    row(`CPU, next ${idleSeconds} s waiting`, ms(g.idle * 1000), ms(b.idle * 1000));
  } finally {
    game.stop();
    bare.stop();
    await browser.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
