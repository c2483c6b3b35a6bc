// What the page shows around the game's screen, never in its pixels: the live
// region through the introduction (what settled at each wait, not the
// ticker), the hint at a key wait and none at a prompt, the typing cursor at
// a prompt (and not in the screenshot), and the fullscreen button, which
// keeps its picture as it toggles.
//
//   node page_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, canvasPixels, readPng } = require('./harness');

const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

run(process.argv[2], async (session) => {
  const page = await session.open({ viewport: { width: 800, height: 600 } });
  const region = page.locator('#transcript');
  const hint = page.locator('#hint');
  const cursor = page.locator('#cursor');

  // The title: the live region names the game, and the hint stands under
  // the screen.
  await then(page, 'key');
  const title = await region.innerText();
  assert.ok(title.includes('Kavrin') && title.includes('Druvelo.'), `the title is not told: ${JSON.stringify(title)}`);
  assert.ok(await hint.isVisible(), "no hint at the title's key wait");
  assert.strictEqual(await hint.innerText(), 'Stiskni klávesu');
  const screen = await page.locator('#screen').boundingBox();
  const hintBox = await hint.boundingBox();
  assert.ok(
    !overlap(hintBox, screen) && hintBox.y + hintBox.height <= 600,
    `the hint is not beside the screen: ${JSON.stringify(hintBox)}`,
  );
  assert.ok(!(await cursor.isVisible()), 'a typing cursor at a key wait');

  // The introduction: its ticker writes 39 lines over one another with
  // pauses between; the live region tells only the screen it leaves, once,
  // without its rows of box drawing.
  await page.evaluate(() => {
    window.told = 0;
    new MutationObserver((records) => {
      for (const r of records) window.told += r.addedNodes.length;
    }).observe(document.getElementById('transcript'), { childList: true, subtree: true, characterData: true });
  });
  await then(page, 'key', () => page.keyboard.press('k'));
  const intro = await region.innerText();
  assert.strictEqual(await page.evaluate(() => window.told), 1, `the introduction was told in pieces: ${intro}`);
  for (const text of [
    'Vítejte v nové textově obchodní hře Kavrin',
    'Testing: tým Kavrin',
    'Adress: ',
    'Důl je tvůj, šéfe. Stiskni klávesu.',
  ])
    assert.strictEqual(intro.split(text).length, 2, `"${text}" is not told once: ${JSON.stringify(intro)}`);
  assert.ok(!intro.includes('Kavrin      Druvelo.'), 'the title stays after the screen was cleared');
  assert.ok(!intro.includes('Ráno.'), `lines the ticker wrote over are told: ${JSON.stringify(intro)}`);
  assert.ok(!/[\u2500-\u259f]/.test(intro), `box drawing is told: ${JSON.stringify(intro)}`);

  // The first prompt: no hint, and the cursor after "Kolik surovin prodáš:"
  // (row 8, column 21 from 0), a light grey underline on the cell's last two
  // pixel rows, over the canvas but not in it.
  await then(page, 'line', () => page.keyboard.press('k'));
  assert.ok(!(await hint.isVisible()), 'a hint at a prompt');
  const at = async (column) => {
    const want = { x: screen.x + column * 8, y: screen.y + 8 * 16 + 14, width: 8, height: 2 };
    try {
      await page.waitForFunction(
        (w) => {
          const r = document.getElementById('cursor').getBoundingClientRect();
          return r.x === w.x && r.y === w.y && r.width === w.width && r.height === w.height;
        },
        want,
        { timeout: 10000 },
      );
    } catch (e) {
      assert.fail(`the cursor is not under column ${column} of row 8: ${JSON.stringify(await cursor.boundingBox())}`);
    }
    return want;
  };
  let box = await at(21);
  const shot = require('pngjs').PNG.sync.read(await page.screenshot({ clip: box }));
  assert.ok(
    shot.data.equals(Buffer.alloc(8 * 2 * 4, Buffer.from([0xaa, 0xaa, 0xaa, 0xff]))),
    'the cursor is not light grey',
  );
  const underCursor = async () => {
    const pixels = await canvasPixels(page);
    const rows = [];
    for (const y of [8 * 16 + 14, 8 * 16 + 15])
      rows.push(pixels.subarray((y * 640 + box.x - screen.x) * 4, (y * 640 + box.x - screen.x + 8) * 4));
    return Buffer.concat(rows);
  };
  assert.ok((await underCursor()).equals(Buffer.alloc(64, Buffer.from([0, 0, 0, 255]))), 'the cursor is in the canvas');
  // It follows what is typed, and the screenshot leaves it out.
  await page.keyboard.type('1');
  box = await at(22);
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
  const saved = readPng(await download.path());
  assert.ok(saved.data.equals(await canvasPixels(page)), 'the screenshot is not the canvas');
  await page.keyboard.press('Backspace');
  await at(21);

  // The fullscreen button keeps its picture; its name and tooltip say what
  // it does next.
  const button = page.locator('#fullscreen');
  for (const [full, name] of [
    [true, 'Zavřít celou obrazovku'],
    [false, 'Celá obrazovka'],
  ]) {
    await button.click();
    await page.waitForFunction(
      ([f, n]) =>
        (document.fullscreenElement !== null) === f &&
        document.getElementById('fullscreen').getAttribute('aria-label') === n,
      [full, name],
    );
    assert.strictEqual(await button.getAttribute('title'), `${name} (Alt+Enter)`);
    assert.strictEqual(await button.locator('svg').count(), 1, 'the button lost its picture');
    assert.strictEqual((await button.innerText()).trim(), '', 'the button shows text');
    const b = await button.boundingBox();
    assert.deepStrictEqual([b.width, b.height], [28, 28], 'the button changed its size');
  }
  assert.deepStrictEqual(await page.evaluate(() => [window.kavrin.waiting, document.activeElement.id]), ['line', '']);
  assert.deepStrictEqual(page.errors, [], 'the page reported errors');
});
