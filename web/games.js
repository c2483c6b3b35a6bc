// The player's own games in the browser, beside the page (web/page.js):
// every game kept in the browser's storage as it is played, the offer to
// continue an unfinished one, the best scores on the end page, a game shared
// as a link that holds the whole recording in its fragment (compressed with
// CompressionStream("deflate-raw"), in base64url, so that it never reaches
// a server), and a recording file opened (a file picker, or dropped on the
// page) to be watched.
//
// The game keeps its games and scores as files, as it does on a desktop, in
// the file system of the WebAssembly module, and decides everything about
// them there: which game is continued, what is kept and for how long, what
// is a recording, which scores count (run/page.cpp answers the page's
// questions). This script only copies those files to the browser's storage
// and back, and starts the game with the options it needs.
//
// Several tabs share the storage. Each writes only what it owns: the game it
// plays, which it holds with a Web Lock while it plays it (no other tab
// continues it), its scores, each under a key of its own (scores are added,
// never replaced), and the removal of what the game removed. A new game's
// name is taken under a lock of its own, so that two tabs that start in the
// same second name their games apart.
//
// A game is stored in pieces, so that a wait costs the same at day 30,000
// as at day 5: its key holds "kusy COUNT LENGTH", and its recording lies in
// COUNT pieces of about PIECE characters under keys of their own, of which
// only the last one is written again as the game goes on. A piece is
// written before the key that counts it, so that a tab closed or crashed
// between the two leaves the game as it was at the wait before: the key
// says how much of the pieces is the game. A key that holds anything else is
// a whole recording, as earlier pages kept every game. Only the game being
// continued is read whole; the run is shown the first piece of the others,
// which holds what it looks at (the recording's first lines).

import { settings as Module, events, texts, say, watchingGame } from './page.js';
import { NEW_GAME } from './language.js';

const root = document.documentElement;
// The page has said that it cannot start (index.html): nothing is started.
const stopped = () => root.classList.contains('failed');

// The page's keys in the browser's storage.
const GAME_KEY = 'kavrin:hra:'; // + file name: "kusy COUNT LENGTH", a whole recording, or "" while the game has not begun
const PIECE_KEY = 'kavrin:kus:'; // + file name + ":" + the piece's number from 0: a piece of the recording
const PIECE = 4096; // a piece is begun anew once the last one holds this many characters
const DAY_KEY = 'kavrin:den:'; // + file name: the day the game has come to
const SCORE_KEY = 'kavrin:skore:'; // + the score's own name: one score line
const OLD_SCORES = 'kavrin:skore'; // every score line, as earlier pages kept them
// Web Locks: a game being played, and the taking of a new game's name (which
// the page's first script names and asks for as the page starts: index.html).
const PLAYING_LOCK = 'kavrin:hraje:'; // + file name
const NAMING_LOCK = window.kavrinNaming.name;
const WATCHED = '/tmp/watched.rec';
// A name the page writes into the module's folder: one plain file name.
const SAFE_NAME = /^[0-9A-Za-z][0-9A-Za-z._-]{0,99}$/;

const storage = (() => {
  try {
    const s = window.localStorage;
    s.getItem(OLD_SCORES);
    return s;
  } catch {
    return null; // storage switched off: games are played, not kept
  }
})();

// What the run says, once the module is there: where it keeps games and
// scores, and the limits of links and speeds.
let contract = null;
// Calls one of the run's functions for the page (run/page.cpp), with
// strings on the module's stack: a text in, a number or a text out. Also
// while a game waits for the player, which ccall would not answer at once.
function call(name, type, types = [], values = []) {
  const stack = Module.stackSave();
  try {
    const args = values.map((v) => {
      if (typeof v !== 'string') return v;
      const size = Module.lengthBytesUTF8(v) + 1;
      const at = Module.stackAlloc(size);
      Module.stringToUTF8(v, at, size);
      return at;
    });
    const result = Module[`_${name}`](...args);
    return type === 'string' ? Module.UTF8ToString(result) : result;
  } finally {
    Module.stackRestore(stack);
  }
}

// ---- A line beside the game: what is not kept ------------------------

const note = document.getElementById('note');
let full = false;
function storageNote() {
  const text = !storage ? texts.storageOff : full ? texts.storageFull : '';
  note.textContent = text;
  note.hidden = !text;
}

// Writes one key; a full storage is said on the page, and the game plays on.
function put(key, value) {
  try {
    storage.setItem(key, value);
    if (full) {
      full = false;
      storageNote();
    }
    return true;
  } catch {
    if (!full) {
      full = true;
      storageNote();
    }
    return false;
  }
}

// ---- Claims across tabs --------------------------------------------

