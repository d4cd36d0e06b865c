// A stand-in for the web's game-ads placement API, served by the browser tests in place of the
// network's script: the documented surface only. The page's queue (window.adsbygoogle) takes
// adConfig objects, adBreak objects (they have a `type`) and `{}` for each display slot; this
// script works through what was pushed before it loaded and takes over push. What it answers is
// set by window.standInPlan (before load) or standIn.plan (any time):
//   next:      'viewed' (show: beforeAd, afterAd, done) or any other breakStatus
//   reward:    'offer' (beforeReward with a showAdFn) or any other breakStatus
//   rewardEnd: 'viewed' | 'dismissed', how a shown reward ends
//   banner:    'filled' | 'unfilled' | 'silent'
//   silent:    true: loaded, but never answers anything
//   lateView:  true: after ignoring an offered reward, still calls its adViewed (a faulty script)
//   adMs:      how long an ad stays on screen
// standIn records what it was asked (configs, breaks, slots) and, right after each beforeAd and
// afterAd returns, what the game says of itself (probes).
(function () {
  "use strict";
  var q = window.adsbygoogle = window.adsbygoogle || [];
  var plan = Object.assign({ next: "viewed", reward: "offer", rewardEnd: "viewed", banner: "filled",
    silent: false, lateView: false, adMs: 300 }, window.standInPlan || {});
  var standIn = window.standIn = { plan: plan, configs: [], breaks: [], slots: 0, probes: [], pending: null };

  function probe(when, name) {
    var m = window.Module;
    var flags = m && m._mb_webads_probe ? m._mb_webads_probe() : -1;
    var gain = m && m.webAds && m.webAds.gain ? m.webAds.gain() : null;
    standIn.probes.push({ when: when, name: name, held: (flags & 1) !== 0, muted: (flags & 2) !== 0, gain: gain });
  }
  function done(o, status, record) {
    record.status = status;
    if (o.adBreakDone) o.adBreakDone({ breakType: o.type, breakName: o.name,
      breakFormat: o.type === "reward" ? "reward" : "interstitial", breakStatus: status });
  }
  function show(o, record, end) {
    if (o.beforeAd) o.beforeAd();
    probe("beforeAd", o.type);
    setTimeout(function () {
      if (o.type === "reward") (end === "viewed" ? o.adViewed : o.adDismissed)();
      if (o.afterAd) o.afterAd();
      probe("afterAd", o.type);
      done(o, end, record);
    }, plan.adMs);
  }
  function adBreak(o) {
    var record = { type: o.type, name: o.name, np: q.requestNonPersonalizedAds, status: null };
    standIn.breaks.push(record);
    if (plan.silent) return;
    // A newer placement ends an offered reward that the player did not take.
    var p = standIn.pending;
    if (p) {
      standIn.pending = null;
      done(p.o, "ignored", p.record);
      if (plan.lateView) setTimeout(function () { p.o.adViewed(); done(p.o, "viewed", p.record); }, 0);
    }
    var answer = o.type === "reward" ? plan.reward : plan.next;
    setTimeout(function () {
      if (o.type === "reward" && answer === "offer") {
        var entry = { o: o, record: record };
        standIn.pending = entry;
        o.beforeReward(function showAdFn() {
          if (standIn.pending !== entry) return;
          standIn.pending = null;
          record.shown = true;
          show(o, record, plan.rewardEnd);
        });
      } else if (o.type !== "reward" && answer === "viewed") {
        record.shown = true;
        show(o, record, "viewed");
      } else {
        done(o, answer, record);
      }
    }, 0);
  }
  function fillSlot() {
    var ins = Array.prototype.find.call(document.querySelectorAll("ins.adsbygoogle"),
      function (e) { return !e.getAttribute("data-ad-status") && !e.standInSeen; });
    if (!ins) return;
    ins.standInSeen = true;
    standIn.slots += 1;
    if (plan.silent || plan.banner === "silent") return;
    setTimeout(function () {
      if (plan.banner === "filled") ins.innerHTML = '<div style="width:100%;height:100%;background:#f0f"></div>';
      ins.setAttribute("data-ad-status", plan.banner);
    }, 0);
  }
  function take(o) {
    if (o && o.type) return adBreak(o);
    if (o && ("sound" in o || "preloadAdBreaks" in o || "onReady" in o)) {
      standIn.configs.push({ sound: o.sound, preloadAdBreaks: o.preloadAdBreaks });
      if (o.onReady && !plan.silent) setTimeout(o.onReady, 0);
      return;
    }
    fillSlot();
  }
  var early = q.slice();
  q.length = 0;
  q.push = function () { for (var i = 0; i < arguments.length; ++i) take(arguments[i]); return 0; };
  early.forEach(take);
})();
