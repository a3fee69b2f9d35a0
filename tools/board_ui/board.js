// The Tavlik board: a Renju game in the page, the engine behind the server's
// bridge (server.py). The page owns the game; before every search it sends
// the whole position, so whatever the engine did with its own board (it plays
// the move it answers) never matters.
//
// Coordinates: a point is {x, y} as in the protocol's "x,y". The notation
// players use is the engine's own: the letter names y (a = 0) and the number
// is size - x, so on 15 x 15 the point 7,7 is h8. On screen the letters run
// left to right and the numbers bottom to top: column = y, row from the top = x.
"use strict";

const BLACK = 1, WHITE = 2;
const COLOUR_NAME = { [BLACK]: "Black", [WHITE]: "White" };
const REASON_NAME = { "33": "double three", "44": "double four", "6": "overline" };
const CELL = 36, MARGIN = 50;
const STOP_PROBE_MS = 3000;  // after YXSTOP, ask whether the engine is still thinking

// ---------------------------------------------------------------- game ----

const game = { size: 15, moves: [] };

function colourOfMove(i) { return i % 2 === 0 ? BLACK : WHITE; }
function toMove() { return colourOfMove(game.moves.length); }
function opposite(c) { return c === BLACK ? WHITE : BLACK; }
function onBoard(x, y) { return x >= 0 && y >= 0 && x < game.size && y < game.size; }

function grid() {
  const g = Array.from({ length: game.size }, () => new Array(game.size).fill(0));
  game.moves.forEach((m, i) => { g[m.x][m.y] = colourOfMove(i); });
  return g;
}

// The length of the row of colour c through (x, y) along (dx, dy).
function runLength(g, x, y, dx, dy, c) {
  let n = 1;
  for (let s = 1; onBoard(x + s * dx, y + s * dy) && g[x + s * dx][y + s * dy] === c; ++s) ++n;
  for (let s = 1; onBoard(x - s * dx, y - s * dy) && g[x - s * dx][y - s * dy] === c; ++s) ++n;
  return n;
}

// The winner once the last move made five (Black: exactly five, White: five
// or more), "draw" on a full board, else null.
function result() {
  const n = game.moves.length;
  if (n === 0) return null;
  const g = grid(), last = game.moves[n - 1], c = colourOfMove(n - 1);
  for (const [dx, dy] of [[1, 0], [0, 1], [1, 1], [1, -1]]) {
    const len = runLength(g, last.x, last.y, dx, dy, c);
    if (len === 5 || (len > 5 && c === WHITE)) return c;
  }
  return n === game.size * game.size ? "draw" : null;
}

function moveText(m, size = game.size) { return String.fromCharCode(97 + m.y) + (size - m.x); }
function gameText() { return game.moves.map((m) => moveText(m)).join(""); }
function positionKey() { return game.size + ":" + game.moves.map((m) => m.x + "," + m.y).join(" "); }

// A move list as players write it ("h8i9j10", "h8 i9 j10") or as the
// protocol does ("7,7 8,8"). Returns {moves} or {error}.
function parseMoveList(text, size) {
  const t = text.trim();
  const moves = [];
  if (/[a-z]/i.test(t)) {
    const rest = t.replace(/([a-z])(\d{1,2})/gi, (all, letter, number) => {
      moves.push({ x: size - Number(number), y: letter.toLowerCase().charCodeAt(0) - 97, text: all });
      return " ";
    });
    if (rest.replace(/[\s,;.]/g, "") !== "") return { error: "cannot read \"" + rest.trim().split(/\s+/)[0] + "\"" };
  } else if (t !== "") {
    const rest = t.replace(/(\d+)\s*,\s*(\d+)/g, (all, a, b) => {
      moves.push({ x: Number(a), y: Number(b), text: all });
      return " ";
    });
    if (rest.replace(/[\s,;.]/g, "") !== "") return { error: "cannot read \"" + rest.trim().split(/\s+/)[0] + "\"" };
  }
  const seen = new Set();
  for (let i = 0; i < moves.length; ++i) {
    const m = moves[i];
    if (m.x < 0 || m.y < 0 || m.x >= size || m.y >= size)
      return { error: "move " + (i + 1) + " (" + m.text + ") is not on a " + size + "x" + size + " board" };
    if (seen.has(m.x * 32 + m.y)) return { error: "move " + (i + 1) + " (" + m.text + ") is on an occupied point" };
    seen.add(m.x * 32 + m.y);
  }
  return { moves: moves.map((m) => ({ x: m.x, y: m.y })) };
}

