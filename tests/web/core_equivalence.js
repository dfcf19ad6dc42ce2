// The web core's equivalence test: the WebAssembly build gives exactly the
// records of the native build for the same seeded stream of ticks, commands
// and settings.
//
//   node core_equivalence.js NATIVE_PROGRAM SEED STEPS MODULE.js [MODULE.js ...]
//
// NATIVE_PROGRAM (core_equivalence_native) runs the stream on the native
// build of the same core and prints, per step, the call and the records
// after it. Each module (dozator_core.js, dozator_core_embedded.js) is
// loaded the way a page or a Node program loads it, the calls are made
// through cwrap, and every records line must be identical. The records must
// also parse as JSON with the keys the page reads, and the stream must have
// met the cases it is meant to cover.
'use strict';

const childProcess = require('child_process');
const path = require('path');

const RECORD_KEYS = [
  'WeightPanelCaption', 'WeightPanelTop', 'CmpntShapeHeight', 'CmpntShapeTop', 'ClockText',
  'StartingPanel', 'StopPanel', 'TaraPanel', 'InBoltPanel', 'OutBoltPanel',
  'OpnBoltTopImageVisible', 'ClsBoltTopImageVisible', 'OpnBoltBotImageVisible',
  'ClsBoltBotImageVisible', 'Dosing', 'Discharging', 'Weight',
];
const PANEL_KEYS = ['raised', 'enabled'];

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
  for (const key of ['WeightPanelCaption', 'ClockText']) {
    if (typeof parsed[key] !== 'string') fail(`${where}: ${key} is not a string`);
  }
  for (const key of ['WeightPanelTop', 'CmpntShapeHeight', 'CmpntShapeTop']) {
    if (!Number.isInteger(parsed[key])) fail(`${where}: ${key} is not an integer`);
  }
  for (const key of ['StartingPanel', 'StopPanel', 'TaraPanel', 'InBoltPanel', 'OutBoltPanel']) {
    const panel = parsed[key];
    if (!sameKeys(panel, PANEL_KEYS) || PANEL_KEYS.some((k) => typeof panel[k] !== 'boolean')) {
      fail(`${where}: ${key} is ${JSON.stringify(panel)}`);
    }
  }
  for (const key of RECORD_KEYS.slice(10, 16)) {
    if (typeof parsed[key] !== 'boolean') fail(`${where}: ${key} is not a boolean`);
  }
  if (typeof parsed.Weight !== 'number') fail(`${where}: Weight is not a number`);
  return parsed;
}

// The stream must reach what it exists to compare.
function checkCoverage(trace) {
  const seen = new Map();
  const see = (what, yes) => {
    if (yes) seen.set(what, (seen.get(what) || 0) + 1);
  };
  const commands = new Map();
  for (const {call, records} of trace) {
    const r = JSON.parse(records);
    see('tick', call[0] === 'dz_tick');
    see('create', call[0] === 'dz_create');
    see('settings', call[0] === 'dz_settings_from_patterns');
    see('command out of range', call[0] === 'dz_command' && (call[1] < 0 || call[1] > 4));
    if (call[0] === 'dz_command') commands.set(call[1], (commands.get(call[1]) || 0) + 1);
    see('dosed to 1000', r.Weight === 1000 && !r.Dosing && r.OpnBoltTopImageVisible === false &&
        r.StopPanel.enabled);
    see('emptied to 10', r.Weight === 10 && !r.Discharging && r.OpnBoltBotImageVisible);
    see('tared', r.Weight === 0);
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
  }
  const wanted = [
    'tick', 'create', 'settings', 'command out of range', 'dosed to 1000', 'emptied to 10',
    'tared', 'dosing and discharging', 'comma readout', 'Arabic separator readout',
    '12-hour clock, designator after', '12-hour clock, designator first',
    '24-hour clock past noon', 'Russian month name', 'Russian day name',
    'escaped quote in records',
  ];
  const missing = wanted.filter((what) => !seen.has(what));
  for (let command = 0; command <= 4; ++command) {
    if (!commands.has(command)) missing.push(`command ${command}`);
  }
  if (missing.length > 0) fail(`the stream never reached: ${missing.join(', ')}`);
  return seen;
}

async function replay(modulePath, trace) {
  const createDozatorCore = require(path.resolve(modulePath));
  const core = await createDozatorCore();
  const ints = (n) => new Array(n).fill('number');
  const functions = {
    dz_settings_reset: core.cwrap('dz_settings_reset', null, []),
    dz_settings_from_patterns: core.cwrap('dz_settings_from_patterns', null,
                                          ['string', 'string', 'string', 'string', 'string']),
    dz_settings_set_name: core.cwrap('dz_settings_set_name', null, ['number', 'number', 'string']),
    dz_create: core.cwrap('dz_create', null, ints(8)),
    dz_tick: core.cwrap('dz_tick', null, ints(8)),
    dz_command: core.cwrap('dz_command', null, ['number']),
    dz_records: () => {},
  };
  const records = core.cwrap('dz_records', 'string', []);
  // The pointer form the page may use instead of cwrap's string.
  const recordsPointer = () => core.UTF8ToString(core.ccall('dz_records', 'number', [], []));

  trace.forEach(({call, records: expected}, index) => {
    const where = `${path.basename(modulePath)} line ${index + 1} ${JSON.stringify(call)}`;
    const run = functions[call[0]];
    if (!run) fail(`${where}: unknown call`);
    run(...call.slice(1));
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
