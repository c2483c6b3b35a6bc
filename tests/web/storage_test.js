// The browser's storage shared by tabs, as the player meets it: two tabs of
// one browser start games in the same second and play them to their ends at
// once, and both games and both scores are kept; a game one tab plays is
// offered to no other until that tab is closed; the newest 50 finished
// games are kept; entries in the storage that are no games of this version
// are never offered nor touched; a storage
// filled to its quota is said on the page, and the game plays on.
//
//   node storage_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, typeLine, state, keptGames } = require('./harness');

const stored = (page, prefix) =>
  page.evaluate(
    (p) =>
      Object.keys(localStorage)
        .filter((k) => k.startsWith(p))
        .sort(),
    prefix,
  );

// From the title to the first question of the day.
async function toFirstDay(page) {
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));
}

// From the food question to the game's end: no food, every miner leaves.
async function starveToEnd(page) {
  await typeLine(page, '0', 'key');
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'ended', () => page.keyboard.press('k'));
}

// Two tabs of one browser, with the browser's Web Locks or without them.
async function twoTabs(session, webLocks) {
  const what = webLocks ? 'with Web Locks' : 'without Web Locks';
  const setup = webLocks ? null : () => delete Navigator.prototype.locks;
  // ---- Two tabs at once ---------------------------------------------------
  const a = await session.open({ viewport: { width: 900, height: 700 } }, '', setup);
  await then(a, 'key');
  await toFirstDay(a);
  await typeLine(a, '5', 'line');
  // The game link opened a second time while the first tab plays: a game
  // of its own, begun in the same second, not the offer of the first one.
  const b = await session.tab(a.context());
  await then(b, 'key');
  assert.strictEqual(await b.locator('#continue').count(), 0, `${what}: the other tab's game was offered`);
  // Its name is taken for every tab as soon as it has claimed it.
  await a
    .waitForFunction(() => Object.keys(localStorage).filter((k) => k.startsWith('kavrin:hra:')).length === 2, null, {
      timeout: 10000,
    })
    .catch(async () => assert.fail(`${what}: not two games under two names: ${await stored(a, 'kavrin:hra:')}`));
  await toFirstDay(b);
  await typeLine(b, '0', 'line');
  await starveToEnd(b);
  await starveToEnd(a);
  await a.locator('#scores').waitFor({ timeout: 20000 });
  const finished = await stored(a, 'kavrin:hra:');
  assert.strictEqual(finished.length, 2, `${what}: both games kept: ${finished}`);
  assert.ok(
    finished.every((k) => k.endsWith('.finished.rec')),
    `${what}: both finished: ${finished}`,
  );
  // The unfinished games' pieces went with them: every piece is a kept game's.
  const pieces = await stored(a, 'kavrin:kus:');
  assert.ok(pieces.length >= 2, `${what}: not kept in pieces: ${pieces}`);
  for (const piece of pieces)
    assert.ok(
      finished.includes(`kavrin:hra:${piece.slice('kavrin:kus:'.length).replace(/:\d+$/, '')}`),
      `${what}: a piece left behind: ${piece}`,
    );
  assert.strictEqual((await stored(a, 'kavrin:skore:')).length, 2, `${what}: both scores kept`);
  assert.strictEqual(await a.locator('#scores tr').count(), 3, `${what}: the end page lists both scores`);

  // ---- A game held by a tab until it is closed ---------------------------
  await then(b, 'key', () => b.locator('#again').click());
  await toFirstDay(b);
  await typeLine(b, '5', 'line'); // day 1, begun
  await a.reload();
  await then(a, 'key'); // b's game is b's: no offer, a new game
  assert.strictEqual(await a.locator('#continue').count(), 0, `${what}: a game another tab plays was offered`);
  // A closed tab's lock goes once the browser has torn the tab down, which
  // takes its time on a loaded machine; the offer is for a game nobody holds.
  const playingLocks = () =>
    a.evaluate(async () => {
      const playing = (name) => name.startsWith('kavrin:hraje:');
      if (!navigator.locks)
        return Object.keys(localStorage).filter((k) => playing(k.slice('kavrin:zamek:'.length))).length;
      return (await navigator.locks.query()).held.filter((l) => playing(l.name)).length;
    });
  const heldWithB = await playingLocks();
  await b.close();
  for (const until = Date.now() + 60000; (await playingLocks()) >= heldWithB; ) {
    if (Date.now() > until) assert.fail(`${what}: the closed tab's game is still held after a minute`);
    await a.waitForTimeout(50); // between two looks
  }
  await a.reload();
  const offer = a.locator('#continue');
  await offer.waitFor({ timeout: 20000 });
  assert.strictEqual(await offer.innerText(), 'Pokračovat v rozehrané hře (den 1)');
  await then(a, 'line', () => offer.click());
  assert.deepStrictEqual(a.errors, [], `${what}: the first tab reported errors`);
  assert.deepStrictEqual(b.errors, [], `${what}: the second tab reported errors`);
  await a.context().close();
}

