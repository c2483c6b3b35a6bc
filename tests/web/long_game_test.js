// A game of 10,000 days kept in the browser continues in the page: offered
// at its day, continued up to day 10,001's first prompt without the module
// running out of memory, its screen and its live region those of that day
// alone, and played on from there.
//
//   node long_game_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, typeLine, state } = require('./harness');

const DAYS = 10000;

// A calm game that lasts for ever, as a killed game leaves it after the
// chart of its last day: on day 1 a bribe of -14 $ brings the ore price
// down to the food's, so that ten tons sold buy the food the ten miners
// eat, and nothing piles up to wrap round. The clock reads the quiet second.
function recording(quiet) {
  const day = `line 10\nclock ${quiet}\nline 10\nline 0\nkey\n`;
  return `kavrin-recording 1\nkey\nkey\nline 10\nclock ${quiet}\nline 10\nline 3\nline -14\nkey\n${day.repeat(DAYS - 1)}`;
}

run(process.argv[2], async (session) => {
  const page = await session.open({ viewport: { width: 900, height: 700 } });
  await then(page, 'key');
  // The newest kept game, by its name, and the day it has come to, there
  // before the page's scripts look (once: the page keeps it from then on).
  const name = '29991231-235959.rec';
  await page.context().addInitScript(
    ([n, text, days]) => {
      if (sessionStorage.getItem('kept')) return;
      sessionStorage.setItem('kept', '1');
      localStorage.setItem(`kavrin:hra:${n}`, text);
      localStorage.setItem(`kavrin:den:${n}`, String(days));
    },
    [name, recording(session.quiet), DAYS],
  );
  await page.reload();
  const offer = page.locator('#continue');
  await offer.waitFor({ timeout: 20000 });
  assert.strictEqual(await offer.innerText(), `Pokračovat v rozehrané hře (den ${DAYS})`);
  await then(page, 'line', () => offer.click());
  const spoken = await page.locator('#transcript').innerText();
  assert.ok(spoken.includes(`Je ${DAYS + 1} den.`), `not day ${DAYS + 1}: ${spoken.slice(0, 400)}`);
  assert.ok(!spoken.includes(`Je ${DAYS} den.`), 'the live region tells of the replayed days');
  assert.deepStrictEqual(page.errors, []);

  // Played on: the day's sale, food and menu, its chart, and the next day.
  await typeLine(page, '10', 'line');
  await typeLine(page, '10', 'line');
  await typeLine(page, '0', 'key');
  await then(page, 'line', () => page.keyboard.press('k'));
  assert.ok((await page.locator('#transcript').innerText()).includes(`Je ${DAYS + 2} den.`));
  const s = await state(page);
  assert.strictEqual(s.waiting, 'line');
  assert.deepStrictEqual(page.errors, []);
});
