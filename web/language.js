// The language of the game in the browser: a choice on the page, beside the
// screen, remembered in the browser's storage. The game reads it as it
// reads KAVRIN_LANG anywhere else, from its environment; a new choice
// starts a new game in that language. The page's own words follow it.
//
// The settings of the game's module (page.js) get the language before the
// module starts (main.js).
import { settings, texts } from './page.js';

// Set in the tab's session storage when the language changes: the page
// after the reload starts a new game rather than offer one (games.js).
export const NEW_GAME = 'kavrin:new-game';

const KEY = 'kavrin-language';
// Short on the page, so that the choice fits in a narrow margin.
const LANGUAGES = [
  { code: 'cs', short: 'CS', name: 'Čeština' },
  { code: 'en', short: 'EN', name: 'English' },
];
// Chosen as the page's words are (index.html): before, on this page, or else
// by the browser's languages.
const chosen = LANGUAGES.some((l) => l.code === document.documentElement.lang) ? document.documentElement.lang : 'cs';

// The game's environment, before its main() reads it.
settings.preRun.push(() => {
  settings.ENV.KAVRIN_LANG = chosen;
});

const select = document.createElement('select');
select.id = 'language';
select.setAttribute('aria-label', texts.language);
select.title = select.getAttribute('aria-label');
for (const l of LANGUAGES) {
  const option = document.createElement('option');
  option.value = l.code;
  option.lang = l.code;
  option.textContent = l.short;
  option.title = l.name;
  option.selected = l.code === chosen;
  select.appendChild(option);
}
select.addEventListener('change', () => {
  try {
    window.localStorage.setItem(KEY, select.value);
  } catch {
    // not remembered, but the page below still plays in it once
  }
  try {
    // Chosen while a game's screen shows, the page after the reload starts
    // a new game at once, in the new language, whatever unfinished game it
    // could offer (web/games.js); chosen on the offer, it offers again.
    if (document.documentElement.classList.contains('screen-on')) window.sessionStorage.setItem(NEW_GAME, '1');
  } catch {
    // then it offers the unfinished game, as after any reload
  }
  window.location.reload();
});
// Keys typed into the choice are not the game's.
select.addEventListener('keydown', (e) => e.stopPropagation());
// Inside the page's landmark, for screen readers too; page.js places it
// beside the screen.
(document.querySelector('main') || document.body).appendChild(select);
