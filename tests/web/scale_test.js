// The canvas on the screen, at device scale factors from 1 to 3 and after the
// window changes size. Where the largest whole number of device pixels per
// screen pixel fills at least 80 % of the side that limits it, each screen
// pixel is a uniform square block of that many device pixels; elsewhere (a
// phone held upright, a window a little too small for twice the screen) the
// screen fills that side, "sharp bilinear": enlarged by the next whole
// number without filtering, then brought down to fit with linear filtering.
// Either way it is centred, starts on a device pixel, has black around it,
// and neither the fullscreen button nor the language choice covers it: they
// stand beside it where a margin holds them, else they fade away over it.
//
//   node scale_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, readPng, WIDTH, HEIGHT } = require('./harness');

// Viewport (CSS pixels), device scale factor, and the whole scale that is
// kept, or 'fit'; `fills` is the share of the viewport's width or height
// that the screen must then take at least.
const cases = [
  { width: 800, height: 600, dpr: 1, scale: 1 }, // 80 % of the width: just enough
  { width: 1400, height: 1000, dpr: 1, scale: 2 },
  { width: 1100, height: 800, dpr: 1.25, scale: 2 },
  { width: 700, height: 520, dpr: 2, scale: 2 },
  { width: 1000, height: 760, dpr: 2, scale: 3 },
  { width: 800, height: 600, dpr: 1.5, scale: 'fit' },
  { width: 800, height: 600, dpr: 1.25, scale: 'fit' },
  { width: 393, height: 727, dpr: 2.75, scale: 'fit' },
  // A phone held upright: 2 x 640 is more than its 1170 device pixels.
  { width: 390, height: 844, dpr: 3, scale: 'fit', fills: { width: 0.9 } },
  // Held sideways: at 2 device pixels per CSS pixel it fills the height; at
  // 3, twice the screen fills 82 % of it and stays in whole blocks.
  { width: 844, height: 390, dpr: 2, scale: 'fit', fills: { height: 0.9 } },
  { width: 844, height: 390, dpr: 3, scale: 2 },
  // 4:3 pages, and fullscreen on 4:3 monitors: no margin at all.
  { width: 1024, height: 768, dpr: 1, scale: 'fit' },
  { width: 1280, height: 960, dpr: 1, scale: 2 },
  // 5:4: a margin of 32 CSS pixels above and below, which holds them.
  { width: 1280, height: 1024, dpr: 1, scale: 2 },
];

const black = 0x000000ff;

// Where the screen stands in the screenshot, in device pixels, checked: on a
// device pixel, centred but for the few device pixels it takes to start on
// one, and black all around.
function placed(shot, box, dpr, w, h, label) {
  const left = Math.round(box.x * dpr);
  const top = Math.round(box.y * dpr);
  assert.ok(
    Math.abs(box.x * dpr - left) < 0.05 && Math.abs(box.y * dpr - top) < 0.05,
    `${label}: the screen starts between device pixels: ${JSON.stringify(box)}`,
  );
  for (const [before, after, what] of [
    [left, shot.width - w - left, 'left and right'],
    [top, shot.height - h - top, 'above and below'],
  ])
    assert.ok(after >= 0 && Math.abs(before - after) <= 24, `${label}: not centred: ${what} ${before}, ${after}`);
  const at = (x, y) => shot.data.readUInt32BE((y * shot.width + x) * 4);
  for (let y = 0; y < shot.height; ++y) {
    for (const x of [0, left - 1, left + w, shot.width - 1]) {
      if (x >= 0 && x < shot.width && (x < left || x >= left + w))
        assert.strictEqual(at(x, y), black, `${label}: not black beside the screen at (${x}, ${y})`);
    }
  }
  for (const y of [0, top - 1, top + h, shot.height - 1]) {
    if (y >= 0 && y < shot.height && (y < top || y >= top + h)) {
      for (let x = 0; x < shot.width; ++x)
        assert.strictEqual(at(x, y), black, `${label}: not black above or below the screen at (${x}, ${y})`);
    }
  }
  return { left, top };
}

// Each screen pixel of `pixels` (RGBA) is a block of `scale` device pixels.
function checkBlocks(shot, pixels, scale, box, dpr, label) {
  const w = WIDTH * scale;
  const h = HEIGHT * scale;
  assert.ok(
    Math.abs(box.width * dpr - w) < 0.05 && Math.abs(box.height * dpr - h) < 0.05,
    `${label}: the screen is ${box.width * dpr} x ${box.height * dpr} device pixels, not ${w} x ${h}`,
  );
  const { left, top } = placed(shot, box, dpr, w, h, label);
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
  assert.strictEqual(
    wrong,
    0,
    `${label}: ${wrong} device pixels are not the block of their screen pixel, ` + `the first at ${first}`,
  );
}

