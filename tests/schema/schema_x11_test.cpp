/*
 * Checks that Xlib, gRPC, Qt and the schema headers compile together in either order.
 */
#include <gtest/gtest.h>

#include "x11_probe.h"

TEST(SchemaX11, WrapperWorksInBothOrders)
{
    // The first 0 is x11::Success, the last x11::None.
    const std::string expected = "down,DENIED,enabled,0,xlib,qt,0";
    EXPECT_EQ(x11ProbeBeforeSchema(), expected);
    EXPECT_EQ(x11ProbeAfterSchema(), expected);
}
