// The site as an app: its manifest parses, its icons load at their sizes and
// Chromium can install it; after one visit it plays with the network gone;
// a start that fails on a visit the worker serves says so; a new build at
// the same address replaces the kept one, whole, and the build before the
// last is removed; and without service workers it plays as a plain page.
//
//   node app_test.js SITE MAKE_SITE_ARGUMENTS...
//
// The arguments are those the build gave web/tools/make_site.js: the test makes
// two more builds from them, each with a page.js and a page of its own.
'use strict';

const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { run, then, reloadToNewGame } = require('./harness');

const [site, ...makeArgs] = process.argv.slice(2);
const makeSite = path.resolve(__dirname, '..', '..', 'web', 'tools', 'make_site.js');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrin-app-'));

// A build that differs from the real one in its page script and its page:
// both carry `mark`.
function build(mark) {
  const args = [...makeArgs];
  const replace = (flag, prefix, edit) => {
    for (let i = 0; i < args.length; ++i) {
      if (args[i] === flag && args[i + 1].startsWith(prefix)) {
        const from = args[i + 1].slice(prefix.length);
        const copy = path.join(work, `${mark}-${path.basename(from)}`);
        fs.writeFileSync(copy, edit(fs.readFileSync(from, 'utf8')));
        args[i + 1] = prefix + copy;
        return;
      }
    }
    throw new Error(`no ${flag} ${prefix}… among the build's arguments`);
  };
  for (const flag of ['--gzip', '--brotli']) {
    // the copies are not what this test is about
    const at = args.indexOf(flag);
    if (at >= 0) args.splice(at, 2);
  }
  replace('--hashed', 'page.js=', (text) => `${text}\n// build ${mark}\n`);
  replace('--page', '', (text) => text.replace('<head>', `<head>\n<meta name="kavrin-build" content="${mark}">`));
  const dir = path.join(work, mark);
  execFileSync(process.execPath, [makeSite, dir, ...args], { stdio: ['ignore', 'ignore', 'inherit'] });
  return { dir, version: /"version": "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1] };
}

// The worker of `version` has taken over: it notes its build once it has
// activated, with its whole site kept.
async function settled(page, version) {
  await until(
    page,
    `the worker of build ${version} to take over`,
    async (v) => {
      const r = await navigator.serviceWorker.getRegistration();
      if (!r || !r.active || r.active.state !== 'activated' || r.installing || r.waiting) return false;
      const notes = (await caches.keys()).find((name) => name.endsWith(' notes'));
      const noted = notes && (await (await caches.open(notes)).match('active'));
      return Boolean(noted) && (await noted.text()).endsWith(' ' + v);
    },
    version,
  );
}

// Asks the page until `test` (which may be async) is true; waitForFunction
// takes a promise for a true value.
async function until(page, what, test, arg) {
  const deadline = Date.now() + 20000;
  while (!(await page.evaluate(test, arg))) {
    if (Date.now() > deadline) throw new Error(`waited 20 s in vain for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const buildOf = (page) =>
  page.evaluate(() => {
    const meta = document.querySelector('meta[name="kavrin-build"]');
    return meta ? meta.content : 'first';
  });

// Every file the page loaded belongs to the site in `dir`.
async function allFrom(page, dir) {
  const names = new Set(fs.readdirSync(dir));
  const loaded = await page.evaluate(() =>
    performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname),
  );
  const strangers = loaded.map((p) => p.slice(1)).filter((n) => n && !names.has(n));
  assert.deepStrictEqual(strangers, [], `the page of ${dir} loaded files of another build`);
}

async function installable(page) {
  const cdp = await page.context().newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepStrictEqual(manifest.errors, [], `the manifest has errors: ${JSON.stringify(manifest.errors)}`);
  const data = JSON.parse(manifest.data);
  assert.strictEqual(data.short_name, 'Kavrin');
  assert.strictEqual(data.lang, 'cs');
  assert.strictEqual(data.background_color, '#000000');
  assert.ok(['fullscreen', 'standalone'].includes(data.display));
  // The app is known by an id of its own, the address it starts at (as it
  // was before it had one, so that an app installed then is the same app).
  const start = new URL(data.start_url, manifest.url).href;
  assert.strictEqual(new URL(data.id, manifest.url).href, start);
  assert.strictEqual((await cdp.send('Page.getAppId')).appId, start);
  // Its shortcuts, as Chromium reads them, ask the page at its start
  // address for what the page acts on (launch_test.js).
  const parsed = manifest.manifest;
  assert.deepStrictEqual(
    parsed.shortcuts.map((s) => [s.name, s.url]),
    [
      ['Pokračovat v rozehrané hře', `${start}?hra=pokracovat`],
      ['Nová hra', `${start}?hra=nova`],
    ],
  );
  // Named in Czech, the page's first language, and in every other beside
  // it, where the format has a place for it.
  assert.deepStrictEqual(
    [data.name, data.name_localized, data.shortcuts[0].short_name, data.shortcuts[0].short_name_localized],
    ['Kavrin – obchodní hra o dole', { en: 'Kavrin – a business game about a mine' }, 'Pokračovat', { en: 'Continue' }],
  );
  // Its file handler takes recordings to the page that watches them.
  assert.deepStrictEqual(
    data.file_handlers.map((h) => [new URL(h.action, manifest.url).href, Object.values(h.accept).flat()]),
    [[`${start}?hra=sledovat`, ['.rec']]],
  );
  // Each icon loads, at the size the manifest says; the maskable one is
  // opaque to its corners.
  const purposes = new Set();
  for (const icon of data.icons) {
    const url = new URL(icon.src, manifest.url).href;
    const got = await page.evaluate(async (src) => {
      const response = await fetch(src);
      const bitmap = await createImageBitmap(await response.blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return {
        status: response.status,
        type: response.headers.get('content-type'),
        size: `${bitmap.width}x${bitmap.height}`,
        corner: context.getImageData(0, 0, 1, 1).data[3],
      };
    }, url);
    assert.strictEqual(got.status, 200, icon.src);
    assert.strictEqual(got.type, icon.type, icon.src);
    assert.strictEqual(got.size, icon.sizes, icon.src);
    if (icon.purpose === 'maskable') assert.strictEqual(got.corner, 255, `${icon.src} is not opaque to its corners`);
    purposes.add(icon.purpose || 'any');
    if (icon.sizes === '512x512') purposes.add(`512 ${icon.purpose}`);
  }
  for (const wanted of ['512 any', '512 maskable']) assert.ok(purposes.has(wanted), `no icon for ${wanted}`);
  // A window of the tests' own kind is never offered an install; that is no fault of the site.
  const installabilityErrors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors.filter(
    (e) => e.errorId !== 'in-incognito',
  );
  assert.deepStrictEqual(
    installabilityErrors,
    [],
    `Chromium would not install it: ${JSON.stringify(installabilityErrors)}`,
  );
}

run(site, async (session) => {
  try {
    const first = {
      dir: site,
      version: /"version": "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1],
    };
    const second = build('second');
    const third = build('third');

    // Without service workers (a private window, http:// on a LAN address)
    // it plays as a plain page.
    const plain = await session.open({ serviceWorkers: 'block' });
    await then(plain, 'key');
    await then(plain, 'pause', () => plain.keyboard.press('k'));
    assert.strictEqual(await plain.evaluate(() => navigator.serviceWorker.controller), null);
    await plain.context().close();

    // The first visit keeps the whole site; the app can be installed.
    const page = await session.open({ viewport: { width: 800, height: 600 } });
    await then(page, 'key');
    await settled(page, first.version);
    await installable(page);

    // A visit that the worker serves starts without its loading text; one
    // whose start fails still says so.
    const failing = await page.context().newPage();
    await failing.addInitScript(() => {
      WebAssembly.Instance = function () {
        throw new Error('no instance');
      };
    });
    await failing.goto(page.url());
    await failing.waitForFunction(() => /nepodařilo spustit/.test(document.getElementById('status').textContent));
    assert.ok(
      await failing.evaluate(() => navigator.serviceWorker.controller !== null),
      "the failing page is not the worker's",
    );
    assert.ok(await failing.locator('#status').isVisible(), 'a failed start of a visit the worker serves is not told');
    await failing.close();

    // The network gone: a reload still reaches the first day's prompt.
    await session.stopServing();
    await page.context().setOffline(true);
    await reloadToNewGame(page);
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), "the page is not the worker's");
    await then(page, 'key', () => page.keyboard.press('k'));
    await then(page, 'line', () => page.keyboard.press('k'));
    assert.ok((await page.locator('#transcript').innerText()).includes('Je 1 den.'), 'no day 1 offline');
    await allFrom(page, first.dir);
    await page.context().setOffline(false);

    // A new build at the same address: the next visit finds it and plays
    // the kept build meanwhile; the one after plays the new build, every file
    // of it. The third build then removes the first.
    for (const [next, before] of [
      [second, first],
      [third, second],
    ]) {
      await session.serveAgain(next.dir);
      await reloadToNewGame(page);
      await allFrom(page, before.dir);
      await settled(page, next.version);
      await reloadToNewGame(page);
      assert.strictEqual(await buildOf(page), path.basename(next.dir), 'the new build did not replace the kept one');
      await allFrom(page, next.dir);
      await then(page, 'pause', () => page.keyboard.press('k'));
    }
    const kept = await page.evaluate(async () => (await caches.keys()).map((name) => name.split(' ').pop()));
    assert.deepStrictEqual(kept.sort(), [second.version, third.version, 'notes'].sort(), 'old builds are still kept');
    assert.deepStrictEqual(page.errors, [], 'the page reported errors');
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