// ------------------------------------------------------------ settings ----

const ui = {};
for (const id of ["board", "status", "engine-dot", "engine-state", "engine-error", "engine-error-text", "restart",
                  "new-game", "size", "takeback", "engine-side", "turn-time", "numbers", "analyse", "nbest",
                  "analysis-summary", "lines", "score-head", "moves", "load", "copy", "log"])
  ui[id] = document.getElementById(id);

const settings = { analysing: false };
function engineColour() {
  const v = ui["engine-side"].value;
  return v === "black" ? BLACK : v === "white" ? WHITE : 0;
}

// -------------------------------------------------------------- engine ----

const conn = {
  since: -1,      // last line number read from the server; -1 before the first poll
  gen: 0,         // engine generation (a restart makes a new one)
  state: "",      // server's engine state
  message: "",
  ready: false,   // the handshake is done: settings sent, the engine answers
  reachable: true,
};
const eng = {
  // The running search: {kind: "play" | "analyse", key, nbest or ms, started,
  // heard (an information line came), stopping, keepAnswer, stoppedAt, probed}.
  busy: null,
  boardKey: null,   // position on the engine's board, or null when unknown
  forbidKey: null,  // position whose forbidden points were asked for
  forbid: new Map(),  // x * 32 + y -> reason, for forbidKey once answered
  forbidKnown: false,
  noMoveKey: null,  // position where the engine's move search ended without a move
};
const analysis = { key: null, nbest: 0, lines: [], best: null, ended: false, colour: BLACK };
let statusNote = "";  // a message of the last user action

async function post(path, body) {
  try {
    const r = await fetch(path, { method: "POST", headers: { "X-Board": "1", "Content-Type": "text/plain" }, body });
    const data = await r.json();
    if (data.error) note(data.error, true);
    return !data.error;
  } catch (e) {
    note("the board server cannot be reached", true);
    return false;
  }
}

// Lines go out one request after the other, in the order they were sent.
let sendQueue = Promise.resolve();
function send(lines) {
  const body = lines.join("\n") + "\n";
  sendQueue = sendQueue.then(() => post("/send", body));
  return sendQueue;
}

function resetEngineState() {
  conn.ready = false;
  eng.busy = null;
  eng.boardKey = null;
  eng.forbidKey = null;
  eng.forbid = new Map();
  eng.forbidKnown = false;
}

// Stops a search a previous page may have left running, then waits for the
// engine to answer ABOUT before the settings go out.
function handshake() { send(["YXSTOP", "ABOUT"]); }

function onEngineLine(text) {
  if (text.startsWith("name=")) {
    if (!conn.ready) {
      conn.ready = true;
      send(["INFO SHOW_DETAIL 1", "INFO TIMEOUT_MATCH 0", "INFO TIME_LEFT 0", "INFO MAX_NODE 0", "INFO MAX_DEPTH 100"]);
    } else if (eng.busy && eng.busy.probed) {
      searchEnded(null);  // the search ended without a move
    }
    refresh();
    return;
  }
  if (text === "MESSAGE : BAD COMMAND ABOUT IN SEARCH MODE") {
    if (!conn.ready) setTimeout(() => send(["YXSTOP", "ABOUT"]), 200);
    return;
  }
  let m;
  if ((m = /^(\d+),(\d+)$/.exec(text))) {
    if (eng.busy) searchEnded({ x: Number(m[1]), y: Number(m[2]) });
    return;
  }
  if (text.startsWith("FORBID")) {
    eng.forbid = new Map();
    for (const entry of text.slice(6).replace(/\.$/, "").trim().split(/\s+/)) {
      const f = /^(\d+),(\d+),(33|44|6)$/.exec(entry);
      if (f) eng.forbid.set(Number(f[1]) * 32 + Number(f[2]), f[3]);
    }
    eng.forbidKnown = true;
    draw();
    return;
  }
  if (text.startsWith("MESSAGE REALTIME BEST ")) {
    const b = /(\d+),(\d+)$/.exec(text);
    if (b && analysisLive()) { analysis.best = { x: Number(b[1]), y: Number(b[2]) }; draw(); }
    return;
  }
  if (text.startsWith("MESSAGE depth ")) {
    if (eng.busy) eng.busy.heard = true;
    if (analysisLive()) { readInfoLine(text.slice(8)); showAnalysis(); draw(); }
    return;
  }
  if (text.startsWith("ERROR")) note("engine: " + text, true);
}

