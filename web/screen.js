// Runs inside emcc's output before the game's main (a --pre-js after web/pre.js): the screen as the
// page gives it to the game. The game's log, the resolution the canvas draws at, and the insets
// a phone's notch and home bar take from the screen.

// --- the game's log -------------------------------------------------------------------------
// The game's log lines ("AfterInit", "Swipe: ...") are for developers: on the console's debug
// level (hidden by default), or as warnings with "?log" in the address.
(function () {
  if (new URLSearchParams(location.search).has('log')) return;
  var debug = console.debug.bind(console);
  Module.print = debug;
  Module.printErr = debug;
})();

// --- the drawing resolution -----------------------------------------------------------------
// SDL sizes the canvas's drawing buffer to its CSS size times the ratio this gives (through
// emscripten_get_device_pixel_ratio, web/screen-library.js), and the game draws at that size:
//   - the device's own pixel ratio, at first;
//   - 1 with SDL's software renderer into a 2D canvas, whose picture is the CSS size (the browser
//     scales it up to the screen);
//   - lower, step by step, where the GPU cannot keep up: when animation frames have come slower
//     than SLOW_FPS for SLOW_SECONDS seconds in a row, the ratio drops by STEP, down to FLOOR,
//     and the watch starts again. The game's time stays the display's (its clock runs every logic
//     step owed and draws once), and its screen stays the device's pixels (web/WebMain.cpp: the
//     renderer scales its picture to the canvas); only the picture gets coarser.
// Module.sortlineScreen.drawing says what was chosen and when, for a test or a developer.
(function () {
  var SLOW_FPS = 30;
  var SLOW_SECONDS = 3;
  var STEP = 0.8;
  var FLOOR = 1;
  var drawing = { ratio: null, software: false, drops: [] };
  Module.sortlineScreen = Module.sortlineScreen || {};
  Module.sortlineScreen.drawing = drawing;
  var cap = null;

  Module.drawingRatio = function () {
    var device = window.devicePixelRatio || 1;
    var ratio = drawing.software ? 1 : cap !== null ? Math.min(device, cap) : device;
    drawing.ratio = ratio;
    return ratio;
  };
  // SDL reads the ratio again on the window's resize event.
  var resize = function () { window.dispatchEvent(new Event('resize')); };
  // The game's renderer is SDL's software one (asked for, or WebGL missing): web/WebMain.cpp.
  Module.drawingInSoftware = function () {
    if (drawing.software) return;
    drawing.software = true;
    resize();
  };

  // Fingers and buttons down: a drop waits for them to lift (the frame the canvas is made anew
  // in is a slow one; not in the middle of a drag).
  var down = 0;
  window.addEventListener('pointerdown', function () { down++; }, { capture: true, passive: true });
  ['pointerup', 'pointercancel'].forEach(function (type) {
    window.addEventListener(type, function () { down = Math.max(0, down - 1); }, { capture: true, passive: true });
  });

  // Seconds of the display's time, each judged by itself: the frames the game drew in it (an
  // animation frame in which no logic step was due draws nothing, and other callbacks of the
  // page count for nothing either). A gap of more than a second between animation frames (a
  // hidden page, the loading) starts the count again.
  var second = null, drawnAt = 0, slow = 0, last = null, waiting = false;
  var watch = function (time) {
    var state = Module.sortlineState;
    if (!state || drawing.software) return;  // not drawing yet, or at a fixed size
    if (last !== null && time - last > 1000) { second = null; slow = 0; }
    last = time;
    if (second === null) { second = time; drawnAt = state.frames; return; }
    if (time - second < 1000) return;
    var fps = ((state.frames - drawnAt) * 1000) / (time - second);
    second = time;
    drawnAt = state.frames;
    slow = fps < SLOW_FPS ? slow + 1 : 0;
    if (slow >= SLOW_SECONDS) waiting = { fps: fps };
    if (waiting && down === 0) {
      var from = Module.drawingRatio();
      if (from > FLOOR) {
        cap = Math.max(FLOOR, from * STEP);
        drawing.drops.push({ fps: Math.round(waiting.fps * 10) / 10, from: from, to: Module.drawingRatio(), frame: state.frames });
        console.debug('Sortline: ' + waiting.fps.toFixed(1) + ' frames a second: drawing at ' + cap.toFixed(2) + ' pixels a CSS pixel');
        resize();
      }
      waiting = false;
      slow = 0;
      second = null;
    }
  };
  var raf = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    return raf.call(window, function (time) {
      watch(time);
      callback(time);
    });
  };
})();