// Where a browser has no Web Locks (Firefox before 96, Safari before 15.4),
// a lock is a lease in the storage: a key that names the tab that holds it
// and until when, renewed while it is held, so that the lease of a tab that
// was closed or has crashed runs out. A tab takes a lock by writing its
// lease and reading it back a moment later, by when the write of another
// tab that took it at the same time has arrived too.
function leases() {
  const LEASE = 'kavrin:zamek:'; // + the lock's name
  const LASTS_MS = 10000;
  const RENEW_MS = 3000;
  const SETTLE_MS = 100;
  const tab = Math.random().toString(36).slice(2);
  const clock = () => performance.timeOrigin + performance.now();
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const lease = (name) => {
    try {
      const l = JSON.parse(storage.getItem(LEASE + name));
      return l && l.until > clock() ? l : null;
    } catch {
      return null;
    }
  };
  const write = (name) => {
    try {
      storage.setItem(LEASE + name, JSON.stringify({ tab, until: clock() + LASTS_MS }));
      return true;
    } catch {
      return false; // a full storage: no tab can claim anything, and this one plays on
    }
  };
  async function take(name) {
    const other = lease(name);
    if (other && other.tab !== tab) return false;
    if (!write(name)) return true;
    await sleep(SETTLE_MS);
    const now = lease(name);
    return !!now && now.tab === tab;
  }
  return {
    async request(name, options, body) {
      if (typeof options === 'function') [body, options] = [options, {}];
      while (!(await take(name))) {
        if (options.ifAvailable) return body(null);
        await sleep(SETTLE_MS);
      }
      const renewing = setInterval(() => write(name), RENEW_MS);
      const release = () => {
        clearInterval(renewing);
        if ((lease(name) || {}).tab === tab) storage.removeItem(LEASE + name);
      };
      window.addEventListener('pagehide', release);
      try {
        return await body({ name });
      } finally {
        release();
        window.removeEventListener('pagehide', release);
      }
    },
    async query() {
      const held = [];
      for (let i = 0; i < storage.length; ++i) {
        const key = storage.key(i);
        if (key.startsWith(LEASE) && lease(key.slice(LEASE.length))) held.push({ name: key.slice(LEASE.length) });
      }
      return { held };
    },
  };
}

const locks = navigator.locks || (storage ? leases() : null);

// The naming lock as the page asked for it at its start (index.html), taken
// over by the first start that names a game: a promise of the function that
// releases it, once it is granted; null once taken, given back (a page whose
// start took too long gives it back), or never asked for.
function earlyNaming() {
  const asked = locks === navigator.locks ? window.kavrinNaming.granted : null;
  window.kavrinNaming.granted = null;
  return asked;
}
// Called once the page has begun: a start that wanted the lock has it by now.
function giveBackNaming() {
  if (window.kavrinNaming.granted) window.kavrinNaming.giveBack();
}

// Runs `body(elsewhere)` while this tab alone takes a new game's name, with
// the games other tabs are playing.
async function naming(body) {
  const asked = earlyNaming();
  if (asked) {
    const release = await asked.catch(() => null);
    if (release) {
      try {
        return await body(await claimedElsewhere());
      } finally {
        release();
      }
    }
  }
  if (!locks) return body(new Set());
  return locks.request(NAMING_LOCK, async () => body(await claimedElsewhere()));
}

// The games other tabs are playing, asked for under the naming lock: every
// claim is made under it, so none is added while this tab holds it. With no
// game in the storage there is none to ask about, and the browser is not
// asked (its answer would come only after the page's next task).
async function claimedElsewhere() {
  return gameNames().length > 0 ? playedElsewhere() : new Set();
}

// The games other tabs are playing.
async function playedElsewhere() {
  if (!locks) return new Set();
  const { held } = await locks.query();
  return new Set(held.filter((l) => l.name.startsWith(PLAYING_LOCK)).map((l) => l.name.slice(PLAYING_LOCK.length)));
}

// Holds the game for this tab until letGo(); false when another tab
// holds it.
let letGo = () => {};
function hold(name) {
  if (!locks) return Promise.resolve(true);
  return new Promise((resolve) => {
    locks.request(PLAYING_LOCK + name, { ifAvailable: true }, (lock) => {
      if (!lock) {
        resolve(false);
        return null;
      }
      resolve(true);
      return new Promise((done) => {
        letGo = () => {
          letGo = () => {};
          done();
        };
      });
    });
  });
}

// ---- The module's files and the browser's storage -------------------

const FS = () => Module.FS;
const folderOf = (path) => path.slice(0, path.lastIndexOf('/'));
let loaded = new Map(); // file name: what the storage held when it was copied in
let scoresCopied = 0; // the length of the scores file as copied in
// The game this tab plays: its name, the value of its key as this tab last
// wrote or read it (stored), the length of its file as kept (size), whether
// it has begun, its pieces (their count, the last one's text and the
// length of them all), and where the run cut its file since (cut).
let own = null;
let day = 0; // ... and the day it has come to

function gameNames() {
  const names = [];
  if (!storage) return names;
  for (let i = 0; i < storage.length; ++i) {
    const key = storage.key(i);
    if (key.startsWith(GAME_KEY) && SAFE_NAME.test(key.slice(GAME_KEY.length))) names.push(key.slice(GAME_KEY.length));
  }
  return names;
}

function readBytes(path) {
  try {
    return FS().readFile(path);
  } catch {
    return null;
  }
}

function sizeOf(path) {
  try {
    return FS().stat(path).size;
  } catch {
    return null;
  }
}

function readText(path) {
  try {
    return FS().readFile(path, { encoding: 'utf8' });
  } catch {
    return null;
  }
}

// The bytes of the file from `from` to its end `to`, as text, and where
// they end; null when it cannot be read.
const decoder = new TextDecoder();
function readFrom(path, from, to) {
  try {
    const stream = FS().open(path, 'r');
    try {
      const bytes = new Uint8Array(to - from);
      const n = FS().read(stream, bytes, 0, bytes.length, from);
      return { text: decoder.decode(bytes.subarray(0, n)), end: from + n };
    } finally {
      FS().close(stream);
    }
  } catch {
    return null;
  }
}

