// Links that are not good games to watch, each in a fresh browser: a bomb
// that unpacks to hundreds of megabytes, megabytes of keys, a link or a
// recording of another version, a recording that is no recording, a cut
// link, and speeds the program refuses. Each says why on the page, starts
// no game, and leaves a page on which a new game plays.
//
//   node links_test.js SITE
'use strict';

const assert = require('assert');
const zlib = require('zlib');
const { run, then, state } = require('./harness');

const packed = (text) => zlib.deflateRawSync(Buffer.isBuffer(text) ? text : Buffer.from(text)).toString('base64url');
const game = 'kavrin-recording 1\nkey\nkey\nline 0\nclock 0\nline 0\nkey\nkey\nend 0\n';
const good = packed(game);

const cases = [
  ['a bomb', `#hra1=${packed(Buffer.alloc(200 << 20))}`, 'příliš dlouhá'],
  ['8 MiB of keys', `#hra1=${packed(`kavrin-recording 1\n${'key\n'.repeat(2 << 20)}`)}`, 'příliš dlouhá'],
  ['a link of another version', `#hra2=${good}`, 'jiné verze'],
  ['a recording of another version', `#hra1=${packed('kavrin-recording 2\nkey\n')}`, 'jiné verze'],
  ['no recording', `#hra1=${packed('<html>hello</html>\n')}`, 'poškozený'],
  ['a link cut short', `#hra1=${good.slice(0, good.length >> 1)}`, 'poškozený'],
  ['no base64url', '#hra1=*', 'poškozený'],
  ['too fast', `#hra1=${good}&rychlost=2000000`, 'od 0,01 do 1000'],
  ['too slow', `#hra1=${good}&rychlost=1e-7`, 'od 0,01 do 1000'],
  ['no number', `#hra1=${good}&rychlost=rychle`, '„rychle“'],
];

run(process.argv[2], async (session) => {
  for (const [what, fragment, says] of cases) {
    const started = Date.now();
    const page = await session.open({}, fragment);
    try {
      await page.waitForFunction((w) => document.getElementById('status').innerText.includes(w), says, {
        timeout: 20000,
      });
    } catch {
      throw new Error(`${what}: the page says ${JSON.stringify(await page.locator('#status').innerText())}`);
    }
    const seconds = (Date.now() - started) / 1000;
    assert.strictEqual((await state(page)).games, 0, `${what}: a game started`);
    assert.ok(seconds < 10, `${what}: ${seconds} s before the page said so`);
    // The page is alive: a new game plays.
    await then(page, 'key', () => page.locator('#new-game').click());
    assert.deepStrictEqual(page.errors, [], `${what}: the page reported errors`);
    await page.context().close();
  }

  // A good link at a good speed is watched to its end.
  const page = await session.open({}, `#hra1=${good}&rychlost=100`);
  await then(page, 'ended');
  assert.strictEqual((await state(page)).games, 1);
  assert.deepStrictEqual(page.errors, []);
});
