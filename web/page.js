// The page around the game (frontend/web.cpp calls it as Module.kavrinPage):
// the canvas and its size, the keys, taps and the number field, the text for
// screen readers, and the end of a game with the offer to play again.
//
// Nothing here runs on its own: there is no animation loop and no timer but
// the one of a pause. The game draws when its screen changes and then waits;
// a key, a tap or the end of the pause wakes it.
'use strict';

(function () {
  const WIDTH = 640;
  const HEIGHT = 480;
  const KIND = { other: 0, enter: 1, backspace: 2 };  // as frontend/web.cpp reads them
  const WAITS = ['key', 'line', 'pause'];

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(WIDTH, HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);
  const stage = document.getElementById('stage');
  const form = document.getElementById('line');
  const field = document.getElementById('number');
  const region = document.getElementById('transcript');
  const status = document.getElementById('status');
  const ended = document.getElementById('ended');
  const again = document.getElementById('again');
  const fullscreen = document.getElementById('fullscreen');
  const decoder = new TextDecoder();

  // What the page is doing, for tests and measurements: `waiting` is 'key',
  // 'line', 'pause', 'ended' or '' while the game runs; `waits` counts waits.
  const state = (window.kavrin = { waiting: '', waits: 0, games: 0, firstFrame: null });

  const keys = [];       // presses the game has not taken yet: { kind, text }
  let wakeGame = null;   // set while the game waits for a key or a line
  let playing = false;
  let touch = false;     // the player taps rather than clicks
  let spoken = '';       // console text since it was last given to the live region
  let fieldSent = '';    // what of the number field the game has been given

  // ---- The screen ------------------------------------------------------

  // The largest whole number of device pixels per screen pixel that fits,
  // centred on whole device pixels; a window too small even for one is
  // filled as well as it can be.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const view = window.visualViewport && window.visualViewport.scale === 1 ? window.visualViewport : null;
    const cssWidth = view ? view.width : document.documentElement.clientWidth;
    const cssHeight = view ? view.height : document.documentElement.clientHeight;
    const deviceWidth = Math.round(cssWidth * ratio);
    const deviceHeight = Math.round(cssHeight * ratio);
    const scale = Math.min(Math.floor(deviceWidth / WIDTH), Math.floor(deviceHeight / HEIGHT));
    let width = scale * WIDTH;
    let height = scale * HEIGHT;
    if (scale < 1) {
      const shrink = Math.min(deviceWidth / WIDTH, deviceHeight / HEIGHT);
      width = Math.floor(WIDTH * shrink);
      height = Math.floor(HEIGHT * shrink);
    }
    const left = Math.floor((deviceWidth - width) / 2);
    const top = Math.floor((deviceHeight - height) / 2);
    // A transform, not a CSS size: sizes are rounded to the layout's 1/64
    // pixel, which would resample the screen at ratios like 2.75.
    const x = left / ratio + (view ? view.offsetLeft : 0);
    const y = top / ratio + (view ? view.offsetTop : 0);
    canvas.style.transform = `translate(${x}px, ${y}px) scale(${width / WIDTH / ratio}, ${height / HEIGHT / ratio})`;
    placeButton((deviceWidth - width) / 2 / ratio, (deviceHeight - height) / 2 / ratio);
  }

  // The fullscreen button goes in the top right corner of the page when the
  // margin beside the screen holds it, in the bottom right one when the
  // margin below does, and over the screen's corner only when neither does.
  function placeButton(marginX, marginY) {
    const room = fullscreen.offsetWidth + 8;
    const below = marginX < room && marginY >= fullscreen.offsetHeight + 8;
    fullscreen.style.top = below ? 'auto' : '4px';
    fullscreen.style.bottom = below ? '4px' : 'auto';
  }

  function draw(heap, address) {
    const argb = new Uint32Array(heap.buffer, address, WIDTH * HEIGHT);
    // 0xAARRGGBB to the canvas's bytes R, G, B, A (a little-endian word).
    for (let i = 0; i < argb.length; ++i) {
      const v = argb[i];
      pixels[i] = (v & 0xff00ff00) | ((v >>> 16) & 0xff) | ((v & 0xff) << 16);
    }
    context.putImageData(image, 0, 0);
    if (state.firstFrame === null) {
      state.firstFrame = performance.now();
      status.hidden = true;
    }
  }

  function blank() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, WIDTH, HEIGHT);
  }

  // ---- Text for screen readers -----------------------------------------

  // The console text goes to the live region at each wait, so that a screen
  // reader reads a report and its prompt together; a clear starts afresh.
  function speak() {
    if (!spoken) return;
    const clear = spoken.lastIndexOf('\f');
    if (clear >= 0) {
      region.textContent = '';
      spoken = spoken.slice(clear + 1);
    }
    if (spoken) {
      const p = document.createElement('p');
      p.textContent = spoken;
      region.appendChild(p);
    }
    spoken = '';
  }

  // ---- Keys, taps and the number field ---------------------------------

  function press(kind, text) {
    if (!playing) return;
    keys.push({ kind, text });
    if (wakeGame) {
      const wake = wakeGame;
      wakeGame = null;
      state.waiting = '';
      wake();
    }
  }

  const notKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'CapsLock',
    'NumLock', 'ScrollLock', 'Fn', 'FnLock', 'Symbol', 'SymbolLock', 'Dead', 'Compose', 'Process',
    'Unidentified', 'Tab']);
  const keypad = { NumpadAdd: '+', NumpadSubtract: '-', NumpadMultiply: '*', NumpadDivide: '/',
    NumpadDecimal: ',', NumpadComma: ',', NumpadEqual: '=' };

  // The press a key makes, or null for keys that the browser keeps: modifiers,
  // Tab, the function keys and shortcuts with Ctrl or Cmd.
  function pressOf(e) {
    if (e.isComposing || notKeys.has(e.key) || /^F\d+$/.test(e.key)) return null;
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    if ((e.ctrlKey || e.metaKey) && !altGraph) return null;
    if (e.key === 'Enter') return { kind: KIND.enter, text: '' };
    if (e.key === 'Backspace') return { kind: KIND.backspace, text: '' };
    if (/^Numpad\d$/.test(e.code)) return { kind: KIND.other, text: e.code.slice(6) };  // Num Lock on or off
    if (e.code in keypad) return { kind: KIND.other, text: keypad[e.code] };
    if ([...e.key].length === 1) return { kind: KIND.other, text: e.key };
    return { kind: KIND.other, text: '' };  // arrows, Escape and the like answer a key wait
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
    return `kavrin-${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
           `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}.png`;
  }
  function screenshot() {
    const name = shotName(new Date());
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 0);  // once the download has the data
      shot.textContent = `Snímek obrazovky uložen: ${name} (do stažených souborů).`;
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
    if (!playing || e.target === field) return;  // the field speaks through its own events
    if (e.target instanceof HTMLButtonElement && (e.key === 'Enter' || e.key === ' ')) return;  // the button's own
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
    if (state.waiting === 'line') {
      if (touch) showField();
      return;
    }
    press(KIND.other, '');
  });

  function showField() {
    if (document.activeElement !== field) field.focus({ preventScroll: true });
  }

  function hideField() {
    if (document.activeElement === field) field.blur();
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

  fullscreen.hidden = !document.fullscreenEnabled;  // phones without it (iOS) go without the button
  fullscreen.addEventListener('click', () => {
    toggleFullscreen();
    fullscreen.blur();  // keys go back to the game
  });
  document.addEventListener('fullscreenchange', () => {
    fullscreen.textContent = document.fullscreenElement ? 'Zavřít celou obrazovku' : 'Celá obrazovka';
    fit();
  });
  window.addEventListener('resize', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
  fit();

  // ---- The end and a new game ------------------------------------------

  again.addEventListener('keydown', (e) => {
    if (e.repeat) e.preventDefault();  // a key still held from the last game is no answer
  });
  again.addEventListener('click', () => {
    ended.hidden = true;
    region.textContent = '';
    window.Module.callMain([]);
  });

  // ---- What the game calls ---------------------------------------------

  const page = {
    open() {
      playing = true;
      keys.length = 0;
      spoken = '';
      ended.hidden = true;
      state.games += 1;
      state.waiting = '';
      return true;
    },

    // Graphics mode ends: the screen goes dark and the page says so.
    close() {
      speak();
      playing = false;
      wakeGame = null;
      keys.length = 0;
      hideField();
      blank();
      state.waiting = 'ended';
      ended.hidden = false;
      const p = document.createElement('p');
      p.textContent = ended.querySelector('p').textContent;
      region.appendChild(p);
      again.focus({ preventScroll: true });
    },

    draw,

    transcript(bytes) {
      spoken += decoder.decode(bytes);
    },

    nextKey() {
      return keys.shift() || null;
    },

    wait(what, milliseconds, wake) {
      speak();
      state.waits += 1;
      state.waiting = WAITS[what];
      if (state.waiting === 'pause') {
        setTimeout(() => {
          state.waiting = '';
          wake();
        }, milliseconds);
        return;
      }
      if (state.waiting === 'line') {
        if (touch) showField();
      } else {
        hideField();
      }
      if (keys.length) {  // the game takes every key before it waits; this is only a safeguard
        state.waiting = '';
        wake();
        return;
      }
      wakeGame = wake;
    },
  };

  window.Module = {
    kavrinPage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The module could not be loaded or has failed.
    onAbort: (what) => failed(fromFile ? notFromFile : 'Hru se nepodařilo spustit: ' + what),
  };

  function failed(message) {
    status.hidden = false;
    status.textContent = message;
  }
  // Browsers load WebAssembly only over HTTP(S).
  const fromFile = location.protocol === 'file:';
  const notFromFile = 'Hru je třeba otevřít přes webový server (například ./play.sh web), ne jako soubor.';
  if (fromFile) failed(notFromFile);
  if (typeof WebAssembly !== 'object') failed('Kavrin potřebuje prohlížeč s WebAssembly.');
})();
