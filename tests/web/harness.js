// What the browser tests share: Debian's Chromium through playwright-core,
// the site served by web/tools/serve.js, the page's clock fixed at a quiet second,
// waits on what the page says it is doing, and pixel comparisons with the
// golden images.
'use strict';

const assert = require('assert');
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

let playwright;
let PNG;
try {
  playwright = require('playwright-core');
  ({ PNG } = require('pngjs'));
} catch (e) {
  console.error(`the test's node modules are missing (./test.sh installs them with npm ci): ${e.message}`);
  process.exit(1);
}

const SKIP = 77;
const WIDTH = 640;
const HEIGHT = 480;

const source = path.resolve(__dirname, '..', '..');
const goldenDir = path.join(source, 'tests', 'golden');

function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// The generator of the game, to find a clock second on which nothing
// happens and after which the prices stay as they are, as the golden images
// were drawn with.
function quietSecond() {
  for (let second = 0; second < 65536; ++second) {
    let state = second;
    const random = (n) => {
      state = (Math.imul(state, 22695477) + 1) >>> 0;
      return Math.trunc((((state >>> 16) & 0x7fff) * n) / 32768);
    };
    const roll = random(10);
    random(10);
    const ore = random(3);
    random(2);
    const food = random(4);
    if (roll === 0 && ore === 0 && food === 0) return second;
  }
  throw new Error('no quiet second');
}