// Lines of the running search count until it is asked to stop: what comes
// after that (the cut-off iteration) is not shown.
function analysisLive() { return eng.busy && !eng.busy.stopping && eng.busy.key === analysis.key; }

// "depth 12-22 multipv 2 ev 43 n 449k n/ms 563 tm 797 pv h9 i10 f8"
function readInfoLine(text) {
  const m = /^depth (\d+)-(\d+)(?: multipv (\d+))? ev (\S+)(?: (?:lowerbound|upperbound))? n (\S+) n\/ms (\d+) tm (\d+) pv ?(.*)$/.exec(text);
  if (!m) return;
  const index = m[3] ? Number(m[3]) - 1 : 0;
  const pv = m[8].trim() === "" ? [] : m[8].trim().split(/\s+/);
  analysis.lines[index] = { depth: Number(m[1]), selDepth: Number(m[2]), ev: m[4], nodes: m[5], ms: Number(m[7]), pv };
  if (index === 0 && pv.length > 0 && !analysis.best) {
    const p = parseMoveList(pv[0], game.size);
    if (p.moves && p.moves.length === 1) analysis.best = p.moves[0];
  }
}

// A score as players read it: a proven result becomes "Black wins in N"
// where N counts the winner's own moves; the engine gives the plies.
function scoreText(ev, colour) {
  const m = /^([+-])M(-?\d+)$/.exec(ev);
  if (!m) {
    const v = Number(ev);
    return { text: (v > 0 ? "+" : "") + v, kind: "" };
  }
  const plies = Math.max(Number(m[2]), 1);
  const winner = m[1] === "+" ? colour : opposite(colour);
  const moves = Math.max(Math.ceil(plies / 2), 1);
  return {
    text: COLOUR_NAME[winner] + " wins in " + moves + " (" + plies + (plies === 1 ? " ply)" : " plies)"),
    kind: winner === colour ? "win" : "loss",
  };
}

function searchEnded(move) {
  const b = eng.busy;
  eng.busy = null;
  eng.boardKey = null;  // the engine played its answer on its own board
  if (b.kind === "analyse") {
    if (b.key === analysis.key && !b.stopping) analysis.ended = true;
    showAnalysis();
  } else if ((!b.stopping || b.keepAnswer) && b.key === positionKey() && !move) {
    eng.noMoveKey = b.key;
    note("The engine found no move to play.", true);
  } else if ((!b.stopping || b.keepAnswer) && b.key === positionKey() && move) {
    if (!onBoard(move.x, move.y) || grid()[move.x][move.y]) note("the engine answered an impossible move " + move.x + "," + move.y, true);
    else play(move, false);
  }
  refresh();
}

// The search the position and the settings ask for, or null.
function wantedSearch() {
  if (result()) return null;
  const key = positionKey();
  if (settings.analysing) {
    const nbest = Number(ui.nbest.value);
    // A search that ended by itself (a proven result, or the deepest depth) is not repeated.
    if (analysis.ended && analysis.key === key && analysis.nbest === nbest) return null;
    return { kind: "analyse", key, nbest };
  }
  if (engineColour() === toMove() && eng.noMoveKey !== key) return { kind: "play", key, ms: Number(ui["turn-time"].value) };
  return null;
}

