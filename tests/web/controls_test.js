// The page's controls (the language choice, the fullscreen button) on a 4:3
// page, where the screen fills the page and no margin holds them: they fade
// away over the screen's corners while a game's screen shows, and come back
// while the mouse is near, after a tap near them (which the game does not
// get) and for the keyboard's Tab; the offer to continue shows the language
// choice clear of its buttons, and a language chosen there offers again in
// it; a phone held upright has them below the
// screen, where they never fade.
//
//   node controls_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, state, playwright } = require('./harness');

const CONTROLS = ['language', 'fullscreen'];

// Each control's class, opacity and visibility, and where it is.
const looks = (page) =>
  page.evaluate((ids) => {
    const out = {};
    for (const id of ids) {
      const e = document.getElementById(id);
      const s = getComputedStyle(e);
      const r = e.getBoundingClientRect();
      out[id] = {
        over: e.classList.contains('over'),
        shown: s.visibility === 'visible' && Number(s.opacity) > 0.5,
        gone: s.visibility === 'hidden' || Number(s.opacity) === 0,
        box: { x: r.x, y: r.y, width: r.width, height: r.height },
      };
    }
    return out;
  }, CONTROLS);

// Waits until every control in `ids` is shown (true) or gone (false).
async function until(page, ids, shown, label) {
  try {
    await page.waitForFunction(
      ([list, want]) =>
        list.every((id) => {
          const s = getComputedStyle(document.getElementById(id));
          return want ? s.visibility === 'visible' && Number(s.opacity) > 0.5 : s.visibility === 'hidden';
        }),
      [ids, shown],
      { timeout: 15000 },
    );
  } catch {
    throw new Error(
      `${label}: ${ids.join(', ')} not ${shown ? 'shown' : 'gone'}: ${JSON.stringify(await looks(page))}`,
    );
  }
}

const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

run(process.argv[2], async (session) => {
  // ---- The mouse and the keyboard at 1024 x 768 ----------------------------
  const page = await session.open({ viewport: { width: 1024, height: 768 } });
  await then(page, 'key');
  const screen = await page.locator('#screen').boundingBox();
  assert.deepStrictEqual([screen.width, screen.height], [1024, 768], 'the screen does not fill the 4:3 page');
  let now = await looks(page);
  for (const id of CONTROLS) {
    assert.ok(now[id].over && overlap(now[id].box, screen), `${id} is not over the screen's corner`);
  }
  // Shown at first, so that the player learns they are there, then gone.
  await until(page, CONTROLS, false, 'a moment after the first frame');
  // Gone means not there for a tap either: the screen is under it.
  assert.deepStrictEqual(
    await page.evaluate(
      (boxes) => boxes.map((b) => document.elementFromPoint(b.x + b.width / 2, b.y + b.height / 2).id),
      CONTROLS.map((id) => now[id].box),
    ),
    ['screen', 'screen'],
  );

  // The mouse near one brings that one back, and it works.
  const button = now.fullscreen.box;
  await page.mouse.move(button.x - 30, button.y + button.height + 30);
  await until(page, ['fullscreen'], true, 'the mouse near the fullscreen button');
  assert.ok((await looks(page)).language.gone, 'the language choice came back for the mouse far from it');
  await page.mouse.click(button.x + button.width / 2, button.y + button.height / 2);
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.evaluate(() => document.exitFullscreen());
  await page.mouse.move(500, 400);
  await until(page, ['fullscreen'], false, 'the mouse gone from the fullscreen button');

  // Tab brings them back for the keyboard, and the focused one stays.
  await page.keyboard.press('Tab');
  await until(page, CONTROLS, true, 'after Tab');
  const focused = await page.evaluate(() => document.activeElement.id);
  assert.ok(CONTROLS.includes(focused), `Tab did not reach a control: ${focused}`);
  await page.evaluate(() => document.activeElement.blur());
  await then(page, 'key', () => page.keyboard.press('k'));
  await until(page, CONTROLS, false, 'a key after Tab, the focus gone');
  await then(page, 'line', () => page.keyboard.press('k'));
  assert.deepStrictEqual(page.errors, [], 'the page reported errors');

  // The offer to continue the game just begun keeps the language choice,
  // shown, clear of the offer's buttons.
  await page.reload();
  await page.locator('#continue').waitFor({ timeout: 20000 });
  now = await looks(page);
  assert.ok(now.language.shown, `no language choice beside the offer: ${JSON.stringify(now.language)}`);
  for (const id of ['continue', 'new-game']) {
    const b = await page.locator(`#${id}`).boundingBox();
    assert.ok(!overlap(b, now.language.box), `the language choice stands over #${id}`);
  }
  // Chosen there, the language brings the offer back in it; no game starts.
  await Promise.all([page.waitForNavigation(), page.selectOption('#language', 'en')]);
  assert.strictEqual(
    await page.locator('#continue').innerText({ timeout: 20000 }),
    'Continue the unfinished game (day 1)',
  );
  assert.strictEqual((await state(page)).games, 0, 'a game started when the language was chosen on the offer');
  assert.deepStrictEqual(page.errors, [], 'the offer reported errors');
  await page.context().close();

  // ---- Taps at 1024 x 768 ----------------------------------------------------
  const tablet = await session.open({ viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: false });
  await then(tablet, 'key');
  await until(tablet, CONTROLS, false, 'a moment after the first frame, on a touch screen');
  // A tap near the language choice brings it back and leaves the game at
  // its wait; a tap elsewhere is the game's.
  const { waits } = await state(tablet);
  await tablet.touchscreen.tap(40, 44);
  await until(tablet, ['language'], true, 'a tap near the language choice');
  assert.deepStrictEqual(
    [(await state(tablet)).waits, (await state(tablet)).waiting],
    [waits, 'key'],
    'the tap that brought the control back answered the game',
  );
  await then(tablet, 'key', () => tablet.touchscreen.tap(500, 400));
  await until(tablet, ['language'], false, 'a tap elsewhere');
  // A tap on the faded fullscreen button itself only brings it back.
  const corner = (await looks(tablet)).fullscreen.box;
  const tapped = await state(tablet);
  await tablet.touchscreen.tap(corner.x + corner.width / 2, corner.y + corner.height / 2);
  await until(tablet, ['fullscreen'], true, 'a tap on the fullscreen button');
  assert.ok(await tablet.evaluate(() => document.fullscreenElement === null), 'the tap that brought it back acted');
  assert.strictEqual((await state(tablet)).waits, tapped.waits, 'the tap that brought it back answered the game');
  await tablet.touchscreen.tap(corner.x + corner.width / 2, corner.y + corner.height / 2);
  await tablet.waitForFunction(() => document.fullscreenElement !== null);
  assert.deepStrictEqual(tablet.errors, [], 'the page on a touch screen reported errors');
  await tablet.context().close();

  // ---- A phone held upright: below the screen, never faded -------------------
  const phone = await session.open({ ...playwright.devices['Pixel 5'] });
  await then(phone, 'key');
  const phoneScreen = await phone.locator('#screen').boundingBox();
  now = await looks(phone);
  for (const id of CONTROLS) {
    assert.ok(!now[id].over && !overlap(now[id].box, phoneScreen), `${id} is over the phone's screen`);
    assert.ok(now[id].box.y >= phoneScreen.y + phoneScreen.height, `${id} is not below the phone's screen`);
  }
  await then(phone, 'key', () => phone.tap('#screen'));
  assert.ok((await looks(phone)).language.shown, 'the language choice faded on the phone');
  assert.deepStrictEqual(phone.errors, [], 'the phone reported errors');
});
