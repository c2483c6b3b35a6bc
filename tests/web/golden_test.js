// The scripted game of the golden images, played in the browser with the
// keyboard: at each wait the canvas equals the window's golden image. Then
// the live region, the quit choice and its end message, and "play again",
// which starts a fresh game (the game-over screens) without reloading.
//
//   node golden_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, typeLine, expectGolden } = require('./harness');

run(process.argv[2], async (session) => {
  const page = await session.open({ viewport: { width: 800, height: 600 } });

  await then(page, 'key');
  await expectGolden(page, 'title');
  await then(page, 'key', () => page.keyboard.press('k'));
  await expectGolden(page, 'introduction');
  await then(page, 'line', () => page.keyboard.press('k'));

  // The day's report and its prompt, as text for a screen reader.
  const spoken = await page.locator('#transcript').innerText();
  for (const text of ['Je 1 den.', 'Horniků máš 10 .', 'Cena 1t rudy je 100 $ , cena 1 jídla je 86 $',
                      'Kolik surovin prodáš:'])
    assert.ok(spoken.includes(text), `the live region lacks "${text}": ${JSON.stringify(spoken)}`);
  assert.strictEqual(await page.locator('#transcript').getAttribute('aria-live'), 'polite');

  await typeLine(page, '10', 'line');
  await typeLine(page, '10', 'line');
  // The day as it stands when the menu's answer has been typed.
  await page.keyboard.type('0');
  await expectGolden(page, 'day');
  await then(page, 'key', () => page.keyboard.press('Enter'));
  await expectGolden(page, 'chart_day1');

  // Typing goes to the game, edits included; the quit choice ends it.
  await then(page, 'line', () => page.keyboard.press('Space'));
  assert.ok((await page.locator('#transcript').innerText()).includes('Je 2 den.'),
            'the live region holds the new day only');
  assert.ok(!(await page.locator('#transcript').innerText()).includes('Je 1 den.'));
  await typeLine(page, '10', 'line');
  await typeLine(page, '10', 'line');
  await page.keyboard.type('19');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Numpad0');
  await then(page, 'ended', () => page.keyboard.press('Enter'));
  const ended = page.locator('#ended');
  assert.ok(await ended.isVisible(), 'no end-of-game message after the quit choice');
  assert.ok((await ended.innerText()).includes('Hra skončila.'));
  assert.ok((await page.locator('#transcript').innerText()).includes('Hra skončila.'));

  // Play again: the title, then a game lost on the first day.
  await then(page, 'key', () => page.getByRole('button', { name: 'Hrát znovu' }).click());
  assert.ok(!(await ended.isVisible()));
  assert.strictEqual((await page.evaluate(() => window.kavrin.games)), 2);
  await expectGolden(page, 'title');
  // A key typed while the introduction pauses between its lines stays
  // queued and answers the wait at its end.
  await page.keyboard.press('k');
  assert.strictEqual(await page.evaluate(() => window.kavrin.waiting), 'pause');
  await then(page, 'line', () => page.keyboard.press('k'));
  await typeLine(page, '0', 'line');
  await typeLine(page, '0', 'key');
  await expectGolden(page, 'summary');
  await then(page, 'key', () => page.keyboard.press('Enter'));
  await expectGolden(page, 'caption');
  await then(page, 'ended', () => page.keyboard.press('x'));
  assert.ok(await ended.isVisible(), 'no end-of-game message after the game over');

  assert.deepStrictEqual(page.errors, [], 'the page reported errors');
});