function sameSearch(a, b) { return a && b && a.kind === b.kind && a.key === b.key && a.nbest === b.nbest; }

// Brings the engine in line with the page: stops a search nobody wants,
// asks for the forbidden points of a new position, starts the wanted search.
function refresh() {
  updateEngineBox();
  draw();
  if (!conn.ready) return;
  const want = wantedSearch();
  if (eng.busy) {
    if (!eng.busy.stopping && !sameSearch(want, eng.busy)) stopSearch();
    return;
  }
  const key = positionKey();
  const lines = [];
  const syncBoard = () => {
    if (eng.boardKey === key) return;
    const mover = toMove();
    lines.push("START " + game.size, "YXBOARD");
    game.moves.forEach((m, i) => lines.push(m.x + "," + m.y + "," + (colourOfMove(i) === mover ? 1 : 2)));
    lines.push("DONE");
    eng.boardKey = key;
  };
  if (eng.forbidKey !== key) {
    syncBoard();
    lines.push("YXSHOWFORBIDREASON");
    eng.forbidKey = key;
    eng.forbidKnown = false;
  }
  if (want) {
    syncBoard();
    if (want.kind === "analyse") {
      lines.push("INFO TIMEOUT_TURN 0", "YXNBEST " + want.nbest);
      Object.assign(analysis, { key, nbest: want.nbest, lines: [], best: null, ended: false, colour: toMove() });
    } else {
      lines.push("INFO TIMEOUT_TURN " + want.ms, "YXNBEST 1");
    }
    eng.busy = Object.assign(want, { started: Date.now(), stopping: false });
  }
  if (lines.length) send(lines);
  updateEngineBox();
  showAnalysis();
  showStatus();
}

// keepAnswer: the answer still counts (a move search that overran its time).
function stopSearch(keepAnswer = false) {
  if (!eng.busy || eng.busy.stopping) return;
  eng.busy.stopping = true;
  eng.busy.keepAnswer = keepAnswer;
  eng.busy.stoppedAt = Date.now();
  send(["YXSTOP"]);
  showAnalysis();
}

// A search that ends without a move (no legal move) sends nothing. So when a
// search is silent from its start, or a stopped one does not answer, the page
// asks: ABOUT is refused while the engine thinks and answered once it is idle.
// A move search that overruns its time is stopped.
setInterval(() => {
  const b = eng.busy;
  if (!b || !conn.ready) return;
  const now = Date.now();
  if (!b.stopping && b.kind === "play" && now - b.started > b.ms + STOP_PROBE_MS) stopSearch(true);
  const silent = !b.heard && !b.probed && now - b.started > STOP_PROBE_MS;
  if (silent || (b.stopping && now - b.stoppedAt > STOP_PROBE_MS)) {
    b.probed = true;
    b.stoppedAt = now;
    send(["ABOUT"]);
  }
}, 500);

async function poll() {
  for (;;) {
    let data;
    try {
      const first = conn.since < 0;
      const r = await fetch("/events?since=" + Math.max(conn.since, 0) + (first ? "&wait=0" : ""));
      data = await r.json();
      if (!conn.reachable) { conn.reachable = true; note(""); }
      if (first) data.lines = [];  // history of an earlier page is not ours
    } catch (e) {
      conn.reachable = false;
      resetEngineState();
      conn.gen = 0;
      updateEngineBox();
      await new Promise((resolve) => setTimeout(resolve, 2000));
      continue;
    }
    if (data.last < conn.since) data.lines = [];  // a new server: its history is not ours
    conn.since = data.last;
    conn.state = data.state;
    conn.message = data.message;
    if (data.gen !== conn.gen) {
      conn.gen = data.gen;
      resetEngineState();
      if (data.state === "starting" || data.state === "running") handshake();
    }
    if (data.state === "exited" || data.state === "error") {
      if (eng.busy || conn.ready) { resetEngineState(); showAnalysis(); }
    }
    for (const line of data.lines) {
      if (line.gen !== conn.gen) continue;
      log(line);
      if (line.dir === "in") onEngineLine(line.text);
    }
    updateEngineBox();
  }
}

