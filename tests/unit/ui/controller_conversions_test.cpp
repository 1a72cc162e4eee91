// The controller's value/text conversions with what a careless or hostile host sends: values
// outside 0..1, NaN and infinities, texts that are no numbers or far out of range.
#include "tests/unit/ui/host_fakes.h"
#include "ui/mirelo_controller.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace TestHost;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Conversions : ::testing::Test {
    Conversions() {
        controller = static_cast<MireloController*>(
            static_cast<IEditController*>(MireloController::createInstance(nullptr)));
        EXPECT_EQ(controller->initialize(&host), kResultOk);
    }
    ~Conversions() override {
        controller->terminate();
        controller->release();
    }
    std::vector<ParamID> parameterIds() {
        std::vector<ParamID> ids;
        for (int32 i = 0; i < controller->getParameterCount(); ++i) {
            ParameterInfo info{};
            controller->getParameterInfo(i, info);
            ids.push_back(info.id);
        }
        return ids;
    }
    std::u16string textOf(ParamID id, double normalized) {
        String128 s{};
        EXPECT_EQ(controller->getParamStringByValue(id, normalized, s), kResultTrue);
        return std::u16string(reinterpret_cast<const char16_t*>(s));
    }

    HostApplication host;
    MireloController* controller = nullptr;
};

// Every parameter formats every value: as the nearer end of 0..1, NaN as the default, and the
// text stays within the host's 128 characters.
TEST_F(Conversions, HostileValuesFormatAsTheNearestValidOne) {
    struct Case {
        double value;
        double sameAs; // -1: the parameter's default
    };
    const Case cases[] = {{-1, 0},    {-1e300, 0}, {-kInf, 0}, {2, 1},
                          {1e300, 1}, {kInf, 1},   {kNan, -1}, {-0.0, 0}};
    for (ParamID id : parameterIds()) {
        ParameterInfo info{};
        for (int32 i = 0; i < controller->getParameterCount(); ++i) {
            controller->getParameterInfo(i, info);
            if (info.id == id) break;
        }
        for (const Case& c : cases) {
            // Room beyond the host's buffer shows any write past its end.
            TChar guarded[128 + 64];
            std::fill(std::begin(guarded), std::end(guarded), TChar(0x5A5A));
            EXPECT_EQ(controller->getParamStringByValue(id, c.value, guarded), kResultTrue)
                << id << " " << c.value;
            for (int k = 128; k < 128 + 64; ++k)
                ASSERT_EQ(guarded[k], TChar(0x5A5A)) << "written past 128, id " << id;
            const std::u16string text(reinterpret_cast<const char16_t*>(guarded));
            const double valid = c.sameAs < 0 ? info.defaultNormalizedValue : c.sameAs;
            EXPECT_EQ(text, textOf(id, valid)) << id << " " << c.value;
        }
    }
    String128 s;
    EXPECT_EQ(controller->getParamStringByValue(999, 0.5, s), kResultFalse);
    EXPECT_EQ(controller->getParamStringByValue(1, 0.5, nullptr), kInvalidArgument);
}

// Texts become values within 0..1; a text that is no number is refused.
TEST_F(Conversions, TextsGiveValuesWithinRangeOrAreRefused) {
    const char16_t* numbers[] = {u"-1",     u"+12",  u"99999999999", u"inf", u"1e999",
                                 u"-1e999", u"-inf", u"0.25",        u"50",  u"1e-300"};
    const char16_t* notNumbers[] = {u"nan", u"-nan", u"NaN", u"abc", u""};
    for (ParamID id : {1u, 8u, 14u, 18u, 19u, 44u, 48u, 49u}) {
        for (const char16_t* t : numbers) {
            std::u16string text(t);
            ParamValue v = -5;
            const tresult r =
                controller->getParamValueByString(id, reinterpret_cast<TChar*>(text.data()), v);
            if (r == kResultTrue) {
                EXPECT_GE(v, 0.0) << id;
                EXPECT_LE(v, 1.0) << id;
            } else {
                EXPECT_EQ(r, kResultFalse);
            }
        }
        for (const char16_t* t : notNumbers) {
            std::u16string text(t);
            ParamValue v = 0.5;
            EXPECT_EQ(
                controller->getParamValueByString(id, reinterpret_cast<TChar*>(text.data()), v),
                kResultFalse)
                << id;
        }
    }
    std::u16string mix(u"50");
    ParamValue v = 0;
    ASSERT_EQ(controller->getParamValueByString(19, reinterpret_cast<TChar*>(mix.data()), v),
              kResultTrue);
    EXPECT_DOUBLE_EQ(v, 0.5);
    std::u16string sum(u"Sum L+R");
    ASSERT_EQ(controller->getParamValueByString(2, reinterpret_cast<TChar*>(sum.data()), v),
              kResultTrue);
    EXPECT_DOUBLE_EQ(v, 1.0);
    EXPECT_EQ(controller->getParamValueByString(19, nullptr, v), kInvalidArgument);
}

// Out-of-range indices into the SDK's lists are answered, not thrown.
TEST_F(Conversions, UnitAndProgramQueriesOutOfRange) {
    UnitInfo unit{};
    for (int32 i : {-1, 1, 1000}) EXPECT_NE(controller->getUnitInfo(i, unit), kResultTrue) << i;
    String128 name;
    for (int32 k : {-1, 24, 1 << 30})
        EXPECT_NE(controller->getProgramName(Mirelo::kParamIdPreset, k, name), kResultTrue) << k;
}

// Plain and normalized conversions take hostile values as the nearest valid one (NaN as the
// default): a list never answers a plain value past its ends, a normalized value stays in 0..1.
TEST_F(Conversions, HostileValuesConvertAsTheNearestValidOne) {
    struct Case {
        double value;
        double sameAs; // -1: the parameter's default
    };
    const Case cases[] = {{-1, 0},    {-1e300, 0}, {-kInf, 0}, {2, 1},
                          {1e300, 1}, {kInf, 1},   {kNan, -1}};
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        controller->getParameterInfo(i, info);
        const ParamID id = info.id;
        for (const auto& c : cases) {
            const double same = c.sameAs < 0 ? info.defaultNormalizedValue : c.sameAs;
            EXPECT_EQ(controller->normalizedParamToPlain(id, c.value),
                      controller->normalizedParamToPlain(id, same))
                << id << " " << c.value;
            const double normalized = controller->plainParamToNormalized(id, c.value);
            EXPECT_TRUE(normalized >= 0 && normalized <= 1) << id << " " << c.value;
        }
    }
}

} // namespace
