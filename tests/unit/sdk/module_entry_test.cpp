#include "sdk/module_lifetime.h"

#include <gtest/gtest.h>

extern "C" bool ModuleEntry(void*);
extern "C" bool ModuleExit();

namespace {

TEST(ModuleEntry, CountsEntriesAndKeepsTheFirstHandle) {
    int a = 0, b = 0;
    ASSERT_EQ(Mirelo::ModuleLifetime::entryCount(), 0);
    EXPECT_FALSE(ModuleExit()); // an exit without an entry is refused and counts nothing
    EXPECT_EQ(Mirelo::ModuleLifetime::entryCount(), 0);

    EXPECT_TRUE(ModuleEntry(&a));
    EXPECT_TRUE(ModuleEntry(&b));
    EXPECT_EQ(Mirelo::ModuleLifetime::entryCount(), 2);
    EXPECT_EQ(Mirelo::ModuleLifetime::libraryHandle(), &a);

    EXPECT_TRUE(ModuleExit());
    EXPECT_EQ(Mirelo::ModuleLifetime::libraryHandle(), &a); // still entered once
    EXPECT_TRUE(ModuleExit());
    EXPECT_EQ(Mirelo::ModuleLifetime::entryCount(), 0);
    EXPECT_EQ(Mirelo::ModuleLifetime::libraryHandle(), nullptr);
    EXPECT_FALSE(ModuleExit());

    // A module loaded again starts afresh.
    EXPECT_TRUE(ModuleEntry(&b));
    EXPECT_EQ(Mirelo::ModuleLifetime::libraryHandle(), &b);
    EXPECT_TRUE(ModuleExit());
}

} // namespace