// -------------------------------------------------------------- actions ----

function note(text, warn = false) {
  statusNote = text;
  ui.status.classList.toggle("warn", warn && text !== "");
  showStatus();
}

function showStatus() {
  const r = result();
  let text;
  if (r === "draw") text = "Draw: the board is full.";
  else if (r) text = COLOUR_NAME[r] + " wins (five in a row).";
  else text = COLOUR_NAME[toMove()] + " to move (move " + (game.moves.length + 1) + ").";
  if (eng.busy && eng.busy.kind === "play" && !eng.busy.stopping) text += " The engine is thinking…";
  ui.status.textContent = statusNote ? text + " " + statusNote : text;
}

function play(m, byHand) {
  if (result()) { note("The game is over: take back or start a new game."); return false; }
  if (grid()[m.x][m.y]) return false;
  if (byHand && !settings.analysing && engineColour() === toMove()) {
    note(engineDown() ? "The engine is not running: restart it, or let nobody be the engine to play both sides."
                      : "Wait for the engine's move.", engineDown());
    return false;
  }
  if (toMove() === BLACK && eng.forbidKnown && eng.forbidKey === positionKey() && eng.forbid.has(m.x * 32 + m.y)) {
    note(moveText(m) + " is forbidden to Black (" + REASON_NAME[eng.forbid.get(m.x * 32 + m.y)] + ").", true);
    return false;
  }
  game.moves.push({ x: m.x, y: m.y });
  note("");
  afterChange();
  return true;
}

function afterChange() {
  ui.moves.value = gameText();
  refresh();
  showStatus();
}

function takeBack() {
  if (game.moves.length === 0) return;
  game.moves.pop();
  const engine = engineColour();
  if (engine && !settings.analysing) while (game.moves.length > 0 && toMove() === engine) game.moves.pop();
  note("");
  afterChange();
}

function newGame(size) {
  game.size = size;
  game.moves = [];
  note("");
  afterChange();
}

function loadList() {
  const p = parseMoveList(ui.moves.value, game.size);
  if (p.error) { note("Move list: " + p.error + ".", true); return; }
  const saved = game.moves;
  for (let i = 1; i < p.moves.length; ++i) {
    game.moves = p.moves.slice(0, i);
    if (result()) {
      game.moves = saved;
      note("Move list: the game is over after move " + i + ".", true);
      return;
    }
  }
  game.moves = p.moves;
  note("Set up " + p.moves.length + (p.moves.length === 1 ? " move." : " moves."));
  afterChange();
}

async function copyGame() {
  const text = gameText();
  ui.moves.value = text;
  try {
    await navigator.clipboard.writeText(text);
    note("Copied " + (text || "an empty game") + ".");
  } catch (e) {
    ui.moves.select();
    const ok = document.execCommand && document.execCommand("copy");
    note(ok ? "Copied " + text + "." : "Select the moves field and copy it by hand.");
  }
}

function toggleAnalysis() {
  settings.analysing = !settings.analysing;
  ui.analyse.textContent = settings.analysing ? "Stop" : "Analyse";
  ui.analyse.classList.toggle("on", settings.analysing);
  if (!settings.analysing) {
    stopSearch();
    analysis.key = null;
    analysis.best = null;
  }
  refresh();
}

// -------------------------------------------------------------- drawing ----

const SVG = "http://www.w3.org/2000/svg";
function el(name, attrs, parent, text) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  if (parent) parent.appendChild(e);
  return e;
}

// Screen centre of a point: column y, row x from the top.
function cx(m) { return MARGIN + m.y * CELL; }
function cy(m) { return MARGIN + m.x * CELL; }

function starPoints(n) {
  const c = (n - 1) / 2;
  const pts = Number.isInteger(c) ? [[c, c]] : [];
  if (n >= 13) for (const a of [3, n - 4]) for (const b of [3, n - 4]) pts.push([a, b]);
  return pts;
}