// ---- A game in the storage, in pieces ----------------------------------

const IN_PIECES = /^kusy (\d+) (\d+)$/;
const pieceKey = (name, n) => `${PIECE_KEY}${name}:${n}`;

// The recording of the game whose key holds `value`, read whole, with its
// pieces ({ text, pieces, last }); a key that holds a whole recording (or
// anything else) is its own text, in no pieces. Null when a piece is gone.
function readGame(name, value) {
  const m = value.match(IN_PIECES);
  if (!m) return { text: value, pieces: 0, last: '' };
  const [count, length] = [Number(m[1]), Number(m[2])];
  let text = '';
  let lastAt = 0;
  for (let i = 0; i < count; ++i) {
    const piece = storage.getItem(pieceKey(name, i));
    if (piece === null) return null;
    lastAt = text.length;
    text += piece;
  }
  if (text.length < length || lastAt > length) return null;
  text = text.slice(0, length); // a last piece written again, and its key not yet
  return { text, pieces: count, last: text.slice(lastAt) };
}

// What the run is shown of a game it does not play: the first piece, which
// ends where a wait did and holds the recording's first lines.
function firstPiece(name, value) {
  const m = value.match(IN_PIECES);
  if (!m) return value;
  const piece = storage.getItem(pieceKey(name, 0));
  return piece === null ? value : piece.slice(0, Number(m[2]));
}

// Stores `text` as the whole game `name`, in pieces that end at a line's
// end, from piece `count` on, which begins at `at` (the pieces before hold
// the text before); the key's new value, or null when the storage is full.
function storeWhole(name, text, count = 0, at = 0) {
  let last = '';
  for (; at < text.length || count === 0; ++count) {
    const newline = text.indexOf('\n', at + PIECE - 1);
    const end = newline < 0 ? text.length : newline + 1;
    last = text.slice(at, end);
    if (!put(pieceKey(name, count), last)) return null;
    at = end;
  }
  const value = `kusy ${count} ${text.length}`;
  if (!put(GAME_KEY + name, value)) return null;
  if (own && own.name === name) Object.assign(own, { stored: value, pieces: count, last, length: text.length });
  return value;
}

// Adds `added` to the end of the game this tab plays: its last piece is
// written again, or a new one begun; false when the storage is full.
function append(added) {
  let { pieces, last } = own;
  if (pieces === 0 || last.length >= PIECE) {
    // A last piece that holds more than its key counts is cut first: the
    // next key counts all of it.
    if (pieces > 0 && storage.getItem(pieceKey(own.name, pieces - 1)) !== last) {
      if (!put(pieceKey(own.name, pieces - 1), last)) return false;
    }
    pieces += 1;
    last = '';
  }
  last += added;
  const value = `kusy ${pieces} ${own.length + added.length}`;
  if (!put(pieceKey(own.name, pieces - 1), last) || !put(GAME_KEY + own.name, value)) return false;
  Object.assign(own, { stored: value, pieces, last, length: own.length + added.length });
  return true;
}

// A game taken from the storage: its key, its day, then its pieces.
function removeGame(name) {
  storage.removeItem(GAME_KEY + name);
  storage.removeItem(DAY_KEY + name);
  for (let i = 0; storage.getItem(pieceKey(name, i)) !== null; ++i) storage.removeItem(pieceKey(name, i));
}

function filesInFolder() {
  try {
    return FS()
      .readdir(contract.games)
      .filter((n) => n !== '.' && n !== '..');
  } catch {
    return [];
  }
}

// The module's folder of games and its scores file become what the
// storage holds now. A game another tab plays is only its name, an empty
// file, which no game takes and no new game's name can be.
function copyIn(elsewhere) {
  FS().mkdirTree(contract.games);
  FS().mkdirTree(folderOf(contract.scores));
  for (const name of filesInFolder()) FS().unlink(`${contract.games}/${name}`);
  loaded = new Map();
  for (const name of gameNames()) {
    const value = storage.getItem(GAME_KEY + name);
    loaded.set(name, value);
    FS().writeFile(`${contract.games}/${name}`, elsewhere.has(name) ? '' : firstPiece(name, value));
  }
  let scores = '';
  if (storage) {
    const old = storage.getItem(OLD_SCORES) || '';
    scores = old.slice(0, old.lastIndexOf('\n') + 1); // a torn last line is no score
    for (let i = 0; i < storage.length; ++i) {
      const key = storage.key(i);
      if (key.startsWith(SCORE_KEY)) scores += storage.getItem(key);
    }
  }
  FS().writeFile(contract.scores, scores);
  scoresCopied = FS().readFile(contract.scores).length;
}

// A new game's name that no tab holds any longer names a game that never
// began (its tab was closed first): the name is free again.
function freeNames(elsewhere) {
  if (!storage || !locks) return;
  for (const name of gameNames()) {
    if (!elsewhere.has(name) && storage.getItem(GAME_KEY + name) === '') storage.removeItem(GAME_KEY + name);
  }
}

