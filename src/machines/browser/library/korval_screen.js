// The screen on the page: the program's pictures on the canvas, as large as the stage lets a 4:3
// box be, in the phosphor's colour or the text mode's grey, and the text rows of each picture for
// the page's status.

var LibraryKorvalScreen = {
  $korvalScreen__deps: ['$korvalProgram'],
  $korvalScreen: {
    shape: null,  // [width, height] of the monitor
    textGrey: null,
    lit: null,  // the phosphor's colour
    black: [0, 0, 0],
    stage: null,
    canvas: null,
    context: null,
    boxWidth: 0,  // the canvas on the page, in device pixels
    boxHeight: 0,
    picture: null,  // the last picture at its own size
    image: null,  // its pixels
    imageWords: null,

    open: function(shape, textGrey) {
      var screen = korvalScreen;
      screen.shape = shape;
      screen.textGrey = textGrey;
      screen.stage = document.getElementById('stage');
      screen.canvas = document.getElementById('screen');
      screen.context = screen.canvas.getContext('2d');
      screen.picture = document.createElement('canvas');
      new ResizeObserver(screen.fit).observe(screen.stage);
      window.addEventListener('resize', screen.fit);
      screen.fit();
    },

    // Lit pixels from now on in `colour`, those of the picture shown too (text stays grey).
    colour: function(colour) {
      var screen = korvalScreen;
      screen.lit = colour;
      if (korvalProgram.mode === 0 || !screen.imageWords) return;
      var lit = screen.pixelColour(colour);
      var dark = screen.pixelColour(screen.black);
      var words = screen.imageWords;
      for (var i = 0; i < words.length; i++) if (words[i] !== dark) words[i] = lit;
      screen.picture.getContext('2d').putImageData(screen.image, 0, 0);
      screen.draw();
    },

    pixelColour: function(colour) {
      return (255 << 24 | colour[2] << 16 | colour[1] << 8 | colour[0]) >>> 0;
    },

    // The largest box of the monitor's shape in the stage, in whole device pixels.
    fit: function() {
      var screen = korvalScreen;
      var across = screen.shape[0];
      var down = screen.shape[1];
      var ratio = window.devicePixelRatio || 1;
      var cssWidth = Math.min(screen.stage.clientWidth, screen.stage.clientHeight * across / down);
      screen.boxWidth = Math.max(across, Math.floor(cssWidth * ratio / across) * across);
      screen.boxHeight = screen.boxWidth / across * down;
      screen.canvas.style.width = screen.boxWidth / ratio + 'px';
      screen.canvas.style.height = screen.boxHeight / ratio + 'px';
      screen.draw();
    },

    // `pixels` and `textCells` are byte arrays: views of the running program's memory.
    show: function(pixels, width, height, mode, textCells, rows, columns) {
      var screen = korvalScreen;
      var lit = screen.pixelColour(mode === 0 ? screen.textGrey : screen.lit);
      var dark = screen.pixelColour(screen.black);
      var context = screen.picture.getContext('2d');
      if (!screen.image || screen.image.width !== width || screen.image.height !== height) {
        screen.picture.width = width;
        screen.picture.height = height;
        screen.image = context.createImageData(width, height);
        screen.imageWords = new Uint32Array(screen.image.data.buffer);
      }
      var words = screen.imageWords;
      for (var i = 0; i < words.length; i++) words[i] = pixels[i] ? lit : dark;
      context.putImageData(screen.image, 0, 0);
      screen.keepRows(mode, textCells, rows, columns);
      screen.draw();
    },

    keepRows: function(mode, textCells, rows, columns) {
      var texts = [];
      for (var row = 0; row < rows; row++) {
        texts.push(String.fromCharCode.apply(null, textCells.subarray(row * columns, (row + 1) * columns)));
      }
      korvalProgram.mode = mode;
      korvalProgram.rows = texts;
      korvalProgram.frames++;
      // The page hears of the first picture (a version of the offline cache on trial has started).
      if (korvalProgram.frames === 1) window.dispatchEvent(new CustomEvent('korvalshown', {}));
    },

    // Crisp and cheap: the canvas holds the picture scaled on each axis by the largest whole factor
    // that fits, with nearest neighbour; the browser then stretches it smoothly to its box.
    draw: function() {
      var screen = korvalScreen;
      var picture = screen.picture;
      if (!picture || !picture.width) return;
      var width = picture.width * Math.max(1, Math.floor(screen.boxWidth / picture.width));
      var height = picture.height * Math.max(1, Math.floor(screen.boxHeight / picture.height));
      if (screen.canvas.width !== width || screen.canvas.height !== height) {
        screen.canvas.width = width;
        screen.canvas.height = height;
      }
      screen.context.imageSmoothingEnabled = false;
      screen.context.drawImage(picture, 0, 0, width, height);
    },
  },

  korval_web_present__deps: ['$korvalScreen'],
  korval_web_present: function(pixels, width, height, mode, textCells, rows, columns) {
    korvalScreen.show(HEAPU8.subarray(pixels, pixels + width * height), width, height, mode,
                      HEAPU8.subarray(textCells, textCells + rows * columns), rows, columns);
  },
};

mergeInto(LibraryManager.library, LibraryKorvalScreen);
