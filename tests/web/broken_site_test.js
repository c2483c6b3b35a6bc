// A site that cannot start says so on the page within seconds, and what to
// do: published without one of its files in turn (as a half-finished upload
// leaves it), with a file that is not what it should be, and opened as a
// file instead of through a web server; another tab beside one that cannot
// start starts its game. Without its service worker it plays, online only,
// and says so.
//
//   node broken_site_test.js SITE
'use strict';

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { run, then } = require('./harness');

const site = path.resolve(process.argv[2]);
const names = fs.readdirSync(site);
const named = (pattern) => {
  const name = names.find((n) => pattern.test(n));
  assert.ok(name, `no ${pattern} in the site`);
  return name;
};
const hashed = (stem, ext) => named(new RegExp(`^${stem}\\.[0-9a-f]{16}\\.${ext}$`));

// A copy of the site with `file` left out, or with `broken` in its place.
function variant(file, broken) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrin-site-'));
  for (const n of names) {
    if (n === file || n === `${file}.gz` || n === `${file}.br`) continue;
    fs.copyFileSync(path.join(site, n), path.join(dir, n));
  }
  if (broken !== undefined) fs.writeFileSync(path.join(dir, file), broken);
  return dir;
}

const missing = 'nepodařilo načíst';
const cases = [
  ['page.js', variant(hashed('page', 'js')), missing],
  ['games.js', variant(hashed('games', 'js')), missing],
  ['language.js', variant(hashed('language', 'js')), missing],
  ['kavrin.js', variant(hashed('kavrin', 'js')), missing],
  ['kavrin.wasm', variant(hashed('kavrin', 'wasm')), 'nepodařilo spustit'],
  ['page.js, broken', variant(hashed('page', 'js'), '<!doctype html><title>404</title>'), 'poškozený'],
  ['games.js, broken', variant(hashed('games', 'js'), 'function ('), 'poškozený'],
  ['kavrin.js, broken', variant(hashed('kavrin', 'js'), 'Module = ;'), 'poškozený'],
];
const noWorker = variant('sw.js');

run(site, async (session) => {
  try {
    for (const [what, dir, says] of cases) {
      await session.serveAgain(dir);
      const started = Date.now();
      const page = await session.open();
      try {
        await page.waitForFunction((w) => document.getElementById('status').textContent.includes(w), says, {
          timeout: 10000,
        });
      } catch {
        throw new Error(`${what}: the page says ${JSON.stringify(await page.locator('#status').innerText())}`);
      }
      const text = await page.locator('#status').innerText();
      const file = what.split(',')[0].replace('.', '.*');
      if (says !== 'nepodařilo spustit') assert.match(text, new RegExp(file), `${what}: the file is not named`);
      assert.ok(await page.locator('#status').isVisible(), `${what}: the message is hidden`);
      assert.ok(await page.locator('#reload').isVisible(), `${what}: no reload offered`);
      assert.ok(Date.now() - started < 10000, `${what}: said too late`);
      await page.context().close();
    }

    // A tab that cannot start holds nothing another tab needs: the lock that
    // names a new game, asked for as the page starts, is given back. Checked
    // for a start that fails in the module and for one whose module never
    // runs; the other tab is of the same browser (the same storage).
    for (const [what, dir] of cases.filter(([w]) => w === 'kavrin.js' || w === 'kavrin.wasm')) {
      await session.serveAgain(dir);
      const broken = await session.open();
      await broken.waitForFunction(() => document.documentElement.classList.contains('failed'), null, {
        timeout: 10000,
      });
      await session.serveAgain(site);
      const other = await session.tab(broken.context());
      try {
        await then(other, 'key');
      } catch (e) {
        throw new Error(`beside a tab whose ${what} is missing, no new game starts: ${e.message}`);
      }
      await broken.context().close();
    }

    await session.serveAgain(noWorker);
    const online = await session.open();
    await then(online, 'key');
    await online.waitForFunction(() => document.getElementById('note').textContent.includes('sw.js'), null, {
      timeout: 10000,
    });
    await online.context().close();

    await session.serveAgain(site);
    const file = await session.open();
    await file.goto('file://' + path.join(site, 'index.html'));
    await file.waitForFunction(() => /přes webový server/.test(document.getElementById('status').textContent));
  } finally {
    for (const [, dir] of cases) fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(noWorker, { recursive: true, force: true });
  }
});
