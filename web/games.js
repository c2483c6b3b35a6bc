// The player's own games in the browser, beside the page (web/page.js):
// every game kept in the browser's storage as it is played, the offer to
// continue an unfinished one, the best scores on the end page, a game shared
// as a link that holds the whole recording in its fragment (compressed with
// CompressionStream("deflate-raw"), in base64url, so that it never reaches
// a server), and a recording file opened (a file picker, or dropped on the
// page) to be watched.
//
// The game itself keeps its games and scores as files, as it does on a
// desktop (run/kept_games.h, run/scores.h), in the file system
// of the WebAssembly module; this script copies that folder and that file
// to the browser's storage at every wait and back at the start, and starts
// the game with the options it needs (--continue, --watch=FILE).
'use strict';

(function () {
  const Module = window.Module;
  const page = Module.kavrinPage;
  const state = window.kavrin;
  if (!Module || !page || !state) return;

  // Where the game keeps them: the XDG folders under the module's home.
  const HOME = '/home/web_user';
  const GAMES = `${HOME}/.local/state/kavrin/games`;
  const SCORES = `${HOME}/.local/share/kavrin/scores`;
  const WATCHED = '/tmp/watched.rec';
  const GAME_KEY = 'kavrin:hra:';  // + file name: the recording
  const DAY_KEY = 'kavrin:den:';   // + file name: the day it has come to
  const SCORES_KEY = 'kavrin:skore';
  const KEPT = 10;                 // a game is kept until ten newer ones exist
  const NAME = /^\d{8,}-\d{6}(-\d+)?(\.finished)?\.rec$/;  // the year as long as it needs to be
  const HEADER = 'kavrin-recording 1\n';
  const LINK = /^#hra(\d+)=([^&]*)(?:&|$)/;
  const LINK_VERSION = '1';

  const storage = (() => {
    try {
      const s = window.localStorage;
      s.getItem(SCORES_KEY);
      return s;
    } catch {
      return null;  // storage switched off: games are played, not kept
    }
  })();

  // ---- The module's files and the browser's storage -------------------

  const sizes = new Map();  // file name: the length last stored
  let day = 0;              // the day the running game has come to
  let current = null;       // the file the running (or last) game writes

  function storedNames() {
    const names = [];
    if (!storage) return names;
    for (let i = 0; i < storage.length; ++i) {
      const key = storage.key(i);
      if (key.startsWith(GAME_KEY) && NAME.test(key.slice(GAME_KEY.length))) names.push(key.slice(GAME_KEY.length));
    }
    return names.sort(byBeginning);
  }

  // Oldest first, as the names say when each game began.
  function byBeginning(a, b) {
    const key = (n) => {
      const m = n.match(/^(\d{8,}-\d{6})(?:-(\d+))?/);
      return [m[1], Number(m[2] || 1)];
    };
    const [ta, na] = key(a);
    const [tb, nb] = key(b);
    if (ta.length !== tb.length) return ta.length - tb.length;  // a longer year is a later one
    return ta < tb ? -1 : ta > tb ? 1 : na - nb;
  }

  function fromStorage() {
    Module.FS.mkdirTree(GAMES);
    Module.FS.mkdirTree(SCORES.slice(0, SCORES.lastIndexOf('/')));
    for (const name of storedNames()) {
      const text = storage.getItem(GAME_KEY + name);
      Module.FS.writeFile(`${GAMES}/${name}`, text);
      sizes.set(name, text.length);
    }
    const scores = storage && storage.getItem(SCORES_KEY);
    if (scores) Module.FS.writeFile(SCORES, scores);
  }

  function filesInFolder() {
    try {
      return Module.FS.readdir(GAMES).filter((n) => NAME.test(n)).sort(byBeginning);
    } catch {
      return [];
    }
  }

  function readText(path) {
    try {
      return Module.FS.readFile(path, { encoding: 'utf8' });
    } catch {
      return null;
    }
  }

  function begun(text) {
    return text.startsWith(HEADER) &&
      text.slice(HEADER.length).split('\n')
        .some((l) => l && !l.startsWith('began ') && !l.startsWith('frontend ') && !l.startsWith('language '));
  }

  // What the game has written since the last wait goes to the storage; the
  // oldest games beyond the newest ten go from both.
  function toStorage() {
    if (!storage) return;
    const names = filesInFolder();
    const gone = names.slice(0, Math.max(0, names.length - KEPT));
    for (const name of gone) {
      try {
        Module.FS.unlink(`${GAMES}/${name}`);
      } catch {
        // already gone
      }
    }
    // A game that has not begun (nothing in it but the lines that describe
    // it: the first, when it began, its language) is not kept.
    const kept = new Set(names.slice(gone.length));
    for (const name of kept) {
      const text = readText(`${GAMES}/${name}`);
      if (text === null || !begun(text)) {
        kept.delete(name);
        continue;
      }
      if (sizes.get(name) === text.length) continue;
      current = name;
      try {
        storage.setItem(GAME_KEY + name, text);
        sizes.set(name, text.length);
        if (day > 0) storage.setItem(DAY_KEY + name, String(day));
      } catch {
        // the storage is full: the game goes on, kept as far as it could be
      }
    }
    for (const name of storedNames()) {
      if (kept.has(name)) continue;
      // Renamed when it finished, or removed: its day goes with it.
      const finished = name.replace(/\.rec$/, '.finished.rec');
      const dayOf = storage.getItem(DAY_KEY + name);
      if (kept.has(finished) && dayOf) storage.setItem(DAY_KEY + finished, dayOf);
      if (current === name) current = kept.has(finished) ? finished : null;
      storage.removeItem(GAME_KEY + name);
      storage.removeItem(DAY_KEY + name);
      sizes.delete(name);
    }
    const scores = readText(SCORES);
    if (scores !== null && storage.getItem(SCORES_KEY) !== scores) {
      try {
        storage.setItem(SCORES_KEY, scores);
      } catch {
        // full
      }
    }
  }

  // The unfinished game begun last, and the day it came to.
  function unfinished() {
    const names = storedNames().filter((n) => !n.endsWith('.finished.rec'));
    if (!names.length) return null;
    const name = names[names.length - 1];
    return { name, day: Number(storage.getItem(DAY_KEY + name)) || 0 };
  }

  // ---- Scores ---------------------------------------------------------

  function bestScores() {
    const text = (storage && storage.getItem(SCORES_KEY)) || '';
    const all = [];
    for (const line of text.split('\n').slice(0, -1)) {  // the last piece is torn, or empty
      const m = line.match(/^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):\d\d\t(-?\d+)\t(-?\d+)\t(-?\d+)(?:\t[0-9a-z.-]+)?$/);
      if (m) all.push({ when: line.slice(0, 19), date: m, days: +m[6], ore: +m[7], score: +m[8] });
    }
    all.sort((a, b) => b.score - a.score || (a.when < b.when ? -1 : a.when > b.when ? 1 : 0));
    return all.slice(0, 10);
  }

  function scoresTable() {
    const best = bestScores();
    const box = document.createElement('div');
    box.id = 'scores';
    if (!best.length) return box;
    const table = document.createElement('table');
    const caption = document.createElement('caption');
    caption.textContent = 'Nejlepší skóre';
    table.appendChild(caption);
    const row = (cells, tag) => {
      const tr = document.createElement('tr');
      for (const c of cells) {
        const td = document.createElement(tag);
        td.textContent = c;
        tr.appendChild(td);
      }
      table.appendChild(tr);
    };
    row(['Pořadí', 'Skóre', 'Dnů', 'Ruda (t)', 'Konec hry'], 'th');
    best.forEach((s, k) => {
      const d = s.date;
      row([`${k + 1}.`, s.score, s.days, s.ore, `${+d[3]}. ${+d[2]}. ${d[1]} ${+d[4]}:${d[5]}`], 'td');
    });
    box.appendChild(table);
    return box;
  }

  // ---- Links ----------------------------------------------------------

  function toBase64url(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error('not base64url');
    const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  async function linkTo(recording) {
    const packed = new Blob([recording]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const bytes = new Uint8Array(await new Response(packed).arrayBuffer());
    return `${location.origin}${location.pathname}#hra${LINK_VERSION}=${toBase64url(bytes)}`;
  }

  // The recording in the page's own link; throws the message the page shows.
  async function linked(match) {
    const damaged = 'Odkaz na hru je poškozený: hru z něj nejde přehrát.';
    const otherVersion = 'Odkaz je z jiné verze hry: tahle verze ho přehrát neumí.';
    if (match[1] !== LINK_VERSION) throw new Error(otherVersion);
    let text;
    try {
      const unpacked = new Blob([fromBase64url(match[2])]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      text = new TextDecoder('utf-8', { fatal: true }).decode(await new Response(unpacked).arrayBuffer());
    } catch {
      throw new Error(damaged);
    }
    if (text.startsWith(HEADER)) return text;
    throw new Error(text.startsWith('kavrin-recording ') ? otherVersion : damaged);
  }

  // ---- What the page offers outside the screen ------------------------

  const style = document.createElement('style');
  style.textContent = `
    #offers { display: flex; flex-wrap: wrap; gap: 0.6em; justify-content: center; }
    #offers button, #offers label { font: inherit; padding: 0.4em 1.2em; color: #fff; background: #0000aa;
      border: 2px solid #aaa; border-radius: 3px; cursor: pointer; }
    #offers input[type=file] { display: none; }
    #link { width: min(40em, 90vw); font: 14px monospace; color: #fff; background: #111; border: 1px solid #555; }
    #scores table { border-collapse: collapse; margin: 0 auto; font-size: 15px; }
    #scores caption { padding-bottom: 0.3em; }
    #scores th, #scores td { padding: 0.1em 0.7em; text-align: right; }
    #scores td:last-child, #scores th:last-child { text-align: left; }
    #drop { outline: 4px dashed #aaa; outline-offset: -12px; }`;
  document.head.appendChild(style);

  const status = document.getElementById('status');
  const ended = document.getElementById('ended');
  const again = document.getElementById('again');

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
    label.textContent = 'Přehrát záznam ze souboru…';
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

  function continueButton() {
    const game = unfinished();
    if (!game) return null;
    const text = game.day > 0 ? `Pokračovat v rozehrané hře (den ${game.day})` : 'Pokračovat v rozehrané hře';
    return button(text, 'continue', () => start(['--continue']));
  }

  // The panel before a game: continue, a new game, a recording to watch.
  function offer(message) {
    status.hidden = false;
    status.textContent = '';
    if (message) {
      const p = document.createElement('p');
      p.textContent = message;
      status.appendChild(p);
    }
    const offers = document.createElement('div');
    offers.id = 'offers';
    const cont = continueButton();
    if (cont) offers.appendChild(cont);
    offers.appendChild(button('Nová hra', 'new-game', () => start([])));
    offers.appendChild(filePicker());
    status.appendChild(offers);
    status.appendChild(scoresTable());
    (cont || offers.firstChild).focus({ preventScroll: true });
  }

  // What the end page adds: the scores, the game as a link, a continue
  // offer when the game was left unfinished, a recording to watch.
  function endPage() {
    for (const id of ['offers', 'scores', 'shared']) {
      const old = document.getElementById(id);
      if (old) old.remove();
    }
    const offers = document.createElement('div');
    offers.id = 'offers';
    const cont = continueButton();
    if (cont) offers.appendChild(cont);
    const recording = current && readText(`${GAMES}/${current}`);
    if (recording) offers.appendChild(button('Sdílet hru', 'share', () => share(recording)));
    offers.appendChild(filePicker());
    ended.appendChild(offers);
    ended.appendChild(scoresTable());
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
      shared.textContent = 'Tento prohlížeč odkaz na hru vytvořit neumí.';
      return;
    }
    const label = document.createElement('label');
    label.textContent = 'Odkaz na tuto hru: ';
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
        () => label.append(' (zkopírován do schránky)'),
        () => {},
      );
    }
  }

  // ---- Starting games ---------------------------------------------------

  let running = false;
  let watching = false;
  let stopAsked = false;

  function start(args) {
    status.hidden = true;
    ended.hidden = true;
    const continued = args[0] === '--continue' ? unfinished() : null;
    watching = args.some((a) => a.startsWith('--watch='));
    Module.callMain(args);
    if (continued) current = continued.name;
  }

  function watch(text) {
    Module.FS.writeFile(WATCHED, text);
    const speed = Number((location.hash.match(/[#&]rychlost=([\d.]+)/) || [])[1]);
    start(speed > 0 ? [`--watch=${WATCHED}`, `--speed=${speed}`] : [`--watch=${WATCHED}`]);
  }

  // A recording opened or dropped: watched at once when no game runs; else
  // the page starts afresh to watch it, and the game being played is kept.
  const HANDED_OVER = 'kavrin:watch';
  // Set by the language choice (web/language.js): a new game, not the offer.
  const NEW_GAME = 'kavrin:new-game';
  async function watchFile(file) {
    const text = await file.text();
    if (!text.startsWith(HEADER)) {
      const note = text.startsWith('kavrin-recording ') ? 'je z jiné verze hry' : 'není záznam hry Kavrin';
      if (running) return;
      offer(`Soubor ${file.name} ${note}.`);
      return;
    }
    if (!running) {
      watch(text);
      return;
    }
    try {
      toStorage();
      sessionStorage.setItem(HANDED_OVER, text);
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

  // Esc stops watching (q does too, through the game's own keys).
  window.addEventListener('keydown', (e) => {
    if (watching && running && e.key === 'Escape') stopAsked = true;
  });
  window.addEventListener('hashchange', () => {
    if (LINK.test(location.hash)) location.reload();
  });

  // ---- What the page and the game call ----------------------------------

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

  const pageWait = page.wait;
  page.wait = function (...args) {
    toStorage();
    return pageWait.apply(this, args);
  };
  const pageClose = page.close;
  page.close = function (...args) {
    const result = pageClose.apply(this, args);
    running = false;
    watching = false;
    // The game renames and prunes its files after its screen closes: the
    // storage follows once the program has ended.
    setTimeout(() => {
      toStorage();
      endPage();
    }, 0);
    return result;
  };
  // Every game, whoever starts it (page.js starts one for "Hrát znovu").
  const pageOpen = page.open;
  page.open = function (...args) {
    running = true;
    day = 0;
    current = null;
    stopAsked = false;
    return pageOpen.apply(this, args);
  };
  again.addEventListener('click', () => {
    if (LINK.test(location.hash)) history.replaceState(null, '', location.pathname + location.search);
  }, true);
  window.addEventListener('pagehide', () => toStorage());

  // The game starts once the module is ready, with what this page asks for.
  Module.noInitialRun = true;
  Module.preRun = [].concat(Module.preRun || [], () => fromStorage());
  Module.onRuntimeInitialized = async () => {
    const handed = sessionStorage.getItem(HANDED_OVER);
    if (handed) {
      sessionStorage.removeItem(HANDED_OVER);
      watch(handed);
      return;
    }
    const match = location.hash.match(LINK);
    if (match) {
      try {
        watch(await linked(match));
      } catch (e) {
        offer(e.message);
      }
      return;
    }
    let fresh = false;
    try {
      fresh = sessionStorage.getItem(NEW_GAME) !== null;
      sessionStorage.removeItem(NEW_GAME);
    } catch {
      // no session storage: no new game asked for across the reload
    }
    if (storage && unfinished() && !fresh) {
      offer('');
      return;
    }
    start([]);
  };
})();
