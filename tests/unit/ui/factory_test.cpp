// The module's factory, as a host sees it through GetPluginFactory.
#include "dsp/core/build_config.h"
#include "model/class_ids.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The module's exported entry point; every test reaches the factory only through it.
extern "C" Steinberg::IPluginFactory* GetPluginFactory();

namespace {

using namespace Steinberg;

// char16 and char16_t have the same size, so the host strings can be compared with u"" literals.
std::u16string text(const char16* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}

// The four 32-bit words of each identifier, most significant byte first.
struct Ids {
    uint32 processor[4];
    uint32 controller[4];
};
// kSseBuild chooses which expected pair of class IDs and which name the tests check.
const Ids kIds = Mirelo::kSseBuild ? Ids{{0xF088CEBA, 0x880047E1, 0xA06EC97E, 0xBD015112},
                                         {0x8C18344D, 0x99D54EFA, 0xB8EA40B3, 0x41171495}}
                                   : Ids{{0xCA1743BC, 0xC4354FA4, 0x9AD18A5E, 0xC8B5B11F},
                                         {0x48E39470, 0x7F5D4B2F, 0xBC106149, 0x74DDC66C}};
const char* const kName = Mirelo::kSseBuild ? "Mirelo (SSE)" : "Mirelo";

// Byte i comes from word i/4, top byte first: i = 5 takes word 1 shifted right by 16, its
// second-highest byte.
void expectBytes(const TUID cid, const uint32 (&words)[4]) {
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<uint8>(cid[i]), (words[i / 4] >> (24 - 8 * (i % 4))) & 0xFF) << i;
}

// Holds the one reference the test took.
struct Factory {
    // Each Factory takes one reference from GetPluginFactory, and its destructor gives that
    // reference back.
    IPluginFactory* f = GetPluginFactory();
    ~Factory() { f->release(); }
    IPluginFactory3* v3() {
        void* obj = nullptr;
        f->queryInterface(IPluginFactory3::iid, &obj);
        // queryInterface added a reference to the same object; dropping it leaves only f's, so the
        // returned pointer lives as long as this Factory.
        f->release(); // keep only the test's own reference
        return static_cast<IPluginFactory3*>(obj);
    }
};

// Both calls return the same object with two references: the first release leaves 1, the second
// destroys it, and the next call builds a new factory.
TEST(Factory, IsOneObjectCountedPerCall) {
    IPluginFactory* a = GetPluginFactory();
    IPluginFactory* b = GetPluginFactory();
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->release(), 1u);
    EXPECT_EQ(a->release(), 0u);
    // Once released it is built anew.
    Factory again;
    EXPECT_NE(again.f, nullptr);
    EXPECT_EQ(again.f->countClasses(), 2);
}

TEST(Factory, AnnouncesTheVendor) {
    Factory factory;
    PFactoryInfo info;
    ASSERT_EQ(factory.f->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Quillmoor");
    EXPECT_EQ(info.flags, 16);
    // rfind from position 0 returning 0 is a prefix test.
    EXPECT_EQ(std::string(info.url).rfind("https://", 0), 0u);
    EXPECT_EQ(std::string(info.email).rfind("mailto:", 0), 0u);
}

TEST(Factory, ClassEntriesAreAsTabled) {
    Factory factory;
    IPluginFactory3* f = factory.v3();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->countClasses(), 2);

    PClassInfo2 p;
    ASSERT_EQ(f->getClassInfo2(0, &p), kResultOk);
    expectBytes(p.cid, kIds.processor);
    EXPECT_EQ(p.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(p.category, "Audio Module Class");
    EXPECT_STREQ(p.name, kName);
    EXPECT_EQ(p.classFlags, 1u);
    EXPECT_STREQ(p.subCategories, "Fx|Pitch Shift");
    EXPECT_STREQ(p.vendor, "");
    EXPECT_STREQ(p.version, "1.0.2.11");
    EXPECT_STREQ(p.sdkVersion, "VST 3.8.0");

    PClassInfo2 c;
    ASSERT_EQ(f->getClassInfo2(1, &c), kResultOk);
    expectBytes(c.cid, kIds.controller);
    EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(c.category, "Component Controller Class");
    // The controller's name is the processor's name with "Controller" appended, in both the 8-bit
    // and the Unicode entries.
    EXPECT_EQ(std::string(c.name), std::string(kName) + "Controller");
    EXPECT_EQ(c.classFlags, 0u);
    EXPECT_STREQ(c.subCategories, "");
    EXPECT_STREQ(c.version, "1.0.2.11");
    EXPECT_STREQ(c.sdkVersion, "VST 3.8.0");

    PClassInfoW w;
    ASSERT_EQ(f->getClassInfoUnicode(1, &w), kResultOk);
    EXPECT_EQ(text(w.name), Mirelo::kSseBuild ? u"Mirelo (SSE)Controller" : u"MireloController");
    EXPECT_EQ(text(w.version), u"1.0.2.11");
    EXPECT_EQ(text(w.sdkVersion), u"VST 3.8.0");
    PClassInfo v1;
    ASSERT_EQ(f->getClassInfo(0, &v1), kResultOk);
    EXPECT_STREQ(v1.name, kName);
}

TEST(Factory, CreatesAProcessorThatNamesItsController) {
    Factory factory;
    void* obj = nullptr;
    ASSERT_EQ(factory.f->createInstance(Mirelo::kProcessorUID.toTUID(), Vst::IComponent::iid, &obj),
              kResultOk);
    auto* component = static_cast<Vst::IComponent*>(obj);
    // The processing frames hold aligned vectors: the object itself is aligned.
    const auto address = reinterpret_cast<std::uintptr_t>(dynamic_cast<void*>(component));
    EXPECT_EQ(address % Mirelo::kVectorAlignment, 0u);
    TUID controllerClass;
    ASSERT_EQ(component->getControllerClassId(controllerClass), kResultOk);
    EXPECT_EQ(FUID::fromTUID(controllerClass), Mirelo::kControllerUID);
    void* processor = nullptr;
    EXPECT_EQ(component->queryInterface(Vst::IAudioProcessor::iid, &processor), kResultOk);
    // queryInterface added a reference, given back here so the component's final release can
    // return 0.
    static_cast<FUnknown*>(processor)->release();
    EXPECT_EQ(component->release(), 0u);
}

TEST(Factory, CreatesTheController) {
    Factory factory;
    void* obj = nullptr;
    ASSERT_EQ(
        factory.f->createInstance(Mirelo::kControllerUID.toTUID(), Vst::IEditController::iid, &obj),
        kResultOk);
    auto* controller = static_cast<Vst::IEditController*>(obj);
    // Parameters are registered only in initialize, which the factory does not call.
    EXPECT_EQ(controller->getParameterCount(), 0); // registers on initialize
    EXPECT_EQ(controller->release(), 0u);
    // A processor asked for as a controller is refused, and nothing is left over.
    obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(
        factory.f->createInstance(Mirelo::kProcessorUID.toTUID(), Vst::IEditController::iid, &obj),
        kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

} // namespace