function draw() {
  const n = game.size, svg = ui.board, span = (n - 1) * CELL + 2 * MARGIN;
  svg.setAttribute("viewBox", "0 0 " + span + " " + span);
  svg.replaceChildren();
  el("rect", { class: "wood", x: 0, y: 0, width: span, height: span, rx: 6 }, svg);
  const g = el("g", { class: "grid" }, svg);
  for (let i = 0; i < n; ++i) {
    const p = MARGIN + i * CELL, end = MARGIN + (n - 1) * CELL;
    el("line", { x1: MARGIN, y1: p, x2: end, y2: p }, g);
    el("line", { x1: p, y1: MARGIN, x2: p, y2: end }, g);
    el("text", { class: "label", x: p, y: span - MARGIN * 0.4 }, svg, String.fromCharCode(97 + i));
    el("text", { class: "label", x: MARGIN * 0.4, y: p }, svg, String(n - i));
  }
  for (const [x, y] of starPoints(n)) el("circle", { class: "star", cx: cx({ x, y }), cy: cy({ x, y }), r: 3.5 }, svg);

  const key = positionKey();
  if (eng.forbidKnown && eng.forbidKey === key && !result()) {
    for (const [sq, reason] of eng.forbid) {
      const m = { x: sq >> 5, y: sq & 31 };
      const f = el("g", { class: "forbid", "data-x": m.x, "data-y": m.y, "data-reason": reason }, svg);
      el("title", {}, f, "forbidden to Black: " + REASON_NAME[reason]);
      el("rect", { x: cx(m) - 12, y: cy(m) - 9, width: 24, height: 18, rx: 4 }, f);
      el("text", { x: cx(m), y: cy(m) + 1 }, f, reason);
    }
  }

  const numbers = ui.numbers.checked;
  game.moves.forEach((m, i) => {
    const colour = colourOfMove(i);
    el("circle", { class: "stone " + (colour === BLACK ? "black" : "white"), cx: cx(m), cy: cy(m), r: CELL * 0.46,
                   "data-x": m.x, "data-y": m.y, "data-n": i + 1 }, svg);
    if (numbers) el("text", { class: "num " + (colour === BLACK ? "on-black" : "on-white"), x: cx(m), y: cy(m) + 1 }, svg, String(i + 1));
  });
  if (game.moves.length) {
    const last = game.moves[game.moves.length - 1];
    if (numbers) el("circle", { class: "last-ring", id: "last-move", cx: cx(last), cy: cy(last), r: CELL * 0.46 }, svg);
    else el("circle", { class: "last", id: "last-move", cx: cx(last), cy: cy(last), r: 5 }, svg);
  }

  if (settings.analysing && analysis.key === key) {
    const g2 = grid();
    analysis.lines.forEach((line, i) => {
      if (i === 0 || !line || !line.pv.length) return;
      const p = parseMoveList(line.pv[0], n);
      if (!p.moves || p.moves.length !== 1 || g2[p.moves[0].x][p.moves[0].y]) return;
      const m = p.moves[0];
      if (analysis.best && m.x === analysis.best.x && m.y === analysis.best.y) return;
      const a = el("g", { class: "alt", "data-rank": i + 1 }, svg);
      el("circle", { cx: cx(m), cy: cy(m), r: CELL * 0.36 }, a);
      el("text", { x: cx(m), y: cy(m) + 1 }, a, String(i + 1));
    });
    const b = analysis.best;
    if (b && onBoard(b.x, b.y) && !g2[b.x][b.y])
      el("circle", { class: "best", id: "best-move", cx: cx(b), cy: cy(b), r: CELL * 0.4, "data-x": b.x, "data-y": b.y }, svg);
  }

  for (let x = 0; x < n; ++x)
    for (let y = 0; y < n; ++y)
      el("rect", { class: "hit", x: cx({ x, y }) - CELL / 2, y: cy({ x, y }) - CELL / 2, width: CELL, height: CELL,
                   "data-x": x, "data-y": y }, svg);
}

