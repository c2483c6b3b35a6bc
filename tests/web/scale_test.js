// The canvas on the screen: at device scale factors 1, 1.25 and 2, and after
// the window changes size, each screen pixel is a uniform square block of a
// whole number of device pixels (the largest that fits), centred, with black
// around; and neither the fullscreen button nor the language choice covers
// the screen.
//
//   node scale_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, readPng, WIDTH, HEIGHT } = require('./harness');

// Viewport (CSS pixels), device scale factor, and the scale that fits.
const cases = [
  { width: 800, height: 600, dpr: 1.5, scale: 1 },
  { width: 393, height: 727, dpr: 2.75, scale: 1 },
  { width: 800, height: 600, dpr: 1, scale: 1 },
  { width: 1400, height: 1000, dpr: 1, scale: 2 },
  { width: 800, height: 600, dpr: 1.25, scale: 1 },
  { width: 1100, height: 800, dpr: 1.25, scale: 2 },
  { width: 700, height: 520, dpr: 2, scale: 2 },
  { width: 1000, height: 760, dpr: 2, scale: 3 },
];

// The screenshot (device pixels) shows the canvas, `pixels` (RGBA), at
// `scale` device pixels per screen pixel, from where the page put it (CSS
// pixels), centred but for the few device pixels it takes to start on one.
function checkBlocks(shot, pixels, scale, box, dpr, label) {
  const w = WIDTH * scale;
  const h = HEIGHT * scale;
  const left = Math.round(box.x * dpr);
  const top = Math.round(box.y * dpr);
  assert.ok(Math.abs(box.x * dpr - left) < 0.05 && Math.abs(box.y * dpr - top) < 0.05,
            `${label}: the screen starts between device pixels: ${JSON.stringify(box)}`);
  for (const [before, after, what] of [[left, shot.width - w - left, 'left and right'],
                                      [top, shot.height - h - top, 'above and below']])
    assert.ok(after >= 0 && Math.abs(before - after) <= 24, `${label}: not centred: ${what} ${before}, ${after}`);
  const at = (x, y) => shot.data.readUInt32BE((y * shot.width + x) * 4);
  let wrong = 0;
  let first = '';
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const want = pixels.readUInt32BE((Math.floor(y / scale) * WIDTH + Math.floor(x / scale)) * 4);
      if (at(left + x, top + y) !== want) {
        if (!wrong) first = `device pixel (${left + x}, ${top + y})`;
        ++wrong;
      }
    }
  }
  assert.strictEqual(wrong, 0, `${label}: ${wrong} device pixels are not the block of their screen pixel, ` +
                               `the first at ${first}`);
  // Black all around.
  const black = 0x000000ff;
  for (let y = 0; y < shot.height; ++y) {
    for (const x of [0, left - 1, left + w, shot.width - 1]) {
      if (x >= 0 && x < shot.width && (x < left || x >= left + w)) {
        assert.strictEqual(at(x, y), black, `${label}: not black beside the screen at (${x}, ${y})`);
      }
    }
  }
  for (const y of [0, top - 1, top + h, shot.height - 1]) {
    if (y >= 0 && y < shot.height && (y < top || y >= top + h)) {
      for (let x = 0; x < shot.width; ++x)
        assert.strictEqual(at(x, y), black, `${label}: not black above or below the screen at (${x}, ${y})`);
    }
  }
}

async function check(page, pixels, scale, dpr, label) {
  const box = await page.locator('#screen').boundingBox();
  checkBlocks(await screenshot(page), pixels, scale, box, dpr, label);
}

async function screenshot(page) {
  // The button and the language choice stay out of the picture: they stand
  // beside the screen, and their own pixels are no part of the screen's.
  for (const control of ['#fullscreen', '#language']) {
    await page.locator(control).evaluate((b) => {
      b.style.visibility = 'hidden';
    });
  }
  const { PNG } = require('pngjs');
  return PNG.sync.read(await page.screenshot({ animations: 'disabled', caret: 'initial', scale: 'device' }));
}

run(process.argv[2], async (session) => {
  const title = readPng(require('path').join(__dirname, '..', 'golden', 'title.png')).data;
  for (const c of cases) {
    const label = `${c.width} x ${c.height} at ${c.dpr}`;
    const page = await session.open({ viewport: { width: c.width, height: c.height }, deviceScaleFactor: c.dpr });
    await then(page, 'key');
    // The button and the language choice beside the screen, not over it,
    // wherever there is room.
    const screen = await page.locator('#screen').boundingBox();
    for (const control of ['#fullscreen', '#language']) {
      const button = await page.locator(control).boundingBox();
      assert.ok(button, `${label}: no ${control}`);
      const overlaps = button.x < screen.x + screen.width && button.x + button.width > screen.x &&
                       button.y < screen.y + screen.height && button.y + button.height > screen.y;
      const room = screen.x >= button.width + 8 || screen.y >= button.height + 8;
      assert.ok(!overlaps || !room, `${label}: ${control} covers the screen beside a margin that holds it`);
    }
    await check(page, title, c.scale, c.dpr, label);
    await page.context().close();
  }

  // The window changes size: the screen follows, still in whole blocks.
  const page = await session.open({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1.25 });
  await then(page, 'key');
  await page.setViewportSize({ width: 1100, height: 800 });
  await page.waitForFunction(() => Math.abs(document.getElementById('screen').getBoundingClientRect().width - 1024) < 0.01);
  await check(page, title, 2, 1.25, 'grown to 1100 x 800 at 1.25');
  await page.setViewportSize({ width: 700, height: 500 });
  await page.waitForFunction(() => Math.abs(document.getElementById('screen').getBoundingClientRect().width - 512) < 0.01);
  await check(page, title, 1, 1.25, 'shrunk to 700 x 500 at 1.25');
  assert.deepStrictEqual(page.errors, [], 'the page reported errors');
});
