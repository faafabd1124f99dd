// The speaker on the page: the program's tones through Web Audio, one after another, at the
// machine's loudness; the sound rests while no tone is queued. Muted, the page sounds nothing and
// starts no sound at all, while the program keeps its tones' time as ever: it counts them itself.

var LibraryKorvalSound = {
  $korvalSound__deps: ['$korvalProgram'],
  $korvalSound: {
    // The sound stops this long after the last tone, so that the tones of a game, a second or
    // less apart, keep it going, while a page left alone costs no sound processing.
    restSeconds: 2,
    loudness: 0,
    audio: null,
    output: null,
    resting: false,  // the page has suspended the sound, there being no tone to sound
    muted: false,
    restTimer: 0,
    queuedEnd: 0,  // on the audio clock, when the last queued tone ends
    sounding: [],

    // Browsers let a page sound only after the player's first key or click, so each one tries;
    // they are heard before any part of the page answers them, and so before the tone they cause.
    open: function(loudness) {
      var sound = korvalSound;
      sound.loudness = loudness;
      window.addEventListener('keydown', sound.unlock, true);
      window.addEventListener('pointerdown', sound.unlock, true);
    },

    state: function() {
      return korvalSound.audio ? korvalSound.audio.state : 'none';
    },

    unlock: function() {
      var sound = korvalSound;
      if (sound.muted) return;
      if (sound.audio) {
        // A sound that the browser stopped (as some do when the page was in the background).
        if (!sound.resting && sound.audio.state !== 'running') sound.audio.resume();
        return;
      }
      var AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      sound.audio = new AudioContext();
      sound.output = sound.audio.createGain();
      sound.output.gain.value = sound.loudness;
      sound.output.connect(sound.audio.destination);
      sound.restLater();
    },

    // The oscillator's square wave is band-limited: Web Audio builds it from its partials below
    // half the sample rate.
    // Muted, the sound rests at once; the next tone after it starts it again.
    mute: function(muted) {
      var sound = korvalSound;
      sound.muted = muted;
      if (!muted || !sound.audio) return;
      sound.silence();
      clearTimeout(sound.restTimer);
      sound.resting = true;
      sound.audio.suspend();
    },

    tone: function(hz, seconds) {
      var sound = korvalSound;
      if (sound.muted) {
        korvalProgram.tones++;
        return;
      }
      if (!sound.audio) return;
      if (sound.resting || sound.audio.state === 'suspended') {
        // At rest or not yet started: the audio clock stands still until the sound runs, so the
        // tone sounds whole, a moment late.
        sound.resting = false;
        sound.audio.resume();
      } else if (sound.audio.state !== 'running') {
        return;  // the browser holds the sound ('interrupted'): tones queued now would sound late
      }
      var now = sound.audio.currentTime;
      // After the tones still sounding, which may run a little behind the program's clock.
      var start = Math.max(now, sound.queuedEnd);
      var oscillator = sound.audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = hz;
      oscillator.connect(sound.output);
      oscillator.onended = function() {
        oscillator.disconnect();
        var index = sound.sounding.indexOf(oscillator);
        if (index >= 0) sound.sounding.splice(index, 1);
      };
      oscillator.start(start);
      oscillator.stop(start + seconds);
      sound.sounding.push(oscillator);
      sound.queuedEnd = start + seconds;
      korvalProgram.tones++;
      sound.restLater();
    },

    // The keyboard's beep sounds at once, over the tones, and moves none of them.
    beep: function(hz, seconds) {
      var sound = korvalSound;
      if (!sound.audio) return;
      if (sound.resting || sound.audio.state === 'suspended') {
        sound.resting = false;
        sound.audio.resume();
      } else if (sound.audio.state !== 'running') {
        return;
      }
      var now = sound.audio.currentTime;
      var oscillator = sound.audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = hz;
      oscillator.connect(sound.output);
      oscillator.onended = function() { oscillator.disconnect(); };
      oscillator.start(now);
      oscillator.stop(now + seconds);
      sound.restLater();
    },

    silence: function() {
      korvalSound.sounding.forEach(function(oscillator) { oscillator.stop(); });
      korvalSound.queuedEnd = 0;
    },

    restLater: function() {
      var sound = korvalSound;
      clearTimeout(sound.restTimer);
      var seconds = Math.max(0, sound.queuedEnd - sound.audio.currentTime) + sound.restSeconds;
      sound.restTimer = setTimeout(sound.rest, seconds * 1000);
    },

    rest: function() {
      var sound = korvalSound;
      if (sound.resting) return;
      if (sound.audio.currentTime < sound.queuedEnd) {
        sound.restLater();
        return;
      }
      sound.resting = true;
      sound.audio.suspend();
    },
  },

  korval_web_tone__deps: ['$korvalSound'],
  korval_web_tone: function(hz, seconds) {
    korvalSound.tone(hz, seconds);
  },

  korval_web_silence__deps: ['$korvalSound'],
  korval_web_silence: function() {
    korvalSound.silence();
  },

  korval_web_beep__deps: ['$korvalSound'],
  korval_web_beep: function(hz, seconds) {
    korvalSound.beep(hz, seconds);
  },
};

mergeInto(LibraryManager.library, LibraryKorvalSound);
