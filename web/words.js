// The page's own words: English message ids, which xgettext collects with
// the program's into po/program/kavrin-program.pot, translated in
// po/program/LANGUAGE.po. The site's build (tools/make_site.js) puts them,
// in every language, into index.html, whose first script picks the
// player's; the page never loads this file. {name} stands for a value.
const W_ = (text) => text;

export const words = {
  // The app's manifest, which tools/make_site.js writes in every language.
  appName: W_('Kavrin – a business game about a mine'),
  appDescription: W_(
    'A turn-based business game: you run a mine; each day you sell ore, buy food for the miners and invest in miners, machines or bribes.',
  ),
  appPicture: W_(
    "Day forty of a game: the mine's report, the prices of ore and food, and the answers to the day's questions",
  ),
  continueShort: W_('Continue'),
  loading: W_('Loading the game…'),
  // Said without a script, so in every language at once (tools/make_site.js).
  noScript: W_('Kavrin needs JavaScript and WebAssembly.'),
  gameOver: W_('The game is over.'),
  playAgain: W_('Play again'),
  screenLabel: W_('The screen of the game Kavrin'),
  answer: W_('Answer '),
  language: W_('Language (starts a new game)'),
  tapScreen: W_('Tap the screen'),
  pressKey: W_('Press a key'),
  fullscreen: W_('Full screen'),
  fullscreenTitle: W_('Full screen (Alt+Enter)'),
  leaveFullscreen: W_('Leave full screen'),
  screenshotSaved: W_('Screenshot saved: {name} (in your downloads).'),
  cannotStart: W_('The game could not start: {what}'),
  notFromFile: W_('The game must be opened through a web server (./play.sh web, say), not as a file.'),
  noWebAssembly: W_('Kavrin needs a browser with WebAssembly.'),
  fileMissing: W_(
    'The game file {file} could not be loaded, so the game cannot start. Reload the page; if that does not help, the site is not uploaded whole and its owner must upload it again.',
  ),
  fileBroken: W_(
    'The game file {file} is damaged, so the game cannot start. Reload the page; if that does not help, the site is not uploaded whole and its owner must upload it again.',
  ),
  stillLoading: W_('The game is still loading. If it does not start, reload the page.'),
  workerMissing: W_('The site lacks the file {file}: the game plays only online.'),
  reload: W_('Reload the page'),
  continue: W_('Continue the unfinished game'),
  continueDay: W_('Continue the unfinished game (day {day})'),
  newGame: W_('New game'),
  dailyMine: W_("The day's mine"),
  openRecording: W_('Watch a recording from a file…'),
  share: W_('Share the game'),
  linkLabel: W_('Link to this game: '),
  linkCopied: W_(' (copied to the clipboard)'),
  cannotLink: W_('This browser cannot make a link to the game.'),
  bestScores: W_('Best scores'),
  place: W_('Place'),
  score: W_('Score'),
  days: W_('Days'),
  ore: W_('Ore (t)'),
  ended: W_('Game over'),
  linkDamaged: W_('The link to the game is damaged: no game can be watched from it.'),
  linkOtherVersion: W_('The link is from another version of the game: this version cannot play it.'),
  linkTooLong: W_(
    'The game in the link is too long to watch on this page. Watch it with the program: kavrin --watch=LINK',
  ),
  badSpeed: W_('The speed "{speed}" in the link will not do: it must be a number from {slowest} to {fastest}.'),
  fileOtherVersion: W_('The file {file} is from another version of the game.'),
  fileNotRecording: W_('The file {file} is not a recording of Kavrin.'),
  fileEmpty: W_('The file {file} is empty.'),
  fileDamaged: W_('The recording in the file {file} is damaged.'),
  fileTooLong: W_(
    'The recording in the file {file} is too long to watch on this page. Watch it with the program: kavrin --watch=FILE',
  ),
  takenByOtherTab: W_('Another tab has meanwhile begun to play the unfinished game.'),
  storageOff: W_('The browser allows no storage: games and scores are not kept.'),
  storageFull: W_("The browser's storage is full: this game is not kept."),
  watchingKeys: W_('Watching a recorded game: Esc or q stops'),
  watchingTap: W_('Watching a recorded game'),
  watchingTitle: W_('Kavrin - watching a recorded game, Esc or q stops'),
  stopWatching: W_('Stop'),
  stopWatchingLabel: W_('Stop watching'),
  watchingEnded: W_('The watching has ended.'),
  watchAgain: W_('Watch again'),
  nothingToContinue: W_('There is no unfinished game to continue.'),
};
