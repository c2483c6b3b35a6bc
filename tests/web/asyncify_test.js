// The browser build's list of the functions that wait (frontend/web_waits.txt)
// misses none: the game, built for node with Asyncify's assertions, is played
// through every kind of wait from every phase that has one, and two games in
// a row as the page's "play again" does, then the first game watched from
// its recording, as the page's watching does. A wait that unwinds through a
// function not on the list traps there, and the trap's stack names it.
//
//   node asyncify_test.js build-web/asyncify-check/kavrin.js
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');

const KIND = { other: 'other', enter: 'enter' }; // as frontend/web.cpp names them

// What the game waits for, in order, and the answer: a key, or a line typed.
// The first game goes through the miners and their joke, the pause after
// miners leave, the machines, the bribes and the quit choice; the second
// starves on day 1 and shows the game-over screens.
const games = [
  ['key', 'key', '10', '5', '1', '2', 'key', 'key', '7', '7', '2', '0', 'key', '7', '7', '3', '0', 'key', '0 7 10'],
  ['key', 'key', '0', '0', 'key', 'key'],
];

const script = games.map((answers) => answers.map((a) => (a === 'key' ? { wait: 'key' } : { wait: 'line', text: a })));
let game = 0;
let step = 0;
let pauses = 0;
let ended = 0;
const keys = [];
let failure = null;
let watching = false;
let watchPauses = 0;

function fail(message) {
  if (!failure) failure = message;
  console.error(`FAIL: ${message}`);
  process.exit(1);
}

const page = {
  open: () => true,
  close() {
    ++ended;
    if (watching) {
      watching = false;
      return;
    }
    if (step !== script[game].length) fail(`game ${game + 1} ended after ${step} of its ${script[game].length} waits`);
    ++game;
    step = 0;
    if (game < script.length) {
      setImmediate(() => Module.callMain([]));
    } else {
      // The first game again, from its recording, watched: its waits are
      // the page's pauses now.
      watching = true;
      setImmediate(() => Module.callMain(['--watch=/first.rec', '--speed=1000']));
    }
  },
  draw() {},
  announce() {},
  nextKey: () => keys.shift() || null,
  wait(what, milliseconds, wake) {
    const kind = what; // 'key', 'line' or 'pause'
    if (watching) {
      if (kind !== 'pause') fail(`the watched game waits for a ${kind}`);
      ++watchPauses;
      setImmediate(wake);
      return;
    }
    if (kind === 'pause') {
      ++pauses;
      setImmediate(wake);
      return;
    }
    const next = script[game] && script[game][step];
    if (!next) fail(`game ${game + 1} waits for a ${kind} after its last answer`);
    if (next.wait !== kind)
      fail(`game ${game + 1}, wait ${step + 1}: the game waits for a ${kind}, not a ${next.wait}`);
    ++step;
    if (kind === 'key') {
      keys.push({ kind: KIND.other, text: 'k' });
    } else {
      for (const c of next.text) keys.push({ kind: KIND.other, text: c });
      keys.push({ kind: KIND.enter, text: '' });
    }
    setImmediate(wake);
  },
};

process.on('exit', (code) => {
  if (code === 0 && !failure) {
    try {
      assert.strictEqual(ended, script.length + 1, `${ended} of ${script.length} games and the watched one ended`);
      assert.ok(watchPauses > games[0].length, `only ${watchPauses} pauses while watching`);
      assert.ok(pauses > 10, `only ${pauses} pauses: the introduction's ticker did not run`);
      console.log('passed');
    } catch (e) {
      console.error(`FAIL: ${e.message}`);
      process.exitCode = 1;
    }
  }
});

globalThis.Date.now = () => 0;
const file = path.resolve(process.argv[2]);
// The game reads node's arguments as its command line: the first game is
// recorded, for watching it at the end; the test's own are not the game's.
process.argv = [process.argv[0], process.argv[1], '--record=/first.rec'];
const Module = {
  kavrinPage: page,
  wasmBinary: fs.readFileSync(file.replace(/\.js$/, '.wasm')),
  print: () => {},
  printErr: (text) => console.error(text),
  onAbort: (what) => fail(`the game aborted: ${what}`),
};
process.on('uncaughtException', (e) => fail(`${e.stack || e}`));
// The build's script, as a page runs it: with the Module it finds.
new Function('Module', 'require', '__filename', '__dirname', fs.readFileSync(file, 'utf8'))(
  Module,
  require,
  file,
  path.dirname(file),
);
