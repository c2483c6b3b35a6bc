// axe-core, all its rules, on the page where a player meets it: the title,
// a prompt (the live region filled) and the end of the game with its offer
// to play again. No rule may fail.
//
//   node axe_test.js SITE
'use strict';

const assert = require('assert');
const { run, then, typeLine } = require('./harness');
const { AxeBuilder } = require('@axe-core/playwright');

async function audit(page, where) {
  const { violations } = await new AxeBuilder({ page }).analyze();
  const found = violations.map(
    (v) => `${v.id} (${v.impact}): ${v.help}; ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`,
  );
  assert.deepStrictEqual(found, [], `axe-core at ${where}`);
}

run(process.argv[2], async (session) => {
  const desk = await session.open({ viewport: { width: 800, height: 600 } });
  await then(desk, 'key');
  await audit(desk, 'the title');
  await then(desk, 'key', () => desk.keyboard.press('k'));
  await then(desk, 'line', () => desk.keyboard.press('k'));
  await audit(desk, 'the first prompt');
  await typeLine(desk, '10 10 10', 'ended');
  await audit(desk, 'the end of the game');
  assert.deepStrictEqual(desk.errors, [], 'the page reported errors');
});
