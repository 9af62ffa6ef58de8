#include "core/Element.h"
#include "core/SelectionSnapshot.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(Element, Smoke) { Element e; EXPECT_EQ(e.kind, 0); }
