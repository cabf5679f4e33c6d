#pragma once

namespace quillary::shell {

// Placed in the page before any of its own scripts run: the shell flag and the one invoke
// entry point. JSON calls travel as script messages answered with an envelope; byte bodies
// travel as a same-origin POST, because typed arrays do not survive a posted message.
inline constexpr char const INIT_SCRIPT[] = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillary;
  if (!handler) return;
  const settle = (text) => {
    const envelope = JSON.parse(text);
    if (envelope.ok) return envelope.value;
    throw envelope.error;
  };
  const invoke = async (name, args, options) => {
    const headers = (options && options.headers) || {};
    if (args instanceof Uint8Array || args instanceof ArrayBuffer) {
      const response = await fetch("/__ipc/" + encodeURIComponent(name), {
        method: "POST",
        body: args,
        headers: Object.assign({}, headers, { "Content-Type": "application/octet-stream" }),
      });
      return settle(await response.text());
    }
    const reply = await handler.postMessage(JSON.stringify({ name, args: args === undefined ? {} : args, headers }));
    return settle(reply);
  };
  Object.defineProperty(window, "__QUILLARY_SHELL__", { value: true, writable: false, configurable: false, enumerable: false });
  Object.defineProperty(window, "__quillary", { value: Object.freeze({ invoke }), writable: false, configurable: false, enumerable: false });
})();)JS";

}
