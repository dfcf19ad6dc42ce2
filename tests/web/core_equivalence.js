// The web core's equivalence test: the WebAssembly build gives exactly the
// records of the native build for the same seeded stream of ticks, commands
// and settings.
//
//   node core_equivalence.js NATIVE_PROGRAM SEED STEPS MODULE.js [MODULE.js ...]
//
// NATIVE_PROGRAM (core_equivalence_native) runs the stream on the native
// build of the same core and prints, per step, the call and the records
// after it, each call a JSON array of its name and arguments (numbers,
// strings, null for a null pointer). Each module (dozator_core.js,
// dozator_core_embedded.js) is loaded the way a page or a Node program loads
// it, the calls are made through cwrap, and every records line must be
// identical. The records must also parse as JSON with the keys the page
// reads, and the stream must have met the cases it is meant to cover.
'use strict';

const childProcess = require('child_process');
const path = require('path');

const RECORD_KEYS = [
  'WeightPanelCaption', 'WeightPanelTop', 'CmpntShapeHeight', 'CmpntShapeTop', 'ClockText',
  'commands', 'visible', 'Dosing', 'Discharging', 'Weight', 'Announcement', 'show',
];
// The records without what the page is to show after the last event.
const recordsOnly = (text) => text.slice(0, text.indexOf(',"show":'));
// The command panels and the pictures, by their controls' names: the keys
// of "commands" and "visible", and the names dz_command takes.
const COMMANDS = ['StartingPanel', 'StopPanel', 'TaraPanel', 'InBoltPanel', 'OutBoltPanel'];
const PICTURES = ['OpnBoltTopImage', 'ClsBoltTopImage', 'OpnBoltBotImage', 'ClsBoltBotImage'];
const PANEL_KEYS = ['raised', 'enabled'];
const NAME_KINDS = {ShortMonthNames: 12, LongMonthNames: 12, ShortDayNames: 7, LongDayNames: 7};

function fail(message) {
  console.error('FAIL: ' + message);
  process.exit(1);
}

function nativeTrace(program, seed, steps) {
  const run = childProcess.spawnSync(program, [String(seed), String(steps)],
                                     {encoding: 'utf8', maxBuffer: 1 << 30});
  if (run.error) fail(`cannot run ${program}: ${run.error.message}`);
  if (run.status !== 0) fail(`${program} exited with ${run.status}: ${run.stderr}`);
  return run.stdout.split('\n').filter((line) => line !== '').map((line, index) => {
    const tab = line.indexOf('\t');
    if (tab < 0) fail(`native line ${index + 1} has no tab: ${line}`);
    return {call: JSON.parse(line.slice(0, tab)), records: line.slice(tab + 1)};
  });
}

function sameKeys(object, keys) {
  const actual = Object.keys(object);
  return actual.length === keys.length && actual.every((key, i) => key === keys[i]);
}

// What the page relies on: the documented keys, in order, with their types.
function checkShape(records, where) {
  let parsed;
  try {
    parsed = JSON.parse(records);
  } catch (error) {
    fail(`${where}: records are not JSON (${error.message}): ${records}`);
  }
  if (!sameKeys(parsed, RECORD_KEYS)) fail(`${where}: keys ${Object.keys(parsed)}`);
  if (!sameKeys(parsed.show, ['changes', 'telling', 'told']) || !Array.isArray(parsed.show.changes))
    fail(`${where}: show ${JSON.stringify(parsed.show)}`);
  for (const key of ['WeightPanelCaption', 'ClockText']) {
    if (typeof parsed[key] !== 'string') fail(`${where}: ${key} is not a string`);
  }
  for (const key of ['WeightPanelTop', 'CmpntShapeHeight', 'CmpntShapeTop']) {
    if (!Number.isInteger(parsed[key])) fail(`${where}: ${key} is not an integer`);
  }
  if (!sameKeys(parsed.commands, COMMANDS)) {
    fail(`${where}: commands ${Object.keys(parsed.commands)}`);
  }
  for (const key of COMMANDS) {
    const panel = parsed.commands[key];
    if (!sameKeys(panel, PANEL_KEYS) || PANEL_KEYS.some((k) => typeof panel[k] !== 'boolean')) {
      fail(`${where}: ${key} is ${JSON.stringify(panel)}`);
    }
  }
  if (!sameKeys(parsed.visible, PICTURES) ||
      PICTURES.some((key) => typeof parsed.visible[key] !== 'boolean')) {
    fail(`${where}: visible is ${JSON.stringify(parsed.visible)}`);
  }
  for (const key of ['Dosing', 'Discharging']) {
    if (typeof parsed[key] !== 'boolean') fail(`${where}: ${key} is not a boolean`);
  }
  if (typeof parsed.Weight !== 'number') fail(`${where}: Weight is not a number`);
  if (typeof parsed.Announcement !== 'string') fail(`${where}: Announcement is not a string`);
  return parsed;
}

