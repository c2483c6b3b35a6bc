// Every kind of wait of the game in the browser, from every phase that has
// one: the pause after miners leave, the miner purchase with its joke, the
// machines, the bribes, and the quit choice with several numbers on one line.
// The waits stop the game in the middle of each phase, which the browser
// build must be able to resume.
//
//   node phases_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, typeLine } = require('./harness');

run(process.argv[2], async (session) => {
  const page = await session.open({ viewport: { width: 800, height: 600 } });
  const spoken = () => page.locator('#transcript').innerText();

  await then(page, 'key');
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));

  // Day 1: 10 t sold, food for 5 of the 10 miners: 5 leave, and the game
  // pauses before the menu. Then two miners hired, and a joke told.
  await typeLine(page, '10', 'line');
  await typeLine(page, '5', 'line');
  assert.ok((await spoken()).includes('Výjde ti koupit 11 kusů jídla.'));
  await typeLine(page, '1', 'line');
  assert.ok((await spoken()).includes('Můžeš koupit 2 horniků.'), `no miners offered: ${await spoken()}`);
  await typeLine(page, '2', 'key');
  assert.ok((await spoken()).includes('Nováčci ti jsou vděční za práci'), `no joke: ${await spoken()}`);
  await then(page, 'key', () => page.keyboard.press('k')); // the chart

  // Day 2: machines; day 3: bribes.
  await then(page, 'line', () => page.keyboard.press('k'));
  assert.ok((await spoken()).includes('Je 2 den.'));
  await typeLine(page, '7', 'line');
  await typeLine(page, '7', 'line');
  await typeLine(page, '2', 'line');
  assert.ok((await spoken()).includes('Tvůj důl má technický level 0.'), `no machines: ${await spoken()}`);
  await typeLine(page, '0', 'key');
  // Every day's chart tells its legend, not only the first one's.
  assert.strictEqual(
    await spoken(),
    'Graf, den 2: jídlo 86 $, suroviny 100 $, horníci 7. Klávesa H: historie.',
    'the chart of day 2 is not told by its values',
  );
  await then(page, 'line', () => page.keyboard.press('k'));
  assert.ok((await spoken()).includes('Je 3 den.'));
  await typeLine(page, '7', 'line');
  await typeLine(page, '7', 'line');
  await typeLine(page, '3', 'line');
  assert.ok((await spoken()).includes('O jeden dolar za tunu'), `no bribes: ${await spoken()}`);
  await typeLine(page, '0', 'key');

  // Day 4: sale, food and the quit choice on one line.
  await then(page, 'line', () => page.keyboard.press('k'));
  await typeLine(page, '0 7 10', 'ended');
  assert.ok(!(await spoken()).includes('Je 5 den.'));
  assert.ok(await page.locator('#ended').isVisible());
  assert.deepStrictEqual(page.errors, [], 'the page reported errors');
});
