// The page around the game (frontend/web.cpp calls it as Module.kavrinPage):
// the canvas and its size, the typing cursor and the hint beside the screen,
// the keys, taps and the number field, the text for screen readers, and the
// end of a game with the offer to play again.
//
// It makes the settings the game's module is created with (`settings`, which
// the module's code knows as Module; main.js creates it). What happens to a
// game is told as `events`, for the rest of the page (games.js): 'open'
// when a game's screen opens, 'wait' each time it waits for the player,
// 'close' when its screen closes, 'again' when the player asks for a new
// game, 'stop' when the player asks to stop watching a recording, and
// 'failed' when the module cannot go on.
//
// Nothing here runs on its own: there is no animation loop and no timer but
// the one of a pause (and, once, the one that shows a slow start's loading
// text). The game draws when its screen changes and then waits;
// a key, a tap or the end of the pause wakes it.

const WIDTH = 640;
const HEIGHT = 480;
const CELL_WIDTH = 8;
const CELL_HEIGHT = 16;
// The kinds of key press, as frontend/web.cpp reads them.
const KIND = { other: 'other', enter: 'enter', backspace: 'backspace' };
// Whole device pixels per screen pixel while the largest whole number that
// fits fills at least this much of the side that limits it; below that the
// screen is scaled to fit the side.
const WHOLE_ENOUGH = 0.8;

const root = document.documentElement;
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
// The screen as the game last drew it: the module's own pixels while a game
// runs (its memory never moves), black once it has ended.
let image = new ImageData(WIDTH, HEIGHT);
const stage = document.getElementById('stage');
const cursorMark = document.getElementById('cursor');
const hint = document.getElementById('hint');
const form = document.getElementById('line');
const field = document.getElementById('number');
const region = document.getElementById('transcript');
const status = document.getElementById('status');
const ended = document.getElementById('ended');
const again = document.getElementById('again');
const fullscreen = document.getElementById('fullscreen');
const decoder = new TextDecoder();
export const events = new EventTarget();
// The page's words, in the language index.html chose for them (from the
// table it holds), and one of them with its {placeholders} filled in.
export const texts = window.kavrinTexts;
export const say = (key, values) => texts[key].replace(/\{(\w+)\}/g, (all, name) => values[name]);

// What the page is doing, for tests and measurements: `waiting` is 'key',
// 'line', 'pause', 'ended' or '' while the game runs; `waits` counts waits.
const state = (window.kavrin = { waiting: '', waits: 0, games: 0, firstFrame: null });

const keys = []; // presses the game has not taken yet: { kind, text }
let wakeGame = null; // set while the game waits for a key or a line
let playing = false;
// The player taps rather than clicks or types: at first, as the device's
// pointer suggests; then as the player last did.
let touch = window.matchMedia('(pointer: coarse)').matches;
let typing = false; // a line is being typed: the cursor shows
let drawn = false; // the game has drawn its first frame
const cursor = { column: 0, row: 0 };
let fieldSent = ''; // what of the number field the game has been given

// ---- The module -------------------------------------------------------

// The module, compiled from the page's head on (index.html) while the
// scripts load; the game's script only instantiates it.
const compiling = window.kavrinModule || null;

// ---- The screen ------------------------------------------------------

// Where the screen is and how big, in CSS pixels: its corner, the CSS
// pixels per screen pixel, and whether it is scaled to fit rather than by
// whole device pixels. Set by fit().
const view = { x: 0, y: 0, scale: 1, smooth: false, tall: false };
// Whether fit() has run. The page is first laid out with the game's first
// frame, not before: a layout asked for while the page still loads is done
// again once the rest has loaded, and the game would wait for both.
let placed = false;
let frame = null; // the screen at 640 x 480, and at a whole multiple of
let enlarged = null; // that, for scaling to fit (made when first needed)