// What the game has written since the last wait goes to the storage: what
// its recording added, and the score lines it added, each under a key of
// its own. Files that have not grown since are not read again.
function copyOut() {
  if (!storage || !contract) return;
  if (own) {
    const path = `${contract.games}/${own.name}`;
    const size = sizeOf(path);
    // Kept once its first day has begun, as the run keeps a game: one
    // left before it holds nothing to continue.
    if (size !== null && size !== own.size && !own.begun) own.begun = day > 0;
    if (size !== null && size !== own.size && own.begun) keepOwn(path, size);
    if (day > 0 && own.begun && storage.getItem(DAY_KEY + own.name) !== String(day))
      put(DAY_KEY + own.name, String(day));
  }
  if (sizeOf(contract.scores) === scoresCopied) return;
  const scores = readBytes(contract.scores);
  while (scores && scores.length > scoresCopied) {
    const end = scores.indexOf(10, scoresCopied); // a line is added whole, or not yet
    if (end < 0) break;
    const line = new TextDecoder().decode(scores.subarray(scoresCopied, end + 1));
    if (!put(`${SCORE_KEY}${Date.now()} ${Math.random().toString(36).slice(2)}`, line)) break;
    scoresCopied = end + 1;
  }
}
// Where the run cuts the file of the game this tab plays (a continued
// game's run cuts what its replay did not take): what it held from there
// on is no longer the game.
function watchCuts() {
  const fs = FS();
  const truncate = fs.truncate;
  fs.truncate = (path, length) => {
    if (own) {
      try {
        const node = typeof path === 'string' ? fs.lookupPath(path, { follow: true }).node : path;
        if (node === fs.lookupPath(`${contract.games}/${own.name}`).node) own.cut = Math.min(own.cut, length);
      } catch {
        // no such file, and so not the game's
      }
    }
    return truncate(path, length);
  };
}

// The game this tab plays, in the storage once more: only what the game
// added is read and written, unless the run cut the file first.
function keepOwn(path, size) {
  const cut = Math.min(own.cut, own.size, size);
  if (cut < own.size && !cutLast(cut)) {
    const text = readText(path);
    if (text === null || !storeAgain(text)) return;
    own.size = size;
    own.cut = Infinity;
    return;
  }
  const added = readFrom(path, own.size, size);
  if (added !== null && append(added.text)) own.size = added.end;
}

// A cut within the last piece (as a continued game's run makes, where its
// replay ended): the game's key first counts the last piece only up to the
// cut, which stands in the storage already; false for a cut before it.
function cutLast(cut) {
  const last = new TextEncoder().encode(own.last);
  const lastAt = own.size - last.length; // where the last piece begins in the file
  if (own.pieces === 0 || cut < lastAt) return false;
  const kept = decoder.decode(last.subarray(0, cut - lastAt));
  const length = own.length - own.last.length + kept.length;
  const value = `kusy ${own.pieces} ${length}`;
  if (!put(GAME_KEY + own.name, value)) return false;
  Object.assign(own, { stored: value, last: kept, length, size: cut, cut: Infinity });
  return true;
}

// The game this tab plays, stored anew as `text`: the pieces that hold the
// same as its beginning stay, and its key first counts only them, so that a
// tab closed or a storage full before the rest is written leaves the game
// that was played up to them.
function storeAgain(text) {
  let count = 0;
  let at = 0;
  for (; count + 1 < own.pieces; ++count) {
    const piece = storage.getItem(pieceKey(own.name, count));
    // A piece that would end the text is written again, as the last one.
    if (piece === null || !text.startsWith(piece, at) || at + piece.length >= text.length) break;
    at += piece.length;
  }
  if (own.pieces > 0 && !put(GAME_KEY + own.name, `kusy ${count} ${at}`)) return null;
  return storeWhole(own.name, text, count, at);
}

// The game has ended: what its run renamed, removed or pruned follows.
// A game's file that is gone is taken from the storage only while the
// storage still holds what this tab copied in.
// Returns the name the game this tab played has now, if any.
function afterGame() {
  if (!contract) return null;
  copyOut();
  let playedAs = null;
  const now = new Set(filesInFolder());
  const known = new Set(loaded.keys());
  if (own) known.add(own.name);
  for (const name of now) {
    if (known.has(name)) continue;
    // The game this tab played, under its finished name; beside it maybe a
    // copy the run kept of a damaged recording, which is stored too.
    if (call('kavrin_page_game_name', 'number', ['string'], [name]) === 1) playedAs = name;
    const text = storage && readText(`${contract.games}/${name}`);
    const value = text && storeWhole(name, text);
    if (value) loaded.set(name, value);
  }
  if (own && now.has(own.name)) playedAs = own.name;
  if (!storage) return playedAs;
  for (const name of known) {
    if (now.has(name)) continue;
    const mine = own && own.name === name;
    const stored = storage.getItem(GAME_KEY + name);
    if (mine ? stored === own.stored || stored === '' : stored === loaded.get(name)) removeGame(name);
  }
  return playedAs;
}

// The unfinished game --continue would take now, and its day; null when
// there is none.
async function toContinue() {
  if (!storage) return null;
  copyIn(await playedElsewhere());
  const name = call('kavrin_page_to_continue', 'string');
  if (!name) return null;
  return { name, day: Number(storage.getItem(DAY_KEY + name)) || 0 };
}

// ---- Starting games -------------------------------------------------

let running = false;
let watching = false;
let stopAsked = false;
let lastPlayed = null; // the recording of the game last played here
let linkStarted = null; // the address's fragment as the page started
let lastWatched = null; // the recording last watched here: { bytes, name, speed }