run(process.argv[2], async (session) => {
  await twoTabs(session, true);
  await twoTabs(session, false);

  // ---- Entries that are not games ------------------------------------------
  const foreign = {
    'kavrin:hra:20260101-000000.rec': 'not a recording\n',
    'kavrin:den:20260101-000000.rec': '7',
    'kavrin:hra:20260101-000001.rec': 'kavrin-recording 2\nkey\nkey\n',
    'kavrin:hra:../../etc/passwd': 'kavrin-recording 1\nkey\n',
    'kavrin:skore': '2026-01-01 00:00:00\t1\t1\t100000000000000000000\n2026-02-30 00:00:00\t1\t1\t5\n',
  };
  const c = await session.open();
  await c.evaluate((entries) => {
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    // Finished games beyond the 50 the program keeps, begun in 1970.
    for (let n = 0; n < 55; ++n) {
      const name = `19700101-0000${String(n).padStart(2, '0')}-2.finished.rec`;
      localStorage.setItem(`kavrin:hra:${name}`, `kavrin-recording 1\nbegan ${n}\nkey\nend 0\n`);
    }
  }, foreign);
  await c.reload();
  await then(c, 'key'); // nothing to offer: a new game at once
  assert.strictEqual(await c.locator('#continue').count(), 0, 'a foreign entry was offered');
  await toFirstDay(c);
  await typeLine(c, '0', 'line');
  await starveToEnd(c);
  await c.locator('#scores').waitFor({ timeout: 20000 });
  assert.strictEqual(await c.locator('#scores tr').count(), 2, 'scores the program refuses were listed');
  const finishedKept = (await stored(c, 'kavrin:hra:')).filter((k) => k.endsWith('.finished.rec'));
  // The game just played began first of all (the tests' clock stands at
  // 1970): it stays beside the 50 newest others, and the 5 oldest go.
  const seeded = finishedKept.filter((k) => k.endsWith('-2.finished.rec'));
  assert.strictEqual(seeded.length, 50, `not the 50 newest finished games: ${finishedKept.length}`);
  assert.ok(!seeded.includes('kavrin:hra:19700101-000004-2.finished.rec'), 'an old finished game was kept');
  assert.ok(finishedKept.includes('kavrin:hra:19700101-000000.finished.rec'), 'the game just played was not kept');
  const left = await c.evaluate((keys) => keys.map((k) => localStorage.getItem(k)), Object.keys(foreign));
  assert.deepStrictEqual(left, Object.values(foreign), 'a foreign entry was changed');
  assert.deepStrictEqual(c.errors, [], 'the page with foreign entries reported errors');
  await c.context().close();

  // ---- A kept game with a damaged line, continued to its end --------------
  // The run keeps a copy of the damaged recording beside it and plays on
  // from before the damage: the copy is stored too, and what is shared at
  // the end is the game played, not the copy.
  const damaged = await session.open();
  // The day's clock reading is a quiet second's, so that the food question
  // comes next whatever the tests' clock says.
  const before = `kavrin-recording 1\nbegan 60\nkey\nkey\nline 0\nclock ${session.quiet}\n`;
  await damaged.evaluate((text) => {
    localStorage.setItem('kavrin:hra:19700101-000100.rec', text);
    localStorage.setItem('kavrin:den:19700101-000100.rec', '1');
  }, `${before}bogus\n`);
  await damaged.reload();
  const again = damaged.locator('#continue');
  await again.waitFor({ timeout: 20000 });
  await then(damaged, 'line', () => again.click());
  // The button pressed is not left with the focus, where the line's Enter
  // would press it again.
  assert.ok(
    await damaged.evaluate(() => !document.getElementById('status').contains(document.activeElement)),
    'the offer kept the focus in the game',
  );
  await starveToEnd(damaged);
  await damaged.locator('#share').click();
  const field = damaged.locator('#link');
  await field.waitFor({ timeout: 20000 });
  const packed = new URL(await field.inputValue()).hash.replace(/^#hra1=/, '');
  const shared = require('zlib').inflateRawSync(Buffer.from(packed, 'base64url')).toString();
  const games = await keptGames(damaged);
  assert.ok(
    games['19700101-000100.rec~1'] === `${before}bogus\n`,
    `the damaged copy was not kept: ${Object.keys(games)}`,
  );
  assert.strictEqual(shared, games['19700101-000100.finished.rec'], 'the game shared is not the game played');
  // The run says where the replay stopped, on the console as on standard error.
  assert.ok(
    damaged.errors.length === 1 && /přehrávání se zastaví na řádku 7/.test(damaged.errors[0]),
    `the page continuing a damaged game reported errors: ${damaged.errors}`,
  );
  await damaged.context().close();

  // ---- No storage at all ---------------------------------------------------
  const off = await session.open({}, '', () => {
    // As a browser that blocks every site's data refuses it.
    for (const name of ['localStorage', 'sessionStorage']) {
      Object.defineProperty(window, name, {
        get() {
          throw new DOMException('The storage is switched off', 'SecurityError');
        },
      });
    }
  });
  await then(off, 'key');
  await toFirstDay(off);
  assert.match(await off.locator('#note').innerText(), /nedovoluje ukládat/);
  await typeLine(off, '0', 'line');
  await starveToEnd(off);
  await off.locator('#share').waitFor({ timeout: 20000 });
  assert.deepStrictEqual(off.errors, [], 'the page without storage reported errors');
  await off.context().close();

  // ---- A full storage ----------------------------------------------------
  const d = await session.open();
  await then(d, 'key');
  await d.evaluate(() => {
    // Filled by another page of the site, as far as the browser allows.
    for (let size = 1 << 20, n = 0; size >= 1; ) {
      try {
        localStorage.setItem(`filler ${n++}`, 'x'.repeat(size));
      } catch {
        size >>= 1;
      }
    }
  });
  await d.reload();
  await then(d, 'key');
  await toFirstDay(d);
  await typeLine(d, '5', 'line');
  assert.ok(await d.locator('#note').isVisible(), 'a full storage went unsaid');
  assert.match(await d.locator('#note').innerText(), /plné/);
  await typeLine(d, '10', 'line'); // the game plays on
  // Room again: the game is kept from the next wait on, and the line goes.
  await d.evaluate(() => {
    for (const k of Object.keys(localStorage)) if (k.startsWith('filler')) localStorage.removeItem(k);
  });
  await typeLine(d, '0', 'key');
  assert.ok(!(await d.locator('#note').isVisible()), 'the line stayed with room in the storage');
  const kept = Object.entries(await keptGames(d));
  assert.ok(
    kept.length === 1 && kept[0][1].includes('line 10\n'),
    `the game was not kept once there was room: ${kept}`,
  );
  assert.ok((await state(d)).games >= 1);
  assert.deepStrictEqual(d.errors, [], 'the page with a full storage reported errors');
});
