// ESLint for the page's code (web/), its build and server tools
// (web/tools/) and its browser tests (tests/web/): the recommended rules,
// with each file's own globals. The formatting is Prettier's
// (.prettierrc.json); the test web_lint runs both.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  { ignores: ['build*/**', '**/node_modules/**'] },
  js.configs.recommended,
  {
    // What ships: the page's ES modules.
    files: ['web/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: { ...globals.browser },
    },
  },
  {
    // The service worker, a classic script, with the site's list that the
    // build writes above it.
    files: ['web/sw.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker, site: 'readonly' } },
  },
  {
    // Run by node: the tools, the tests, this file. The tests' callbacks
    // run in the page, with the browser's globals.
    files: ['web/tools/*.js', 'tests/web/*.js', 'eslint.config.cjs'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser },
    },
  },
  {
    rules: {
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
      eqeqeq: ['error', 'always'],
      'prefer-const': 'error',
      'no-var': 'error',
    },
  },
];