function run(args) {
  if (stopped() || reloading) return false;
  // The panel's button that started the game must not keep the focus once
  // hidden: the game's Enter would press it again.
  for (const id of ['status', 'ended']) {
    const panel = document.getElementById(id);
    if (panel.contains(document.activeElement)) document.activeElement.blur();
    panel.hidden = true;
  }
  root.classList.add('started');
  watching = args.some((a) => a.startsWith('--watch='));
  watchingGame(watching);
  // A game played from a link's page leaves the link: a reload plays on.
  // A link put in the address while the page was starting, before its
  // change is told, is watched instead.
  if (!watching && linkMarker().test(location.hash)) {
    if (location.hash !== linkStarted) {
      location.reload();
      return false;
    }
    history.replaceState(null, '', location.pathname + location.search);
  }
  Module.callMain(args);
  return true;
}

// A new game (`continuing` false) or the unfinished one, claimed first.
// Once: a second press while a game starts or plays is not a second game
// (it would find its own game held and take it for another tab's).
let starting = false;
async function play(continuing, daily = false) {
  if (stopped() || starting || running) return;
  starting = true;
  try {
    await start(continuing, daily);
  } finally {
    starting = false;
  }
}

async function start(continuing, daily) {
  // The day's mine: the same game for everyone today (the run's --daily).
  const fresh = daily ? ['--daily'] : [];
  if (!storage) {
    // Played, not kept: only the game's own file is told from the others.
    loaded = new Map(filesInFolder().map((name) => [name, null]));
    own = null;
    run(continuing ? ['--continue'] : fresh);
    return;
  }
  await naming(async (elsewhere) => {
    freeNames(elsewhere);
    copyIn(elsewhere);
    if (continuing) {
      for (;;) {
        const name = call('kavrin_page_to_continue', 'string');
        if (!name) {
          offer(texts.takenByOtherTab);
          return;
        }
        if (await hold(name)) {
          // Read whole only now, the one game that is played.
          const stored = loaded.get(name);
          const game = readGame(name, stored);
          if (game) {
            const path = `${contract.games}/${name}`;
            FS().writeFile(path, game.text);
            const { pieces, last } = game;
            own = { name, stored, size: sizeOf(path), begun: true, pieces, last, length: game.text.length };
            // One kept whole, as earlier pages kept games, is stored anew in pieces.
            own.cut = pieces > 0 ? Infinity : 0;
            break;
          }
          letGo(); // a piece is gone: no game to continue, and left as it is
        }
        FS().writeFile(`${contract.games}/${name}`, ''); // another tab took it meanwhile
      }
      day = Number(storage.getItem(DAY_KEY + own.name)) || 0;
      run(['--continue']);
      return;
    }
    own = null;
    day = 0;
    const before = new Set(filesInFolder());
    run(fresh);
    const made = filesInFolder().find((n) => !before.has(n));
    if (made && (await hold(made))) {
      own = { name: made, stored: '', size: 0, begun: false, pieces: 0, last: '', length: 0, cut: Infinity };
      put(GAME_KEY + made, ''); // the name is taken, for every tab
    }
  });
}

// ---- Checking a recording ---------------------------------------------

// The run checks a recording as the program's --verify does: replayed unseen,
// within this call, and then asked what it reaches (run/page.cpp): the days,
// the score, whether it is the day's mine it says it is, and the line that
// says so beside its score. Null where the run could not be asked: also
// while a game waits for the player, whose main() the check's would break.
function check(path) {
  if (running) return null;
  try {
    Module.callMain([`--verify=${path}`]);
    const checked = JSON.parse(call('kavrin_page_checked', 'string'));
    return checked.status >= 0 ? checked : null;
  } catch {
    return null;
  }
}

// ---- Watching ---------------------------------------------------------

const problems = { 1: 'fileEmpty', 2: 'fileOtherVersion', 3: 'fileNotRecording', 4: 'fileDamaged' };

// Watches the recording in `bytes`; false, with the offer and a message,
// when it cannot be watched. `speed` is the text of the link's rychlost.
function watch(bytes, name, speed) {
  FS().writeFile(WATCHED, bytes);
  const problem = call('kavrin_page_watchable', 'number', ['string'], [WATCHED]);
  if (problem !== 0) {
    if (problem === 2 && name === null) offer(texts.linkOtherVersion);
    else if (name === null) offer(texts.linkDamaged);
    else offer(say(problems[problem] || 'fileNotRecording', { file: name }));
    return false;
  }
  if (speed !== null && !call('kavrin_page_speed_ok', 'number', ['string'], [speed])) {
    const czech = (n) => String(n).replace('.', ',');
    const { slowest, fastest } = JSON.parse(call('kavrin_page_speeds', 'string'));
    offer(say('badSpeed', { speed, slowest: czech(slowest), fastest: czech(fastest) }));
    return false;
  }
  // Checked before it is shown, so that its score stands verified or not on the end page.
  lastWatched = { bytes, name, speed, checked: check(WATCHED) };
  return run(speed !== null ? [`--watch=${WATCHED}`, `--speed=${speed}`] : [`--watch=${WATCHED}`]);
}

