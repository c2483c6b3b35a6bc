// The installed app's ways in (manifest.webmanifest): its shortcuts, which
// continue the unfinished game (or say that there is none) and start a new
// one without the offer, and its file handler, whose .rec file the browser
// hands over through launchQueue (stood in for here: a browser hands files
// only to an installed app) and which is watched as one from the picker.
// Each leaves the address as a reload should find it.
//
//   node launch_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, typeLine, state } = require('./harness');

const recording = 'kavrin-recording 1\nkey\nkey\nline 0\nclock 0\nline 0\nkey\nkey\nend 0\n';

// What the page says on its offer, once it offers.
async function offered(page) {
  await page.locator('#new-game').waitFor({ timeout: 20000 });
  return page.locator('#status').innerText();
}

run(process.argv[2], async (session) => {
  // ---- Continue, with nothing to continue ----------------------------------
  const page = await session.open({ viewport: { width: 800, height: 600 } }, '?hra=pokracovat');
  assert.match(await offered(page), /^Není tu žádná rozehraná hra, ve které by šlo pokračovat\./);
  assert.strictEqual((await state(page)).games, 0, 'a game started with nothing to continue');
  assert.strictEqual(new URL(page.url()).search, '', 'the shortcut stays in the address');

  // A game begun from there, left on day 1.
  await then(page, 'key', () => page.locator('#new-game').click());
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));
  await typeLine(page, '5', 'line');

  // ---- Continue, with a game to continue: no offer, day 1's prompt ---------
  await page.goto(`${session.url}?hra=pokracovat`);
  await then(page, 'line');
  assert.ok((await page.locator('#transcript').innerText()).includes('Je 1 den.'), 'not the game left on day 1');
  assert.strictEqual(await page.locator('#continue').count(), 0, 'the shortcut offered rather than continued');

  // ---- A new game, with one to continue: no offer either -------------------
  await page.goto(`${session.url}?hra=nova`);
  await then(page, 'key');
  assert.ok((await page.locator('#transcript').innerText()).includes('Druvelo.'), 'no title of a new game');
  assert.strictEqual(new URL(page.url()).search, '', 'the shortcut stays in the address');
  // The game left unfinished is still kept: a plain reload offers it.
  await page.reload();
  assert.strictEqual(
    await page.locator('#continue').innerText({ timeout: 20000 }),
    'Pokračovat v rozehrané hře (den 1)',
  );
  assert.deepStrictEqual(page.errors, [], 'the page reported errors');

  // ---- A .rec opened with the app -------------------------------------------
  // As Chromium does with the files of a launch: handed to the consumer as it is set.
  const handOver = `{
    const handle = { kind: 'file', name: 'hra.rec', getFile: async () => new File([${JSON.stringify(recording)}], 'hra.rec') };
    Object.defineProperty(window, 'launchQueue', { value: { setConsumer: (consumer) => consumer({ files: [handle] }) } });
  }`;
  const opened = await session.open({ viewport: { width: 800, height: 600 } }, '?hra=sledovat', { content: handOver });
  await then(opened, 'ended');
  await opened.locator('#watch-again').waitFor({ timeout: 20000 });
  assert.strictEqual((await state(opened)).games, 1);
  assert.strictEqual(await opened.locator('#ended p').first().innerText(), 'Přehrávání skončilo.');
  assert.deepStrictEqual(
    await opened.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('kavrin:hra:'))),
    [],
    'watching the file kept a game',
  );
  assert.deepStrictEqual(opened.errors, [], 'the page with the file reported errors');

  // Opened with no file handed over: the offer, and no game.
  const empty = await session.open({}, '?hra=sledovat');
  await offered(empty);
  assert.strictEqual((await state(empty)).games, 0, 'a game started with no file handed over');
});
