// The language choice on the page: beside the screen, never over it; English
// chosen starts a new game in English, is remembered over a reload, and
// Czech chosen again brings the Czech game back.
//
//   node language_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, reloadToNewGame, expectGolden } = require('./harness');

// The choice and the screen do not overlap.
async function beside(page) {
  const [choice, screen] = await page.evaluate(() =>
    ['language', 'screen'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }),
  );
  const apart =
    choice.right <= screen.left ||
    choice.left >= screen.right ||
    choice.bottom <= screen.top ||
    choice.top >= screen.bottom;
  assert.ok(apart, `the language choice ${JSON.stringify(choice)} lies over the screen ${JSON.stringify(screen)}`);
}

// The welcome is read out as the introduction starts.
async function welcomed(page, text) {
  await page.waitForFunction((t) => document.getElementById('transcript').innerText.includes(t), text, {
    timeout: 20000,
  });
}

async function choose(page, language) {
  await Promise.all([page.waitForNavigation(), page.selectOption('#language', language)]);
  await then(page, 'key');
}

run(process.argv[2], async (session) => {
  // A browser in English, with nothing chosen yet: the page and the game
  // speak English; in German, Czech, the game's own.
  for (const [locale, lang, hint, day] of [
    ['en-GB', 'en', 'Press a key', 'Day 1.'],
    ['de-DE', 'cs', 'Stiskni klávesu', 'Je 1 den.'],
  ]) {
    const browser = await session.open({ viewport: { width: 800, height: 600 }, locale });
    await then(browser, 'key');
    assert.strictEqual(await browser.evaluate(() => document.documentElement.lang), lang, locale);
    assert.strictEqual(await browser.inputValue('#language'), lang, locale);
    assert.ok((await browser.locator('#hint').innerText()).includes(hint), `${locale}: the hint is not "${hint}"`);
    await then(browser, 'key', () => browser.keyboard.press('k'));
    await then(browser, 'line', () => browser.keyboard.press('k'));
    const spoken = await browser.locator('#transcript').innerText();
    assert.ok(spoken.includes(day), `${locale}: the game is not in ${lang}: ${JSON.stringify(spoken.slice(0, 200))}`);
  }

  const page = await session.open({ viewport: { width: 800, height: 600 } });
  await then(page, 'key');
  assert.strictEqual(await page.inputValue('#language'), 'cs');
  await beside(page);

  await choose(page, 'en');
  assert.strictEqual(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.strictEqual(await page.locator('#again').textContent(), 'Play again');
  await then(page, 'key', () => page.keyboard.press('k'));
  await expectGolden(page, 'en/introduction');
  await then(page, 'line', () => page.keyboard.press('k'));
  const spoken = await page.locator('#transcript').innerText();
  for (const text of ['Day 1.', 'Your miners: 10.', 'How many tons of ore will you sell:'])
    assert.ok(spoken.includes(text), `the English game lacks "${text}": ${JSON.stringify(spoken)}`);

  // Remembered: a reload plays in English again.
  await reloadToNewGame(page);
  assert.strictEqual(await page.inputValue('#language'), 'en');
  await page.keyboard.press('k');
  await welcomed(page, 'Welcome to Kavrin, a new text trading game');

  // Czech again, in the middle of the introduction.
  await choose(page, 'cs');
  await page.keyboard.press('k');
  await welcomed(page, 'Vítejte v nové textově obchodní hře Kavrin');
  assert.strictEqual(await page.evaluate(() => document.documentElement.lang), 'cs');

  // On a phone held upright the choice goes below the screen.
  const phone = await session.open({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await then(phone, 'key');
  await beside(phone);
  assert.deepStrictEqual([...page.errors, ...phone.errors], [], 'the page reported errors');
});