// The stream must reach what it exists to compare.
function checkCoverage(trace) {
  const seen = new Map();
  const see = (what, yes) => {
    if (yes) seen.set(what, (seen.get(what) || 0) + 1);
  };
  let before = null;  // the records before the call, parsed
  let beforeText = null;
  for (const {call, records} of trace) {
    const r = JSON.parse(records);
    const [name, ...args] = call;
    see('tick', name === 'dz_tick');
    see('create', name === 'dz_create');
    see('settings', name === 'dz_settings');
    if (name === 'dz_settings_names') {
      const count = NAME_KINDS[args[0]];
      const entries = typeof args[1] === 'string' ? args[1].split('\u001f') : [];
      see(`names ${args[0]}`, count !== undefined);
      see('names of a kind that is none', count === undefined);
      see('names: a list too short', count !== undefined && entries.length < count);
      see('names: a list too long', count !== undefined && entries.length > count);
      see('names: an empty entry', count !== undefined && args[1] !== '' &&
          entries.slice(0, count).includes(''));
    }
    if (name === 'dz_command') {
      // A name that is no panel's, or a disabled panel's, does nothing.
      const known = COMMANDS.includes(args[0]);
      const enabled = known && before.commands[args[0]].enabled;
      see('command by a name that is none', !known);
      if (known) see(`${args[0]} ${enabled ? 'enabled' : 'disabled'}`, true);
      // ... and shows and tells nothing.
      const showsNothing = r.show.changes.length === 0 && r.show.telling === 'none';
      if (!enabled && (recordsOnly(records) !== recordsOnly(beforeText) || !showsNothing)) {
        fail(`${JSON.stringify(call)} changed the records\n` +
             `  from ${beforeText}\n  to   ${records}`);
      }
    }
    see('dosed to 1000', r.Weight === 1000 && !r.Dosing && r.visible.OpnBoltTopImage === false &&
        r.commands.StopPanel.enabled);
    see('emptied to 10', r.Weight === 10 && !r.Discharging && r.visible.OpnBoltBotImage);
    see('tared', r.Weight === 0);
    see('a phrase told', r.Announcement !== '');
    see('dosing and discharging', r.Dosing && r.Discharging);
    see('comma readout', /\d,0 кГ$/.test(r.WeightPanelCaption));
    see('Arabic separator readout', /\d٫0 кГ$/.test(r.WeightPanelCaption));
    see('12-hour clock, designator after', / (AM|PM|am|pm)$/.test(r.ClockText));
    see('12-hour clock, designator first', /Время :(上午|下午) \d/.test(r.ClockText));
    see('24-hour clock past noon', /Время :(1[3-9]|2[0-3])[:.h]\d\d/.test(r.ClockText));
    see('Russian month name', /(январь|февраль|март|апрель|май|июнь|июль|август|сентябрь|октябрь|ноябрь|декабрь)/.test(r.ClockText));
    see('Russian day name', /(вс|пн|вт|ср|чт|пт|сб),/.test(r.ClockText));
    see('escaped quote in records', records.includes('\\"'));
    see('leap day', /29\.02\.|2\/29\/|29 (фев|Feb)/.test(r.ClockText));
    before = r;
    beforeText = records;
  }
  const wanted = [
    'tick', 'create', 'settings', 'names of a kind that is none', 'names: a list too short',
    'names: a list too long', 'names: an empty entry', 'command by a name that is none',
    'dosed to 1000', 'emptied to 10', 'tared', 'dosing and discharging', 'comma readout',
    'Arabic separator readout', '12-hour clock, designator after',
    '12-hour clock, designator first', '24-hour clock past noon', 'Russian month name',
    'Russian day name', 'escaped quote in records',
    ...Object.keys(NAME_KINDS).map((kind) => `names ${kind}`),
    ...COMMANDS.flatMap((command) => [`${command} enabled`, `${command} disabled`]),
  ];
  const missing = wanted.filter((what) => !seen.has(what));
  if (missing.length > 0) fail(`the stream never reached: ${missing.join(', ')}`);
  return seen;
}

async function replay(modulePath, trace) {
  const createDozatorCore = require(path.resolve(modulePath));
  const core = await createDozatorCore();
  const ints = new Array(8).fill('number');
  const signatures = {
    dz_settings: new Array(5).fill('string'),
    dz_settings_names: ['string', 'string'],
    dz_create: ints,
    dz_tick: ints,
    dz_command: ['string'],
    dz_records: [],
  };
  const functions = {};
  for (const [name, types] of Object.entries(signatures)) {
    const run = name === 'dz_records' ? () => {} : core.cwrap(name, null, types);
    functions[name] = {run, arity: types.length};
  }
  const records = core.cwrap('dz_records', 'string', []);
  // The pointer form the page may use instead of cwrap's string.
  const recordsPointer = () => core.UTF8ToString(core.ccall('dz_records', 'number', [], []));

  trace.forEach(({call, records: expected}, index) => {
    const where = `${path.basename(modulePath)} line ${index + 1} ${JSON.stringify(call)}`;
    const f = functions[call[0]];
    if (!f) fail(`${where}: unknown call`);
    if (call.length - 1 !== f.arity) fail(`${where}: ${call.length - 1} arguments, not ${f.arity}`);
    f.run(...call.slice(1));
    const actual = records();
    if (actual !== expected) {
      fail(`${where}: records differ\n  native:      ${expected}\n  WebAssembly: ${actual}`);
    }
    if (index % 997 === 0 && recordsPointer() !== expected) {
      fail(`${where}: UTF8ToString(ccall('dz_records')) differs from cwrap's string`);
    }
    checkShape(actual, where);
  });
}

async function main() {
  const [program, seed, steps, ...modules] = process.argv.slice(2);
  if (!program || !seed || !steps || modules.length === 0) {
    fail('usage: node core_equivalence.js NATIVE_PROGRAM SEED STEPS MODULE.js [MODULE.js ...]');
  }
  const trace = nativeTrace(program, seed, steps);
  const seen = checkCoverage(trace);
  for (const modulePath of modules) {
    await replay(modulePath, trace);
    console.log(`${modulePath}: ${trace.length} records identical to the native build`);
  }
  console.log(`seed ${seed}, ${steps} steps; covered: ` +
              [...seen].map(([what, count]) => `${what} ${count}`).join(', '));
}

main().catch((error) => fail(error && error.stack ? error.stack : String(error)));
