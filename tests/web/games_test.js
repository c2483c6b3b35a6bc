// A player's own games in the browser: kept in the browser's storage as they
// are played, a reload after two days offers to continue and continuing
// arrives at day 3; a game shared as a link ends, watched in a fresh page,
// on the same screen as the game that made it; a damaged link or one of
// another version says so and starts nothing; a recording opened from a file
// or dropped on the page is watched; the end page lists the best scores.
//
//   node games_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, typeLine, state, keptGames } = require('./harness');

// The screen as it stood when the game ended, before the page darkened it.
function keepLastScreen() {
  const fill = CanvasRenderingContext2D.prototype.fillRect;
  CanvasRenderingContext2D.prototype.fillRect = function (x, y, w, h) {
    if (this.canvas.id === 'screen' && w === this.canvas.width && h === this.canvas.height) {
      const data = this.getImageData(0, 0, w, h).data;
      let sum = 0;
      for (let i = 0; i < data.length; ++i) sum = (sum * 31 + data[i]) >>> 0;
      window.lastScreen = { sum, yellow: data.some((v, i) => i % 4 === 2 && v === 0x55 && data[i - 1] === 0xff) };
    }
    return fill.call(this, x, y, w, h);
  };
}

const spoken = (page) => page.locator('#transcript').innerText();
const waitFor = (page, fn, arg) =>
  page.waitForFunction(fn, arg, { timeout: 20000 }).catch(async (e) => {
    const now = await page.evaluate(() => ({ ...window.kavrin, url: location.href.slice(0, 80) })).catch(() => null);
    throw new Error(`${e.message}; the page: ${JSON.stringify(now)}; errors: ${page.errors.join(' | ') || 'none'}`);
  });

