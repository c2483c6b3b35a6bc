// Day 1 on a phone (touch, a small viewport): taps answer the key waits, and
// at each number prompt the number field with the numeric keyboard takes the
// line; the field goes away at a key wait, and the canvas shows the same
// chart as the window does.
//
//   node phone_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, expectGolden, playwright } = require('./harness');

run(process.argv[2], async (session) => {
  const page = await session.open({ ...playwright.devices['Pixel 5'] });
  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);

  await then(page, 'key');
  await then(page, 'key', () => page.tap('#screen'));
  await then(page, 'line', () => page.tap('#screen'));

  const field = page.locator('#number');
  assert.strictEqual(await focused(), 'number', 'the number field is not ready at the first prompt');
  assert.strictEqual(await field.getAttribute('inputmode'), 'numeric');

  // Typed as on a phone's keyboard: into the field, which is then sent.
  for (const [answer, next] of [['10', 'line'], ['10', 'line'], ['0', 'key']]) {
    await field.pressSequentially(answer);
    await then(page, next, () => field.press('Enter'));
  }
  await expectGolden(page, 'chart_day1');
  assert.notStrictEqual(await focused(), 'number', 'the number field stays up at a key wait');

  // A tap on the chart starts day 2; a tap at its prompt brings the field
  // back after it was closed, and the field's edits reach the game.
  await then(page, 'line', () => page.tap('#screen'));
  await page.evaluate(() => document.getElementById('number').blur());
  await page.tap('#screen');
  assert.strictEqual(await focused(), 'number', 'a tap at a prompt does not bring the number field back');
  assert.strictEqual(await page.evaluate(() => window.kavrin.waiting), 'line', 'a tap at a prompt answered it');
  await field.pressSequentially('75');
  await field.press('Backspace');
  await then(page, 'line', () => field.press('Enter'));
  // 140 $ left from day 1, and 7 t sold at 100 $.
  const spoken = await page.locator('#transcript').innerText();
  assert.ok(spoken.includes('Je 2 den.') && spoken.includes('Maš 840 $.'), `not 7 t sold on day 2: ${spoken}`);
  assert.deepStrictEqual(page.errors, [], 'the page reported errors');
});