function showAnalysis() {
  const body = ui.lines.tBodies[0];
  body.replaceChildren();
  const colour = analysis.colour;
  ui["score-head"].textContent = "Score (" + COLOUR_NAME[colour] + ")";
  let summary;
  if (!settings.analysing) summary = "Analysis is off.";
  else if (!conn.ready) summary = "Waiting for the engine…";
  else if (result()) summary = "The game is over.";
  else if (analysis.key !== positionKey()) summary = "Starting…";
  else {
    const top = analysis.lines[0];
    if (top) {
      summary = "Depth " + top.depth + "-" + top.selDepth + ", " + top.nodes + " nodes, " + (top.ms / 1000).toFixed(1) + " s";
      if (analysis.ended) summary += " (search finished)";
    } else {
      summary = analysis.ended ? "The engine has no move to analyse here." : "Thinking…";
    }
  }
  ui["analysis-summary"].textContent = summary;
  if (!settings.analysing || analysis.key !== positionKey()) return;
  analysis.lines.forEach((line, i) => {
    if (!line) return;
    const s = scoreText(line.ev, colour);
    const tr = document.createElement("tr");
    if (s.kind) tr.className = s.kind;
    for (const [cls, text] of [["", String(i + 1)], ["score", s.text], ["", line.depth + "-" + line.selDepth],
                               ["pv", line.pv.slice(0, 12).join(" ")]]) {
      const td = document.createElement("td");
      if (cls) td.className = cls;
      td.textContent = text;
      tr.appendChild(td);
    }
    body.appendChild(tr);
  });
}

function engineDown() { return !conn.reachable || conn.state === "error" || conn.state === "exited"; }

function updateEngineBox() {
  const dot = ui["engine-dot"];
  let text, down = false;
  if (!conn.reachable) { text = "The board server cannot be reached (was tools/board stopped?). Retrying…"; down = true; }
  else if (conn.state === "error" || conn.state === "exited") { text = "Engine not running."; down = true; }
  else if (!conn.ready) text = "Engine starting…";
  else if (eng.busy) text = eng.busy.kind === "analyse" ? "Engine analysing." : "Engine thinking about its move.";
  else text = "Engine ready.";
  ui["engine-state"].textContent = text;
  dot.className = down ? "down" : !conn.ready ? "" : eng.busy ? "busy" : "ready";
  const failed = conn.reachable && (conn.state === "error" || conn.state === "exited");
  ui["engine-error"].hidden = !failed;
  if (failed) ui["engine-error-text"].textContent = "Engine problem: " + conn.message + ".";
}

function log(line) {
  const pre = ui.log;
  pre.textContent += (line.dir === "in" ? "← " : "→ ") + line.text + "\n";
  if (pre.textContent.length > 60000) pre.textContent = pre.textContent.slice(-40000);
  pre.scrollTop = pre.scrollHeight;
}

// --------------------------------------------------------------- wiring ----

for (let n = 5; n <= 20; ++n) {
  const o = document.createElement("option");
  o.value = o.textContent = String(n);
  if (n === 15) o.selected = true;
  ui.size.appendChild(o);
}
ui.board.addEventListener("click", (e) => {
  const t = e.target.closest(".hit");
  if (t) play({ x: Number(t.dataset.x), y: Number(t.dataset.y) }, true);
});
ui["new-game"].addEventListener("click", () => newGame(Number(ui.size.value)));
ui.size.addEventListener("change", () => newGame(Number(ui.size.value)));
ui.takeback.addEventListener("click", takeBack);
ui["engine-side"].addEventListener("change", () => { note(""); refresh(); });
ui["turn-time"].addEventListener("change", refresh);
ui.numbers.addEventListener("change", draw);
ui.analyse.addEventListener("click", toggleAnalysis);
ui.nbest.addEventListener("change", refresh);
ui.load.addEventListener("click", loadList);
ui.copy.addEventListener("click", copyGame);
ui.restart.addEventListener("click", () => { conn.state = "starting"; updateEngineBox(); post("/restart", ""); });

afterChange();
poll();
