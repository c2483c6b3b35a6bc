// A site that cannot start says so on the page: one published without its
// .wasm, and one opened as a file instead of through a web server.
//
//   node broken_site_test.js SITE
'use strict';

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { run } = require('./harness');

const site = path.resolve(process.argv[2]);
const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrin-site-'));
const wasm = /^kavrin\.([0-9a-f]{16}\.)?wasm(\.gz|\.br)?$/;
for (const f of fs.readdirSync(site)) if (!wasm.test(f)) fs.copyFileSync(path.join(site, f), path.join(broken, f));

run(broken, async (session) => {
  try {
    const page = await session.open();
    await page.waitForFunction(() => /nepodařilo spustit/.test(document.getElementById('status').textContent));
    assert.ok(await page.locator('#status').isVisible());

    const file = await session.open();
    await file.goto('file://' + path.join(site, 'index.html'));
    await file.waitForFunction(() => /přes webový server/.test(document.getElementById('status').textContent));
  } finally {
    fs.rmSync(broken, { recursive: true, force: true });
  }
});
