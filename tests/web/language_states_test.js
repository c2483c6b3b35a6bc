// Every word the page shows in each of its states, in the browser's
// language: the title's hint, the phone's hint, the F12 note, the continue
// offer, the end page with its scores, the share note and a damaged link's
// message, with an English browser and a Czech one. In English no word of
// the page holds a Czech letter.
//
//   node language_states_test.js SITE
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { run, then, typeLine, loseOnDay1 } = require('./harness');

// Every word of the page a player can meet, shown or read out: the text of
// every element (hidden ones too, for they are shown in some state) and its
// labels and titles, and the page's title. The language choice names each
// language in itself, and <noscript> is for a browser that runs no script
// and so chooses nothing: both are left out.
function pageWords(page) {
  return page.evaluate(() => {
    const out = [document.title];
    for (const e of document.body.querySelectorAll('*')) {
      if (e.closest('#language, noscript, script')) continue;
      for (const n of e.childNodes)
        if (n.nodeType === Node.TEXT_NODE && n.textContent.trim()) out.push(n.textContent.trim());
      for (const a of ['aria-label', 'title', 'placeholder', 'alt']) if (e.getAttribute(a)) out.push(e.getAttribute(a));
    }
    return out.join('\n');
  });
}

const czechLetter = /[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ„“]/;

// The page's states in one language: the title's hint, the phone's hint,
// the F12 note, the continue offer, the end page with its scores, the share
// note and a damaged link's message. `says` has, for each state, what it
// must show; in English nothing it shows may hold a Czech letter.
async function everyState(session, locale, says) {
  const seen = {};
  const look = async (page, state) => {
    const text = await pageWords(page);
    seen[state] = text;
    assert.ok(text.includes(says[state]), `${locale}, ${state}: no "${says[state]}" in ${JSON.stringify(text)}`);
    if (locale.startsWith('en')) {
      const letter = text.match(czechLetter);
      assert.ok(!letter, `${locale}, ${state}: a Czech letter "${letter}" in ${JSON.stringify(text)}`);
    }
  };
  const page = await session.open({ viewport: { width: 900, height: 700 }, locale });
  await then(page, 'key');
  await page.locator('#hint').waitFor({ timeout: 20000 });
  await look(page, 'title');
  await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
  await page.locator('#shot').waitFor({ timeout: 20000 });
  await look(page, 'screenshot');

  // A day played, the page reloaded: the offer to continue.
  await then(page, 'key', () => page.keyboard.press('k'));
  await then(page, 'line', () => page.keyboard.press('k'));
  await typeLine(page, '5', 'line');
  await typeLine(page, '10', 'line');
  await typeLine(page, '0', 'key');
  await then(page, 'line', () => page.keyboard.press('k'));
  await page.reload();
  await page.locator('#continue').waitFor({ timeout: 20000 });
  await look(page, 'offer');

  // A new game lost on its first day: the end page, then the share note.
  await page.locator('#new-game').click();
  await then(page, 'key');
  await loseOnDay1(page);
  await page.locator('#scores').waitFor({ timeout: 20000 });
  await look(page, 'end');
  await page.locator('#share').click();
  await page.locator('#link').waitFor({ timeout: 20000 });
  await look(page, 'share');

  const phone = await session.open({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, locale });
  await then(phone, 'key');
  await phone.locator('#hint').waitFor({ timeout: 20000 });
  await look(phone, 'phone');

  const link = await session.open({ locale }, '#hra1=AAAA');
  await link.waitForFunction((w) => document.getElementById('status').innerText.includes(w), says.link, {
    timeout: 20000,
  });
  await look(link, 'link');
  assert.deepStrictEqual([...page.errors, ...phone.errors, ...link.errors], [], `${locale}: the page reported errors`);
  for (const p of [page, phone, link]) await p.context().close();
  return seen;
}

run(process.argv[2], async (session) => {
  // A browser that runs no script is told why in both languages at once.
  const page = fs.readFileSync(path.join(process.argv[2], 'index.html'), 'utf8');
  const noscript = /<noscript>([\s\S]*?)<\/noscript>/.exec(page)[1];
  assert.match(
    noscript,
    /<p lang="cs">Kavrin potřebuje JavaScript a WebAssembly\.<\/p><p lang="en">Kavrin needs JavaScript/,
  );

  for (const [locale, says] of [
    [
      'en-US',
      {
        title: 'Press a key',
        screenshot: 'Screenshot saved',
        offer: 'Continue the unfinished game (day 2)',
        end: 'Best scores',
        share: 'Link to this game',
        phone: 'Tap the screen',
        link: 'damaged',
      },
    ],
    [
      'cs-CZ',
      {
        title: 'Stiskni klávesu',
        screenshot: 'Snímek obrazovky uložen',
        offer: 'Pokračovat v rozehrané hře (den 2)',
        end: 'Nejlepší skóre',
        share: 'Odkaz na tuto hru',
        phone: 'Klepni na obrazovku',
        link: 'poškozený',
      },
    ],
  ])
    await everyState(session, locale, says);
});
