// Runs inside emcc's output before the game's main: one tab of the browser plays at a time.
//
// Two tabs each with its own copy of the game would each save its own record, and the one saved
// last wins, older or not. So the tab that plays holds a lock (Web Locks, "sortline-playing"),
// taken before the data folder is read from IndexedDB; a tab opened beside it waits without
// starting the game or writing anything, and says "Sortline is open in another tab" with a button
// to play here instead. That button asks the playing tab to step back (a BroadcastChannel
// message): it lets its last writes reach IndexedDB, stops writing, pauses and shows the same
// notice, then lets the lock go, and this tab reads the folder it left and starts. A playing tab
// that does not answer within a few seconds (a frozen one) has the lock taken from it; it stops
// writing as soon as it hears of that. A stopped tab that is asked to play again starts afresh
// (a reload), so that it reads the other tab's newer record rather than keeping its own.
(function () {
  var LOCK = 'sortline-playing';
  // How long a playing tab gets to step back before the lock is taken from it, milliseconds.
  var ANSWER_MS = 4000;
  // How long a tab stepping back waits for its last writes to reach IndexedDB, milliseconds.
  var FLUSH_MS = 2000;
  var TAKE_OVER = 'sortline-take-over';
  var locks = navigator.locks;
  var channel = window.BroadcastChannel ? new BroadcastChannel('sortline-tabs') : null;
  // 'waiting' (not yet holding the lock), 'playing' or 'stopped' (the lock went to another tab).
  var state = 'waiting';
  var startGame = null;
  var started = false;
  var letGo = null;

  Module.tabState = function () { return state; };
  // Whether this tab must no longer write to IndexedDB (web/pre.js asks before every write).
  Module.tabStopped = function () { return state === 'stopped'; };

  var notice = function () {
    var texts = window.SORTLINE_TEXTS || { otherTab: 'Sortline is open in another tab', playHere: 'Play here instead' };
    var box = document.getElementById('tab-notice');
    if (!box) return;
    document.getElementById('tab-notice-text').textContent = texts.otherTab;
    var button = document.getElementById('tab-notice-play');
    button.textContent = texts.playHere;
    button.disabled = false;
    button.onclick = function () {
      button.disabled = true;
      if (started) {
        // This tab's game holds an older record than the folder now has: it starts afresh.
        sessionStorage.setItem(TAKE_OVER, '1');
        location.reload();
      } else {
        claim();
      }
    };
    box.className = 'shown';
    document.body.classList.add('tab-waiting');
  };
  var hideNotice = function () {
    var box = document.getElementById('tab-notice');
    if (box) box.className = '';
    document.body.classList.remove('tab-waiting');
  };

  // The lock is this tab's: the game starts (the first time) and plays until the lock goes.
  var hold = function () {
    state = 'playing';
    hideNotice();
    if (!started && startGame) {
      started = true;
      startGame();
    }
    return new Promise(function (resolve) { letGo = resolve; });
  };
  var stop = function () {
    if (state === 'stopped') return;
    state = 'stopped';
    letGo = null;
    if (started && Module.pauseMainLoop) Module.pauseMainLoop();
    notice();
    console.info('Sortline: another tab plays now; this one waits');
  };
  // One request for the lock; `granted` tells a lock taken from this tab (it was held) from a
  // request that was given up on (it never was).
  var request = function (options, onRefused, onGranted) {
    var granted = false;
    return locks.request(LOCK, options, function (lock) {
      if (!lock) return onRefused ? onRefused() : null;
      granted = true;
      if (onGranted) onGranted();
      return hold();
    }).catch(function (e) {
      if (granted) stop();
      else if (onRefused) onRefused(e);
    });
  };
  // This tab wants to play: the playing tab is asked to step back, and taken from if it is silent.
  var claim = function () {
    if (channel) channel.postMessage({ type: 'step-back' });
    var giveUp = new AbortController();
    var timer = setTimeout(function () { giveUp.abort(); }, ANSWER_MS);
    request({ signal: giveUp.signal }, function () {
      console.info('Sortline: the other tab did not answer; taking over');
      request({ steal: true });
    }, function () { clearTimeout(timer); });
  };

  if (channel)
    channel.onmessage = function (e) {
      if (!e.data || e.data.type !== 'step-back' || state !== 'playing') return;
      // The last save and journal entries reach IndexedDB first; then nothing more is written.
      var until = Date.now() + FLUSH_MS;
      var wait = function () {
        if (Module.storageBusy && Module.storageBusy() && Date.now() < until) return setTimeout(wait, 30);
        var release = letGo;
        stop();
        if (release) release();
      };
      wait();
    };

  // Called by web/pre.js with what reads the data folder and lets the game start.
  Module.whenThisTabPlays = function (start) {
    if (!locks) {
      // A browser without Web Locks: one tab as before.
      state = 'playing';
      started = true;
      start();
      return;
    }
    startGame = start;
    var takeOver = sessionStorage.getItem(TAKE_OVER) === '1';
    sessionStorage.removeItem(TAKE_OVER);
    if (takeOver) claim();
    else request({ ifAvailable: true }, function () { notice(); return null; });
  };
})();
