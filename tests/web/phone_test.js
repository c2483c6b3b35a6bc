// Day 1 on a phone (touch, a small viewport): the page says to tap, taps
// answer the key waits, and at each number prompt the number field with the
// numeric keyboard takes the line, while the line being typed stays in sight
// above the keyboard, upright and sideways; the field goes away at a key
// wait, and the canvas shows the same chart as the window does.
//
//   node phone_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, expectGolden, playwright } = require('./harness');

// Held sideways, with the browser's bars gone: twice the screen fills 89 %
// of the height, in whole blocks. Upright the screen is scaled to fit its
// 1081 device pixels of width.
const sideways = { width: 851, height: 393, canvas: 640 };
const upright = { width: 393, height: 727, canvas: 1081 };

// The phone turns; the page has followed once the canvas has its new size.
async function turn(page, to) {
  await page.setViewportSize({ width: to.width, height: to.height });
  await page.waitForFunction((w) => document.getElementById('screen').width === w, to.canvas);
}

// The on-screen keyboard opens over 55 % of the page (as the visual
// viewport says; the layout stays as it was): the row being typed stays
// visible, and the screen keeps its size.
async function lineInSight(page, label) {
  const before = await page.locator('#screen').boundingBox();
  await page.evaluate(() => {
    const visible = window.visualViewport;
    const height = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(visible), 'height').get.call(visible);
    Object.defineProperty(visible, 'height', { configurable: true, get: () => height * 0.45 });
    visible.dispatchEvent(new Event('resize'));
  });
  const [cursor, top, height] = await page.evaluate(() => [
    document.getElementById('cursor').getBoundingClientRect().toJSON(),
    window.visualViewport.offsetTop,
    window.visualViewport.height,
  ]);
  const after = await page.locator('#screen').boundingBox();
  assert.strictEqual(after.width, before.width, `${label}: the screen changed its size for the keyboard`);
  assert.ok(
    cursor.height > 0 && cursor.y - 16 * (after.height / 480) >= top && cursor.y + cursor.height <= top + height,
    `${label}: the line being typed is hidden by the keyboard: ${JSON.stringify(cursor)}, ` +
      `visible ${top} to ${top + height}`,
  );
  await page.evaluate(() => {
    delete window.visualViewport.height;
    window.visualViewport.dispatchEvent(new Event('resize'));
  });
}

run(process.argv[2], async (session) => {
  const page = await session.open({ ...playwright.devices['Pixel 5'] });
  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);

  await then(page, 'key');
  assert.strictEqual(await page.locator('#hint').innerText(), 'Klepni na obrazovku');
  await then(page, 'key', () => page.tap('#screen'));
  await then(page, 'line', () => page.tap('#screen'));
  await lineInSight(page, 'upright');

  const field = page.locator('#number');
  assert.strictEqual(await focused(), 'number', 'the number field is not ready at the first prompt');
  assert.strictEqual(await field.getAttribute('inputmode'), 'numeric');

  // Typed as on a phone's keyboard: into the field, which is then sent.
  for (const [answer, next] of [
    ['10', 'line'],
    ['10', 'line'],
    ['0', 'key'],
  ]) {
    await field.pressSequentially(answer);
    await then(page, next, () => field.press('Enter'));
  }
  // Sideways the screen is in whole blocks again, where the canvas is the
  // window's chart.
  assert.deepStrictEqual(page.viewportSize(), { width: upright.width, height: upright.height });
  await turn(page, sideways);
  await expectGolden(page, 'chart_day1');
  await turn(page, upright);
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
  await turn(page, sideways);
  await lineInSight(page, 'sideways');
  // 140 $ left from day 1, and 7 t sold at 100 $.
  const spoken = await page.locator('#transcript').innerText();
  assert.ok(spoken.includes('Je 2 den.') && spoken.includes('Maš 840 $.'), `not 7 t sold on day 2: ${spoken}`);
  assert.deepStrictEqual(page.errors, [], 'the page reported errors');
});
