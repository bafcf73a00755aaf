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
//     step owed and draws once); only the picture gets coarser.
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

  // Fingers and buttons down: a new drawing size would cancel the press the game holds (its
  // screen changes under it), so a drop waits for them to lift.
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
