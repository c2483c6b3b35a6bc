// The scripted game of the golden images, played in the browser with the
// keyboard: at each wait the canvas equals the window's golden image. Then
// the live region, the quit choice and its end message, and "play again",
// which starts a fresh game (the game-over screens) without reloading.
//
//   node golden_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, typeLine, expectGolden, canvasPixels, readPng } = require('./harness');

run(process.argv[2], async (session) => {
  const page = await session.open({ viewport: { width: 800, height: 600 } });

  await then(page, 'key');
  await expectGolden(page, 'title');
  // Modifiers alone and Alt+Enter (fullscreen) are no keys for the game.
  const waits = await page.evaluate(() => window.kavrin.waits);
  for (const key of ['Shift', 'Control', 'Alt', 'Alt+Enter']) await page.keyboard.press(key);
  // The browser switches in its own time: waited for, as the player sees it.
  const fullscreenIs = (on, message) =>
    page
      .waitForFunction((wanted) => document.fullscreenElement === (wanted ? document.documentElement : null), on, {
        timeout: 10000,
      })
      .catch(() => assert.fail(message));
  await fullscreenIs(true, 'Alt+Enter did not switch to fullscreen');
  await page.keyboard.press('Alt+Enter');
  await fullscreenIs(false, 'Alt+Enter did not leave fullscreen');
  assert.deepStrictEqual(await page.evaluate(() => [window.kavrin.waiting, window.kavrin.waits]), ['key', waits]);
  // F12 saves the screen as it stands, as a PNG named by the moment; the
  // game never sees the key, and a note says where the file went until the
  // next key.
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
  assert.match(download.suggestedFilename(), /^kavrin-\d{8}-\d{6}\.png$/);
  const saved = readPng(await download.path());
  assert.deepStrictEqual([saved.width, saved.height], [640, 480]);
  assert.ok(saved.data.equals(await canvasPixels(page)), 'the screenshot is not the screen');
  const note = page.locator('#shot');
  assert.ok(await note.isVisible(), 'no note says where the screenshot went');
  assert.ok((await note.innerText()).includes(download.suggestedFilename()));
  assert.deepStrictEqual(await page.evaluate(() => [window.kavrin.waiting, window.kavrin.waits]), ['key', waits]);
  await then(page, 'key', () => page.keyboard.press('k'));
  assert.ok(!(await note.isVisible()), 'the screenshot note stays after the next key');
  await expectGolden(page, 'introduction');
  await then(page, 'line', () => page.keyboard.press('k'));

  // The day's report and its prompt, as text for a screen reader.
  const spoken = await page.locator('#transcript').innerText();
  for (const text of [
    'Je 1 den.',
    'Horniků máš 10 .',
    'Cena 1t rudy je 100 $ , cena 1 jídla je 86 $',
    'Kolik surovin prodáš:',
  ])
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
  assert.ok(
    (await page.locator('#transcript').innerText()).includes('Je 2 den.'),
    'the live region holds the new day only',
  );
  assert.ok(!(await page.locator('#transcript').innerText()).includes('Je 1 den.'));
  // A Czech letter typed goes through code page 852 and looks like the
  // prompt's own: "Kolik surovin prodáš:" stands on row 8, its "š" in
  // column 19, and the cursor after it in column 21.
  // The key "3" of a Czech keyboard, which types š, as the browser reports it.
  const cdp = await page.context().newCDPSession(page);
  const key = { key: 'š', code: 'Digit3', windowsVirtualKeyCode: 51 };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: 'š', unmodifiedText: 'š', ...key });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  const cell = (pixels, column, row) => {
    const rows = [];
    for (let y = row * 16; y < row * 16 + 16; ++y)
      rows.push(pixels.subarray((y * 640 + column * 8) * 4, (y * 640 + column * 8 + 8) * 4).toString('hex'));
    return rows.join('\n');
  };
  let pixels = await canvasPixels(page);
  assert.strictEqual(cell(pixels, 21, 8), cell(pixels, 19, 8), "the typed š differs from the prompt's");
  await page.keyboard.press('Backspace');
  pixels = await canvasPixels(page);
  assert.strictEqual(cell(pixels, 21, 8), cell(pixels, 30, 8), 'Backspace left the š on the screen');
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
  assert.strictEqual(await page.evaluate(() => window.kavrin.games), 2);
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
