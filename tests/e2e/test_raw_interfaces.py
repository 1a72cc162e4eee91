"""What a host sees through the raw VST 3 interfaces (vst3probe): factory and class
entries, the processor's buses and arrangements, the published parameters and program
list, the component state, and which sample rates make the processor write audio."""

import unittest

import expected_parameters as expected
from e2e_support import (DEFAULT_PLAIN, K_RESULT_FALSE, K_RESULT_OK, PARAM_ID_PRESET, PROGRAM_NAMES,
                         E2ETestCase, decode_state, params_by_id, run_probe)

K_MONO = 1 << 19
K_STEREO = 3
K_MANY_INSTANCES = 0x7FFFFFFF
VERSION = "1.0.2.11"
SDK_VERSION = "VST 3.8.0"


class ProbeCase(E2ETestCase):
    report = None

    def setUp(self):
        super().setUp()
        if ProbeCase.report is None:
            ProbeCase.report = run_probe()
        self.r = ProbeCase.report


class FactoryTest(ProbeCase):
    def test_factory_information(self):
        f = self.r["factory"]
        self.assertEqual(f["infoResult"], K_RESULT_OK)
        self.assertEqual(f["vendor"], "Quillmoor")
        self.assertEqual(f["flags"], 16)
        self.assertTrue(f["url"], "url is empty")
        self.assertTrue(f["email"].startswith("mailto:"), f["email"])
        self.assertTrue(f["sameObjectOnSecondCall"])
        self.assertTrue(f["hasFactory2"] and f["hasFactory3"])
        self.assertTrue(self.r["moduleExit"], "ModuleExit failed")

    def test_class_entries(self):
        classes = self.r["factory"]["classes"]
        self.assertEqual(len(classes), 2)
        proc, ctrl = classes
        expect = [
            (proc, self.identity["processor_cid"], "Audio Module Class", self.identity["name"], 1, "Fx|Pitch Shift"),
            (ctrl, self.identity["controller_cid"], "Component Controller Class", self.identity["controller"], 0, ""),
        ]
        for entry, cid, category, name, flags, sub in expect:
            with self.subTest(name=name):
                self.assertEqual(entry["cid"], cid)
                self.assertEqual(entry["category"], category)
                self.assertEqual(entry["name"], name)
                self.assertEqual(entry["nameUnicode"], name)
                self.assertEqual(entry["cardinality"], K_MANY_INSTANCES)
                self.assertEqual(entry["classFlags"], flags)
                self.assertEqual(entry["subCategories"], sub)
                self.assertEqual(entry["vendor"], "")
                self.assertEqual(entry["version"], VERSION)
                self.assertEqual(entry["versionUnicode"], VERSION)
                self.assertEqual(entry["sdkVersion"], SDK_VERSION)

    def test_processor_names_its_controller(self):
        self.assertEqual(self.r["processor"]["controllerCid"], self.identity["controller_cid"])
        self.assertTrue(self.r["processor"]["connected"])


class ProcessorSetupTest(ProbeCase):
    def test_buses_and_capabilities(self):
        p = self.r["processor"]
        bus = {"channelCount": 2, "busType": 0, "flags": 1}
        self.assertEqual(p["inputBuses"], [dict(bus, name="Stereo In")])
        self.assertEqual(p["outputBuses"], [dict(bus, name="Stereo Out")])
        self.assertEqual((p["eventInputBuses"], p["eventOutputBuses"]), (0, 0))
        self.assertTrue(p["canProcess32"] and p["canProcess64"])
        self.assertEqual(p["tailSamples"], 8192)
        self.assertEqual(p["latencySamples"], 0)

    def test_bus_arrangements(self):
        arr = self.r["processor"]["arrangements"]
        # (case, result, input arrangement, output arrangement, input bus name, output bus name)
        cases = [
            ("monoToMono", K_RESULT_OK, K_MONO, K_MONO, "Stereo In", "Stereo Out"),
            ("surroundToStereo", K_RESULT_OK, K_STEREO, K_STEREO, "Stereo In", "Stereo Out"),
            ("centerToMono", K_RESULT_OK, K_STEREO, K_MONO, "Mono In", "Mono Out"),
            ("stereoToStereo", K_RESULT_OK, K_STEREO, K_STEREO, None, None),
        ]
        for case, result, arr_in, arr_out, name_in, name_out in cases:
            with self.subTest(case=case):
                a = arr[case]
                self.assertEqual(a["result"], result)
                self.assertEqual((a["input"], a["output"]), (arr_in, arr_out))
                if name_in is not None:
                    self.assertEqual(a["inputBuses"][0]["name"], name_in)
                    self.assertEqual(a["outputBuses"][0]["name"], name_out)


    def test_linked_pair_torn_down_processor_first(self):
        # The controller links to the processor through "Address"; releasing the processor
        # first must leave the controller safe to terminate.
        t = self.r["reverseTeardown"]
        self.assertTrue(t["opened"])
        self.assertTrue(t["outputWritten"])
        self.assertTrue(t["done"])
        self.assertTrue(self.r["moduleExit"])


    def test_forged_controller_address_is_ignored(self):
        # "Address" messages with addresses that are no live controller: processing goes on.
        f = self.r["forgedAddress"]
        self.assertTrue(f["opened"] and f["hasConnectionPoint"])
        self.assertTrue(f["outputWritten"] and f["outputFinite"])
        self.assertTrue(f["done"])