run(process.argv[2], async (session) => {
  // ---- Two days, the page reloaded, the game continued ------------------
  const page = await session.open({ viewport: { width: 900, height: 700 } });
  await then(page, 'key');
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));
  for (let day = 1; day <= 2; ++day) {
    await typeLine(page, '5', 'line');
    await typeLine(page, '10', 'line');
    await typeLine(page, '0', 'key');
    // The chart is told by its values, and H at its wait adds the history.
    assert.match(
      await spoken(page),
      new RegExp(`^Graf, den ${day}: jídlo \\d+ \\$, suroviny \\d+ \\$, horníci \\d+\\.`),
    );
    await then(page, 'key', () => page.keyboard.press('h'));
    assert.match(
      await spoken(page),
      new RegExp(`\\nHistorie, dny 1 až ${day}:\\nDen  Jídlo \\$  Suroviny \\$  Horníci\\n1 `),
    );
    await then(page, 'line', () => page.keyboard.press('k'));
  }
  assert.ok((await spoken(page)).includes('Je 3 den.'));
  await page.reload();
  const offer = page.locator('#continue');
  await offer.waitFor({ timeout: 20000 });
  assert.strictEqual(await offer.innerText(), 'Pokračovat v rozehrané hře (den 3)');
  assert.strictEqual((await state(page)).games, 0, 'a game started before the player chose');
  await then(page, 'line', () => offer.click());
  // The live region holds exactly the rows on the screen: day 3's report
  // and its prompt, nothing of the screens the replay went through.
  const rows = (await spoken(page)).split('\n');
  assert.deepStrictEqual(
    [rows.length, rows[0], rows[1], rows[7]],
    [8, '_ Druvelo _ 29.11.1998 _', 'Je 3 den.', 'Kolik surovin prodáš:'],
    `not day 3's screen: ${await spoken(page)}`,
  );

  // ---- A game to its end, shared, and watched from its link -------------
  await page.context().addInitScript(keepLastScreen);
  await page.reload();
  await page.locator('#new-game').click(); // the unfinished game stays
  await then(page, 'key');
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));
  await typeLine(page, '0', 'line');
  await typeLine(page, '0', 'key'); // every miner leaves: the score
  await then(page, 'key', () => page.keyboard.press('k')); // the caption
  await then(page, 'ended', () => page.keyboard.press('k'));
  const played = await page.evaluate(() => window.lastScreen);
  assert.ok(played && played.yellow, 'no caption on the last screen');
  const scores = page.locator('#scores');
  await scores.waitFor({ timeout: 20000 });
  assert.match(
    await scores.innerText(),
    /Pořadí\s+Skóre\s+Dnů\s+Ruda \(t\)\s+Konec hry\s+1\.\s+10\s+1\s+10\s+\d+\. \d+\. \d{4} \d+:\d\d$/,
  );
  assert.ok(await page.locator('#continue').isVisible(), 'the unfinished game is no longer offered');
  await page.locator('#share').click();
  const field = page.locator('#link');
  await field.waitFor({ timeout: 20000 });
  const link = await field.inputValue();
  assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/#hra1=[A-Za-z0-9_-]+$/);

  const watcher = await session.open({ viewport: { width: 900, height: 700 } });
  await watcher.context().addInitScript(keepLastScreen);
  // Everything the live region is given while the game is watched.
  await watcher.context().addInitScript(() => {
    window.told = [];
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) window.told.push(n.textContent);
      }).observe(document.getElementById('transcript'), { childList: true });
    });
  });
  await watcher.goto(`${link}&rychlost=50`);
  await waitFor(watcher, () => window.kavrin && window.kavrin.waiting === 'ended' && window.lastScreen);
  assert.deepStrictEqual(await watcher.evaluate(() => window.lastScreen), played);
  assert.strictEqual((await state(watcher)).games, 1);
  // A watched game is told as it was played, each screen once.
  const watched = (await watcher.evaluate(() => window.told)).join('\n');
  for (const text of [
    'Vítejte v nové textově obchodní hře Kavrin',
    'Je 1 den.',
    'Kolik surovin prodáš:',
    'Tvé skore je 10 .',
    'Konec hry!',
  ])
    assert.strictEqual(watched.split(text).length, 2, `"${text}" is not told once while watching: ${watched}`);
  // Watching kept nothing: no game, no score.
  assert.deepStrictEqual(
    await watcher.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('kavrin:'))),
    [],
    'watching kept something',
  );

  // ---- Damaged links, and a link of another version ---------------------
  const data = link.slice(link.indexOf('=') + 1);
  for (const [fragment, says] of [
    [`#hra1=${data.slice(0, data.length / 2)}`, 'poškozený'],
    ['#hra1=AAAA', 'poškozený'],
    ['#hra1=*', 'poškozený'],
    [`#hra2=${data}`, 'jiné verze'],
  ]) {
    const broken = await session.open();
    await broken.goto(`${session.url}${fragment}`);
    await broken.waitForFunction((w) => document.getElementById('status').innerText.includes(w), says, {
      timeout: 20000,
    });
    assert.strictEqual((await state(broken)).games, 0, `${fragment}: a game started`);
    await broken.context().close();
  }

  // ---- A recording from a file, and one dropped on the page --------------
  const kept = await keptGames(page);
  const recording = kept[Object.keys(kept).find((n) => n.endsWith('.finished.rec'))];
  assert.ok(recording.startsWith('kavrin-recording 1\n'));
  await page.evaluate(() => history.replaceState(null, '', '#rychlost=50'));
  const games = (await state(page)).games;
  await page
    .locator('#open-recording input')
    .setInputFiles({ name: 'hra.rec', mimeType: 'text/plain', buffer: Buffer.from(recording) });
  await waitFor(page, (n) => window.kavrin.games === n + 1 && window.kavrin.waiting === 'ended', games);
  assert.deepStrictEqual(await page.evaluate(() => window.lastScreen), played);
  await page.evaluate((text) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([text], 'hra.rec'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
  }, recording);
  await waitFor(page, (n) => window.kavrin.games === n + 2 && window.kavrin.waiting === 'ended', games);
  assert.deepStrictEqual(await page.evaluate(() => window.lastScreen), played);

  // ---- The day's mine, from the end page ------------------------------------
  const daily = page.locator('#daily');
  assert.strictEqual(await daily.innerText(), 'Dnešní důl');
  await then(page, 'key', () => daily.click());
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));
  await typeLine(page, '5', 'line');
  // Kept, and marked as the mine of its date in its recording.
  await waitFor(page, () =>
    Object.keys(localStorage).some(
      (k) => /^kavrin:(hra|kus):/.test(k) && /\ndaily \d{4}-\d\d-\d\d\n/.test(localStorage.getItem(k)),
    ),
  );

  assert.deepStrictEqual(page.errors, [], 'the page reported errors');
  assert.deepStrictEqual(watcher.errors, [], 'the watching page reported errors');
});
