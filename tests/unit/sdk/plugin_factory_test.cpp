/*
 * Exercises CPluginFactory: classes are registered with a create function, then described by index
 * through three class-info queries and instantiated by class id. Registration refuses a repeated
 * id or a null function and keeps the accepted entries in their order, so index 1 is the second
 * accepted class. createInstance calls the registered function, asks the new object for the
 * requested interface and releases the object when that fails. The fixture holds the reference
 * from new and drops it in its destructor, and Thing::alive counts live objects so the tests can
 * check that nothing is left behind.
 */
#include "sdk/plugin_factory.h"

#include "base/source/fobject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace Steinberg;

namespace {

// A plain FObject that counts live instances, as a created class.
class Thing : public FObject {
public:
    // Count of live Thing objects; the tests read it to see whether a created object was released.
    static inline int alive = 0;
    Thing() { ++alive; }
    ~Thing() override { --alive; }
};

FUnknown* createThing(void*) {
    return static_cast<FUnknown*>(new Thing);
}
FUnknown* createNothing(void*) {
    return nullptr;
}
// Stands for a create function that fails by throwing; the tests expect the factory to report this
// as kOutOfMemory instead of passing the exception on.
FUnknown* createThrowing(void*) {
    throw std::bad_alloc();
}

const FUID kThingId(0x11111111, 0x22222222, 0x33333333, 0x44444444);
const FUID kOtherId(0x55555555, 0x66666666, 0x77777777, 0x88888888);

// All test classes share this info except for id and name: many-instances cardinality, class flags
// 1 and a null vendor, which is why the Unicode vendor below comes back empty.
PClassInfo2 classInfo(const FUID& id, const char* name) {
    return PClassInfo2(id.toTUID(), PClassInfo::kManyInstances, "Audio Module Class", name, 1,
                       "Fx|Pitch Shift", nullptr, "1.0.2.11", "VST 3.8.0");
}

struct FactoryFixture : ::testing::Test {
    CPluginFactory* factory =
        new CPluginFactory(PFactoryInfo("Vendor", "https://example.org", "mailto:a@b", 16));
    ~FactoryFixture() override {
        // Drops the reference taken by new; tests that query interfaces release each extra
        // reference they take, so this release is the last one.
        if (factory) factory->release();
    }
};

TEST_F(FactoryFixture, KeepsFactoryInfoAndClassEntriesInOrder) {
    ASSERT_TRUE(factory->registerClass(classInfo(kThingId, "Thing"), createThing));
    ASSERT_TRUE(factory->registerClass(classInfo(kOtherId, "Caf\xC3\xA9"), createThing));
    // The repeated kThingId is refused even under a different name, and a null create function is
    // refused too, so only two classes are counted.
    EXPECT_FALSE(factory->registerClass(classInfo(kThingId, "Again"), createThing));
    EXPECT_FALSE(factory->registerClass(classInfo(FUID(1, 2, 3, 4), "NoFn"), nullptr));
    EXPECT_EQ(factory->countClasses(), 2);

    PFactoryInfo fi;
    ASSERT_EQ(factory->getFactoryInfo(&fi), kResultOk);
    EXPECT_STREQ(fi.vendor, "Vendor");
    EXPECT_EQ(fi.flags, 16);

    PClassInfo c1;
    ASSERT_EQ(factory->getClassInfo(1, &c1), kResultOk);
    EXPECT_EQ(FUID::fromTUID(c1.cid), kOtherId);
    EXPECT_STREQ(c1.category, "Audio Module Class");

    PClassInfo2 c2;
    ASSERT_EQ(factory->getClassInfo2(0, &c2), kResultOk);
    EXPECT_STREQ(c2.name, "Thing");
    EXPECT_STREQ(c2.subCategories, "Fx|Pitch Shift");
    EXPECT_STREQ(c2.version, "1.0.2.11");
    EXPECT_EQ(c2.classFlags, 1u);

    PClassInfoW cw;
    ASSERT_EQ(factory->getClassInfoUnicode(1, &cw), kResultOk);
    // The 8-bit name is converted from UTF-8 to UTF-16 in the Unicode struct, while subCategories
    // stays a char string there.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(cw.name)), u"Caf\u00E9");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(cw.sdkVersion)), u"VST 3.8.0");
    EXPECT_EQ(cw.vendor[0], 0);
    EXPECT_STREQ(cw.subCategories, "Fx|Pitch Shift");
    EXPECT_EQ(cw.cardinality, PClassInfo::kManyInstances);
}

TEST_F(FactoryFixture, BadIndicesAndNullArgumentsAreRefused) {
    factory->registerClass(classInfo(kThingId, "Thing"), createThing);
    PClassInfo c1;
    PClassInfo2 c2;
    PClassInfoW cw;
    // -1 is below the range, and 1 already equals the class count of one, so index 0 is the only
    // valid index.
    for (int32 index : {-1, 1, 1000}) {
        EXPECT_EQ(factory->getClassInfo(index, &c1), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfo2(index, &c2), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfoUnicode(index, &cw), kInvalidArgument);
    }
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfoUnicode(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST_F(FactoryFixture, CreatesInstancesThroughTheAskedInterface) {
    factory->registerClass(classInfo(kThingId, "Thing"), createThing);
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(kThingId.toTUID(), FUnknown::iid.toTUID(), &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(Thing::alive, 1);
    static_cast<FUnknown*>(obj)->release(); // the only reference left
    EXPECT_EQ(Thing::alive, 0);
}

TEST_F(FactoryFixture, FailedCreationLeavesNothingBehind) {
    factory->registerClass(classInfo(kThingId, "Thing"), createThing);
    factory->registerClass(classInfo(kOtherId, "Nothing"), createNothing);
    const FUID throwingId(9, 9, 9, 9);
    factory->registerClass(classInfo(throwingId, "Throwing"), createThrowing);
    // Starts as a non-null value so the test can see a failed call write nullptr into it.
    void* obj = reinterpret_cast<void*>(0x1);

    // An interface the class does not have: the instance is released again.
    EXPECT_EQ(factory->createInstance(kThingId.toTUID(), IPluginFactory::iid.toTUID(), &obj),
              kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(Thing::alive, 0);

    const FUID unknown(7, 7, 7, 7);
    // An unregistered class id gives kNoInterface, not kInvalidArgument; a create function that
    // returns null and one that throws both give kOutOfMemory.
    EXPECT_EQ(factory->createInstance(unknown.toTUID(), FUnknown::iid.toTUID(), &obj),
              kNoInterface);
    EXPECT_EQ(factory->createInstance(kOtherId.toTUID(), FUnknown::iid.toTUID(), &obj),
              kOutOfMemory);
    EXPECT_EQ(factory->createInstance(throwingId.toTUID(), FUnknown::iid.toTUID(), &obj),
              kOutOfMemory);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(nullptr, FUnknown::iid.toTUID(), &obj), kInvalidArgument);
    EXPECT_EQ(factory->createInstance(kThingId.toTUID(), nullptr, &obj), kInvalidArgument);
    EXPECT_EQ(factory->createInstance(kThingId.toTUID(), FUnknown::iid.toTUID(), nullptr),
              kInvalidArgument);
}

TEST_F(FactoryFixture, CountsReferencesAndOffersAllThreeFactoryInterfaces) {
    for (const FUID* iid :
         {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid}) {
        void* obj = nullptr;
        ASSERT_EQ(factory->queryInterface(iid->toTUID(), &obj), kResultOk);
        EXPECT_EQ(obj, static_cast<IPluginFactory3*>(factory));
        // A count of 1 after release shows that each successful queryInterface added exactly one
        // reference, and every interface returns the same IPluginFactory3 pointer.
        EXPECT_EQ(factory->release(), 1u);
    }
    void* obj = nullptr;
    EXPECT_EQ(factory->queryInterface(IPluginBase::iid.toTUID(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->addRef(), 2u);
    EXPECT_EQ(factory->release(), 1u);
    EXPECT_EQ(factory->setHostContext(nullptr), kNotImplemented);
}

} // namespace