// The largest whole number of device pixels per screen pixel that fits,
// centred on whole device pixels, when it fills most of the space. When it
// does not (a phone held upright: 2 x 640 is more than its width), the
// screen fills the space that limits it, "sharp bilinear": enlarged by the
// next whole number without filtering, then brought down to fit with linear
// filtering, so that its text stays crisp.
//
// The size follows the page's layout, which an on-screen keyboard leaves
// as it is; the screen is placed in what the keyboard leaves visible, and
// when it is taller than that, so that the line being typed stays in sight.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const deviceWidth = Math.round(root.clientWidth * ratio);
  const deviceHeight = Math.round(root.clientHeight * ratio);
  const fits = Math.min(deviceWidth / WIDTH, deviceHeight / HEIGHT);
  const whole = Math.floor(fits + 1e-9);
  const smooth = !(whole >= 1 && whole >= WHOLE_ENOUGH * fits);
  const width = smooth ? Math.max(1, Math.floor(WIDTH * fits + 1e-9)) : whole * WIDTH;
  const height = smooth ? Math.max(1, Math.floor(HEIGHT * fits + 1e-9)) : whole * HEIGHT;

  const visible = window.visualViewport && window.visualViewport.scale === 1 ? window.visualViewport : null;
  const visibleTop = visible ? Math.round(visible.offsetTop * ratio) : 0;
  const visibleHeight = visible ? Math.round(visible.height * ratio) : deviceHeight;
  const left = Math.floor((deviceWidth - width) / 2) + (visible ? Math.round(visible.offsetLeft * ratio) : 0);
  let top = visibleTop + Math.floor((visibleHeight - height) / 2);
  const tall = height > visibleHeight;
  if (tall) {
    // The typing line and one row below it just above the keyboard, as
    // far as the screen reaches.
    const row = height / (HEIGHT / CELL_HEIGHT);
    const wanted = Math.round(visibleTop + visibleHeight - (cursor.row + 2) * row);
    top = Math.min(visibleTop, Math.max(visibleTop + visibleHeight - height, wanted));
  }

  const resized =
    smooth !== view.smooth ||
    (smooth && (canvas.width !== width || canvas.height !== height)) ||
    (!smooth && canvas.width !== WIDTH);
  Object.assign(view, { x: left / ratio, y: top / ratio, scale: width / WIDTH / ratio, smooth, tall });
  // A transform, not a CSS size: sizes are rounded to the layout's 1/64
  // pixel, which would resample the screen at ratios like 2.75.
  if (smooth) {
    // One canvas pixel per device pixel.
    if (resized) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = `${width}px`;
      canvas.style.height = `${height}px`;
    }
    canvas.style.transform = `translate(${view.x}px, ${view.y}px) scale(${1 / ratio})`;
  } else {
    if (resized) {
      canvas.width = WIDTH;
      canvas.height = HEIGHT;
      canvas.style.width = `${WIDTH}px`;
      canvas.style.height = `${HEIGHT}px`;
    }
    canvas.style.transform = `translate(${view.x}px, ${view.y}px) scale(${view.scale})`;
  }
  if (resized) present();
  if (!placed) {
    placed = true;
    root.classList.add('placed'); // the controls beside the screen show from now on
  }
  placeControls((deviceWidth - width) / 2 / ratio, (deviceHeight - height) / 2 / ratio);
  placeCursor();
  const text = touch ? texts.tapScreen : texts.pressKey;
  if (hint.textContent !== text) hint.textContent = text;
  measureHint();
}

// ---- The page's controls -----------------------------------------------

// The fullscreen button in the right corners of the page, the language
// choice (language.js) in the left ones: at the top when the margin beside
// the screen holds the control, at the bottom when the margin below does,
// and over the screen's corner only when neither does (a 4:3 page, or
// fullscreen on a 4:3 monitor). There it fades away while a game's screen
// shows, so that the screen's pixels are the game's, and comes back while
// the pointer is near it, after a tap near it (which the game does not
// get), or while it has the keyboard's focus.
const NEAR = 48; // CSS pixels around a faded control that bring it back
const controls = () => [fullscreen, document.getElementById('language')].filter((c) => c && c.offsetWidth);

function placeControls(marginX, marginY) {
  const GAP = 4; // CSS pixels from the page's edge, or less in a narrow margin
  for (const control of controls()) {
    const gapX = Math.min(GAP, Math.floor((marginX - control.offsetWidth) / 2));
    const gapY = Math.min(GAP, Math.floor((marginY - control.offsetHeight) / 2));
    const beside = gapX >= 1;
    const below = !beside && gapY >= 1;
    control.style[control === fullscreen ? 'right' : 'left'] = `${beside ? gapX : GAP}px`;
    control.style.top = below ? 'auto' : `${GAP}px`;
    control.style.bottom = below ? `${gapY}px` : 'auto';
    control.classList.toggle('over', !beside && !below);
  }
}

// What fades over the screen: the controls there, and the note that a
// recording is watched when it is there too.
const fading = () => [...controls(), watchingNote].filter((c) => c.classList.contains('over'));

