// The page's games on record (page.h): the controls that keep the run so far as a file ("Bewaar dit
// spel", a download of the record's text) or as a link (the address with the record after "#",
// copied), and the game the page hands the program to replay: a file opened or dropped on the
// page, or a link followed. The program writes and reads every record; the page only carries its
// bytes. Nothing leaves the page. What came of a replay stands in the status (window.korvalStatus
// .replay) and in a line on the page, in Dutch and in English.

var LibraryKorvalRecord = {
  $korvalRecord__deps: ['$korvalProgram'],
  $korvalRecord: {
    held: null,  // the game to replay: {kind: 1 file or 2 link, bytes}
    program: null,  // the current run's calls: text(), link(), longest(), replay()
    opened: false,
    linkMark: '#',
    texts: {
      refused: ['Dit spel kan niet worden afgespeeld:', 'This game cannot be replayed:'],
      fetching: ['Het afspelen wordt geladen.', 'The replay is loading.'],
      playing: ['Een bewaard spel wordt afgespeeld; de toetsen spelen niet mee.',
        'A kept game is being replayed; the keys play no part.'],
      matched: function(checks) {
        return ['Afgespeeld: alle ' + checks + ' controles kloppen.', 'Replayed: all ' + checks + ' checks match.'];
      },
      differs: ['Het afgespeelde spel liep anders:', 'The replayed game went another way:'],
      stopped: ['Het afspelen is gestopt.', 'The replay was stopped.'],
      copied: ['De link naar dit spel is gekopieerd.', 'The link to this game has been copied.'],
      notCopied: ['De link kon niet worden gekopieerd.', 'The link could not be copied.'],
    },

    // Shows a line in both languages, with the program's own words (English) after it.
    say: function(texts, detail) {
      var line = document.getElementById('record-line');
      document.getElementById('record-line-nl').textContent = texts[0];
      document.getElementById('record-line-en').textContent = texts[1] + (detail ? ' ' + detail : '');
      line.hidden = false;
    },

    quiet: function() {
      document.getElementById('record-line').hidden = true;
    },

    // Hands the page a game to replay; the run going on ends for it.
    hold: function(kind, bytes) {
      var record = korvalRecord;
      record.held = {kind: kind, bytes: bytes};
      if (record.program) record.program.replay();
      korvalRun.wakeUp();
    },

    holdFile: function(file) {
      var record = korvalRecord;
      if (!file || !record.program) return;
      // Of a longer file this is enough to refuse it.
      file.slice(0, record.program.longest() + 1).arrayBuffer().then(function(buffer) {
        record.hold(1, new Uint8Array(buffer));
      });
    },

    holdLink: function() {
      var hash = window.location.hash;
      if (hash.length <= korvalRecord.linkMark.length) return false;
      korvalRecord.held = {kind: 2, bytes: new TextEncoder().encode(hash.substring(korvalRecord.linkMark.length))};
      return true;
    },

    linkOf: function(link) {
      return window.location.href.replace(/#.*$/, '') + korvalRecord.linkMark + link;
    },

    save: function() {
      var record = korvalRecord;
      if (!record.program) return;
      var url = URL.createObjectURL(new Blob([record.program.text()], {type: 'text/plain'}));
      var anchor = document.createElement('a');
      anchor.href = url;
      anchor.download = 'korval-' + new Date().toISOString().replace(/[:.]/g, '-').replace(/-\d+Z$/, '') + '.txt';
      document.body.appendChild(anchor);
      anchor.click();
      anchor.remove();
      setTimeout(function() { URL.revokeObjectURL(url); }, 0);
    },

    copyLink: function() {
      var record = korvalRecord;
      if (!record.program) return;
      var link = record.linkOf(record.program.link());
      var copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject();
      copied.then(function() { record.say(record.texts.copied); },
                  function() { record.say(record.texts.notCopied); });
    },

    // The controls, set up once for every run to come.
    open: function() {
      var record = korvalRecord;
      if (record.opened) return;
      record.opened = true;
      record.holdLink();
      var input = document.getElementById('record-file');
      document.getElementById('record-save').addEventListener('click', record.save);
      document.getElementById('record-link').addEventListener('click', record.copyLink);
      document.getElementById('record-open').addEventListener('click', function() { input.click(); });
      input.addEventListener('change', function() {
        record.holdFile(input.files[0]);
        input.value = '';
      });
      document.addEventListener('dragover', function(event) { event.preventDefault(); });
      document.addEventListener('drop', function(event) {
        event.preventDefault();
        record.holdFile(event.dataTransfer.files[0]);
      });
      window.addEventListener('hashchange', function() {
        if (record.holdLink()) record.hold(2, record.held.bytes);
      });
    },

    report: function(replay) {
      korvalProgram.replay = replay;
    },
  },

  // The first question of every run, once the page is open: whether it holds a game to replay.
  korval_web_replay_kind__deps: ['$korvalRecord'],
  korval_web_replay_kind: function() {
    var record = korvalRecord;
    record.open();
    if (record.held) record.say(record.texts.fetching);
    else record.quiet();
    record.program = {
      text: function() { return UTF8ToString(_korval_web_record_text()); },
      link: function() { return UTF8ToString(_korval_web_record_link()); },
      longest: function() { return _korval_web_longest_record(); },
      replay: function() { _korval_web_replay_asked(); },
    };
    return record.held ? record.held.kind : 0;
  },

  korval_web_replay_size__deps: ['$korvalRecord'],
  korval_web_replay_size: function() {
    return korvalRecord.held.bytes.length;
  },

  korval_web_replay_take__deps: ['$korvalRecord'],
  korval_web_replay_take: function(into) {
    HEAPU8.set(korvalRecord.held.bytes, into);
    korvalRecord.held = null;
  },

  korval_web_replay_fast: function() {
    return new URLSearchParams(window.location.search).get('pace') === 'fast' ? 1 : 0;
  },

  korval_web_replay_refused__deps: ['$korvalRecord'],
  korval_web_replay_refused: function(fault) {
    var record = korvalRecord;
    record.held = null;
    var detail = UTF8ToString(fault);
    record.report({state: 'refused', fault: detail});
    record.say(record.texts.refused, detail);
  },

  korval_web_replay_started__deps: ['$korvalRecord'],
  korval_web_replay_started: function(everyCheck) {
    korvalRecord.report({state: 'playing', everyCheck: !!everyCheck});
    korvalRecord.say(korvalRecord.texts.playing);
  },

  korval_web_replay_ended__deps: ['$korvalRecord'],
  korval_web_replay_ended: function(checksMatched, difference, stopped) {
    var record = korvalRecord;
    var detail = UTF8ToString(difference);
    var state = detail ? 'differs' : stopped ? 'stopped' : 'matched';
    record.report({state: state, checks: checksMatched, difference: detail});
    if (state === 'differs') record.say(record.texts.differs, detail);
    else if (state === 'stopped') record.say(record.texts.stopped);
    else record.say(record.texts.matched(checksMatched));
  },
};

mergeInto(LibraryManager.library, LibraryKorvalRecord);
