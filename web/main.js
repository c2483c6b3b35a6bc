// The page's entry: the page around the game (page.js), the language
// choice (language.js) and the player's games (games.js) are set up first,
// then the game's module (kavrin.js, built by Emscripten as a module that
// makes one instance of the game) is created with the settings they made.
import { settings, say } from './page.js';
import './language.js';
import './games.js';

import('./kavrin.js').then(
  ({ default: createGame }) => createGame(settings),
  (e) => {
    // Not there, or not what it should be (index.html says which one).
    const missing = e instanceof TypeError;
    window.kavrinFailed(say(missing ? 'fileMissing' : 'fileBroken', { file: 'kavrin.js' }));
  },
);
