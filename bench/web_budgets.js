// The browser build's figures beside a bare page that draws one 640 x 480
// frame on a canvas, measured in the same run in headless Chromium:
//
//   NODE_PATH=build-web/e2e/node_modules node bench/web_budgets.js build-web/site [RUNS]
//
// - the .wasm and the whole site (the compressed copies aside), as they lie
//   and as a server sends them: the brotli or gzip copy the build made
//   beside each file, the file itself where it has none;
// - first frame: milliseconds from the start of navigation to the first
//   frame on the canvas (the title), the median of RUNS fresh pages; on a
//   first visit, and on a second one, served by the service worker that the
//   first visit installed (the bare page has one of its own that answers it
//   from its cache);
// - CPU while waiting: the page's main-thread busy time (Chromium's
//   TaskDuration) at the title's key wait, over its first 5 s (the browser
//   still tidies up after loading) and over the 5 s after them;
// - Lighthouse's four scores for the site, as a phone and as a desktop (its
//   performance score is simulated on a slow phone network, from what the
//   page did on this machine, so it depends on how busy the machine is).
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');
const { lighthouse, failing, score, version: lighthouseVersion } = require('../tests/web/lighthouse');

const site = process.argv[2];
const runs = Number(process.argv[3] || 10);
const idleSeconds = 5;
const serveJs = path.join(__dirname, '..', 'web', 'tools', 'serve.js');
const copy = /\.(gz|br)$/;

function sizes(dir) {
  const total = { raw: 0, gz: 0, br: 0 };
  for (const f of fs.readdirSync(dir)) {
    if (copy.test(f)) continue;
    const file = path.join(dir, f);
    const data = fs.readFileSync(file);
    const sent = (suffix) => (fs.existsSync(file + suffix) ? fs.statSync(file + suffix).size : data.length);
    total.raw += data.length;
    total.gz += sent('.gz');
    total.br += sent('.br');
  }
  return total;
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

async function firstFrame(page) {
  await page.waitForFunction(() => window.kavrin && window.kavrin.firstFrame !== null && window.kavrin.waiting === 'key');
  return page.evaluate(() => window.kavrin.firstFrame);
}

// Until the page's service worker has activated.
function workerActive(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const worker = registration.active;
    if (worker.state === 'activated') return;
    await new Promise((resolve) => {
      worker.addEventListener('statechange', () => worker.state === 'activated' && resolve());
      if (worker.state === 'activated') resolve();
    });
  });
}

async function measure(browser, url) {
  const first = [];
  const second = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const page = await context.newPage();
    await page.goto(url);
    first.push(await firstFrame(page));
    await workerActive(page);
    await page.close();
    const again = await context.newPage();
    await again.goto(url);
    second.push(await firstFrame(again));
    if (!(await again.evaluate(() => navigator.serviceWorker.controller !== null))) {
      throw new Error(`${url}: the second visit was not served by the service worker`);
    }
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
  return { first: median(first), firstMax: Math.max(...first), second: median(second), secondMax: Math.max(...second),
           settling, idle };
}

(async () => {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath: chromiumPath(), args });
  const game = await serve(site);
  const bare = await serve(path.join(__dirname, 'web'));
  try {
    const g = await measure(browser, game.url);
    const b = await measure(browser, bare.url + 'bare.html');
    const wasmName = fs.readdirSync(site).find((f) => /^kavrin\.([0-9a-f]{16}\.)?wasm$/.test(f));
    const wasm = path.join(site, wasmName);
    const wasmGz = fs.existsSync(wasm + '.gz') ? fs.statSync(wasm + '.gz').size
                                               : zlib.gzipSync(fs.readFileSync(wasm), { level: 9 }).length;
    const wasmBr = fs.existsSync(wasm + '.br') ? fs.statSync(wasm + '.br').size : null;
    const s = sizes(site);
    const bs = sizes(path.join(__dirname, 'web'));
    const kb = (n) => (n === null ? '-' : (n / 1024).toFixed(1) + ' KiB');
    const ms = (n) => n.toFixed(1) + ' ms';
    console.log(`Chromium ${browser.version()}, first frame over ${runs} fresh pages`);
    const row = (label, game, floor) => console.log(`${label.padEnd(32)}${game.padEnd(21)}${floor}`);
    row('', 'game', 'bare page');
    row('.wasm', kb(fs.statSync(wasm).size), '-');
    row('.wasm gzip', kb(wasmGz), '-');
    row('.wasm brotli', kb(wasmBr), '-');
    row('site', kb(s.raw), kb(bs.raw));
    row('site, gzip where made', kb(s.gz), kb(bs.gz));
    row('site, brotli where made', kb(s.br), kb(bs.br));
    row('first visit: first frame', `${ms(g.first)} (${(g.first / b.first).toFixed(2)} x)`, ms(b.first));
    row('first visit: slowest', ms(g.firstMax), ms(b.firstMax));
    row('second visit: first frame', `${ms(g.second)} (${(g.second / b.second).toFixed(2)} x)`, ms(b.second));
    row('second visit: slowest', ms(g.secondMax), ms(b.secondMax));
    row(`CPU, first ${idleSeconds} s waiting`, ms(g.settling * 1000), ms(b.settling * 1000));
    row(`CPU, next ${idleSeconds} s waiting`, ms(g.idle * 1000), ms(b.idle * 1000));
  } finally {
    bare.stop();
    await browser.close();
  }
  try {
    const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
    const results = await lighthouse(game.url, categories, chromiumPath());
    console.log(`\nLighthouse ${lighthouseVersion()}, the site:`);
    console.log(`${''.padEnd(16)}${categories.map((c) => c.padEnd(16)).join('')}`);
    for (const [form, lhr] of Object.entries(results)) {
      console.log(`${form.padEnd(16)}${categories.map((c) => String(score(lhr, c)).padEnd(16)).join('')}`);
      const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'speed-index',
                       'cumulative-layout-shift'].map((id) => `${lhr.audits[id].title} ${lhr.audits[id].displayValue}`);
      console.log(`${''.padEnd(16)}${metrics.join(', ')}`);
      for (const c of categories) for (const f of failing(lhr, c)) console.log(`${''.padEnd(16)}short of 100: ${f}`);
    }
  } finally {
    game.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
