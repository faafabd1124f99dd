// The keys on the page: the keyboard's keys, the keys on the screen under the fingers (or the
// mouse), the gamepads and a click or a tap on the picture, each handed to the program, which
// wakes for them.

var LibraryKorvalKeys = {
  $korvalKeys__deps: ['$korvalChoices'],
  $korvalKeys: {
    handled: null,  // told of each key (by its KeyboardEvent.key name) or click the program got
    program: null,  // the calls into the running program; none while one run gives way to the next
    physicalKeys: null,  // a number for each KeyboardEvent.code seen and each key on the screen
    lettingGo: null,  // lets go of every key held on the screen
    // Tab has taken the focus to a control of the page, which then has the keys; a pointer gives
    // them back to the game.
    tabbed: false,
    workingKeys: ['Enter', ' ', 'Tab'],  // the keys that work the control that Tab went to

    open: function(handled) {
      var keys = korvalKeys;
      keys.handled = handled;
      keys.physicalKeys = new Map();
      window.addEventListener('keydown', function(event) { if (event.key === 'Tab') keys.tabbed = true; }, true);
      window.addEventListener('pointerdown', function() { keys.tabbed = false; }, true);
      window.addEventListener('keydown', keys.keyDown);
      window.addEventListener('keyup', keys.keyUp);
      window.addEventListener('blur', keys.keysLost);
      document.addEventListener('visibilitychange', keys.keysLost);
      document.getElementById('stage').addEventListener('pointerdown', keys.clicked);
      keys.offerScreenKeys();
    },

    physicalKey: function(code) {
      var numbers = korvalKeys.physicalKeys;
      if (!numbers.has(code)) numbers.set(code, numbers.size + 1);
      return numbers.get(code);
    },

    // Gives the program a key as the browser names it (KeyboardEvent.key); returns how the page
    // handles it (KeyHandling: 0 the browser's own, 1 typed for the program).
    press: function(key, physicalKey, browserRepeat) {
      var program = korvalKeys.program;
      var handling = program ? program.keyDown(key, physicalKey, browserRepeat) : 0;
      if (handling !== 0) korvalKeys.handled(key);
      return handling;
    },

    release: function(physicalKey) {
      if (korvalKeys.program) korvalKeys.program.keyUp(physicalKey);
      korvalKeys.handled(null);
    },

    keyDown: function(event) {
      // Ctrl, Alt and Meta leave the browser its shortcuts.
      if (event.ctrlKey || event.metaKey || (event.altKey && !event.getModifierState('AltGraph'))) return;
      // A control of the page that Tab went to takes the keys that work it, Enter and Space (which
      // open a list); the game's keys, the arrows first, still reach the game, and a list changes
      // only once opened. Esc gives the keys back to the game.
      var keys = korvalKeys;
      var control = document.activeElement;
      if (keys.tabbed && control && control !== document.body) {
        if (event.key === 'Escape') {
          keys.tabbed = false;
          control.blur();
          event.preventDefault();
          return;
        }
        if (keys.workingKeys.indexOf(event.key) >= 0) return;
        if (control.tagName === 'SELECT') event.preventDefault();
      }
      if (keys.press(event.key, keys.physicalKey(event.code), event.repeat) === 1) event.preventDefault();
    },

    keyUp: function(event) {
      korvalKeys.release(korvalKeys.physicalKey(event.code));
    },

    keysLost: function() {
      korvalKeys.lettingGo();
      if (korvalKeys.program) korvalKeys.program.keysLost();
    },

    clicked: function() {
      // The keys are the game's again, whichever control had them.
      if (document.activeElement) document.activeElement.blur();
      if (korvalKeys.program) korvalKeys.program.clicked();
      korvalKeys.handled(null);
    },

    // The keys on the screen, in two groups: the direction pad and the other keys. Each finger
    // holds the key under it in the group it went down on: sliding onto the next key holds that
    // one instead, sliding off the group or lifting lets go. A key is held while any finger holds
    // it, and repeats as a held key does.
    offerScreenKeys: function() {
      var keys = korvalKeys;
      var fingers = new Map();  // pointerId to the key it holds, or null
      function physicalKey(button) {
        return keys.physicalKey('Button' + button.dataset.key);
      }
      function holders(button) {
        var count = 0;
        fingers.forEach(function(held) { if (held === button) count++; });
        return count;
      }
      function hold(pointer, button) {
        var before = fingers.get(pointer) || null;
        if (before === button) return;
        fingers.set(pointer, button);
        if (before && holders(before) === 0) {
          before.classList.remove('held');
          keys.release(physicalKey(before));
        }
        if (button && holders(button) === 1) {
          button.classList.add('held');
          keys.press(button.dataset.key, physicalKey(button), false);
        }
      }
      function lift(event) {
        if (!fingers.has(event.pointerId)) return;
        hold(event.pointerId, null);
        fingers.delete(event.pointerId);
      }
      document.querySelectorAll('.screen-keys').forEach(function(group) {
        function under(event) {
          var found = document.elementFromPoint(event.clientX, event.clientY);
          var button = found && found.closest('[data-key]');
          return button && group.contains(button) ? button : null;
        }
        group.addEventListener('pointerdown', function(event) {
          event.preventDefault();
          // The group follows the finger wherever it goes, off the key it went down on too.
          group.setPointerCapture(event.pointerId);
          hold(event.pointerId, under(event));
        });
        group.addEventListener('pointermove', function(event) {
          if (fingers.has(event.pointerId)) hold(event.pointerId, under(event));
        });
        group.addEventListener('pointerup', lift);
        group.addEventListener('pointercancel', lift);
        group.addEventListener('lostpointercapture', lift);
        group.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      });
      // A screen reader or the keyboard presses a key on the screen without a pointer.
      document.querySelectorAll('.screen-keys [data-key]').forEach(function(button) {
        button.addEventListener('click', function(event) {
          if (event.detail !== 0 || holders(button) > 0) return;
          keys.press(button.dataset.key, physicalKey(button), false);
          keys.release(physicalKey(button));
        });
      });
      keys.lettingGo = function() {
        fingers.forEach(function(held, pointer) { hold(pointer, null); });
        fingers.clear();
      };
    },

    // The gamepads of the standard mapping, looked at once an animation frame while one is
    // connected, and only while the player has them on (watchPads): a page that listens for pads
    // has the browser look for them all the time, whether one is there or not. Each look hands
    // the program every button's state and the left stick as they stand, and the program tells
    // what they press. While the page is hidden or another window has the keyboard the pads press
    // nothing: the program let go of them with the keys (keysLost). A pad of another mapping,
    // whose buttons could be anywhere, plays nothing.
    padsOn: false,
    padFrame: 0,  // the animation frame asked for the next look
    knownPads: [],  // the Gamepad.index of each pad connected at the last look

    watchPads: function(on) {
      var keys = korvalKeys;
      if (on === keys.padsOn) return;
      keys.padsOn = on;
      if (on) {
        window.addEventListener('gamepadconnected', keys.lookAtPadsSoon);
        // A pad may be connected already.
        keys.lookAtPadsSoon();
      } else {
        window.removeEventListener('gamepadconnected', keys.lookAtPadsSoon);
        cancelAnimationFrame(keys.padFrame);
        keys.lookAtPads();
      }
    },

    lookAtPadsSoon: function() {
      var keys = korvalKeys;
      if (!keys.padFrame) keys.padFrame = requestAnimationFrame(keys.lookAtPads);
    },

    lookAtPads: function() {
      var keys = korvalKeys;
      keys.padFrame = 0;
      var inFront = !document.hidden && document.hasFocus();
      var program = keys.program;
      var connected = [];
      var handling = 0;  // the most any of them did (PadHandling: 1 changed, 2 steered)
      Array.prototype.forEach.call(keys.padsOn ? navigator.getGamepads() : [], function(pad) {
        if (!pad || !pad.connected || pad.mapping !== 'standard') return;
        connected.push(pad.index);
        if (!inFront || !program) return;
        pad.buttons.forEach(function(button, number) {
          handling = Math.max(handling, program.padButton(pad.index, number, button.pressed));
        });
        handling = Math.max(handling, program.padStick(pad.index, pad.axes[0] || 0, pad.axes[1] || 0));
      });
      keys.knownPads.forEach(function(index) {
        if (connected.indexOf(index) >= 0 || !program) return;
        program.padGone(index);
        handling = Math.max(handling, 1);
      });
      keys.knownPads = connected;
      korvalChoices.showPads(connected.length > 0);
      if (handling === 2) korvalChoices.steeredByPad();
      if (handling !== 0) keys.handled(null);
      if (connected.length > 0) keys.lookAtPadsSoon();
    },
  },
};

mergeInto(LibraryManager.library, LibraryKorvalKeys);