class ParameterTest(ProbeCase):
    def test_thirty_three_parameters_in_order(self):
        c = self.r["controller"]
        self.assertEqual(c["parameterCount"], 33)
        got = c["parameters"]
        self.assertEqual([p["id"] for p in got], [e[0] for e in expected.PARAMETERS])
        for p, (pid, title, flags, steps, default, strings) in zip(got, expected.PARAMETERS):
            with self.subTest(id=pid, title=title):
                self.assertEqual(p["result"], K_RESULT_OK)
                self.assertEqual(p["title"], title)
                self.assertEqual(p["shortTitle"], "")
                self.assertEqual(p["units"], "")
                self.assertEqual(p["flags"], flags)
                self.assertEqual(p["stepCount"], steps)
                self.assertAlmostEqual(p["defaultNormalized"], default, places=12)
                self.assertEqual(p["unitId"], 0)
                if strings is not None:
                    self.assertEqual(p.get("valueStrings"), strings)

    def test_program_list(self):
        units = self.r["controller"]["unitInfo"]
        self.assertTrue(units["present"], "the controller offers no IUnitInfo")
        lists = units["programLists"]
        self.assertEqual(len(lists), 1)
        self.assertEqual(lists[0]["id"], PARAM_ID_PRESET)
        self.assertEqual(lists[0]["name"], "Factory Preset")
        self.assertEqual(lists[0]["programCount"], 24)
        self.assertEqual(lists[0]["names"], PROGRAM_NAMES)


class StateTest(ProbeCase):
    def test_fresh_state_holds_the_defaults(self):
        s = self.r["state"]
        self.assertEqual(s["getStateResult"], K_RESULT_OK)
        self.assertEqual(s["size"], 400)
        self.assertEqual(decode_state(s["bytes"]), DEFAULT_PLAIN)

    def test_round_trips_and_bad_streams(self):
        s = self.r["state"]
        self.assertEqual(s["setStateResult"], K_RESULT_OK)
        self.assertTrue(s["roundTripEqual"])
        self.assertEqual(s["setComponentStateResult"], K_RESULT_OK)
        self.assertEqual(s["setComponentStateAgainResult"], K_RESULT_OK)
        self.assertEqual(s["getStateNullResult"], K_RESULT_FALSE)
        self.assertEqual(s["setStateNullResult"], K_RESULT_FALSE)
        self.assertEqual(s["setStateShortResult"], K_RESULT_FALSE)
        self.assertEqual(s["setComponentStateNullResult"], K_RESULT_FALSE)
        self.assertEqual(s["resetResult"], K_RESULT_OK)

    def test_controller_reads_the_processor_state(self):
        values = params_by_id(self.r["state"]["controllerValues"])
        for pid, title, flags, steps, default, strings in expected.PARAMETERS:
            if pid == PARAM_ID_PRESET:
                continue
            with self.subTest(id=pid, title=title):
                self.assertAlmostEqual(values[pid]["plain"], DEFAULT_PLAIN[pid - 1], places=9)

    def test_japanese_locale_sets_the_language(self):
        for locale, language in (("ja_JP.UTF-8", 1), ("ja", 1), ("en_US.UTF-8", 0)):
            with self.subTest(locale=locale):
                state = decode_state(run_probe(rates=[], locale=locale)["state"]["bytes"])
                self.assertEqual(state[43 - 1], language)


class SampleRateTest(ProbeCase):
    def test_supported_rates_process(self):
        runs = [r for r in self.r["processing"] if r["rate"] != 32000]
        self.assertEqual(sorted((r["rate"], r["bits"]) for r in runs),
                         [(44100, 32), (44100, 64), (48000, 32), (48000, 64)])
        for run in runs:
            with self.subTest(rate=run["rate"], bits=run["bits"]):
                self.assertEqual(run["setupResult"], K_RESULT_OK)
                self.assertEqual(run["activeResult"], K_RESULT_OK)
                self.assertTrue(run["outputWritten"])
                self.assertTrue(run["outputFinite"])
                self.assertGreater(run["lastBlockRmsOut0"], 0.01)  # the tone comes through
                self.assertTrue(run["lastBlockOutputsEqual"])  # mono result on both outputs
                self.assertEqual(run["zeroLengthResult"], K_RESULT_OK)

    def test_unsupported_rate_is_refused_and_writes_nothing(self):
        runs = [r for r in self.r["processing"] if r["rate"] == 32000]
        self.assertEqual(len(runs), 4)  # before and after a supported rate, 32 and 64 bit
        for run in runs:
            with self.subTest(bits=run["bits"]):
                self.assertEqual(run["setupResult"], K_RESULT_FALSE)
                self.assertFalse(run["outputWritten"])
                self.assertEqual(run["zeroLengthResult"], K_RESULT_OK)


if __name__ == "__main__":
    unittest.main()
