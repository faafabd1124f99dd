// The page's choices and its line of help: the screen and the phosphor the machine offers, the
// keys on the screen, the gamepads, the sound and full screen, each remembered; the line of help
// tells the keys, or the pad's buttons while a gamepad is connected, and goes once the player has
// steered the cross with them.

var LibraryKorvalChoices = {
  $korvalChoices__deps: ['$korvalScreen', '$korvalKeys', '$korvalProgram', '$korvalSound'],
  $korvalChoices: {
    storagePrefix: 'korval.',
    screen: null,  // the screen of the run that plays
    nextScreen: null,  // the screen of the next run
    phosphor: null,
    help: null,
    // What the line of help tells, and whether the player has steered the cross with it (on this
    // visit or one before).
    helpFor: 'keys',
    learnt: {keys: false, pad: false},

    remembered: function(name) {
      try {
        return window.localStorage.getItem(korvalChoices.storagePrefix + name);
      } catch (error) {
        return null;  // no storage on this page: nothing is remembered
      }
    },

    remember: function(name, value) {
      try {
        window.localStorage.setItem(korvalChoices.storagePrefix + name, value);
      } catch (error) {
        // no storage on this page: the choice lasts as long as the page
      }
    },

    // Of the machine's choices (the first the default), the one the address names (?screen=,
    // ?phosphor=), else the one the player chose last time.
    choice: function(params, parameter, choices) {
      var wanted = params.get(parameter) || korvalChoices.remembered(parameter);
      return choices.find(function(choice) { return choice.name === wanted; }) || choices[0];
    },

    // Returns the index of the screen chosen. A screen the page does not list (the machine without
    // graphics) is chosen by the address alone.
    open: function(screens, phosphors) {
      var choices = korvalChoices;
      var params = new URLSearchParams(window.location.search);
      var listed = screens.filter(function(screen) { return screen.listed; });
      choices.screen = screens.find(function(screen) { return !screen.listed && screen.name === params.get('screen'); }) ||
                       choices.choice(params, 'screen', listed);
      choices.phosphor = choices.choice(params, 'phosphor', phosphors);
      choices.showPhosphor();
      choices.nextScreen = choices.screen;
      choices.offer('screen', listed, choices.screen, choices.chooseScreen);
      choices.offerStartNow();
      choices.offer('phosphor', phosphors, choices.phosphor, function(phosphor) {
        choices.phosphor = phosphor;
        choices.showPhosphor();
      });
      choices.offerScreenKeys();
      choices.offerPads();
      choices.offerSound();
      choices.offerFullScreen();
      document.getElementById('tools').hidden = false;
      choices.help = document.getElementById('help');
      choices.learnt.keys = !!choices.remembered('played');
      choices.learnt.pad = !!choices.remembered('padPlayed');
      if (choices.learnt.keys) choices.help.hidden = true;
      return screens.indexOf(choices.screen);
    },

    // A new screen is a new machine: it comes with the next start of the program, unless the
    // player asks to start again now, giving up what the run was doing.
    chooseScreen: function(screen) {
      var choices = korvalChoices;
      choices.nextScreen = screen;
      document.getElementById('next-start').hidden = screen === choices.screen || korvalProgram.ended;
    },

    offerStartNow: function() {
      var asked = document.getElementById('next-start');
      document.getElementById('start-now').addEventListener('click', function() { window.location.reload(); });
      document.getElementById('start-later').addEventListener('click', function() {
        asked.hidden = true;
        if (document.activeElement) document.activeElement.blur();
      });
      // Once the run has ended, the next start is the player's next key: there is nothing to ask.
      window.addEventListener('korvalended', function() { asked.hidden = true; });
    },

    // Returns the index of the screen a run after the first plays on.
    startRun: function(screens) {
      var choices = korvalChoices;
      choices.screen = choices.nextScreen;
      document.getElementById('next-start').hidden = true;
      return screens.indexOf(choices.screen);
    },

    // The first arrow key the program gets shows that the player knows the keys. The line of help
    // then goes, keeping its room until the next visit, so that the picture stays as it is.
    typed: function(key) {
      var choices = korvalChoices;
      if (!key || key.indexOf('Arrow') !== 0 || choices.learnt.keys) return;
      choices.learnt.keys = true;
      choices.remember('played', '1');
      choices.showHelp();
    },

    // While a pad is connected the line tells its buttons instead, until the player has steered
    // with a pad: on a page that had gone without the line too.
    showPads: function(connected) {
      var choices = korvalChoices;
      var helpFor = connected ? 'pad' : 'keys';
      if (helpFor === choices.helpFor) return;
      choices.helpFor = helpFor;
      document.getElementById('key-help').hidden = connected;
      document.getElementById('pad-help').hidden = !connected;
      if (!choices.learnt[helpFor]) choices.help.hidden = false;
      choices.showHelp();
    },

    steeredByPad: function() {
      var choices = korvalChoices;
      if (choices.learnt.pad) return;
      choices.learnt.pad = true;
      choices.remember('padPlayed', '1');
      choices.showHelp();
    },

    showHelp: function() {
      var choices = korvalChoices;
      choices.help.classList.toggle('learnt', choices.learnt[choices.helpFor]);
    },

    // A choice in a list: remembered, and written into the address when it names one.
    offer: function(parameter, list, chosen, chose) {
      var select = document.getElementById(parameter + '-choice');
      list.forEach(function(choice) {
        select.add(new Option(choice.label || choice.name, choice.name, false, choice === chosen));
      });
      select.addEventListener('change', function() {
        var choice = list.find(function(each) { return each.name === select.value; });
        korvalChoices.remember(parameter, choice.name);
        var address = new URL(window.location.href);
        if (address.searchParams.has(parameter)) {
          address.searchParams.set(parameter, choice.name);
          window.history.replaceState(null, '', address.href);
        }
        // Chosen by pointer, the keys are the game's again at once.
        if (!korvalKeys.tabbed) select.blur();
        chose(choice);
      });
    },

    showPhosphor: function() {
      var colour = korvalChoices.phosphor.lit;
      var css = 'rgb(' + colour.join(',') + ')';
      document.documentElement.style.setProperty('--phosphor', css);
      document.querySelector('meta[name="theme-color"]').content = css;
      korvalScreen.colour(colour);
    },

    // The keys on the screen show by themselves on a touch screen (or with a coarse pointer).
    offerScreenKeys: function() {
      var choices = korvalChoices;
      var button = document.getElementById('keys-choice');
      var coarse = window.matchMedia('(pointer: coarse)');
      function showKeys() {
        var chosen = choices.remembered('buttons');
        var shown = chosen ? chosen === 'shown' : coarse.matches || navigator.maxTouchPoints > 0;
        document.documentElement.classList.toggle('touch', shown);
        button.setAttribute('aria-pressed', String(shown));
      }
      button.addEventListener('click', function() {
        choices.remember('buttons', button.getAttribute('aria-pressed') === 'true' ? 'hidden' : 'shown');
        showKeys();
      });
      coarse.addEventListener('change', showKeys);
      showKeys();
    },

    // The gamepads play once the player turns them on, and from then on at every visit: while the
    // page listens for pads the browser keeps looking for them, pad or none, at a cost to the
    // processor greater than the waiting page's own.
    offerPads: function() {
      var choices = korvalChoices;
      var button = document.getElementById('pad-choice');
      if (!navigator.getGamepads) {
        button.hidden = true;
        return;
      }
      var on = choices.remembered('pads') === 'on';
      function showPads() {
        button.setAttribute('aria-pressed', String(on));
        korvalKeys.watchPads(on);
      }
      button.addEventListener('click', function() {
        on = !on;
        choices.remember('pads', on ? 'on' : 'off');
        showPads();
      });
      showPads();
    },

    offerSound: function() {
      var choices = korvalChoices;
      var button = document.getElementById('sound-choice');
      function showSound() {
        var muted = choices.remembered('sound') === 'off';
        button.setAttribute('aria-pressed', String(muted));
        korvalSound.mute(muted);
      }
      button.addEventListener('click', function() {
        choices.remember('sound', korvalSound.muted ? 'on' : 'off');
        showSound();
      });
      showSound();
    },

    // In full screen Esc would leave it; where the browser can lock keys, Esc reaches the game
    // instead, and a held Esc leaves.
    offerFullScreen: function() {
      var button = document.getElementById('full-screen');
      if (!document.fullscreenEnabled) {
        button.hidden = true;
        return;
      }
      var keyboard = navigator.keyboard;
      button.addEventListener('click', function() {
        if (document.fullscreenElement) {
          document.exitFullscreen();
          return;
        }
        document.documentElement.requestFullscreen().then(function() {
          if (keyboard && keyboard.lock) return keyboard.lock(['Escape']);
        }).catch(function(error) {
          console.warn('Korval: no full screen: ' + error);
        });
      });
      document.addEventListener('fullscreenchange', function() {
        var full = !!document.fullscreenElement;
        button.setAttribute('aria-pressed', String(full));
        if (!full && keyboard && keyboard.unlock) keyboard.unlock();
      });
    },
  },
};

mergeInto(LibraryManager.library, LibraryKorvalChoices);
