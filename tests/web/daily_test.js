// The day's mine on the page, in Czech and in English: played to its end, it
// offers the line to paste anywhere (the programs' own, with the game's
// link), which copies to the clipboard; the end page lists the day's mines
// apart; the link opened in another tab is checked before it is watched and
// its score said verified, and a link whose clock readings were changed, or
// whose game does not end, is said not to be. On a phone, the end page with
// both tables full scrolls from its top to the last day's mine.
//
//   node daily_test.js SITE
'use strict';

const assert = require('assert');
const zlib = require('zlib');
const { run, then, state, playwright, loseOnDay1 } = require('./harness');

const waitFor = (page, fn, arg) =>
  page.waitForFunction(fn, arg, { timeout: 20000 }).catch(async (e) => {
    const now = await page.evaluate(() => ({
      ...window.kavrin,
      cls: document.documentElement.className,
      status: document.getElementById('status').innerText,
      url: location.href.slice(0, 50),
    }));
    throw new Error(`${e.message}; the page: ${JSON.stringify(now)}; errors: ${page.errors.join(' | ') || 'none'}`);
  });

const recordingOf = (link) => zlib.inflateRawSync(Buffer.from(link.split('#hra1=')[1], 'base64url')).toString();
const linkOf = (url, recording) =>
  `${url.split('#')[0]}#hra1=${zlib.deflateRawSync(Buffer.from(recording)).toString('base64url')}`;

