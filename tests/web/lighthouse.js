// Lighthouse (the pinned npm package) on a page, in Debian's Chromium: one
// run as a phone and one as a desktop, on one browser, each from a fresh
// profile state (Lighthouse clears the site's storage first, so that each
// run is a first visit). Shared by the audit test and the budgets benchmark.
'use strict';

const path = require('path');
const { pathToFileURL } = require('url');

const load = (name) => import(pathToFileURL(require.resolve(name)).href);

// { mobile: lhr, desktop: lhr } for `url`, with only the `categories` asked
// for (their ids: 'performance', 'accessibility', 'best-practices', 'seo').
async function lighthouse(url, categories, chromePath) {
  const { default: run, desktopConfig } = await load('lighthouse');
  const chromeLauncher = await load('chrome-launcher');
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--no-default-browser-check'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const chrome = await chromeLauncher.launch({ chromePath, chromeFlags: flags, logLevel: 'error' });
  try {
    const results = {};
    for (const [form, config] of [
      ['mobile', undefined],
      ['desktop', desktopConfig],
    ]) {
      const result = await run(
        url,
        { port: chrome.port, onlyCategories: categories, logLevel: 'error', output: 'json' },
        config,
      );
      if (!result || result.lhr.runtimeError) {
        throw new Error(`Lighthouse (${form}) failed: ${result ? result.lhr.runtimeError.message : 'no result'}`);
      }
      results[form] = result.lhr;
    }
    return results;
  } finally {
    await chrome.kill();
  }
}

// The audits of a category that did not pass and count for its score.
function failing(lhr, category) {
  return lhr.categories[category].auditRefs
    .filter((ref) => ref.weight > 0)
    .map((ref) => lhr.audits[ref.id])
    .filter((audit) => audit.score !== null && audit.score < 1)
    .map((audit) => `${audit.id}: ${audit.title}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
}

const score = (lhr, category) => Math.round(lhr.categories[category].score * 100);

module.exports = {
  lighthouse,
  failing,
  score,
  version: () => require(path.join(path.dirname(require.resolve('lighthouse')), '..', 'package.json')).version,
};
