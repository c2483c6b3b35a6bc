//# allFunctionsCalledOnLoad
// Nearly every function of the game's script runs before its title shows:
// the comment above asks the browser to compile them all as the script
// arrives, off the page's main thread, rather than one by one at their
// first call on it (Chromium's compile hints; others read a comment).
