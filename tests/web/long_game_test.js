// A game of 10,000 days kept in the browser continues in the page: offered
// at its day, continued up to day 10,001's first prompt without the module
// running out of memory, its screen and its live region those of that day
// alone, and played on from there; what was played on is kept, and the
// game continues again from it. Kept as earlier pages kept a game (the
// whole recording under its key), and in pieces, as the page keeps it now,
// also as a tab closed between writing a last piece and its key leaves it,
// and with a last line that the run cuts off where the player takes over.
//
//   node long_game_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, typeLine, state, keptGames } = require('./harness');

const DAYS = 10000;
const NAME = '29991231-235959.rec';

// A calm game that lasts for ever, as a killed game leaves it after the
// chart of its last day: on day 1 a bribe of -14 $ brings the ore price
// down to the food's, so that ten tons sold buy the food the ten miners
// eat, and nothing piles up to wrap round. The clock reads the quiet second.
function recording(quiet) {
  const day = `line 10\nclock ${quiet}\nline 10\nline 0\nkey\n`;
  return `kavrin-recording 1\nkey\nkey\nline 10\nclock ${quiet}\nline 10\nline 3\nline -14\nkey\n${day.repeat(DAYS - 1)}`;
}

// The storage's entries for the game: its key and its pieces. `torn` adds
// to the last piece what a tab closed before writing the key left there.
function stored(text, form) {
  if (form === 'whole') return { [`kavrin:hra:${NAME}`]: text };
  const entries = {};
  let count = 0;
  for (let at = 0; at < text.length; ++count) {
    const end = text.indexOf('\n', at + 5000) + 1 || text.length;
    entries[`kavrin:kus:${NAME}:${count}`] = text.slice(at, end);
    at = end;
  }
  if (form === 'torn') entries[`kavrin:kus:${NAME}:${count - 1}`] += 'line 99\nline 99\n';
  // Day 10,001's sale, then a line that is no event of a recording, where
  // the clock is read: the run cuts it off, reads the clock and writes that
  // down, which is more than it cut, before the page sees the game wait.
  const junk = form === 'cut' ? 'line 10\nbogus\n' : '';
  entries[`kavrin:kus:${NAME}:${count - 1}`] += junk;
  entries[`kavrin:hra:${NAME}`] = `kusy ${count} ${text.length + junk.length}`;
  return entries;
}

// Continues the kept game offered at `offered` and comes to day `day`'s
// first prompt.
async function continueAt(page, offered, day) {
  const offer = page.locator('#continue');
  await offer.waitFor({ timeout: 20000 });
  assert.strictEqual(await offer.innerText(), `Pokračovat v rozehrané hře (den ${offered})`);
  await then(page, 'line', () => offer.click());
  const spoken = await page.locator('#transcript').innerText();
  assert.ok(spoken.includes(`Je ${day} den.`), `not day ${day}: ${spoken.slice(0, 400)}`);
  assert.ok(!spoken.includes(`Je ${day - 1} den.`), 'the live region tells of the replayed days');
  assert.deepStrictEqual(page.errors, []);
}

async function continues(session, form) {
  const page = await session.open({ viewport: { width: 900, height: 700 } });
  await then(page, 'key');
  // The newest kept game, by its name, and the day it has come to, there
  // before the page's scripts look (once: the page keeps it from then on).
  const text = recording(session.quiet);
  await page.context().addInitScript(
    ([entries, dayKey, days]) => {
      if (sessionStorage.getItem('kept')) return;
      sessionStorage.setItem('kept', '1');
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
      localStorage.setItem(dayKey, String(days));
    },
    [stored(text, form), `kavrin:den:${NAME}`, DAYS],
  );
  await page.reload();
  if (form === 'cut') {
    // Said where the program says it, and the game goes on.
    const said = page.waitForEvent('console', { predicate: (m) => m.text().includes('"bogus"'), timeout: 20000 });
    await page.locator('#continue').click();
    await said;
    page.errors.length = 0;
    await then(page, 'line');
  } else {
    await continueAt(page, DAYS, DAYS + 1);
  }

  // Played on: the day's sale, food and menu, its chart, and the next day.
  if (form !== 'cut') await typeLine(page, '10', 'line');
  await typeLine(page, '10', 'line');
  await typeLine(page, '0', 'key');
  await then(page, 'line', () => page.keyboard.press('k'));
  assert.ok((await page.locator('#transcript').innerText()).includes(`Je ${DAYS + 2} den.`));
  const s = await state(page);
  assert.strictEqual(s.waiting, 'line');

  // Kept in pieces, the game as continued and the day played on.
  const key = await page.evaluate((n) => localStorage.getItem(`kavrin:hra:${n}`), NAME);
  assert.match(key, /^kusy \d+ \d+$/, `${form}: not kept in pieces`);
  const kept = (await keptGames(page))[NAME];
  assert.ok(kept.startsWith(text), `${form}: the kept game lost its beginning`);
  assert.match(
    kept.slice(text.length),
    /^line 10\n(clock \d+\n)?line 10\nline 0\nkey\n$/,
    `${form}: the day played on`,
  );
  assert.deepStrictEqual(page.errors, []);

  // And continued from there once more, from its first prompt.
  await page.reload();
  await continueAt(page, DAYS + 2, DAYS + 2);
  await page.context().close();
}

run(process.argv[2], async (session) => {
  for (const form of ['whole', 'pieces', 'torn', 'cut']) await continues(session, form);
});