// --- the safe area ----------------------------------------------------------------------------
// The insets the browser gives a page drawn under a notch and a home bar (viewport-fit=cover):
// env(safe-area-inset-*), read from a hidden element padded by them, in CSS pixels. The game
// asks for them each frame (web/WebMain.cpp).
(function () {
  var insets = { top: 0, right: 0, bottom: 0, left: 0, version: 0 };
  Module.sortlineScreen = Module.sortlineScreen || {};
  Module.sortlineScreen.insets = insets;
  var probe = null;
  var read = function () {
    if (!document.body) return;
    if (!probe) {
      probe = document.createElement('div');
      probe.setAttribute('aria-hidden', 'true');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
      document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var next = {
      top: parseFloat(style.paddingTop) || 0, right: parseFloat(style.paddingRight) || 0,
      bottom: parseFloat(style.paddingBottom) || 0, left: parseFloat(style.paddingLeft) || 0,
    };
    if (next.top !== insets.top || next.right !== insets.right || next.bottom !== insets.bottom || next.left !== insets.left) {
      insets.top = next.top; insets.right = next.right; insets.bottom = next.bottom; insets.left = next.left;
      insets.version++;
    }
  };
  // (Read again twice a second too: a browser may change them without a resize.)
  var readAt = -Infinity;
  Module.safeAreaInsets = function () {
    var now = performance.now();
    if (!probe || now - readAt > 500) {
      readAt = now;
      read();
    }
    return insets;
  };
  window.addEventListener('resize', read);
  window.addEventListener('orientationchange', read);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', read);
})();

// --- full screen, and a phone on its side ---------------------------------------------------------
// Two controls of the page's own over the canvas, drawn in the game's style (a light panel with a
// dark outline and a soft shadow, the game's own bold face) and worded in the game's language,
// which the game hands over with the texts (web/WebMain.cpp calls Module.screenFromGame):
//   - on the splash, a button that makes the page fill the screen (the Fullscreen API) and
//     holds it upright where the browser lets a page lock the orientation; not shown where the
//     browser has no full screen to give, in full screen, or as an installed app;
//   - on a phone held on its side, a view over the paused game that asks to turn it upright (the
//     game pauses as in the background: Module.sortlineScreen.turned).
(function () {
  var screenState = (Module.sortlineScreen = Module.sortlineScreen || {});
  screenState.turned = false;
  var front = false, texts = { fullscreen: '', turn: '' };
  var button = null, turnView = null, turnText = null, label = null;
  var face = null;

  // One canvas unit of the game's screen (1080 x 1920 fitted to the width, or to the height on a
  // screen wider than 9:16), in CSS pixels: the controls are sized in the game's own units.
  var unit = function () {
    var w = window.innerWidth, h = window.innerHeight;
    return w / h > 9 / 16 ? h / 1920 : w / 1080;
  };
  var installed = function () {
    return !!window.matchMedia && (matchMedia('(display-mode: fullscreen)').matches || matchMedia('(display-mode: standalone)').matches);
  };
  // A phone: a coarse pointer on a small screen (a tablet on its side plays as it is).
  var phone = function () {
    var coarse = !!window.matchMedia && matchMedia('(pointer: coarse)').matches;
    return coarse && Math.min(screen.width, screen.height) < 600;
  };

  // The game's bold face, from the page's data, for the controls' words.
  var loadFace = function () {
    if (face !== null || typeof FontFace === 'undefined' || !document.fonts) return;
    face = false;
    try {
      var bytes = FS.readFile('/fonts/DejaVuSans-Bold.ttf');
      var f = new FontFace('Sortline Bold', bytes);
      f.load().then(function () { document.fonts.add(f); face = true; }, function () {});
    } catch (e) { /* the system's sans serif then */ }
  };

  var build = function () {
    if (button || !document.body) return;
    var style = document.createElement('style');
    style.textContent = [
      '.sortline-control { position: fixed; box-sizing: border-box; font-family: "Sortline Bold", "DejaVu Sans", Verdana, sans-serif; font-weight: bold;',
      '  color: rgb(30, 30, 35); background: rgba(255, 255, 255, 0.95); border: solid rgb(20, 24, 28); touch-action: manipulation; }',
      '#sortline-fullscreen { display: none; align-items: center; gap: 0.4em; cursor: pointer; white-space: nowrap; -webkit-tap-highlight-color: transparent; }',
      '#sortline-fullscreen.shown { display: flex; }',
      '#sortline-fullscreen:active { transform: scale(0.96); }',
      '#sortline-fullscreen svg { flex: none; height: 1.1em; width: 1.1em; }',
      '#sortline-turn { display: none; position: fixed; inset: 0; z-index: 10; align-items: center; justify-content: center; background: rgba(38, 50, 56, 0.96); }',
      '#sortline-turn.shown { display: flex; }',
      '#sortline-turn .sortline-control { position: static; display: flex; flex-direction: column; align-items: center; text-align: center; max-width: 80vw; }',
      '#sortline-turn svg { width: 3.2em; height: 3.2em; }',
    ].join('\n');
    document.head.appendChild(style);
    var corners = '<svg viewBox="0 0 24 24" aria-hidden="true" fill="none" stroke="currentColor" stroke-width="3" stroke-linecap="round" stroke-linejoin="round">' +
      '<path d="M3 9V3h6M15 3h6v6M21 15v6h-6M9 21H3v-6"/></svg>';
    button = document.createElement('button');
    button.id = 'sortline-fullscreen';
    button.type = 'button';
    button.className = 'sortline-control';
    button.innerHTML = corners + '<span></span>';
    label = button.querySelector('span');
    button.addEventListener('click', function (e) {
      e.preventDefault();
      var page = document.documentElement;
      var go = page.requestFullscreen ? page.requestFullscreen({ navigationUI: 'hide' }) : null;
      if (!go || !go.then) return;
      go.then(function () {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
      }, function () {});
    });
    document.body.appendChild(button);
    var phoneIcon = '<svg viewBox="0 0 24 24" aria-hidden="true" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">' +
      '<rect x="7" y="2" width="10" height="20" rx="2"/><path d="M11 18.5h2"/></svg>';
    turnView = document.createElement('div');
    turnView.id = 'sortline-turn';
    turnView.setAttribute('role', 'alert');
    turnView.innerHTML = '<div class="sortline-control">' + phoneIcon + '<p></p></div>';
    turnText = turnView.querySelector('p');
    document.body.appendChild(turnView);
    document.addEventListener('fullscreenchange', update);
    window.addEventListener('resize', update);
    window.addEventListener('orientationchange', update);
  };

  var update = function () {
    if (!button) return;
    var u = unit();
    var insets = Module.safeAreaInsets ? Module.safeAreaInsets() : { top: 0, right: 0 };
    // In the splash's top right corner (empty there: the menu keeps its settings button in that
    // corner, so the button is the splash's only), clear of the notch.
    var offer = front && !!document.fullscreenEnabled && !document.fullscreenElement && !installed() && !screenState.turned;
    button.classList.toggle('shown', offer);
    label.textContent = texts.fullscreen;
    button.setAttribute('aria-label', texts.fullscreen);
    var css = button.style;
    css.fontSize = 44 * u + 'px';
    css.height = 110 * u + 'px';
    css.padding = '0 ' + 30 * u + 'px';
    css.borderWidth = 5 * u + 'px';
    css.borderRadius = 13 * u + 'px';
    css.boxShadow = 8 * u + 'px ' + 8 * u + 'px 0 rgba(0, 0, 0, 0.35)';
    css.right = Math.max(insets.right || 0, 0) + 36 * u + 'px';
    css.top = (insets.top || 0) + 36 * u + 'px';
    var turned = phone() && window.innerWidth > window.innerHeight;
    if (turned !== screenState.turned) screenState.turned = turned;
    turnView.classList.toggle('shown', turned);
    turnText.textContent = texts.turn;
    var panel = turnView.firstChild.style;
    var v = Math.min(window.innerWidth, window.innerHeight) / 1080;
    panel.fontSize = Math.max(16, 64 * v) + 'px';
    panel.padding = Math.max(12, 40 * v) + 'px ' + Math.max(16, 60 * v) + 'px';
    panel.borderWidth = Math.max(2, 5 * v) + 'px';
    panel.borderRadius = Math.max(8, 24 * v) + 'px';
    panel.boxShadow = Math.max(3, 8 * v) + 'px ' + Math.max(3, 8 * v) + 'px 0 rgba(0, 0, 0, 0.35)';
  };

  Module.screenFromGame = function (onFront, language, fullscreen, turn) {
    build();
    loadFace();
    front = onFront;
    texts.fullscreen = fullscreen;
    texts.turn = turn;
    if (document.documentElement.lang !== language) document.documentElement.lang = language;
    update();
  };
})();