// Brings back the faded controls near (x, y) and lets the others fade;
// true when one came back that had faded.
function nearTo(x, y) {
  let revealed = false;
  for (const control of fading()) {
    const r = control.getBoundingClientRect();
    const near = x >= r.left - NEAR && x <= r.right + NEAR && y >= r.top - NEAR && y <= r.bottom + NEAR;
    if (near && !control.classList.contains('near') && getComputedStyle(control).visibility === 'hidden')
      revealed = true;
    control.classList.toggle('near', near);
  }
  return revealed;
}

window.addEventListener('pointermove', (e) => {
  if (e.pointerType === 'mouse' || e.pointerType === 'pen') nearTo(e.clientX, e.clientY);
});
root.addEventListener('pointerleave', () => nearTo(-1e6, -1e6));
// A tap near a faded control brings it back and is no answer to the game;
// a tap elsewhere lets it fade again.
let tapTaken = false;
window.addEventListener(
  'pointerdown',
  (e) => {
    tapTaken = e.pointerType !== 'mouse' && nearTo(e.clientX, e.clientY);
  },
  true,
);
// Neither the game nor the control it brought back takes that tap.
window.addEventListener(
  'click',
  (e) => {
    if (!tapTaken) return;
    tapTaken = false;
    e.stopPropagation();
    e.preventDefault();
  },
  true,
);
// Tab brings them back for the keyboard's focus, any other key lets them
// fade (the focused one stays while it has the focus).
window.addEventListener(
  'keydown',
  (e) => {
    if (notKeys.has(e.key) && e.key !== 'Tab') return;
    for (const control of fading()) if (control !== watchingNote) control.classList.toggle('near', e.key === 'Tab');
    if (watchingNow) wakeWatching();
  },
  true,
);

// ---- Watching a recording ----------------------------------------------

// While a recording is watched the page says so, and how to stop it, where
// the hint would stand (a watched game never waits for a key). Over the
// screen it fades after a moment, and comes back at a key, a tap or the
// pointer near it.
const watchingNote = document.getElementById('watching');
const watchingText = document.getElementById('watching-text');
const stopButton = document.getElementById('stop-watching');
let watchingNow = false;

// Says whether the next game is watched (games.js, before it starts one):
// the note shows while it is, and the end page speaks of the watching, not
// of a game.
export function watchingGame(on) {
  watchingNow = on;
  ended.querySelector('p').textContent = on ? texts.watchingEnded : texts.gameOver;
  again.textContent = on ? texts.newGame : texts.playAgain;
}

const title = document.title;
function showWatching(on) {
  watchingNote.hidden = !on;
  document.title = on ? texts.watchingTitle : title; // the installed app's window says it too
  if (on) {
    watchingText.textContent = touch ? texts.watchingTap : texts.watchingKeys;
    if (placed) placeBelow(watchingNote);
  }
}

// Shows a note that has faded for another moment.
function wakeWatching() {
  if (watchingNote.hidden || !watchingNote.classList.contains('over')) return;
  watchingNote.classList.remove('over');
  void watchingNote.offsetWidth; // its fading starts again
  watchingNote.classList.add('over');
}

stopButton.addEventListener('click', () => {
  stopButton.blur();
  events.dispatchEvent(new Event('stop'));
});

// The screen as the game last drew it, on the canvas as fit() sized it.
function present() {
  if (!drawn) return;
  if (!view.smooth) {
    context.putImageData(image, 0, 0);
    return;
  }
  if (!frame) {
    frame = document.createElement('canvas');
    frame.width = WIDTH;
    frame.height = HEIGHT;
  }
  frame.getContext('2d', { alpha: false }).putImageData(image, 0, 0);
  let source = frame;
  const times = Math.ceil(canvas.width / WIDTH);
  if (times > 1) {
    if (!enlarged) enlarged = document.createElement('canvas');
    if (enlarged.width !== times * WIDTH) {
      enlarged.width = times * WIDTH;
      enlarged.height = times * HEIGHT;
    }
    const big = enlarged.getContext('2d', { alpha: false });
    big.imageSmoothingEnabled = false;
    big.drawImage(frame, 0, 0, enlarged.width, enlarged.height);
    source = enlarged;
  }
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'low'; // linear
  context.drawImage(source, 0, 0, canvas.width, canvas.height);
}

