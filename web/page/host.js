// The page's side of the web host: loads the program and the pictures of
// the screen's resolution, keeps the settings file, and feeds the game its
// frames and the player's touches, keys, typing, motion, the page's
// visibility and the back gesture. window.tindrakel.command(line) speaks the
// automation language of `tindrakel --script -`.
//
// Address settings (all optional):
//   lang=ja|en          the language (else the browser's: ja* is Japanese)
//   headless=1          a virtual clock: only automation commands run frames
//   autostart=1         start without waiting for a tap
//   frame=WxH           the frame in pixels (else the viewport's)
//   version-url=URL     the version document's address (QA)
//   seed=N, consent-status=N, platform=android|desktop   as the desktop's options
//   motion=standard|inverted   the motion sensor's sign before its samples decide
//   hold-rest=1         the later screens' pictures wait for tindrakel.releaseRest()
//   sw=0                no service worker
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const headless = params.get('headless') === '1';
  const autostart = headless || params.get('autostart') === '1';
  const byId = (id) => document.getElementById(id);
  const canvas = byId('canvas');
  const typing = byId('typing');
  const cover = byId('cover');
  const coverText = byId('cover-text');
  const progress = byId('progress');
  const progressBar = byId('progress-bar');
  const play = byId('play');
  const streaming = byId('streaming');
  const streamingBar = byId('streaming-bar');

  const SETTINGS_FILE = '/data/settings.sqlite3';
  const PROGRAM_FILE = 'tindrakel.wasm';
  const SETTINGS_KEY = 'settings.sqlite3';
  const ASSETS = '/assets';
  const language = (params.get('lang') || navigator.language || 'en').toLowerCase().startsWith('ja') ? 'ja' : 'en';
  document.documentElement.lang = language;
  const isIos = /iP(hone|ad|od)/.test(navigator.userAgent) ||
    (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);

  const TEXTS = {
    en: {
      loading: 'Loading…',
      play: 'Tap to play',
      otherTab: 'Tindrakel is open in another tab. It starts here as soon as that tab is closed.',
      ended: 'Thanks for playing!',
      again: 'Play again',
      failed: 'The game could not be loaded. Check the connection, then reload the page.',
    },
    ja: {
      loading: '読み込み中…',
      play: 'タップしてスタート',
      otherTab: 'Tindrakelは別のタブで開いています。そのタブを閉じると、ここで始まります。',
      ended: '遊んでくれてありがとう！',
      again: 'もう一度遊ぶ',
      failed: 'ゲームを読み込めませんでした。接続を確かめてから、ページを再読み込みしてください。',
    },
  };
  const text = TEXTS[language];
  coverText.textContent = text.loading;
  play.textContent = text.play;

  // ---- the state of the run --------------------------------------------

  let Module = null;
  let manifest = null;
  let frame = null;          // {width, height} in pixels, fixed once the game starts
  let running = false;       // the game's session exists
  let ended = false;
  let busy = false;          // an automation command is running: nothing else may call in
  const afterCommand = [];   // calls that came while busy
  let restReady = null;      // resolves when every picture of the resolution and the whole font are in
  let wholeFontIn = false;
  let firstFrameAt = 0;
  let gestured = false;
  let fieldRect = null;      // the focused text field's box in frame pixels
  let mirror = '';           // the focused text field's text, as the page last saw it
  let composing = false;
  let finger = null;         // the touch that is the game's finger
  let tiltKeys = { left: false, right: false, up: false, down: false };

  let markStarted = null;
  const startedPromise = new Promise((resolve) => { markStarted = resolve; });
  let releaseRest = () => {};
  const restHeld = params.get('hold-rest') === '1'
    ? new Promise((resolve) => { releaseRest = resolve; })
    : Promise.resolve();

  // Calls into the program, or after the running command when one runs.
  // A call may end the app (the back key on the title): the page then
  // shows its own page to start again.
  function call(fn) {
    if (!running) return;
    if (busy) {
      afterCommand.push(fn);
      return;
    }
    fn();
    if (Module._tk_ended()) end();
  }

  // ---- loading -----------------------------------------------------------

  function showProgress(done, total) {
    progressBar.style.width = `${total > 0 ? Math.min(100, (100 * done) / total) : 0}%`;
  }

  // Fetches each entry ({path, bytes}) with progress; resolves to their bytes.
  async function fetchAll(entries, onBytes) {
    return Promise.all(entries.map(async (entry) => {
      const response = await fetch(entry.path);
      if (!response.ok) throw new Error(`${entry.path}: HTTP status ${response.status}`);
      const reader = response.body.getReader();
      const chunks = [];
      let size = 0;
      for (;;) {
        const step = await reader.read();
        if (step.done) break;
        chunks.push(step.value);
        size += step.value.length;
        onBytes(step.value.length);
      }
      const bytes = new Uint8Array(size);
      let at = 0;
      chunks.forEach((chunk) => { bytes.set(chunk, at); at += chunk.length; });
      return bytes;
    }));
  }

  function totalBytes(entries) {
    return entries.reduce((sum, entry) => sum + entry.bytes, 0);
  }

  // A file that takes the place of one the game may have open (the whole
  // font over the first one) is unpacked beside it and renamed over it:
  // the open file keeps reading its old bytes.
  function writeAsset(entry, bytes, { replacing = false } = {}) {
    const path = `${ASSETS}/${entry.path.replace(/^assets\//, '')}`;
    Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    Module.FS.writeFile(path, bytes);
    if (entry.unpack) {
      const unpacked = `${ASSETS}/${entry.unpack.replace(/^assets\//, '')}`;
      const target = replacing ? `${unpacked}.arriving` : unpacked;
      if (!Module._tk_gunzip_paths(path, target)) throw new Error(`cannot unpack ${entry.path}`);
      Module.FS.unlink(path);
      if (replacing) Module.FS.rename(target, unpacked);
    }
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} did not load`));
      document.body.appendChild(script);
    });
  }

  // The frame: the viewport in device pixels, upright; a landscape window
  // (a desktop browser) gets a phone-shaped frame of its height.
  function measureFrame() {
    const forced = /^(\d+)x(\d+)$/.exec(params.get('frame') || '');
    if (forced) return { width: Number(forced[1]), height: Number(forced[2]) };
    const ratio = window.devicePixelRatio || 1;
    let width = window.innerWidth;
    const height = window.innerHeight;
    if (width > height) width = Math.round((height * 9) / 16);
    return { width: Math.max(1, Math.round(width * ratio)), height: Math.max(1, Math.round(height * ratio)) };
  }

  // The canvas shows the frame as large as the viewport allows, centred.
  function layout() {
    const shown = frame || measureFrame();
    const scale = Math.min(window.innerWidth / shown.width, window.innerHeight / shown.height);
    const width = shown.width * scale;
    const height = shown.height * scale;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    canvas.style.left = `${(window.innerWidth - width) / 2}px`;
    canvas.style.top = `${(window.innerHeight - height) / 2}px`;
    placeTyping();
  }

  // One lock for all tabs of the site: the tab that holds it plays, so two
  // tabs never write the results over each other.
  function holdGameLock() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise((resolve) => {
      const hold = () => { resolve(); return new Promise(() => {}); };
      navigator.locks.request('tindrakel-game', { ifAvailable: true }, (lock) => {
        if (lock) return hold();
        coverText.textContent = text.otherTab;
        progress.hidden = true;
        navigator.locks.request('tindrakel-game', () => {
          coverText.textContent = text.loading;
          progress.hidden = false;
          return hold();
        });
        return undefined;
      });
    });
  }

  let pictureRatio = 0;

  // The program streams in and compiles while it arrives, alone on the
  // link, since "Tap to play" waits for it; the first font, the sounds and
  // the first screen's pictures (of the set the page expects) follow it,
  // and the game starts once they are in too (firstScreen).
  let firstScreen = null;
  async function load() {
    // The program is the largest file and "Tap to play" waits for it: it
    // leaves with the listing (files.json names it as well).
    const programResponse = fetch(PROGRAM_FILE);
    manifest = await (await fetch('files.json', { cache: 'no-cache' })).json();
    const common = manifest.common;
    const guess = estimateRatio();
    let loaded = 0;
    let expected = totalBytes(manifest.program) + totalBytes(common) + totalBytes(pictureEntries(guess, 'first'));
    const onBytes = (count) => { loaded += count; showProgress(loaded, expected); };

    let programIn = null;
    const programArrived = new Promise((resolve) => { programIn = resolve; });
    const commonBytes = programArrived.then(() => fetchAll(common, onBytes));
    programArrived.then(() => fetchPictures(guess, 'first', onBytes)).catch(fail);
    const settings = holdGameLock().then(() => TindrakelPersistence.load(SETTINGS_KEY));

    Module = window.Module = {
      canvas,
      instantiateWasm: (imports, receive) => {
        streamProgram(programResponse, imports, onBytes, programIn)
          .then((result) => receive(result.instance, result.module))
          .catch(fail);
        return {};
      },
      print: (line) => console.log(line),
      printErr: (line) => console.error(line),
      tindrakelHost: {
        storeFlushed: (path) => { TindrakelPersistence.save(SETTINGS_KEY, Module.FS.readFile(path)); },
        textField: followTextField,
      },
    };
    const initialized = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
    await loadScript('tindrakel.js');
    await initialized;
    Module._tk_gunzip_paths = (from, to) => Module.ccall('tk_gunzip', 'number', ['string', 'string'], [from, to]);

    pictureRatio = Module._tk_picture_ratio(measureFrame().width);
    if (pictureRatio !== guess) expected += totalBytes(pictureEntries(pictureRatio, 'first'));
    firstScreen = (async () => {
      const commonLoaded = await commonBytes;
      common.forEach((entry, i) => writeAsset(entry, commonLoaded[i]));
      await installPictures(pictureRatio, 'first', onBytes);
      Module.FS.mkdirTree('/data');
      Module.FS.mkdirTree('/tmp');
      const stored = await settings;
      if (stored) Module.FS.writeFile(SETTINGS_FILE, stored);
      // The later pictures and the whole font follow at once, tap or not.
      restReady = Promise.all([restHeld]).then(() => loadRest(pictureRatio));
    })();
  }

  // The program compiled as it streams in, its bytes counted for the bar;
  // `arrived` is called once the last of them is in.
  async function streamProgram(pending, imports, onBytes, arrived) {
    const response = await pending;
    if (!response.ok) throw new Error(`${response.url}: HTTP status ${response.status}`);
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        const step = await reader.read();
        if (step.done) {
          arrived();
          controller.close();
          return;
        }
        onBytes(step.value.length);
        controller.enqueue(step.value);
      },
    });
    return WebAssembly.instantiateStreaming(
      new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }), imports);
  }

  // Before the program can say it, the page's own guess of the picture set
  // for the first fetches; the program's answer corrects it.
  function estimateRatio() {
    return measureFrame().width > 960 ? 2 : 1;
  }

  // The launch picture shows only where the game is told it runs on
  // Android (QA): there it is one of the first screen's.
  const LAUNCH = /\/launch\.png$/;
  function pictureEntries(ratio, part) {
    const { first, rest } = manifest.pictures[String(ratio)];
    if (params.get('platform') !== 'android') return part === 'first' ? first : rest;
    return part === 'first' ? first.concat(rest.filter((entry) => LAUNCH.test(entry.path)))
      : rest.filter((entry) => !LAUNCH.test(entry.path));
  }

  // Pictures are fetched as soon as the set is known and written into the
  // program's files once it runs; each set and part once.
  const picturesFetched = {};
  const picturesInstalled = {};
  function fetchPictures(ratio, part, onBytes) {
    const key = `${ratio}/${part}`;
    if (!picturesFetched[key]) picturesFetched[key] = fetchAll(pictureEntries(ratio, part), onBytes);
    return picturesFetched[key];
  }
  function installPictures(ratio, part, onBytes) {
    const key = `${ratio}/${part}`;
    if (!picturesInstalled[key]) {
      const entries = pictureEntries(ratio, part);
      picturesInstalled[key] = fetchPictures(ratio, part, onBytes).then((all) => {
        entries.forEach((entry, i) => writeAsset(entry, all[i]));
      });
    }
    return picturesInstalled[key];
  }

  // The later screens' pictures and the whole font, in the order the
  // program gives (the screens a player reaches sooner first), a few at a
  // time once the screen takes touches, each written as it comes; the program's screens wait for what
  // they need with their own overlay (a thin bar shows the whole).
  const FETCHES_AT_ONCE = 3;
  const restLoads = {};
  function loadRest(ratio) {
    if (restLoads[ratio]) return restLoads[ratio];
    const rest = pictureEntries(ratio, 'rest');
    const byName = new Map(rest.map((entry) => [entry.path.slice(entry.path.lastIndexOf('/') + 1), entry]));
    const fontName = `fonts/${manifest.font.unpack.slice(manifest.font.unpack.lastIndexOf('/') + 1)}`;
    byName.set(fontName, manifest.font);
    const order = [];
    const answer = Module.ccall('tk_fetch_order', 'number', [], []);
    for (const name of Module.UTF8ToString(answer).split('\n')) {
      if (byName.has(name)) order.push(byName.get(name));
      byName.delete(name);
    }
    Module._free(answer);
    order.push(...byName.values());
    const expected = totalBytes(order);
    let loaded = 0;
    streaming.hidden = false;
    const onBytes = (count) => {
      loaded += count;
      streamingBar.style.width = `${expected > 0 ? (100 * loaded) / expected : 100}%`;
    };
    // While the running screen waits (or before the game runs), one file
    // at a time, so what it waits for has the link to itself.
    const screenWaits = () => !running || busy || !Module._tk_screen_ready();
    let next = 0;
    const worker = async (_, index) => {
      while (next < order.length) {
        while (index > 0 && next < order.length && screenWaits()) await new Promise((resolve) => setTimeout(resolve, 50));
        if (next >= order.length) break;
        const entry = order[next];
        next += 1;
        const [bytes] = await fetchAll([entry], onBytes);
        if (entry === manifest.font) {
          writeAsset(entry, bytes, { replacing: true });
          wholeFontIn = true;
          if (running) Module._tk_font_complete();
        } else {
          writeAsset(entry, bytes);
          if (running) Module._tk_asset_arrived();
        }
      }
    };
    restLoads[ratio] = Promise.all(Array.from({ length: FETCHES_AT_ONCE }, worker)).then(() => {
      streaming.hidden = true;
      offerToServiceWorker();
    });
    return restLoads[ratio];
  }

  // ---- starting and ending ------------------------------------------------

  function programArguments() {
    const args = [];
    if ((params.get('motion') || (isIos ? 'inverted' : 'standard')) === 'inverted') args.push('--motion-inverted');
    args.push('--frame', `${frame.width}x${frame.height}`, '--lang', language, '--assets', ASSETS,
      '--data-dir', '/data');
    // Headless, the desktop's options want a script: the page's commands are it.
    if (headless) args.push('--headless', '--script', '-');
    for (const name of ['version-url', 'seed', 'consent-status', 'platform']) {
      if (params.has(name)) args.push(`--${name}`, params.get(name));
    }
    return args;
  }

  async function start() {
    progress.hidden = false;
    coverText.textContent = text.loading;
    await firstScreen;
    frame = measureFrame();
    layout();
    const ratio = Module._tk_picture_ratio(frame.width);
    if (ratio !== pictureRatio) {
      pictureRatio = ratio;
      progress.hidden = false;
      await installPictures(ratio, 'first', () => {});
      restReady = Promise.all([restHeld, restReady]).then(() => loadRest(ratio));
    }
    canvas.width = frame.width;
    canvas.height = frame.height;
    const status = Module.callMain(programArguments());
    if (status !== 0) {
      fail(new Error(`the game did not start (status ${status}); see the console`));
      return;
    }
    running = true;
    // What arrived before the game ran.
    if (wholeFontIn) Module._tk_font_complete();
    Module._tk_asset_arrived();
    cover.hidden = true;
    trapBack();
    holdWakeLock();
    markStarted();
    window.tindrakelStarted = true;
    // Headless, frames come only from commands.
    if (!headless) requestAnimationFrame(loop);
  }

  function end() {
    if (ended) return;
    ended = true;
    running = false;
    Module._tk_end();
    releaseWakeLock();
    if (history.state && history.state.tindrakel === 'trap') history.back();
    typing.blur();
    coverText.textContent = text.ended;
    progress.hidden = true;
    play.textContent = text.again;
    play.hidden = false;
    play.onclick = () => location.reload();
    cover.hidden = false;
  }

  function fail(error) {
    console.error(`Tindrakel: ${error && error.message || error}`);
    coverText.textContent = text.failed;
    progress.hidden = true;
    window.tindrakel.failure = String(error && error.message || error);
  }

  // ---- frames -------------------------------------------------------------

  const FRAME_MS = 1000 / 60;
  let lastFrame = 0;
  function loop(now) {
    if (ended) return;
    requestAnimationFrame(loop);
    // A faster display than the game's 60 frames a second skips a beat.
    if (lastFrame && now - lastFrame < FRAME_MS - 3) return;
    const dt = lastFrame ? Math.min(0.1, (now - lastFrame) / 1000) : 1 / 60;
    lastFrame = now;
    if (busy || document.hidden) return;
    applyMotion();
    if (!Module._tk_frame(dt)) {
      end();
      return;
    }
    if (!firstFrameAt) firstFrameAt = performance.now();
  }

  // ---- input -------------------------------------------------------------

  // The program itself holds a screen's touches and keys until its
  // pictures are in.
  function inputReady() {
    return running && !busy;
  }

  function framePoint(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    return [((clientX - box.left) * frame.width) / box.width, ((clientY - box.top) * frame.height) / box.height];
  }

  const TOUCH = { began: 0, moved: 1, ended: 2, cancelled: 3 };
  function touch(phase, clientX, clientY) {
    if (!inputReady()) return;
    const [x, y] = framePoint(clientX, clientY);
    call(() => Module._tk_touch(phase, x, y));
  }

  function firstGesture() {
    if (gestured) return;
    gestured = true;
    // SDL's audio takes this context; made in a gesture, it may play.
    const Context = window.AudioContext || window.webkitAudioContext;
    if (Context) {
      Module.SDL2 = Module.SDL2 || {};
      if (!Module.SDL2.audioContext) Module.SDL2.audioContext = new Context();
      Module.SDL2.audioContext.resume();
    }
    call(() => Module._tk_unlock_audio());
    if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().catch((error) => console.error(`No motion sensor: ${error}`));
    }
  }

  // Fullscreen and upright where the browser allows it; a refusal is fine.
  function goFullscreen() {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || headless) return Promise.resolve();
    return Promise.resolve(request.call(root, { navigationUI: 'hide' }))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('portrait'))
      .catch(() => {})
      // The viewport settles after the switch.
      .then(() => new Promise((resolve) => setTimeout(resolve, 250)));
  }

  canvas.addEventListener('touchstart', (event) => {
    event.preventDefault();
    firstGesture();
    for (const t of event.changedTouches) {
      if (finger !== null) break;
      finger = t.identifier;
      touch(TOUCH.began, t.clientX, t.clientY);
    }
  }, { passive: false });
  canvas.addEventListener('touchmove', (event) => {
    event.preventDefault();
    for (const t of event.changedTouches) if (t.identifier === finger) touch(TOUCH.moved, t.clientX, t.clientY);
  }, { passive: false });
  const touchOver = (phase) => (event) => {
    event.preventDefault();
    for (const t of event.changedTouches) {
      if (t.identifier !== finger) continue;
      finger = null;
      touch(phase, t.clientX, t.clientY);
    }
  };
  canvas.addEventListener('touchend', touchOver(TOUCH.ended), { passive: false });
  canvas.addEventListener('touchcancel', touchOver(TOUCH.cancelled), { passive: false });

  // A desktop browser: the left button is a finger, the right one tilts.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('mousedown', (event) => {
    firstGesture();
    if (event.button === 0) touch(TOUCH.began, event.clientX, event.clientY);
    if (event.button === 2) dragTilt(event);
  });
  window.addEventListener('mousemove', (event) => {
    if (event.buttons & 1) touch(TOUCH.moved, event.clientX, event.clientY);
    if (event.buttons & 2) dragTilt(event);
  });
  window.addEventListener('mouseup', (event) => {
    if (event.button === 0) touch(TOUCH.ended, event.clientX, event.clientY);
    if (event.button === 2) call(() => Module._tk_tilt_drag(0, 0, 0));
  });
  function dragTilt(event) {
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left - box.width / 2) / (box.width / 2);
    const y = (box.top + box.height / 2 - event.clientY) / (box.height / 2);
    call(() => Module._tk_tilt_drag(1, x, y));
  }

  const KEY = { back: 1, enter: 2 };
  function key(code, down) {
    if (inputReady()) call(() => Module._tk_key(code, down ? 1 : 0));
  }

  const TILT_KEYS = {
    ArrowLeft: 'left', KeyA: 'left', ArrowRight: 'right', KeyD: 'right',
    ArrowUp: 'up', KeyW: 'up', ArrowDown: 'down', KeyS: 'down',
  };
  function setTiltKey(event, held) {
    const direction = TILT_KEYS[event.code];
    if (!direction) return false;
    tiltKeys[direction] = held;
    call(() => Module._tk_tilt_keys((tiltKeys.right ? 1 : 0) - (tiltKeys.left ? 1 : 0),
      (tiltKeys.up ? 1 : 0) - (tiltKeys.down ? 1 : 0)));
    return true;
  }

  window.addEventListener('keydown', (event) => {
    if (event.target === typing) return;
    firstGesture();
    if (event.key === 'Escape' || event.key === 'Backspace' || event.key === 'BrowserBack') {
      event.preventDefault();
      if (!event.repeat) key(KEY.back, true);
    } else if (event.key === 'Enter') {
      if (!event.repeat) key(KEY.enter, true);
    } else if (setTiltKey(event, true)) {
      event.preventDefault();
    }
  });
  window.addEventListener('keyup', (event) => {
    if (event.target === typing) return;
    if (event.key === 'Escape' || event.key === 'Backspace' || event.key === 'BrowserBack') key(KEY.back, false);
    else if (event.key === 'Enter') key(KEY.enter, false);
    else setTiltKey(event, false);
  });

  // ---- typing --------------------------------------------------------------

  function followTextField(active, x, y, width, height, fieldText) {
    if (!active) {
      fieldRect = null;
      mirror = '';
      typing.value = '';
      if (document.activeElement === typing) typing.blur();
      placeTyping();
      return;
    }
    fieldRect = { x, y, width, height };
    mirror = fieldText;
    typing.value = fieldText;
    placeTyping();
    typing.focus({ preventScroll: true });
  }

  function placeTyping() {
    if (!fieldRect || !frame) {
      typing.style.left = '-1000px';
      return;
    }
    const box = canvas.getBoundingClientRect();
    const scale = box.width / frame.width;
    typing.style.left = `${box.left + fieldRect.x * scale}px`;
    typing.style.top = `${box.top + fieldRect.y * scale}px`;
    typing.style.width = `${Math.max(1, fieldRect.width * scale)}px`;
    typing.style.height = `${Math.max(1, fieldRect.height * scale)}px`;
  }

  // The box's new text against the field's: what differs after the common
  // start is taken back and typed again, so edits anywhere, corrections
  // and pasted text all reach the game.
  function sendTyping() {
    if (!running || busy) return;
    const before = Array.from(mirror);
    const after = Array.from(typing.value);
    let same = 0;
    while (same < before.length && same < after.length && before[same] === after[same]) same += 1;
    const erase = before.length - same;
    const insert = after.slice(same).join('');
    if (erase === 0 && insert === '') return;
    const answer = Module.ccall('tk_type', 'number', ['number', 'string'], [erase, insert]);
    mirror = answer ? Module.UTF8ToString(answer) : '';
    if (typing.value !== mirror) typing.value = mirror;  // the field refused some of it
  }

  typing.addEventListener('compositionstart', () => { composing = true; });
  typing.addEventListener('compositionend', () => { composing = false; sendTyping(); });
  typing.addEventListener('input', (event) => { if (!composing && !event.isComposing) sendTyping(); });
  typing.addEventListener('keydown', (event) => {
    firstGesture();
    if (event.isComposing) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      if (!event.repeat) key(KEY.enter, true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      if (!event.repeat) key(KEY.back, true);
    }
  });
  typing.addEventListener('keyup', (event) => {
    if (event.key === 'Enter') key(KEY.enter, false);
    else if (event.key === 'Escape') key(KEY.back, false);
  });

  // ---- motion ----------------------------------------------------------------

  let motion = null;
  window.addEventListener('devicemotion', (event) => {
    const reading = event.accelerationIncludingGravity;
    if (!reading || reading.x === null || reading.y === null || reading.z === null) return;
    motion = [reading.x, reading.y, reading.z];
    if (headless && running && !busy) applyMotion();
  });
  // The newest sample goes in before each frame.
  function applyMotion() {
    if (!motion || !running) return;
    Module._tk_motion(motion[0], motion[1], motion[2]);
    motion = null;
  }

  // ---- life cycle --------------------------------------------------------------

  document.addEventListener('visibilitychange', () => {
    const hidden = document.hidden;
    call(() => Module._tk_visibility(hidden ? 1 : 0));
    if (!hidden) {
      lastFrame = 0;
      holdWakeLock();
    }
  });

  // The phone is passed from hand to hand: it must not dim meanwhile.
  let wakeLock = null;
  async function holdWakeLock() {
    if (!navigator.wakeLock || document.hidden || ended || wakeLock) return;
    try {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => { wakeLock = null; });
    } catch (error) {
      wakeLock = null;
    }
  }
  function releaseWakeLock() {
    if (wakeLock) wakeLock.release().catch(() => {});
    wakeLock = null;
  }

  // The back gesture or button comes back to a history entry of our own;
  // it is the phone's back key, and the entry is laid again.
  function trapBack() {
    history.replaceState({ tindrakel: 'base' }, '');
    history.pushState({ tindrakel: 'trap' }, '');
  }
  window.addEventListener('popstate', () => {
    if (!running || ended) return;
    history.pushState({ tindrakel: 'trap' }, '');
    call(() => {
      Module._tk_key(KEY.back, 1);
      Module._tk_key(KEY.back, 0);
    });
  });

  window.addEventListener('resize', layout);

  // ---- offline -------------------------------------------------------------------

  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || params.get('sw') === '0') return;
    navigator.serviceWorker.register('sw.js').catch((error) => console.error(`No offline copy: ${error}`));
  }

  // What this visit used, for the service worker to keep: the page, the
  // program and this resolution's pictures (a first visit may have fetched
  // them before the worker was running).
  function offerToServiceWorker() {
    if (!('serviceWorker' in navigator) || params.get('sw') === '0') return;
    const urls = manifest.shell.concat(manifest.program.map((entry) => entry.path),
      manifest.common.map((entry) => entry.path), [manifest.font.path],
      manifest.pictures[String(pictureRatio)].first.map((entry) => entry.path),
      manifest.pictures[String(pictureRatio)].rest.map((entry) => entry.path));
    navigator.serviceWorker.ready.then((registration) => {
      if (registration.active) registration.active.postMessage({ keep: urls, version: manifest.version });
    });
  }

  // ---- automation ------------------------------------------------------------------

  let chain = Promise.resolve();
  function command(line) {
    const run = chain.then(async () => {
      await startedPromise;
      await restReady;
      if (!running) return 'error: the game is not running';
      busy = true;
      const argument = Module.allocateUTF8(String(line));
      let result;
      try {
        const answer = await Module.ccall('tk_command', 'number', ['number'], [argument], { async: true });
        result = Module.UTF8ToString(answer);
        Module._free(answer);
      } finally {
        Module._free(argument);
        busy = false;
      }
      afterCommand.splice(0).forEach((fn) => call(fn));
      if (Module._tk_ended()) end();
      return result;
    });
    chain = run.catch(() => {});
    return run;
  }

  window.tindrakel = {
    command,
    started: startedPromise,
    stats: () => ({ firstFrameAt, savedCount: TindrakelPersistence.savedCount() }),
    motionConvention: () => (running ? Module._tk_motion_convention() : 0),
    settled: () => TindrakelPersistence.settled(),
    releaseRest: () => releaseRest(),
  };

  registerServiceWorker();
  load().then(() => {
    progress.hidden = true;
    if (autostart) return start();
    coverText.textContent = '';
    play.hidden = false;
    play.onclick = () => {
      play.hidden = true;
      firstGesture();
      goFullscreen().then(start).catch(fail);
    };
    return undefined;
  }).catch(fail);
  layout();
})();
