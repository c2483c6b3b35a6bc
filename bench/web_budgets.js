// The browser build's figures beside a bare page that draws one 640 x 480
// frame on a canvas, measured in the same run in headless Chromium:
//
//   NODE_PATH=build-web/e2e/node_modules node bench/web_budgets.js build-web/site [RUNS [long|first]]
//
// (with "long", only the cost of a day in a long game, below; with "first",
// only the first frames beside the WebAssembly floor page)
//
// - the .wasm and the whole site (the compressed copies aside), as they lie
//   and as a server sends them: the brotli or gzip copy the build made
//   beside each file, the file itself where it has none;
// - first frame: milliseconds from the start of navigation to the first
//   frame on the canvas (the title), the median of RUNS fresh pages; on a
//   first visit, and on a second one, served by the service worker that the
//   first visit installed (the floor pages have one of their own that
//   answers them from its cache); at full speed and with the CPU throttled
//   four times, as on a phone; beside two floors: the bare page, and a page
//   whose frame a tiny WebAssembly module fetched and compiled as the game's
//   is fills (bench/web/wasm.html); these pages are driven through the
//   DevTools protocol alone, with nothing enabled in them (bareBrowser);
// - a day's cost: the page's main-thread busy time (Chromium's
//   TaskDuration) per key over three days played key by key from day 1's
//   sale (the numbers typed, Enter, the key after the chart), beside the
//   bare page drawing a frame at each key; at full speed and with the CPU
//   throttled four times;
// - a day in a long game: the same main-thread busy time per key and per
//   day, over three days played key by key in a kept game continued at
//   day 5 and at day 30,000 (a calm game, each day alike, continued once
//   and played a day, so that the page has kept it its own way, then
//   continued again and measured), beside the bare page; at full speed and
//   with the CPU throttled four times;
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
const { quietSecond } = require('../tests/web/harness');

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

// The floor pages in a folder of their own, with the module of the
// WebAssembly floor: exported memory of 19 pages (a 640 x 480 frame of 4
// bytes a pixel), and fill(), which writes the bare page's stripes into it.
function floorSite() {
  const dir = fs.mkdtempSync(path.join(require('os').tmpdir(), 'kavrin-floor-'));
  for (const f of ['bare.html', 'wasm.html', 'bare-sw.js'])
    fs.copyFileSync(path.join(__dirname, 'web', f), path.join(dir, f));
  const leb = (n) => {
    // signed LEB128
    const out = [];
    for (;;) {
      const b = n & 0x7f;
      n >>= 7;
      if ((n === 0 && !(b & 0x40)) || (n === -1 && b & 0x40)) return [...out, b];
      out.push(b | 0x80);
    }
  };
  const str = (t) => [t.length, ...Buffer.from(t)];
  const section = (id, bytes) => [id, bytes.length, ...bytes];
  const body = [
    1,
    1,
    0x7f, // one local i32: the pixel
    0x03,
    0x40, // loop
    0x20,
    0,
    0x41,
    2,
    0x74, // address = pixel << 2
    0x41,
    ...leb(0xffaaaaaa | 0),
    0x41,
    ...leb(0xff000000 | 0),
    0x20,
    0,
    0x41,
    4,
    0x76,
    0x41,
    1,
    0x71,
    0x1b, // grey where (pixel >> 4) & 1, else black
    0x36,
    2,
    0, // i32.store
    0x20,
    0,
    0x41,
    1,
    0x6a,
    0x22,
    0,
    0x41,
    ...leb(640 * 480),
    0x49,
    0x0d,
    0, // while ++pixel < 640 * 480
    0x0b,
    0x0b,
  ];
  const module = Buffer.from([
    0,
    0x61,
    0x73,
    0x6d,
    1,
    0,
    0,
    0,
    ...section(1, [1, 0x60, 0, 0]),
    ...section(3, [1, 0]),
    ...section(5, [1, 0, 19]),
    ...section(7, [2, ...str('memory'), 2, 0, ...str('fill'), 0, 0]),
    ...section(10, [1, body.length, ...body]),
  ]);
  new WebAssembly.Module(module); // a module that does not compile fails here, not in the page
  fs.writeFileSync(path.join(dir, 'floor.wasm'), module);
  return dir;
}

