#include <gtest/gtest.h>

#include "platform/Component.h"
#include "platform/Exceptions.h"

TEST(Component, Placeholder) { EXPECT_TRUE(true); }