// The screen fills the side of the viewport (device pixels) that limits it,
// and each device pixel is, give or take the filter's rounding, what sharp
// bilinear scaling makes of `pixels`.
function checkFit(shot, pixels, box, dpr, viewport, label) {
  const fits = Math.min(Math.round(viewport.width * dpr) / WIDTH, Math.round(viewport.height * dpr) / HEIGHT);
  const w = Math.floor(WIDTH * fits + 1e-9);
  const h = Math.floor(HEIGHT * fits + 1e-9);
  assert.ok(
    Math.abs(box.width * dpr - w) < 0.05 && Math.abs(box.height * dpr - h) < 0.05,
    `${label}: the screen is ${box.width * dpr} x ${box.height * dpr} device pixels, not ${w} x ${h}`,
  );
  const { left, top } = placed(shot, box, dpr, w, h, label);
  const times = Math.ceil(fits);
  // The enlarged screen's pixel (u, v), clamped at its edges.
  const source = (u, v) => {
    const x = Math.min(WIDTH - 1, Math.floor(Math.max(0, u) / times));
    const y = Math.min(HEIGHT - 1, Math.floor(Math.max(0, v) / times));
    return (y * WIDTH + x) * 4;
  };
  let wrong = 0;
  let first = '';
  for (let y = 0; y < h; ++y) {
    const v = ((y + 0.5) * HEIGHT * times) / h - 0.5;
    const v0 = Math.floor(v);
    const fv = v - v0;
    for (let x = 0; x < w; ++x) {
      const u = ((x + 0.5) * WIDTH * times) / w - 0.5;
      const u0 = Math.floor(u);
      const fu = u - u0;
      const corners = [source(u0, v0), source(u0 + 1, v0), source(u0, v0 + 1), source(u0 + 1, v0 + 1)];
      const weights = [(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv];
      const at = ((top + y) * shot.width + left + x) * 4;
      for (let c = 0; c < 3; ++c) {
        const want = corners.reduce((sum, p, i) => sum + weights[i] * pixels[p + c], 0);
        if (Math.abs(shot.data[at + c] - want) > 32) {
          if (!wrong) first = `device pixel (${left + x}, ${top + y}): ${shot.data[at + c]} for ${want.toFixed(0)}`;
          ++wrong;
          break;
        }
      }
    }
  }
  assert.strictEqual(wrong, 0, `${label}: ${wrong} device pixels are not sharp bilinear, the first at ${first}`);
}

async function check(page, pixels, c, label) {
  const box = await page.locator('#screen').boundingBox();
  const shot = await screenshot(page);
  const viewport = page.viewportSize();
  if (c.scale === 'fit') {
    checkFit(shot, pixels, box, c.dpr, viewport, label);
  } else {
    checkBlocks(shot, pixels, c.scale, box, c.dpr, label);
  }
  for (const side of Object.keys(c.fills || {}))
    assert.ok(
      box[side] >= c.fills[side] * viewport[side],
      `${label}: the screen takes ${box[side]} of the viewport's ${viewport[side]} CSS pixels of ${side}`,
    );
}

async function screenshot(page) {
  // The button, the language choice and the hint stay out of the picture where they stand beside the
  // screen: their own pixels are no part of the screen's. Over the screen, faded, they stay in it.
  await page.evaluate(() => {
    for (const id of ['fullscreen', 'language', 'hint']) {
      const e = document.getElementById(id);
      if (!e.classList.contains('over') || id === 'hint') e.style.visibility = 'hidden';
    }
  });
  const { PNG } = require('pngjs');
  return PNG.sync.read(await page.screenshot({ animations: 'disabled', caret: 'initial', scale: 'device' }));
}

run(process.argv[2], async (session) => {
  const title = readPng(require('path').join(__dirname, '..', 'golden', 'title.png')).data;
  for (const c of cases) {
    const label = `${c.width} x ${c.height} at ${c.dpr}`;
    const page = await session.open({ viewport: { width: c.width, height: c.height }, deviceScaleFactor: c.dpr });
    await then(page, 'key');
    // The button, the language choice and the key wait's hint beside the
    // screen, not over it, wherever there is room.
    const screen = await page.locator('#screen').boundingBox();
    for (const control of ['#fullscreen', '#language', '#hint']) {
      const button = await page.locator(control).boundingBox();
      assert.ok(button, `${label}: no ${control}`);
      const overlaps =
        button.x < screen.x + screen.width &&
        button.x + button.width > screen.x &&
        button.y < screen.y + screen.height &&
        button.y + button.height > screen.y;
      const room = screen.x >= button.width + 2 || screen.y >= button.height + 2;
      assert.ok(!overlaps || !room, `${label}: ${control} covers the screen beside a margin that holds it`);
      // Where it covers the screen it fades away, which the screenshot below shows.
      if (overlaps && control !== '#hint')
        await page.waitForFunction(
          (id) => getComputedStyle(document.querySelector(id)).visibility === 'hidden',
          control,
          {
            timeout: 15000,
          },
        );
    }
    await check(page, title, c, label);
    await page.context().close();
  }

  // The window changes size: the screen follows, from fitted to whole
  // blocks and back.
  const page = await session.open({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1.25 });
  await then(page, 'key');
  const width = (w) =>
    page.waitForFunction(
      (css) => Math.abs(document.getElementById('screen').getBoundingClientRect().width - css) < 0.01,
      w,
    );
  await check(page, title, { dpr: 1.25, scale: 'fit' }, '800 x 600 at 1.25');
  await page.setViewportSize({ width: 1100, height: 800 });
  await width(1024);
  await check(page, title, { dpr: 1.25, scale: 2 }, 'grown to 1100 x 800 at 1.25');
  await page.setViewportSize({ width: 700, height: 500 });
  await width(Math.floor((625 / HEIGHT) * WIDTH) / 1.25);
  await check(page, title, { dpr: 1.25, scale: 'fit' }, 'shrunk to 700 x 500 at 1.25');
  assert.deepStrictEqual(page.errors, [], 'the page reported errors');
});
