// The program's runs on the page (page.h): opening the page for the machine the program tells of,
// the waits in which the browser runs while the program polls, and the start and end of each run,
// which the page around the program (page.js) hears of. Each part of the page is its own library:
// the screen, the keys and touch, the sound, and the page's choices.
// Every run of the program is an instance of the module of its own (korval_start.js). The parts of
// the page that the first run set up stay, and serve each run in turn: they never touch a run's
// memory or calls but through what that run hands them.

// The parts of the page that a run takes over from the one before, by the names of their
// libraries. The compiler writes from this list the code that hands them over and takes them over.
var korvalPageParts = ['korvalRun', 'korvalProgram', 'korvalScreen', 'korvalKeys', 'korvalSound', 'korvalChoices',
                       'korvalRecord'];

var LibraryKorvalRun = {
  // Where the program is, kept by the page's parts as they go: the mode of the picture shown (0
  // text, 2 or 3 graphics) and its text rows, whether the program waits for the player or the
  // clock (`waiting`), is held until the next key (`held`, the Pause key's hold) or has ended (with
  // which `exitStatus`, and of which `endKind`: 'designed', 'no-graphics' or 'failure'), how many
  // runs began, how many pictures were shown and tones sounded, and what came of the last replay
  // (korval_record.js).
  $korvalProgram: {mode: 0, rows: [], waiting: false, held: false, ended: false, exitStatus: 0, endKind: '', runs: 0,
                   frames: 0, tones: 0, replay: null},

  $korvalRun__deps: korvalPageParts.filter(function(part) { return part !== 'korvalRun'; })
                                    .map(function(part) { return '$' + part; }),
  $korvalRun: {
    wake: null,  // ends the current wait early, while the program waits for the player
    machine: {screens: [], phosphors: []},  // the choices the machine offers
    opened: false,

    // Each part of the page as it is now, for the next run.
    handOver: new Function('return {' + korvalPageParts.map(function(part) { return part + ': ' + part; }).join(', ') + '};'),
    // The parts of the page as the run before handed them over.
    takeOver: new Function('kept', korvalPageParts.map(function(part) { return part + ' = kept.' + part + ';'; }).join('\n')),

    // [red, green, blue] of 0xRRGGBB.
    colour: function(rgb) {
      return [rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255];
    },

    // Returns the index of the screen chosen.
    open: function(screens, phosphors, shape, textGrey, loudness) {
      var run = korvalRun;
      run.opened = true;
      korvalSound.open(loudness);
      korvalScreen.open(shape, textGrey);
      korvalKeys.open(function(key) {
        korvalChoices.typed(key);
        run.wakeUp();
      });
      var screen = korvalChoices.open(screens, phosphors);
      // A page out of sight holds the game, as the Pause key does: the next key goes on.
      document.addEventListener('visibilitychange', function() {
        if (document.hidden) run.hold();
      });
      run.exposeStatus();
      return screen;
    },

    // Holds the program until the next key, or asks it to stop (window.korvalQuit, for whoever
    // drives the page, as a system asks a desktop program to stop); either wakes it to see.
    hold: function() {
      if (!korvalKeys.program) return;
      korvalKeys.program.hold();
      korvalRun.wakeUp();
    },
    quit: function() {
      if (!korvalKeys.program) return;
      korvalKeys.program.quit();
      korvalRun.wakeUp();
    },

    wakeUp: function() {
      if (korvalRun.wake) korvalRun.wake();
    },

    // A read-only view of the status for whoever watches the page (window.korvalStatus), with the
    // sound's state ('none' before the first key or click, then 'running' or 'suspended') and the
    // screen and phosphor shown.
    exposeStatus: function() {
      var status = korvalProgram;
      var view = {};
      Object.keys(status).forEach(function(name) {
        Object.defineProperty(view, name, {enumerable: true, get: function() {
          return Array.isArray(status[name]) ? status[name].slice() : status[name];
        }});
      });
      Object.defineProperty(view, 'audio', {enumerable: true, get: korvalSound.state});
      Object.defineProperty(view, 'screen', {enumerable: true, get: function() { return korvalChoices.screen.name; }});
      Object.defineProperty(view, 'phosphor', {enumerable: true, get: function() { return korvalChoices.phosphor.name; }});
      Object.defineProperty(window, 'korvalStatus', {value: Object.freeze(view)});
      Object.defineProperty(window, 'korvalQuit', {value: korvalRun.quit});
    },

    // Tells the page around the program (page.js) of a run's start or end.
    announce: function(name, detail) {
      window.dispatchEvent(new CustomEvent(name, {detail: detail}));
    },
  },

  korval_web_offer_screen__deps: ['$korvalRun'],
  korval_web_offer_screen: function(name, listed) {
    korvalRun.machine.screens.push({name: UTF8ToString(name), listed: !!listed});
  },

  korval_web_offer_phosphor__deps: ['$korvalRun'],
  korval_web_offer_phosphor: function(name, label, lit) {
    korvalRun.machine.phosphors.push({name: UTF8ToString(name), label: UTF8ToString(label), lit: korvalRun.colour(lit)});
  },

  // A run after the first takes over the page as the first set it up, with the screen chosen then.
  korval_web_open_page__deps: ['$korvalRun'],
  korval_web_open_page: function(shapeWidth, shapeHeight, textGrey, loudness) {
    var kept = Module['keptPage'];
    if (kept) korvalRun.takeOver(kept);
    korvalKeys.program = {
      keyDown: function(key, physicalKey, browserRepeat) {
        var stackTop = stackSave();
        var handling = _korval_web_key_down(allocateUTF8OnStack(key), physicalKey, browserRepeat ? 1 : 0);
        stackRestore(stackTop);
        return handling;
      },
      keyUp: function(physicalKey) { _korval_web_key_up(physicalKey); },
      keysLost: function() { _korval_web_keys_lost(); },
      clicked: function() { _korval_web_clicked(); },
      hold: function() { _korval_web_hold(); },
      quit: function() { _korval_web_quit(); },
      padLook: function(pad, changedAt) { return _korval_web_pad_look(pad, changedAt) === 1; },
      padButton: function(pad, number, pressed) { return _korval_web_pad_button(pad, number, pressed ? 1 : 0); },
      padStick: function(pad, x, y) { return _korval_web_pad_stick(pad, x, y); },
      padGone: function(pad) { _korval_web_pad_gone(pad); },
    };
    var run = korvalRun;
    if (run.opened) return korvalChoices.startRun(run.machine.screens);
    return run.open(run.machine.screens, run.machine.phosphors, [shapeWidth, shapeHeight], run.colour(textGrey), loudness);
  },

  korval_web_seconds_since_midnight: function() {
    var now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) + now.getMilliseconds() / 1000;
  },

  korval_web_sleep__deps: ['$korvalRun', '$korvalProgram', '$Asyncify'],
  korval_web_sleep: function(milliseconds, waiting) {
    return Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      var done = false;
      function wake() {
        if (done) return;
        done = true;
        clearTimeout(timer);
        korvalRun.wake = null;
        korvalProgram.waiting = false;
        wakeUp();
      }
      if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
      korvalRun.wake = wake;
      korvalProgram.waiting = !!waiting;
    });
  },

  // The page says so beside the picture while the program is held.
  korval_web_held__deps: ['$korvalProgram'],
  korval_web_held: function(held) {
    korvalProgram.held = !!held;
    document.getElementById('held').hidden = !held;
  },

  korval_web_program_started__deps: ['$korvalRun', '$korvalProgram'],
  korval_web_program_started: function() {
    korvalProgram.ended = false;
    korvalProgram.runs++;
    korvalRun.announce('korvalstarted', {});
  },

  korval_web_program_ended__deps: ['$korvalRun', '$korvalProgram'],
  korval_web_program_ended: function(status, kind) {
    korvalProgram.ended = true;
    korvalProgram.exitStatus = status;
    korvalProgram.endKind = UTF8ToString(kind);
    korvalRun.announce('korvalended', {status: status, kind: korvalProgram.endKind});
  },

  // This run sleeps for ever, its stack left behind, and nothing of the page calls into it again.
  korval_web_start_again__deps: ['$korvalRun', '$Asyncify'],
  korval_web_start_again: function() {
    return Asyncify.handleSleep(function() {
      korvalKeys.program = null;
      Module['startAgain'](korvalRun.handOver());
    });
  },
};

mergeInto(LibraryManager.library, LibraryKorvalRun);
