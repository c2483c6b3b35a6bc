// Watching a recorded game on the page: a note beside the screen says that
// it is a recording and how to stop it (Esc, or its button, which a phone
// taps); over the screen of a 4:3 page it fades and comes back at a key.
// Stopped or at its end, the page says that the watching has ended, not the
// game, and offers to watch it again or to play, not to continue the game
// the player left unfinished; a game played after it ends as a game.
//
//   node watching_test.js SITE
'use strict';

const assert = require('assert');
const zlib = require('zlib');
const { run, then, typeLine, state, playwright } = require('./harness');

const recording = 'kavrin-recording 1\nkey\nkey\nline 0\nclock 0\nline 0\nkey\nkey\nend 0\n';
const linkTo = (text) => `#hra1=${zlib.deflateRawSync(Buffer.from(text)).toString('base64url')}`;
const link = linkTo(recording);
// The same game played in English.
const englishLink = linkTo(recording.replace('\n', '\nlanguage en\n'));

const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// The note while a recording is watched: its words, where it is, and
// whether it shows.
const note = (page) =>
  page.evaluate(() => {
    const e = document.getElementById('watching');
    const s = getComputedStyle(e);
    const r = e.getBoundingClientRect();
    return {
      text: e.innerText.replace(/\s+/g, ' ').trim(),
      shown: !e.hidden && s.visibility === 'visible' && Number(s.opacity) > 0.5,
      over: e.classList.contains('over'),
      box: { x: r.x, y: r.y, width: r.width, height: r.height },
    };
  });

async function noteShows(page, shown, label) {
  try {
    await page.waitForFunction(
      (want) => {
        const e = document.getElementById('watching');
        const s = getComputedStyle(e);
        return want ? !e.hidden && s.visibility === 'visible' && Number(s.opacity) > 0.5 : s.visibility === 'hidden';
      },
      shown,
      { timeout: 15000 },
    );
  } catch {
    throw new Error(`${label}: the note is not ${shown ? 'shown' : 'gone'}: ${JSON.stringify(await note(page))}`);
  }
}

// The end page after watching: its words and offers.
async function endedWatching(page, label) {
  await then(page, 'ended');
  await page.locator('#watch-again').waitFor({ timeout: 20000 });
  assert.strictEqual(await page.locator('#ended p').first().innerText(), 'Přehrávání skončilo.', label);
  assert.strictEqual(await page.locator('#again').innerText(), 'Nová hra', label);
  assert.strictEqual(await page.locator('#continue').count(), 0, `${label}: the unfinished game is offered`);
  assert.ok(!(await page.locator('#watching').isVisible()), `${label}: the note stays after the end`);
  const spoken = await page.locator('#transcript').innerText();
  assert.ok(spoken.endsWith('Přehrávání skončilo.'), `${label}: the live region ends with ${spoken.slice(-60)}`);
}

run(process.argv[2], async (session) => {
  // ---- A shared game watched beside a game left unfinished ------------------
  const page = await session.open({ viewport: { width: 800, height: 600 } });
  await then(page, 'key');
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));
  await typeLine(page, '5', 'line'); // day 1 begun: the game is kept
  await page.goto(`${session.url}${link}&rychlost=1`);
  await noteShows(page, true, 'watching');
  const now = await note(page);
  assert.strictEqual(now.text, 'Přehrává se nahraná hra: Esc nebo q zastaví Zastavit');
  assert.strictEqual(await page.title(), 'Kavrin - přehrává se nahraná hra, Esc nebo q zastaví');
  const screen = await page.locator('#screen').boundingBox();
  assert.ok(!now.over && !overlap(now.box, screen), `the note covers the screen: ${JSON.stringify(now.box)}`);
  assert.ok(now.box.y >= screen.y + screen.height, 'the note is not under the screen');
  await page.keyboard.press('Escape');
  await endedWatching(page, 'stopped by Esc');
  assert.strictEqual(await page.title(), 'Kavrin');

  // Watched again, and stopped by the note's button.
  await page.locator('#watch-again').click();
  await noteShows(page, true, 'watching again');
  assert.strictEqual((await state(page)).games, 2);
  await page.locator('#stop-watching').click();
  await endedWatching(page, 'stopped by the button');

  // A new game from there is a game again, and ends as one.
  await then(page, 'key', () => page.locator('#again').click());
  assert.ok(!(await page.locator('#watching').isVisible()), 'the note shows in a game played');
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));
  await typeLine(page, '0', 'line');
  await typeLine(page, '0', 'key'); // every miner leaves
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'ended', () => page.keyboard.press('k'));
  assert.strictEqual(await page.locator('#ended p').first().innerText(), 'Hra skončila.');
  assert.strictEqual(await page.locator('#again').innerText(), 'Hrát znovu');
  assert.deepStrictEqual(page.errors, [], 'the page reported errors');
  await page.context().close();

  // ---- Watched to its end, on a 4:3 page --------------------------------------
  const wide = await session.open({ viewport: { width: 1024, height: 768 } }, `${link}&rychlost=1`);
  await noteShows(wide, true, 'watching at 1024 x 768');
  assert.ok((await note(wide)).over, 'no room below the screen, yet the note is not over it');
  await noteShows(wide, false, 'a moment later at 1024 x 768');
  await wide.keyboard.press('x'); // no key of the watching: the note comes back
  await noteShows(wide, true, 'a key at 1024 x 768');
  assert.deepStrictEqual((await state(wide)).games, 1, 'a key stopped the watching');
  assert.deepStrictEqual(wide.errors, [], 'the 4:3 page reported errors');
  await wide.context().close();
  const fast = await session.open({}, `${link}&rychlost=100`);
  await endedWatching(fast, 'watched to its end');
  await fast.context().close();

  // ---- In English ----------------------------------------------------------
  const english = await session.open(
    { viewport: { width: 800, height: 600 }, locale: 'en-GB' },
    `${englishLink}&rychlost=1`,
  );
  await noteShows(english, true, 'watching in English');
  assert.strictEqual((await note(english)).text, 'Watching a recorded game: Esc or q stops Stop');
  assert.strictEqual(await english.title(), 'Kavrin - watching a recorded game, Esc or q stops');
  await then(english, 'ended', () => english.keyboard.press('Escape'));
  await english.locator('#watch-again').waitFor({ timeout: 20000 });
  assert.deepStrictEqual(
    await english.evaluate(() => [...document.querySelectorAll('#ended p, #ended button')].map((e) => e.innerText)),
    ['The watching has ended.', 'New game', 'Days 1, score 10: verified.', 'Watch again', "The day's mine"],
  );
  assert.deepStrictEqual(english.errors, [], 'the English page reported errors');
  await english.context().close();

  // ---- A phone: the note says nothing of Esc, and its button is tapped --------
  const phone = await session.open({ ...playwright.devices['Pixel 5'] }, `${link}&rychlost=1`);
  await noteShows(phone, true, 'watching on a phone');
  assert.strictEqual((await note(phone)).text, 'Přehrává se nahraná hra Zastavit');
  await phone.tap('#stop-watching');
  await endedWatching(phone, 'stopped on a phone');
  assert.deepStrictEqual(phone.errors, [], 'the phone reported errors');
});