// The link's rychlost, as written; null without one.
function linkSpeed() {
  const m = location.hash.match(/[#&]rychlost=([^&]*)/);
  if (!m) return null;
  try {
    return decodeURIComponent(m[1]);
  } catch {
    return m[1];
  }
}

// ---- Links ----------------------------------------------------------

function toBase64url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error(texts.linkDamaged);
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

function linkMarker() {
  const prefix = contract.link.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return new RegExp(`^${prefix}(\\d+)=([^&]*)(?:&|$)`);
}

async function linkTo(recording) {
  const packed = new Blob([recording]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  const bytes = new Uint8Array(await new Response(packed).arrayBuffer());
  return `${location.origin}${location.pathname}${contract.link}${contract.linkVersion}=${toBase64url(bytes)}`;
}

// Inflates `packed`, a kilobyte at a time, and stops as soon as more than
// `most` bytes have come out: a small link can unpack to gigabytes.
async function inflate(packed, most) {
  let at = 0;
  const input = new ReadableStream(
    {
      pull(controller) {
        if (at >= packed.length) {
          controller.close();
          return;
        }
        controller.enqueue(packed.subarray(at, at + 1024));
        at += 1024;
      },
    },
    { highWaterMark: 0 },
  );
  const reader = input.pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    let read;
    try {
      read = await reader.read();
    } catch {
      throw new Error(texts.linkDamaged);
    }
    if (read.done) break;
    size += read.value.length;
    if (size > most) {
      reader.cancel().catch(() => {});
      throw new Error(texts.linkTooLong);
    }
    parts.push(read.value);
  }
  const bytes = new Uint8Array(size);
  let to = 0;
  for (const part of parts) {
    bytes.set(part, to);
    to += part.length;
  }
  return bytes;
}

// The recording in the page's own link; throws the message the page shows.
async function linked(match) {
  if (Number(match[1]) !== contract.linkVersion) throw new Error(texts.linkOtherVersion);
  return inflate(fromBase64url(match[2]), contract.linkMost);
}

// ---- Scores ---------------------------------------------------------

// A date as a reader of the page's language writes it: the Czech way, or as
// the browser writes one in that language; with the time of day when given.
function readable(date, time) {
  const [y, m, d] = date.split('-');
  const [hh, mm] = time ? time.split(':') : [];
  if (document.documentElement.lang === 'cs') return time ? `${+d}. ${+m}. ${y} ${+hh}:${mm}` : `${+d}. ${+m}. ${y}`;
  const at = new Date(Date.UTC(+y, +m - 1, +d, time ? +hh : 0, time ? +mm : 0));
  const parts = { day: 'numeric', month: 'short', year: 'numeric', timeZone: 'UTC' };
  if (time) Object.assign(parts, { hour: 'numeric', minute: '2-digit' });
  return at.toLocaleString(document.documentElement.lang, parts);
}

// One table of scores, best first; null when there is none. The last
// column is `last` of each score.
function table(best, caption, lastHead, last) {
  if (!best.length) return null;
  const t = document.createElement('table');
  const c = document.createElement('caption');
  c.textContent = caption;
  t.appendChild(c);
  const row = (cells, tag) => {
    const tr = document.createElement('tr');
    for (const text of cells) {
      const td = document.createElement(tag);
      td.textContent = text;
      tr.appendChild(td);
    }
    t.appendChild(tr);
  };
  row([texts.place, texts.score, texts.days, texts.ore, lastHead], 'th');
  best.forEach((s, k) => row([`${k + 1}.`, s.score, s.days, s.ore, last(s)], 'td'));
  return t;
}

// The best scores, and the day's mines apart, best first, as --scores lists them.
function scoresTable() {
  const ask = (name) => (contract ? JSON.parse(call(name, 'string')) : []);
  const box = document.createElement('div');
  box.id = 'scores';
  const best = table(ask('kavrin_page_best_scores'), texts.bestScores, texts.ended, (s) =>
    readable(...s.when.split(' ')),
  );
  const mines = table(ask('kavrin_page_daily_scores'), texts.dailyBest, texts.mineOf, (s) => readable(s.mine));
  if (mines) mines.id = 'daily-scores';
  for (const t of [best, mines]) if (t) box.appendChild(t);
  return box;
}

// ---- What the page offers outside the screen ------------------------

const style = document.createElement('style');
style.textContent = `
  #offers { display: flex; flex-wrap: wrap; gap: 0.6em; justify-content: center; }
  #offers button, #offers label { font: inherit; padding: 0.4em 1.2em; color: #fff; background: #0000aa;
    border: 2px solid #aaa; border-radius: 3px; cursor: pointer; }
  #offers input[type=file] { display: none; }
  #link { width: min(40em, 90vw); font: 14px monospace; color: #fff; background: #111; border: 1px solid #555; }
  /* Two tables of scores outgrow a phone's screen: the page scrolls from their top. */
  #ended, #status { overflow-y: auto; justify-content: safe center; }
  #scores { display: flex; flex-wrap: wrap; gap: 0.5em 2em; justify-content: center; }
  #scores table { border-collapse: collapse; margin: 0 auto; font-size: 15px; }
  #result textarea { display: block; width: min(40em, 90vw); margin: 0.3em auto; font: 14px monospace;
    color: #fff; background: #111; border: 1px solid #555; resize: none; }
  #result button { font: inherit; padding: 0.2em 1em; color: #fff; background: #0000aa; border: 2px solid #aaa;
    border-radius: 3px; cursor: pointer; }
  #scores caption { padding-bottom: 0.3em; }
  #scores th, #scores td { padding: 0.1em 0.7em; text-align: right; }
  #scores td:last-child, #scores th:last-child { text-align: left; }
  #drop { outline: 4px dashed #aaa; outline-offset: -12px; }`;
document.head.appendChild(style);

const status = document.getElementById('status');
const ended = document.getElementById('ended');

function button(text, id, action) {
  const b = document.createElement('button');
  b.type = 'button';
  b.id = id;
  b.textContent = text;
  b.addEventListener('click', action);
  return b;
}

// "Watch a recording": a file picker, as a button.
function filePicker() {
  const label = document.createElement('label');
  label.id = 'open-recording';
  label.tabIndex = 0;
  label.textContent = texts.openRecording;
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = '.rec,text/plain';
  input.addEventListener('change', () => {
    if (input.files[0]) watchFile(input.files[0]);
  });
  label.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      input.click();
    }
  });
  label.appendChild(input);
  return label;
}