// What is measured is asked of a page with nothing of Playwright's in it:
// its own script, which waitForFunction and evaluate put in a page, takes
// the page's main thread for some 25 ms (CPU x4) while the page starts, and
// waitForFunction runs at every animation frame, which counts as the page's
// busy time. A one-line expression is asked through the DevTools protocol,
// every 10 ms, instead.
async function asking(page) {
  const cdp = await page.context().newCDPSession(page);
  const value = async (expression) =>
    (await cdp.send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
  // The expression's value once it is neither null nor false.
  const until = async (expression, ms = 60000) => {
    for (const end = Date.now() + ms; ; ) {
      const v = await value(expression);
      if (v !== null && v !== undefined && v !== false) return v;
      if (Date.now() > end) throw new Error(`not in ${ms} ms: ${expression}`);
      await new Promise((r) => setTimeout(r, 10));
    }
  };
  // Presses `key` and comes to the next wait, one of `waits`.
  const press = async (key, waits, ms) => {
    const n = await value('window.kavrin.waits');
    await page.keyboard.press(key);
    await until(`window.kavrin.waits > ${n} && ${JSON.stringify(waits)}.includes(window.kavrin.waiting)`, ms);
  };
  return { cdp, value, until, press };
}

async function firstFrame(page) {
  const ask = await asking(page);
  try {
    return await ask.until("window.kavrin && window.kavrin.waiting === 'key' && window.kavrin.firstFrame");
  } finally {
    await ask.cdp.detach();
  }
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

// A fresh page whose CPU is `slower` times as slow.
async function throttled(context, slower) {
  const page = await context.newPage();
  if (slower > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: slower });
  return page;
}

// A browser driven through the DevTools protocol alone, for the first
// frames: Playwright enables the protocol's Runtime domain in every page it
// opens, and with it the browser records a detailed stack trace, with its
// source positions, at every Error a script makes. The game's script makes
// one as it starts, which then costs some 9 ms at CPU x4 (its source parsed
// once more), and the floor pages make none; a player's browser does
// neither. Here nothing is enabled in the page: it is only asked, through
// Runtime.evaluate, what it says.
async function bareBrowser() {
  const WebSocket = require('ws'); // with playwright-core, in the tests' node modules
  const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'kavrin-bench-'));
  const args = ['--headless', '--no-first-run', '--remote-debugging-port=0', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const chrome = spawn(chromiumPath(), [...args, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  const address = await new Promise((resolve, reject) => {
    let err = '';
    chrome.stderr.on('data', (c) => {
      err += c;
      const m = err.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    chrome.on('exit', (code) => reject(new Error(`chromium ended with ${code}: ${err}`)));
  });
  const socket = new WebSocket(address);
  await new Promise((resolve, reject) => {
    socket.once('open', resolve);
    socket.once('error', reject);
  });
  let last = 0;
  const pending = new Map();
  socket.on('message', (text) => {
    const m = JSON.parse(text);
    if (!pending.has(m.id)) return;
    const { resolve, reject } = pending.get(m.id);
    pending.delete(m.id);
    if (m.error) reject(new Error(`${m.error.message} (${m.error.code})`));
    else resolve(m.result);
  });
  const send = (method, params = {}, sessionId = undefined) =>
    new Promise((resolve, reject) => {
      const id = ++last;
      pending.set(id, { resolve, reject });
      socket.send(JSON.stringify({ id, method, params, sessionId }));
    });
  return {
    send,
    async close() {
      socket.close();
      const ended = new Promise((resolve) => chrome.once('exit', resolve));
      chrome.kill();
      await ended;
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A fresh tab of `context` at `url`, 800 x 600, its CPU `slower` times as
// slow, and the moment its first frame was on the canvas.
async function bareVisit(bare, context, url, slower) {
  const { targetId } = await bare.send('Target.createTarget', { url: 'about:blank', browserContextId: context });
  const { sessionId } = await bare.send('Target.attachToTarget', { targetId, flatten: true });
  const send = (method, params) => bare.send(method, params, sessionId);
  const value = async (expression, awaitPromise = false) =>
    (await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise })).result.value;
  await send('Emulation.setDeviceMetricsOverride', { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });
  if (slower > 1) await send('Emulation.setCPUThrottlingRate', { rate: slower });
  await send('Page.navigate', { url });
  const frame = "window.kavrin && window.kavrin.waiting === 'key' && window.kavrin.firstFrame";
  for (const end = Date.now() + 60000; ; ) {
    const v = await value(frame);
    if (v) return { targetId, value, first: v };
    if (Date.now() > end) throw new Error(`${url}: no first frame in 60 s`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

// The first frames only, on a first and a second visit.
async function firstFramesRun(bare, url, slower) {
  const { browserContextId: context } = await bare.send('Target.createBrowserContext');
  try {
    const visit = await bareVisit(bare, context, url, slower);
    // Until the page's service worker has activated.
    await visit.value(
      `navigator.serviceWorker.ready.then((r) => r.active.state === 'activated' || new Promise((resolve) =>
         r.active.addEventListener('statechange', () => r.active.state === 'activated' && resolve(true))))`,
      true,
    );
    await bare.send('Target.closeTarget', { targetId: visit.targetId });
    const again = await bareVisit(bare, context, url, slower);
    if (!(await again.value('navigator.serviceWorker.controller !== null')))
      throw new Error(`${url}: the second visit was not served by the service worker`);
    return { first: visit.first, second: again.first };
  } finally {
    await bare.send('Target.disposeBrowserContext', { browserContextId: context });
  }
}

async function firstFrames(bare, url, slower) {
  const first = [];
  const second = [];
  for (let i = 0; i < runs; ++i) {
    const one = await firstFramesRun(bare, url, slower);
    first.push(one.first);
    second.push(one.second);
  }
  return { first: median(first), second: median(second) };
}

const dayKeys = ['1', '0', 'Enter', '1', '0', 'Enter', '0', 'Enter', 'k'];

// The page's main-thread busy time per key over three days' keys, in ms.
async function busyPerKey(ask, press) {
  const { cdp } = ask;
  await cdp.send('Performance.enable');
  const busy = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const keys = [].concat(dayKeys, dayKeys, dayKeys);
  const before = await busy();
  for (const key of keys) await press(key, ['key', 'line']);
  return (((await busy()) - before) * 1000) / keys.length;
}

// Main-thread busy milliseconds per key: the day's keys pressed one at a
// time, three days over, each once the page waits again; the game first
// comes to day 1's sale.
async function perKey(browser, url, slower, game) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  // The clock at the quiet second: the same three days in every run.
  await context.addInitScript((ms) => {
    Date.now = () => ms;
  }, quietSecond() * 1000);
  const page = await throttled(context, slower);
  await page.goto(url, { waitUntil: 'commit' });
  const ask = await asking(page);
  await ask.until("window.kavrin && window.kavrin.waiting === 'key'");
  const press = (key, until) => ask.press(key, until);
  if (game) {
    await press('k', ['key']); // the title
    await press('k', ['line']); // the introduction, to day 1's sale
  }
  const ms = await busyPerKey(ask, press);
  await context.close();
  return ms;
}

// A calm game that lasts for ever, as a killed game leaves it after the
// chart of day `days`: a bribe of -14 $ on day 1 brings the ore price down
// to the food's, so that ten tons sold buy the food the ten miners eat; the
// clock reads the quiet second, at which the page's clock stands too.
function calmGame(days, quiet) {
  const day = `line 10\nclock ${quiet}\nline 10\nline 0\nkey\n`;
  return `kavrin-recording 1\nkey\nkey\nline 10\nclock ${quiet}\nline 10\nline 3\nline -14\nkey\n${day.repeat(days - 1)}`;
}

// Main-thread busy milliseconds per key over three days of the calm game
// kept at day `days` and continued.
async function longGame(browser, url, days, slower) {
  const quiet = quietSecond();
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript((ms) => {
    Date.now = () => ms;
  }, quiet * 1000);
  const page = await throttled(context, slower);
  await page.goto(url);
  await page.waitForFunction(() => window.kavrin && window.kavrin.waiting === 'key');
  await page.evaluate(
    ([text, days]) => {
      localStorage.clear();
      localStorage.setItem('kavrin:hra:29991231-235959.rec', text);
      localStorage.setItem('kavrin:den:29991231-235959.rec', String(days));
    },
    [calmGame(days, quiet), days],
  );
  let ask = null;
  const continued = async () => {
    await page.reload();
    await page.locator('#continue').click({ timeout: 120000 });
    await page.waitForFunction(() => window.kavrin.waiting === 'line', null, { timeout: 120000 });
    if (ask) await ask.cdp.detach();
    ask = await asking(page);
  };
  const press = (key, until) => ask.press(key, until, 120000);
  await continued();
  for (const key of dayKeys) await press(key, ['key', 'line']);
  await continued();
  const ms = await busyPerKey(ask, press);
  await context.close();
  return ms;
}

// A day in a long game, beside the bare page's frame per key: medians of 3.
async function longGames(browser, url, bareUrl) {
  const lengths = [5, 30000];
  const rows = [];
  for (const slower of [1, 4]) {
    const f = [];
    const g = Object.fromEntries(lengths.map((d) => [d, []]));
    for (let i = 0; i < 3; ++i) {
      for (const d of lengths) g[d].push(await longGame(browser, url, d, slower));
      f.push(await perKey(browser, bareUrl, slower, false));
    }
    rows.push({ slower, bare: median(f), ...Object.fromEntries(lengths.map((d) => [d, median(g[d])])) });
  }
  console.log('\na day in a long game, main-thread busy time per key and per day (9 keys; medians of 3 x 27 keys)');
  const cell = (perKey) => `${perKey.toFixed(2)} / ${(perKey * dayKeys.length).toFixed(1)} ms`;
  console.log(`${''.padEnd(12)}${'day 5'.padEnd(22)}${'day 30,000'.padEnd(30)}bare frame per key`);
  for (const r of rows)
    console.log(
      `${('CPU x' + r.slower).padEnd(12)}${cell(r[5]).padEnd(22)}` +
        `${(cell(r[30000]) + ` (${(r[30000] / r[5]).toFixed(2)} x)`).padEnd(30)}${cell(r.bare)}`,
    );
}

// The first frames alone, beside the WebAssembly floor page, at full speed
// and with the CPU throttled four times: the game's and the floor's runs
// take turns, so that a busier moment of a shared machine slows both.
async function firstFramesOnly(bare, url, wasmUrl) {
  const { product } = await bare.send('Browser.getVersion');
  console.log(`${product}, first frame, medians of ${runs} fresh pages`);
  const row = (label, game, floor) => console.log(`${label.padEnd(24)}${game.padEnd(24)}${floor}`);
  row('', 'game', 'wasm page');
  for (const slower of [1, 4]) {
    const g = { first: [], second: [] };
    const w = { first: [], second: [] };
    for (let i = 0; i < runs; ++i) {
      for (const [to, at] of [
        [g, url],
        [w, wasmUrl],
      ]) {
        const one = await firstFramesRun(bare, at, slower);
        to.first.push(one.first);
        to.second.push(one.second);
      }
    }
    for (const visit of ['first', 'second']) {
      const game = median(g[visit]);
      const floor = median(w[visit]);
      row(
        `${visit} visit, CPU x${slower}`,
        `${game.toFixed(1)} ms (${(game / floor).toFixed(2)} x)`,
        `${floor.toFixed(1)} ms`,
      );
    }
  }
}

async function measure(browser, url) {
  const first = [];
  const second = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const page = await context.newPage();
    await page.goto(url, { waitUntil: 'commit' });
    first.push(await firstFrame(page));
    await workerActive(page);
    await page.close();
    const again = await context.newPage();
    await again.goto(url, { waitUntil: 'commit' });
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
  const busy = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const window = async () => {
    const before = await busy();
    await new Promise((r) => setTimeout(r, idleSeconds * 1000));
    return (await busy()) - before;
  };
  const settling = await window();
  const idle = await window();
  await context.close();
  return {
    first: median(first),
    firstMax: Math.max(...first),
    second: median(second),
    secondMax: Math.max(...second),
    settling,
    idle,
  };
}

(async () => {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath: chromiumPath(), args });
  const game = await serve(site);
  const floors = floorSite();
  const bare = await serve(floors);
  if (process.argv[4] === 'first') {
    const raw = await bareBrowser();
    try {
      await firstFramesOnly(raw, game.url, bare.url + 'wasm.html');
    } finally {
      await raw.close();
      bare.stop();
      game.stop();
      fs.rmSync(floors, { recursive: true, force: true });
      await browser.close();
    }
    return;
  }
  if (process.argv[4] === 'long') {
    try {
      await longGames(browser, game.url, bare.url + 'bare.html');
    } finally {
      bare.stop();
      game.stop();
      fs.rmSync(floors, { recursive: true, force: true });
      await browser.close();
    }
    return;
  }
  try {
    const g = await measure(browser, game.url);
    const b = await measure(browser, bare.url + 'bare.html');
    const raw = await bareBrowser();
    let g1, w, g4, b4, w4;
    try {
      g1 = await firstFrames(raw, game.url, 1);
      w = await firstFrames(raw, bare.url + 'wasm.html', 1);
      g4 = await firstFrames(raw, game.url, 4);
      b4 = await firstFrames(raw, bare.url + 'bare.html', 4);
      w4 = await firstFrames(raw, bare.url + 'wasm.html', 4);
    } finally {
      await raw.close();
    }
    const day = {};
    for (const slower of [1, 4]) {
      const g = [];
      const f = [];
      for (let i = 0; i < 3; ++i) {
        g.push(await perKey(browser, game.url, slower, true));
        f.push(await perKey(browser, bare.url + 'bare.html', slower, false));
      }
      day[slower] = { game: median(g), bare: median(f) };
    }
    const wasmName = fs.readdirSync(site).find((f) => /^kavrin\.([0-9a-f]{16}\.)?wasm$/.test(f));
    const wasm = path.join(site, wasmName);
    const wasmGz = fs.existsSync(wasm + '.gz')
      ? fs.statSync(wasm + '.gz').size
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
    console.log('\nfirst frame beside the WebAssembly floor page (medians; nothing enabled in the pages)');
    row('', 'game', 'wasm page    bare page');
    const vs = (game, floor) => `${ms(game)} (${(game / floor).toFixed(2)} x)`;
    row('first visit, CPU x1', vs(g1.first, w.first), `${ms(w.first).padEnd(13)}${ms(b.first)}`);
    row('second visit, CPU x1', vs(g1.second, w.second), `${ms(w.second).padEnd(13)}${ms(b.second)}`);
    row('first visit, CPU x4', vs(g4.first, w4.first), `${ms(w4.first).padEnd(13)}${ms(b4.first)}`);
    row('second visit, CPU x4', vs(g4.second, w4.second), `${ms(w4.second).padEnd(13)}${ms(b4.second)}`);
    console.log('\na day, main-thread busy time per key (medians of 3 x 27 keys)');
    row('', 'game', 'bare frame per key');
    row('CPU x1', vs(day[1].game, day[1].bare), ms(day[1].bare));
    row('CPU x4', vs(day[4].game, day[4].bare), ms(day[4].bare));
    console.log('');
    row(`CPU, first ${idleSeconds} s waiting`, ms(g.settling * 1000), ms(b.settling * 1000));
    row(`CPU, next ${idleSeconds} s waiting`, ms(g.idle * 1000), ms(b.idle * 1000));
    await longGames(browser, game.url, bare.url + 'bare.html');
  } finally {
    bare.stop();
    fs.rmSync(floors, { recursive: true, force: true });
    await browser.close();
  }
  try {
    const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
    const results = await lighthouse(game.url, categories, chromiumPath());
    console.log(`\nLighthouse ${lighthouseVersion()}, the site:`);
    console.log(`${''.padEnd(16)}${categories.map((c) => c.padEnd(16)).join('')}`);
    for (const [form, lhr] of Object.entries(results)) {
      console.log(`${form.padEnd(16)}${categories.map((c) => String(score(lhr, c)).padEnd(16)).join('')}`);
      const metrics = [
        'first-contentful-paint',
        'largest-contentful-paint',
        'total-blocking-time',
        'speed-index',
        'cumulative-layout-shift',
      ].map((id) => `${lhr.audits[id].title} ${lhr.audits[id].displayValue}`);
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