function draw(rgba, column, row) {
  if (image.data.buffer !== rgba.buffer || image.data.byteOffset !== rgba.byteOffset)
    image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), WIDTH, HEIGHT);
  drawn = true;
  present();
  const first = state.firstFrame === null;
  if (first) state.firstFrame = performance.now(); // the frame is on the canvas, as a bare page's would be
  const moved = row !== cursor.row;
  cursor.column = column;
  cursor.row = row;
  if (!placed || (moved && view.tall)) {
    fit();
  } else {
    placeCursor();
  }
  if (first) status.hidden = true;
}

function blank() {
  drawn = false;
  image = new ImageData(new Uint8ClampedArray(new Uint32Array(WIDTH * HEIGHT).fill(0xff000000).buffer), WIDTH, HEIGHT);
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
}

// ---- The typing cursor and the hint ----------------------------------

// A steady underline where the line is typed, in the console's light grey,
// over the canvas: the screen's own pixels (and its screenshots) stay as
// they are. It moves by a transform and hides by its visibility (index.html),
// so that a key lays nothing out again; its size changes with the scale only.
function placeCursor() {
  if (cursorMark.hidden !== !typing) cursorMark.hidden = !typing;
  if (!typing) return;
  const s = view.scale;
  const style = cursorMark.style;
  const width = `${CELL_WIDTH * s}px`;
  if (style.width !== width) {
    style.width = width;
    style.height = `${2 * s}px`;
  }
  style.transform = `translate(${view.x + cursor.column * CELL_WIDTH * s}px, ${
    view.y + (cursor.row * CELL_HEIGHT + CELL_HEIGHT - 2) * s
  }px)`;
}

// While the game waits for a key the page says so, under the screen where
// there is room, else beside it, else over its lower edge; nothing while
// it waits for a line, where the cursor says it. Where it goes is worked
// out with the layout (fit()) and when its words change; a wait only shows
// or hides it, reading nothing back from the page, so that the browser
// lays nothing out again after each frame.
function placeHint() {
  const text = touch ? texts.tapScreen : texts.pressKey;
  if (hint.textContent !== text) {
    hint.textContent = text;
    if (placed) measureHint();
  }
  if (hint.hidden !== (state.waiting !== 'key')) hint.hidden = state.waiting !== 'key';
}

function measureHint() {
  placeBelow(hint);
  hint.hidden = state.waiting !== 'key';
  if (!watchingNote.hidden) placeBelow(watchingNote);
}

// Under the screen where there is room, else beside it, else over its
// lower edge (class `over`: on a dark background there).
function placeBelow(element) {
  element.hidden = false; // measured as it shows; hidden again before anything is painted
  const width = WIDTH * view.scale;
  const height = HEIGHT * view.scale;
  const below = root.clientHeight - (view.y + height);
  const beside = root.clientWidth - (view.x + width);
  element.style.maxWidth = '';
  element.classList.remove('over', 'near');
  let w = element.offsetWidth;
  let h = element.offsetHeight;
  let x;
  let y;
  if (below >= h + 2) {
    x = view.x + (width - w) / 2;
    y = view.y + height + Math.min(12, (below - h) / 2);
  } else if (beside >= 96) {
    element.style.maxWidth = `${beside - 16}px`;
    w = element.offsetWidth;
    h = element.offsetHeight;
    x = view.x + width + (beside - w) / 2;
    y = view.y + height - h;
  } else {
    element.classList.add('over');
    x = view.x + (width - w) / 2;
    y = view.y + height - h;
  }
  element.style.transform = `translate(${Math.round(x)}px, ${Math.round(y)}px)`;
}

// ---- Text for screen readers -----------------------------------------

// What settled on the screen when the game waits for the player goes to
// the live region, told as the game tells a screen reader (one line a row
// or text, in reading order, pictures left out), so that a screen reader
// reads a report and its prompt together; a clear of the screen starts
// afresh.
function announce(cleared, bytes) {
  if (cleared) region.textContent = '';
  if (!bytes.length) return;
  const p = document.createElement('p');
  p.textContent = decoder.decode(bytes);
  region.appendChild(p);
}

// ---- Keys, taps and the number field ---------------------------------

function setWaiting(what) {
  state.waiting = what;
  if (what === 'line') typing = true;
  if (what === 'key' || what === 'pause' || what === 'ended') typing = false;
  placeCursor();
  placeHint();
}

