"use strict";
// One tab owns the game's save. The owner holds the Web Lock "mergeboard.save" for as long as
// it is open; where the browser has no Web Locks, a lease in local storage ("mergeboard.owner",
// renewed every 2 s, free after 10 s without renewal) stands in for it. A tab that opens while
// another owns the save shows a screen saying so, with a button that takes the save over; the
// tab that loses it stops the game at once, saves nothing more and says so. The game itself
// asks window.mergeboardSave before every write (platform/web/BrowserSaveOwner), and refuses
// to overwrite a save another tab has changed in any case (platform/web/StoragePrefsBackend).
//   mergeboardSave.ready     resolves once this tab owns the save: the page starts the game then
//   mergeboardSave.owned()   whether it still does
//   mergeboardSave.notice(t) the short notice while the save cannot be written ("" hides it)
//   mergeboardSave.lost(why) the game found its save changed by another tab
(function () {
  var lockName = "mergeboard.save";
  var leaseKey = "mergeboard.owner";
  var takeoverKey = "mergeboard.takeover";
  var leaseMs = 10000, renewMs = 2000;
  var id = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var owned = false, lostAlready = false;
  var resolveReady;
  var ready = new Promise(function (resolve) { resolveReady = resolve; });
  var takeover = false;
  try {
    takeover = sessionStorage.getItem(takeoverKey) === "1";
    sessionStorage.removeItem(takeoverKey);
  } catch (e) {}

  var style = "position:fixed;left:0;right:0;z-index:10;font:800 20px/1.3 system-ui,sans-serif;" +
    "color:#fff;text-shadow:0 2px 0 #2b5d8a;text-align:center;";
  var screen = document.createElement("div");
  screen.id = "save-elsewhere";
  screen.style.cssText = style + "top:0;bottom:0;display:none;flex-direction:column;" +
    "align-items:center;justify-content:center;gap:18px;background:#7fc8f8;padding:0 1.5em;";
  var title = document.createElement("div");
  var detail = document.createElement("div");
  detail.style.cssText = "font-size:16px;font-weight:700;max-width:22em;";
  var button = document.createElement("button");
  button.id = "save-play-here";
  button.textContent = "PLAY HERE";
  button.style.cssText = "font:800 22px system-ui,sans-serif;color:#fff;background:#ffb433;" +
    "border:0;border-radius:14px;padding:14px 34px;box-shadow:inset 0 -5px 0 #e07b12;";
  button.addEventListener("click", function () {
    // Takes the save over: the page starts again and, as the owner, reads the save as the
    // other tab last wrote it.
    try { sessionStorage.setItem(takeoverKey, "1"); } catch (e) {}
    location.reload();
  });
  screen.append(title, detail, button);
  var notice = document.createElement("div");
  notice.id = "save-notice";
  notice.style.cssText = style + "top:0;display:none;padding:8px 12px;font-size:15px;" +
    "padding-top:max(8px, env(safe-area-inset-top));" +
    "background:rgba(196,52,52,.92);text-shadow:none;";

  function showScreen(head, text) {
    title.textContent = head;
    detail.textContent = text;
    screen.style.display = "flex";
  }
  function becomeOwner() {
    owned = true;
    screen.style.display = "none";
    resolveReady();
  }
  function lose(text) {
    if (lostAlready) return;
    lostAlready = true;
    owned = false;
    if (window.Module && window.Module.pauseMainLoop) window.Module.pauseMainLoop();
    console.warn("save: " + text);
    showScreen("The game is open in another tab", text);
  }
  var openElsewhere = "Your progress is saved there. Play here instead, and that tab stops.";
  var takenFromHere = "It saves there now, so this tab has stopped saving: nothing is lost. " +
    "Play here to go on from the saved progress.";

  // A reload's new page may ask before the old one has let go: the request waits in the
  // lock's queue, and only a wait longer than a reload takes says another tab has the game. A
  // waiting page starts by itself once the other tab closes.
  var lockPatienceMs = 1500;
  function withLocks() {
    var granted = false;
    var patience = takeover ? 0 : setTimeout(function () {
      if (!granted) showScreen("The game is open in another tab", openElsewhere);
    }, lockPatienceMs);
    navigator.locks.request(lockName, takeover ? { steal: true } : {}, function () {
      granted = true;
      clearTimeout(patience);
      becomeOwner();
      return new Promise(function () {});  // held while the page lives
    })
      .catch(function () { lose(takenFromHere); });  // stolen by another tab
  }

  function readLease() {
    try { return JSON.parse(localStorage.getItem(leaseKey)); } catch (e) { return null; }
  }
  function writeLease() {
    try { localStorage.setItem(leaseKey, JSON.stringify({ id: id, at: Date.now() })); } catch (e) {}
  }
  // A lease that could not be written (a full storage) leaves the tab the owner it was; the
  // game's own check still keeps it from writing over another tab's save.
  function leaseTakenByOther() {
    var lease = readLease();
    return !!lease && lease.id !== id;
  }
  function withLease() {
    var lease = readLease();
    var free = !lease || !(Date.now() - lease.at < leaseMs);
    if (!takeover && !free) {
      showScreen("The game is open in another tab", openElsewhere);
      return;
    }
    writeLease();
    becomeOwner();
    var timer = setInterval(function () {
      if (leaseTakenByOther()) { clearInterval(timer); lose(takenFromHere); return; }
      writeLease();
    }, renewMs);
    window.addEventListener("storage", function (e) {
      if (e.key === leaseKey && owned && leaseTakenByOther()) { clearInterval(timer); lose(takenFromHere); }
    });
    window.addEventListener("pagehide", function () {
      if (owned && !leaseTakenByOther()) localStorage.removeItem(leaseKey);
    });
  }

  var locks = navigator.locks && typeof navigator.locks.request === "function";
  window.mergeboardSave = {
    ready: ready,
    mode: locks ? "locks" : "lease",
    owned: function () { return owned && (locks || !leaseTakenByOther()); },
    notice: function (text) {
      notice.textContent = text;
      notice.style.display = text ? "block" : "none";
      if (text) console.warn("save: " + text);
    },
    lost: function (why) { lose(takenFromHere + " (" + why + ")"); },
  };
  function mount() {
    document.body.append(screen, notice);
    if (locks) withLocks(); else withLease();
  }
  if (document.body) mount(); else document.addEventListener("DOMContentLoaded", mount);
})();