// web/tools/serve.js on a free port (or the one given), as ./play.sh web serves
// the site; stop() resolves once it has ended.
async function serve(site, port = 0) {
  const server = spawn(process.execPath, [path.join(source, 'web', 'tools', 'serve.js'), site, String(port)], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const ended = new Promise((resolve) => server.on('exit', resolve));
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code}) before it listened: ${out}`)));
  });
  return {
    url,
    stop: () => {
      server.kill();
      return ended;
    },
  };
}

// Runs `body(session)` with a browser and the served site; exits with the
// test's status.
async function run(site, body) {
  const executablePath = chromiumPath();
  if (!executablePath) {
    console.log('skipped: no chromium on PATH (Debian package chromium)');
    process.exit(SKIP);
  }
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.error(`no site at ${site}`);
    process.exit(1);
  }
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  let server = await serve(site);
  const browser = await playwright.chromium.launch({ executablePath, args });
  const quiet = quietSecond();
  const session = {
    url: server.url,
    quiet,
    // No server at the site's address any more, as when the network is gone.
    async stopServing() {
      await server.stop();
    },
    // Another site served at the same address, as a new deployment is.
    async serveAgain(dir) {
      await server.stop();
      server = await serve(dir, new URL(session.url).port);
    },
    // A page of its own, with the clock fixed at the quiet second, at the
    // site's address with `at` after it; `setup`, if given, runs in every
    // page of its browser context before the page's own scripts.
    async open(contextOptions = {}, at = '', setup = null) {
      // A Czech browser unless a test asks for another: the page speaks its language.
      const context = await browser.newContext({ locale: 'cs-CZ', ...contextOptions });
      await context.addInitScript((ms) => {
        Date.now = () => ms;
      }, quiet * 1000);
      if (setup) await context.addInitScript(setup);
      return session.tab(context, at);
    },
    // Another tab of the same browser context (the same storage).
    async tab(context, at = '') {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      page.on('console', (m) => {
        // The tests' own readbacks of the canvas draw Chromium's advice.
        if (m.text().startsWith('Canvas2D: Multiple readback')) return;
        if (m.type() === 'error' || m.type() === 'warning') errors.push(m.text());
      });
      page.errors = errors;
      await page.goto(server.url + at);
      return page;
    },
  };
  let failed = false;
  try {
    await body(session);
  } catch (e) {
    failed = true;
    console.error(`FAIL: ${e.stack || e}`);
  } finally {
    await browser.close();
    server.stop();
  }
  if (!failed) console.log('passed');
  process.exit(failed ? 1 : 0);
}

// ---- Waiting for the game ----------------------------------------------

const state = (page) => page.evaluate(() => ({ ...window.kavrin }));

// Does `action`, then waits until the game waits again, for `what` ('key',
// 'line', or 'ended' once the game is over). A pause on the way is no stop:
// the game waits for what comes after it. Without an action, the game's
// present wait counts.
async function then(page, what, action) {
  const before = await page.evaluate(() => (window.kavrin ? window.kavrin.waits : 0));
  if (action) await action();
  try {
    await page.waitForFunction(
      ([n, w]) => window.kavrin && window.kavrin.waits >= n && window.kavrin.waiting === w,
      [action && what !== 'ended' ? before + 1 : 0, what],
      { timeout: 20000 },
    );
  } catch (e) {
    throw new Error(
      `the game did not come to a ${what} wait: ${JSON.stringify(await state(page))}; ` +
        `page errors: ${page.errors.join(' | ') || 'none'}`,
    );
  }
}

// Reloads the page and comes to a new game's first key wait: where the page
// offers the unfinished game a reload left behind, a new game is chosen.
async function reloadToNewGame(page) {
  await page.reload();
  try {
    await page.waitForFunction(
      () => (window.kavrin && window.kavrin.waiting === 'key') || document.getElementById('new-game'),
      null,
      { timeout: 20000 },
    );
  } catch (e) {
    throw new Error(`after a reload, neither a game nor the offer: ${JSON.stringify(await state(page))}`);
  }
  if (await page.locator('#new-game').count()) await page.locator('#new-game').click();
  await then(page, 'key');
}

// Types a line and waits for what the game then waits for.
async function typeLine(page, text, next) {
  await page.keyboard.type(text);
  await then(page, next, () => page.keyboard.press('Enter'));
}

// From the game's first key wait to its end: nothing sold, nothing bought,
// and every miner leaves on day 1 (the harness's quiet second, and the day's
// mine of 1970-01-01, both bring no event on it).
async function loseOnDay1(page) {
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));
  await typeLine(page, '0', 'line');
  await typeLine(page, '0', 'key');
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'ended', () => page.keyboard.press('k'));
}

// ---- The browser's storage ---------------------------------------------

// The games the page keeps, read as a later page would read the storage:
// { file name: recording }. A key that counts pieces ("kusy COUNT LENGTH")
// is the first LENGTH characters of its COUNT pieces; any other is the
// recording itself.
function keptGames(page) {
  return page.evaluate(() => {
    const games = {};
    for (const key of Object.keys(localStorage)) {
      if (!key.startsWith('kavrin:hra:')) continue;
      const name = key.slice('kavrin:hra:'.length);
      const value = localStorage.getItem(key);
      const m = value.match(/^kusy (\d+) (\d+)$/);
      if (!m) {
        games[name] = value;
        continue;
      }
      let text = '';
      for (let i = 0; i < Number(m[1]); ++i) text += localStorage.getItem(`kavrin:kus:${name}:${i}`);
      games[name] = text.slice(0, Number(m[2]));
    }
    return games;
  });
}

// ---- Pixels --------------------------------------------------------------

function readPng(file) {
  return PNG.sync.read(fs.readFileSync(file));
}

// The canvas as the page holds it: 640 x 480 RGBA.
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(base64, 'base64');
}

function writePng(file, width, height, rgba) {
  const png = new PNG({ width, height });
  rgba.copy(png.data);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, PNG.sync.write(png));
}

// The canvas equals tests/golden/NAME.png, pixel for pixel; on a difference
// the canvas is written to ./golden-actual/web-NAME.png.
async function expectGolden(page, name) {
  const actual = await canvasPixels(page);
  const golden = readPng(path.join(goldenDir, `${name}.png`));
  assert.strictEqual(golden.width, WIDTH);
  assert.strictEqual(golden.height, HEIGHT);
  let count = 0;
  let left = WIDTH,
    top = HEIGHT,
    right = -1,
    bottom = -1;
  for (let y = 0; y < HEIGHT; ++y) {
    for (let x = 0; x < WIDTH; ++x) {
      const i = (y * WIDTH + x) * 4;
      if (actual.readUInt32BE(i) !== golden.data.readUInt32BE(i)) {
        ++count;
        left = Math.min(left, x);
        right = Math.max(right, x);
        top = Math.min(top, y);
        bottom = Math.max(bottom, y);
      }
    }
  }
  if (count === 0) return;
  const drawn = path.resolve('golden-actual', `web-${name}.png`);
  writePng(drawn, WIDTH, HEIGHT, actual);
  throw new Error(
    `${name}: ${count} pixels differ, within x ${left}..${right}, y ${top}..${bottom}\n` +
      `  expected ${path.join(goldenDir, name + '.png')}\n  drawn    ${drawn}`,
  );
}

module.exports = {
  run,
  keptGames,
  serve,
  chromiumPath,
  quietSecond,
  then,
  reloadToNewGame,
  typeLine,
  loseOnDay1,
  state,
  expectGolden,
  canvasPixels,
  readPng,
  writePng,
  WIDTH,
  HEIGHT,
  playwright,
};