function press(kind, text) {
  if (!playing) return;
  keys.push({ kind, text });
  if (wakeGame) {
    const wake = wakeGame;
    wakeGame = null;
    setWaiting('');
    wake();
  }
}

const notKeys = new Set([
  'Shift',
  'Control',
  'Alt',
  'AltGraph',
  'Meta',
  'OS',
  'Super',
  'Hyper',
  'CapsLock',
  'NumLock',
  'ScrollLock',
  'Fn',
  'FnLock',
  'Symbol',
  'SymbolLock',
  'Dead',
  'Compose',
  'Process',
  'Unidentified',
  'Tab',
]);
const keypad = {
  NumpadAdd: '+',
  NumpadSubtract: '-',
  NumpadMultiply: '*',
  NumpadDivide: '/',
  NumpadDecimal: ',',
  NumpadComma: ',',
  NumpadEqual: '=',
};

// The press a key makes, or null for keys that the browser keeps: modifiers,
// Tab, the function keys and shortcuts with Ctrl or Cmd.
function pressOf(e) {
  if (e.isComposing || notKeys.has(e.key) || /^F\d+$/.test(e.key)) return null;
  const altGraph = e.getModifierState && e.getModifierState('AltGraph');
  if ((e.ctrlKey || e.metaKey) && !altGraph) return null;
  if (e.key === 'Enter') return { kind: KIND.enter, text: '' };
  if (e.key === 'Backspace') return { kind: KIND.backspace, text: '' };
  if (/^Numpad\d$/.test(e.code)) return { kind: KIND.other, text: e.code.slice(6) }; // Num Lock on or off
  if (e.code in keypad) return { kind: KIND.other, text: keypad[e.code] };
  if ([...e.key].length === 1) return { kind: KIND.other, text: e.key };
  return { kind: KIND.other, text: '' }; // arrows, Escape and the like answer a key wait
}

// ---- Screenshots ----------------------------------------------------

