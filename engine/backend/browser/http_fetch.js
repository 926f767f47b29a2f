// The HTTP client's transfers in the browser, as an emscripten JavaScript
// library (linked with --js-library). Each transfer is one fetch(): HTTPS
// only unless plain HTTP is allowed, the same limits as the desktop's
// (connect time-out until the answer's headers, read time-out between body
// chunks, an overall deadline from the start to the last byte, body cap),
// and every refusal the browser makes (an unreachable server, a missing CORS
// permission, a blocked redirect) is a failure with status 0, as curl
// reports an unreachable server.
mergeInto(LibraryManager.library, {
  // A library object is written out as source, so its Map is made at start-up.
  $tkHttp__postset: 'tkHttp.workers = new Map();',
  $tkHttp: {
    // worker address -> {active: Map id -> AbortController, done: [result]}
    workers: null,
    of: function (worker) {
      var entry = tkHttp.workers.get(worker);
      if (!entry) {
        entry = { active: new Map(), done: [] };
        tkHttp.workers.set(worker, entry);
      }
      return entry;
    },
  },

  tk_http_start__deps: ['$tkHttp'],
  tk_http_start: function (worker, id, urlPtr, post, connectSeconds, readSeconds, totalSeconds, maxBodyBytes,
                          allowPlainHttp) {
    var entry = tkHttp.of(worker);
    var url = UTF8ToString(urlPtr);
    var controller = new AbortController();
    var timer = null;
    var deadline = null;
    var why = '';
    var settled = false;

    function finish(status, succeed, body, error) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      clearTimeout(deadline);
      if (!entry.active.delete(id)) return;  // dropped meanwhile
      entry.done.push({ id: id, status: status, succeed: succeed, body: body, error: error });
    }
    function fail(error) {
      finish(0, false, new Uint8Array(0), error);
      controller.abort();
    }
    function arm(seconds, reason) {
      clearTimeout(timer);
      timer = setTimeout(function () { why = reason; controller.abort(); }, seconds * 1000);
    }
    function allowed(address) {
      try {
        var protocol = new URL(address).protocol;
        return protocol === 'https:' || (allowPlainHttp && protocol === 'http:');
      } catch (e) {
        return false;
      }
    }

    entry.active.set(id, controller);
    if (!allowed(url)) {
      fail('refused ' + url + ': only https:// addresses are fetched');
      return;
    }
    // However steadily the bytes trickle in, the transfer ends by its deadline.
    if (totalSeconds > 0) {
      deadline = setTimeout(function () {
        why = 'not complete within ' + totalSeconds + ' s';
        controller.abort();
      }, totalSeconds * 1000);
    }
    arm(connectSeconds, 'no answer within ' + connectSeconds + ' s');
    fetch(url, {
      method: post ? 'POST' : 'GET',
      body: post ? '' : undefined,
      signal: controller.signal,
      redirect: 'follow',
      credentials: 'omit',
      cache: 'no-store',
    }).then(function (response) {
      if (!allowed(response.url)) {
        fail('redirected to ' + response.url + ', which is not https://');
        return;
      }
      var chunks = [];
      var total = 0;
      var reader = response.body.getReader();
      function pump() {
        arm(readSeconds, 'no data for ' + readSeconds + ' s');
        return reader.read().then(function (step) {
          if (settled) return;
          if (step.done) {
            var body = new Uint8Array(total);
            var at = 0;
            chunks.forEach(function (chunk) { body.set(chunk, at); at += chunk.length; });
            var ok = response.status >= 200 && response.status < 300;
            finish(response.status, ok, body, ok ? '' : 'HTTP status ' + response.status);
            return;
          }
          total += step.value.length;
          if (total > maxBodyBytes) {
            fail('response body larger than ' + maxBodyBytes + ' bytes');
            return;
          }
          chunks.push(step.value);
          return pump();
        });
      }
      return pump();
    }).catch(function (error) {
      fail(why || 'the browser refused the transfer of ' + url + ' (' + (error && error.message || error) + ')');
    });
  },

  tk_http_peek__deps: ['$tkHttp'],
  tk_http_peek: function (worker, idPtr, statusPtr, succeedPtr, bodyBytesPtr, errorBytesPtr) {
    var entry = tkHttp.workers.get(worker);
    if (!entry || entry.done.length === 0) return 0;
    var result = entry.done[0];
    HEAPF64[idPtr >> 3] = result.id;
    HEAP32[statusPtr >> 2] = result.status;
    HEAP32[succeedPtr >> 2] = result.succeed ? 1 : 0;
    HEAP32[bodyBytesPtr >> 2] = result.body.length;
    HEAP32[errorBytesPtr >> 2] = lengthBytesUTF8(result.error);
    return 1;
  },

  tk_http_take__deps: ['$tkHttp'],
  tk_http_take: function (worker, bodyPtr, errorPtr) {
    var entry = tkHttp.workers.get(worker);
    var result = entry.done.shift();
    HEAPU8.set(result.body, bodyPtr);
    stringToUTF8(result.error, errorPtr, lengthBytesUTF8(result.error) + 1);
  },

  tk_http_drop__deps: ['$tkHttp'],
  tk_http_drop: function (worker) {
    var entry = tkHttp.workers.get(worker);
    if (!entry) return;
    tkHttp.workers.delete(worker);
    entry.active.forEach(function (controller) { controller.abort(); });
  },
});