function continueButton(game) {
  if (!game) return null;
  const text = game.day > 0 ? say('continueDay', { day: game.day }) : texts.continue;
  return button(text, 'continue', () => play(true));
}

// The panel before a game: continue, a new game, a recording to watch.
async function offer(message) {
  if (stopped()) return;
  root.classList.add('started');
  status.hidden = false;
  status.textContent = '';
  if (message) {
    const p = document.createElement('p');
    p.textContent = message;
    status.appendChild(p);
  }
  const offers = document.createElement('div');
  offers.id = 'offers';
  status.appendChild(offers);
  const cont = continueButton(await toContinue());
  if (cont) offers.appendChild(cont);
  offers.appendChild(button(texts.newGame, 'new-game', () => play(false)));
  offers.appendChild(button(texts.dailyMine, 'daily', () => play(false, true)));
  offers.appendChild(filePicker());
  status.appendChild(scoresTable());
  (cont || offers.firstChild).focus({ preventScroll: true });
}

// What the end page adds: the scores, the game as a link, a continue
// offer when a game is left unfinished, a recording to watch. After a
// recording was watched (`watched`), what the run's check found of it, and
// only to watch it again or another, or to play (the page's own button).
// After a day's mine played here (its file `played`), the line to share it.
async function endPage(watched, played) {
  for (const id of ['offers', 'scores', 'shared', 'checked', 'result']) {
    const old = document.getElementById(id);
    if (old) old.remove();
  }
  const offers = document.createElement('div');
  offers.id = 'offers';
  ended.appendChild(offers);
  if (watched) {
    if (watched.checked) {
      // The watched game's score, as the run's check found it.
      const p = document.createElement('p');
      p.id = 'checked';
      p.textContent = watched.checked.summary;
      ended.insertBefore(p, offers);
    }
    const again = () => watch(watched.bytes, watched.name, watched.speed);
    offers.appendChild(button(texts.watchAgain, 'watch-again', again));
    offers.appendChild(button(texts.dailyMine, 'daily', () => play(false, true)));
    offers.appendChild(filePicker());
    return;
  }
  const recording = lastPlayed;
  const cont = continueButton(await toContinue());
  if (cont) offers.appendChild(cont);
  if (recording) offers.appendChild(button(texts.share, 'share', () => share(recording)));
  offers.appendChild(button(texts.dailyMine, 'daily', () => play(false, true)));
  offers.appendChild(filePicker());
  ended.appendChild(scoresTable());
  if (played) await result(played, recording);
}

// The end of a day's mine played here: the line to paste anywhere, with the
// game's link, as the programs end with it (the run writes it).
async function result(path, recording) {
  if (!recording || !call('kavrin_page_mine_of', 'string', ['string'], [path])) return;
  const checked = check(path);
  if (!checked || !checked.ended || !checked.mine || !checked.rule) return;
  let url = '';
  try {
    url = await linkTo(recording);
  } catch {
    // the line without its link: the date, the days and the score still say it
  }
  const text = call(
    'kavrin_page_share_line',
    'string',
    ['string', 'string', 'number', 'number', 'string'],
    [Module.ENV.KAVRIN_LANG || document.documentElement.lang, checked.mine, checked.days, checked.score, url],
  );
  if (!text) return;
  const box = document.createElement('div');
  box.id = 'result';
  const label = document.createElement('label');
  label.textContent = texts.resultLabel;
  const field = document.createElement('textarea');
  field.readOnly = true;
  field.rows = 3;
  field.value = text;
  label.appendChild(field);
  box.appendChild(label);
  if (navigator.clipboard) {
    const copy = button(texts.copy, 'copy-result', () =>
      navigator.clipboard.writeText(text).then(
        () => {
          copy.textContent = texts.copied;
        },
        () => field.select(),
      ),
    );
    box.appendChild(copy);
  }
  ended.insertBefore(box, document.getElementById('offers'));
}

async function share(recording) {
  let shared = document.getElementById('shared');
  if (!shared) {
    shared = document.createElement('p');
    shared.id = 'shared';
    ended.appendChild(shared);
  }
  shared.textContent = '';
  let url;
  try {
    url = await linkTo(recording);
  } catch {
    shared.textContent = texts.cannotLink;
    return;
  }
  const label = document.createElement('label');
  label.textContent = texts.linkLabel;
  const field = document.createElement('input');
  field.id = 'link';
  field.readOnly = true;
  field.value = url;
  label.appendChild(field);
  shared.appendChild(label);
  field.select();
  if (navigator.share && matchMedia('(pointer: coarse)').matches) {
    navigator.share({ title: 'Kavrin', url }).catch(() => {});
  } else if (navigator.clipboard) {
    navigator.clipboard.writeText(url).then(
      () => label.append(texts.linkCopied),
      () => {},
    );
  }
}