// F12 saves the screen, exactly its 640 x 480 pixels, as a PNG download
// named by the moment; the key is not the game's. A note says what was
// saved and where until the next key, so the player sees it without a timer.
const shot = document.getElementById('shot');
function two(n) {
  return String(n).padStart(2, '0');
}
function shotName(d) {
  return (
    `kavrin-${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
    `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}.png`
  );
}
function screenshot() {
  const name = shotName(new Date());
  const picture = document.createElement('canvas');
  picture.width = WIDTH;
  picture.height = HEIGHT;
  picture.getContext('2d', { alpha: false }).putImageData(image, 0, 0);
  picture.toBlob((blob) => {
    if (!blob) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0); // once the download has the data
    shot.textContent = say('screenshotSaved', { name });
    shot.hidden = false;
  }, 'image/png');
}

window.addEventListener('keydown', (e) => {
  if (e.key === 'F12' && !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
    e.preventDefault();
    if (!e.repeat) screenshot();
    return;
  }
  if (!shot.hidden && !notKeys.has(e.key)) shot.hidden = true;
  if (e.key === 'Enter' && e.altKey) {
    e.preventDefault();
    if (!e.repeat) toggleFullscreen();
    return;
  }
  if (!playing || e.target === field) return; // the field speaks through its own events
  if (e.target instanceof HTMLButtonElement && (e.key === 'Enter' || e.key === ' ')) return; // the button's own
  const p = pressOf(e);
  if (!p) return;
  e.preventDefault();
  touch = false;
  press(p.kind, p.text);
});

stage.addEventListener('pointerdown', (e) => {
  touch = e.pointerType !== 'mouse';
});
// A tap (or a click) answers a key wait; at a number prompt it brings up
// the number field and its keyboard instead.
stage.addEventListener('click', () => {
  if (!playing) return;
  if (watchingNow) wakeWatching();
  if (state.waiting === 'line') {
    if (touch) showField();
    return;
  }
  press(KIND.other, '');
});

// The field is there only while it is used: a page without it lays out
// faster, and nothing finds it at a key wait.
function showField() {
  form.hidden = false;
  if (document.activeElement !== field) field.focus({ preventScroll: true });
}

function hideField() {
  if (document.activeElement === field) field.blur();
  form.hidden = true;
  field.value = '';
  fieldSent = '';
}

// The field's text reaches the game as typed: what changed at its end is
// taken back and typed again, so the line on the screen follows the field
// whatever the on-screen keyboard did.
field.addEventListener('input', () => {
  const now = [...field.value];
  const sent = [...fieldSent];
  let same = 0;
  while (same < now.length && same < sent.length && now[same] === sent[same]) ++same;
  for (let i = sent.length; i > same; --i) press(KIND.backspace, '');
  if (now.length > same) press(KIND.other, now.slice(same).join(''));
  fieldSent = field.value;
});
form.addEventListener('submit', (e) => {
  e.preventDefault();
  field.value = '';
  fieldSent = '';
  press(KIND.enter, '');
});

// ---- Fullscreen ------------------------------------------------------

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (document.fullscreenEnabled) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

fullscreen.hidden = !document.fullscreenEnabled; // phones without it (iOS) go without the button
fullscreen.addEventListener('click', () => {
  toggleFullscreen();
  fullscreen.blur(); // keys go back to the game
});
// The button keeps its picture; what it does next is its name and tooltip.
document.addEventListener('fullscreenchange', () => {
  const name = document.fullscreenElement ? texts.leaveFullscreen : texts.fullscreen;
  fullscreen.setAttribute('aria-label', name);
  fullscreen.title = `${name} (Alt+Enter)`;
  fit();
});
window.addEventListener('resize', fit);
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', fit);
  window.visualViewport.addEventListener('scroll', fit);
}
// The first frame places the screen (see `placed`); until then the page
// shows only its loading text, which needs no placing.

// ---- The end and a new game ------------------------------------------

again.addEventListener('keydown', (e) => {
  if (e.repeat) e.preventDefault(); // a key still held from the last game is no answer
});
again.addEventListener('click', () => {
  ended.hidden = true;
  region.textContent = '';
  // The page's games (games.js) start it where they are kept.
  events.dispatchEvent(new Event('again'));
});

// ---- What the game calls ---------------------------------------------

const page = {
  open() {
    playing = true;
    root.classList.add('screen-on'); // the controls over it fade
    showWatching(watchingNow);
    keys.length = 0;
    ended.hidden = true;
    state.games += 1;
    typing = false;
    setWaiting('');
    events.dispatchEvent(new Event('open'));
    return true;
  },

  // Graphics mode ends: the screen goes dark and the page says so.
  close() {
    playing = false;
    root.classList.remove('screen-on');
    showWatching(false);
    wakeGame = null;
    keys.length = 0;
    hideField();
    blank();
    setWaiting('ended');
    ended.hidden = false;
    const p = document.createElement('p');
    p.textContent = ended.querySelector('p').textContent;
    region.appendChild(p);
    again.focus({ preventScroll: true });
    events.dispatchEvent(new Event('close'));
  },

  draw,
  announce,

  nextKey() {
    return keys.shift() || null;
  },

  wait(what, milliseconds, wake) {
    state.waits += 1;
    setWaiting(what);
    if (what !== 'pause') events.dispatchEvent(new Event('wait'));
    if (state.waiting === 'pause') {
      setTimeout(() => {
        setWaiting('');
        wake();
      }, milliseconds);
      return;
    }
    if (state.waiting === 'line') {
      if (touch) showField();
    } else {
      hideField();
    }
    if (keys.length) {
      // the game takes every key before it waits; this is only a safeguard
      setWaiting('');
      wake();
      return;
    }
    wakeGame = wake;
  },
};

export const settings = {
  kavrinPage: page,
  // The page's games (games.js) start every game.
  noInitialRun: true,
  preRun: [],
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  // The module could not be loaded or has failed.
  onAbort: (what) => failed(say('cannotStart', { what })),
};
if (compiling) {
  settings.instantiateWasm = (imports, receive) => {
    const cannot = (e) => failed(say('cannotStart', { what: e && e.message ? e.message : e }));
    // Instantiated as soon as the module is there, in the same task: no
    // rendering of the page comes between, and the game draws before it.
    const start = (module) => receive(new WebAssembly.Instance(module, imports), module);
    if (compiling.module) {
      try {
        start(compiling.module);
      } catch (e) {
        cannot(e);
      }
    } else {
      compiling.promise.then(start).catch(cannot);
    }
    return {}; // the exports come through receive()
  };
}

// The module could not start, or has stopped: nothing may call it again,
// and the page offers a reload (index.html).
function failed(message) {
  playing = false;
  wakeGame = null;
  events.dispatchEvent(new Event('failed'));
  window.kavrinFailed(message);
}
if (typeof WebAssembly !== 'object') failed(texts.noWebAssembly);
