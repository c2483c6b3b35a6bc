// The standard audit of the site served by web/tools/serve.js: Lighthouse as a
// phone and as a desktop, accessibility, best practices and SEO each 100.
// (Its performance score depends on how busy the machine is: the budgets
// benchmark gives it.)
//
//   node lighthouse_test.js SITE
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { serve, chromiumPath } = require('./harness');
const { lighthouse, failing, score } = require('./lighthouse');

const SKIP = 77;
const categories = ['accessibility', 'best-practices', 'seo'];

(async () => {
  const site = process.argv[2];
  const chrome = chromiumPath();
  if (!chrome) {
    console.log('skipped: no chromium on PATH (Debian package chromium)');
    process.exit(SKIP);
  }
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no site at ${site}`);
  const server = await serve(site);
  try {
    const results = await lighthouse(server.url, categories, chrome);
    const problems = [];
    for (const [form, lhr] of Object.entries(results)) {
      for (const category of categories) {
        const s = score(lhr, category);
        console.log(`${form} ${category}: ${s}`);
        if (s !== 100) problems.push(`${form} ${category} ${s}: ${failing(lhr, category).join('; ')}`);
      }
    }
    assert.deepStrictEqual(problems, [], 'Lighthouse finds faults');
  } finally {
    await server.stop();
  }
  console.log('passed');
})().catch((e) => {
  console.error(`FAIL: ${e.stack || e}`);
  process.exit(1);
});