// A recording opened or dropped: watched at once when no game runs; else
// the page starts afresh to watch it, and the game being played is kept.
const HANDED_OVER = 'kavrin:watch';
async function watchFile(file) {
  if (file.size > contract.linkMost) {
    if (!running) offer(say('fileTooLong', { file: file.name }));
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (!running) {
    watch(bytes, file.name, linkSpeed());
    return;
  }
  try {
    copyOut();
    session.setItem(HANDED_OVER, new TextDecoder().decode(bytes));
    location.reload();
  } catch {
    // too large to hand over: it can be opened from the end page
  }
}

document.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.id = 'drop';
});
document.addEventListener('dragleave', () => document.body.removeAttribute('id'));
document.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.removeAttribute('id');
  const file = e.dataTransfer && e.dataTransfer.files[0];
  if (file) watchFile(file);
});

// Esc stops watching (q does too, through the game's own keys), and so
// does the page's button.
window.addEventListener('keydown', (e) => {
  if (watching && running && e.key === 'Escape') stopAsked = true;
});
events.addEventListener('stop', () => {
  if (watching && running) stopAsked = true;
});
// A link opened on this page: the page starts afresh to watch it, and no
// game starts before it goes (one would take the link from the address).
let reloading = false;
window.addEventListener('hashchange', () => {
  if (contract && linkMarker().test(location.hash)) {
    reloading = true;
    location.reload();
  }
});

// ---- What the page and the game tell -----------------------------------

Module.kavrinGames = {
  day(n) {
    day = n;
  },
  stopWatching() {
    const asked = stopAsked;
    stopAsked = false;
    return asked;
  },
};

events.addEventListener('open', () => {
  running = true;
  stopAsked = false;
});
events.addEventListener('wait', () => copyOut());
events.addEventListener('close', () => {
  running = false;
  const wasWatching = watching;
  watching = false;
  // The game renames and prunes its files after its screen closes: the
  // storage follows once the program has ended.
  setTimeout(() => {
    const playedAs = wasWatching ? null : afterGame();
    lastPlayed = playedAs ? readBytes(`${contract.games}/${playedAs}`) : null;
    own = null;
    letGo();
    endPage(wasWatching ? lastWatched : null, playedAs && `${contract.games}/${playedAs}`);
  }, 0);
});
events.addEventListener('again', () => {
  play(false);
});
window.addEventListener('pagehide', () => {
  copyOut();
  // A game left before it began frees its name.
  if (own && !own.begun && storage && storage.getItem(GAME_KEY + own.name) === '') {
    storage.removeItem(GAME_KEY + own.name);
  }
});

// The game starts once the module is ready, with what this page asks for.
// The tab's session storage, or null where the browser refuses it.
const session = (() => {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
})();

// What the installed app's shortcuts and its file handler ask for
// (manifest.webmanifest): ?hra=pokracovat continues the unfinished game
// (the one the run takes), ?hra=nova starts a new one, ?hra=sledovat waits
// on the offer for the file that the browser hands over (launchQueue). Read
// once and taken out of the address, so that a reload does not ask again.
const ASKED = new URLSearchParams(location.search).get('hra');
if (ASKED !== null) {
  const rest = new URLSearchParams(location.search);
  rest.delete('hra');
  const search = rest.toString();
  history.replaceState(null, '', location.pathname + (search ? `?${search}` : '') + location.hash);
}

// A recording opened with the installed app (its file handler): watched as
// one from the file picker, once the page has begun.
let begun = false;
let launched = null;
if ('launchQueue' in window) {
  window.launchQueue.setConsumer(async (params) => {
    const handle = params.files && params.files[0];
    if (!handle) return;
    const file = await handle.getFile();
    if (begun) watchFile(file);
    else launched = file;
  });
}

async function begin() {
  if (stopped()) return;
  contract = JSON.parse(call('kavrin_page_contract', 'string'));
  linkStarted = location.hash;
  watchCuts();
  storageNote();
  begun = true;
  // A new game asked for across the reload by the language choice, taken
  // at once: it is for this start only, whether it plays, watches or offers.
  const chosenLanguage = session !== null && session.getItem(NEW_GAME) !== null;
  if (chosenLanguage) session.removeItem(NEW_GAME);
  if (launched) {
    watchFile(launched);
    return;
  }
  const handed = session && session.getItem(HANDED_OVER);
  if (handed) {
    session.removeItem(HANDED_OVER);
    watch(new TextEncoder().encode(handed), '', linkSpeed());
    return;
  }
  const match = location.hash.match(linkMarker());
  if (match) {
    let bytes;
    try {
      bytes = await linked(match);
    } catch (e) {
      offer(e.message);
      return;
    }
    watch(bytes, null, linkSpeed());
    return;
  }
  if (ASKED === 'pokracovat') {
    if (await toContinue()) play(true);
    else offer(texts.nothingToContinue);
    return;
  }
  if (ASKED === 'sledovat') {
    offer('');
    return;
  }
  // A new game asked for across the reload (by the language choice) or by
  // the shortcut, not the offer.
  const fresh = ASKED === 'nova' || chosenLanguage;
  // Without a kept game there is nothing to offer: the run is not asked,
  // and the title comes the sooner.
  if (!fresh && gameNames().length > 0 && (await toContinue())) {
    offer('');
    return;
  }
  play(false);
}

Module.onRuntimeInitialized = () => {
  begin()
    .catch((e) => window.kavrinFailed(say('cannotStart', { what: e && e.message ? e.message : e })))
    .finally(giveBackNaming);
};
