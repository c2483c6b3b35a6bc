// The page's entry: the page around the game (page.js), the language
// choice (language.js) and the player's games (games.js) are set up first,
// then the game's module (kavrin.js, built by Emscripten as a module that
// makes one instance of the game) is created with the settings they made.
// All of them are imported at once, so that they load and run in one go
// before the browser draws anything more: a file that is missing or broken
// is named by the page's start-up watch (index.html).
import { settings } from './page.js';
import './language.js';
import './games.js';
import createGame from './kavrin.js';

createGame(settings);