const languages = [
  {
    locale: 'cs-CZ',
    share: /^Kavrin, důl dne 1970-01-01: dnů 1, skóre 10 (http:\/\/127\.0\.0\.1:\d+\/#hra1=[A-Za-z0-9_-]+)$/,
    daily: /Důl dne: nejlepší skóre\s+Pořadí\s+Skóre\s+Dnů\s+Ruda \(t\)\s+Důl dne\s+1\.\s+10\s+1\s+10\s+1\. 1\. 1970$/,
    verified: 'Důl dne 1970-01-01: dnů 1, skóre 10: ověřeno.',
    tampered: 'Dnů 1, skóre 10: neověřeno. Není to důl dne 1970-01-01',
    ordinary: 'Dnů 1, skóre 10: ověřeno.',
    unfinished: 'Neověřeno. Hra nedojde do konce: záznam skončí 1. den',
    copied: 'Zkopírováno',
  },
  {
    locale: 'en-GB',
    share: /^Kavrin, the day's mine of 1970-01-01: days 1, score 10 (http:\/\/127\.0\.0\.1:\d+\/#hra1=[A-Za-z0-9_-]+)$/,
    daily:
      /The day's mine: the best scores\s+Place\s+Score\s+Days\s+Ore \(t\)\s+Mine of\s+1\.\s+10\s+1\s+10\s+(Jan 1, 1970|1 Jan 1970)$/,
    verified: "The day's mine of 1970-01-01: days 1, score 10: verified.",
    tampered: "Days 1, score 10: not verified. It is not the day's mine of 1970-01-01",
    ordinary: 'Days 1, score 10: verified.',
    unfinished: 'Not verified. The game does not reach its end: the recording stops on day 1',
    copied: 'Copied',
  },
];

run(process.argv[2], async (session) => {
  for (const l of languages) {
    const page = await session.open({ locale: l.locale, permissions: ['clipboard-read', 'clipboard-write'] });
    // An ordinary game first: its end page has no line to share, and its
    // score is no day's mine's.
    await then(page, 'key');
    await loseOnDay1(page);
    await waitFor(page, () => document.getElementById('scores'));
    assert.strictEqual(await page.locator('#result').count(), 0, `${l.locale}: an ordinary game offers a result`);
    assert.strictEqual(await page.locator('#daily-scores').count(), 0, `${l.locale}: a day's mine listed`);
    await page.locator('#share').click();
    await page.locator('#link').waitFor({ timeout: 20000 });
    const ordinary = recordingOf(await page.locator('#link').inputValue());

    // The day's mine, to its end.
    await then(page, 'key', () => page.locator('#daily').click());
    await loseOnDay1(page);
    const field = page.locator('#result textarea');
    await field.waitFor({ timeout: 20000 });
    const share = await field.inputValue();
    const m = share.match(l.share);
    assert.ok(m, `${l.locale}: the line to share is ${JSON.stringify(share)}`);
    const link = m[1];
    assert.match(recordingOf(link), /\ndaily 1970-01-01\n/);
    await page.locator('#copy-result').click();
    await waitFor(page, (w) => document.getElementById('copy-result').textContent === w, l.copied);
    assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), share);
    assert.match(await page.locator('#daily-scores').innerText(), l.daily);

    // The link in a second tab: checked, watched, said verified; a link
    // tampered with, an ordinary game's and an unfinished one's each say
    // what they are.
    const recording = recordingOf(link);
    const clock = recording.match(/\nclock (\d+)\n/);
    assert.ok(clock, `no clock reading in ${recording}`);
    const cases = [
      ['the link shared', link, l.verified],
      ['a reading changed', linkOf(link, recording.replace(clock[0], `\nclock ${+clock[1] + 1}\n`)), l.tampered],
      ['an ordinary game', linkOf(link, ordinary), l.ordinary],
      [
        'a game cut short',
        linkOf(link, recording.slice(0, recording.indexOf(clock[0]) + clock[0].length)),
        l.unfinished,
      ],
    ];
    for (const [what, url, says] of cases) {
      const tab = await page.context().newPage();
      tab.errors = [];
      tab.on('pageerror', (e) => tab.errors.push(e.message));
      await tab.goto(`${url}&rychlost=100`);
      await waitFor(tab, () => document.getElementById('checked'));
      const checked = await tab.locator('#checked').innerText();
      assert.ok(checked.startsWith(says), `${l.locale}, ${what}: the page says ${JSON.stringify(checked)}`);
      assert.strictEqual((await state(tab)).games, 1, `${l.locale}, ${what}: not watched once`);
      // Watching offers no result of its own.
      assert.strictEqual(await tab.locator('#result').count(), 0, `${l.locale}, ${what}: a result offered`);
      assert.deepStrictEqual(tab.errors, [], `${l.locale}, ${what}: the page reported errors`);
      await tab.close();
    }
    assert.deepStrictEqual(page.errors, [], `${l.locale}: the page reported errors`);
    await page.context().close();
  }

  // ---- Both tables full, on a phone held upright ---------------------------
  const phone = await session.open({ ...playwright.devices['Pixel 5'], locale: 'cs-CZ' }, '', () => {
    for (let k = 0; k < 12; ++k) {
      localStorage.setItem(`kavrin:skore:a${k}`, `2027-01-02 10:00:00\t3\t40\t${90 + k}\n`);
      localStorage.setItem(`kavrin:skore:b${k}`, `2027-01-02 11:00:00\t3\t40\t${50 + k}\t\t2027-01-0${1 + (k % 9)}\n`);
    }
  });
  await then(phone, 'key');
  await loseOnDay1(phone);
  await phone.locator('#daily-scores').waitFor({ timeout: 20000 });
  const reach = () =>
    phone.evaluate(() => {
      const ended = document.getElementById('ended');
      const last = document.querySelector('#daily-scores tr:last-child').getBoundingClientRect();
      return {
        top: document.getElementById('again').getBoundingClientRect().top,
        scrolls: ended.scrollHeight > ended.clientHeight,
        lastShown: last.bottom <= innerHeight,
        rows: document.querySelectorAll('#daily-scores tr').length,
      };
    });
  const before = await reach();
  assert.ok(before.top >= 0 && before.scrolls && !before.lastShown && before.rows === 11, JSON.stringify(before));
  await phone.locator('#daily-scores tr:last-child').scrollIntoViewIfNeeded();
  assert.ok((await reach()).lastShown, "the last day's mine cannot be scrolled to");
  assert.deepStrictEqual(phone.errors, [], 'the phone reported errors');
});
