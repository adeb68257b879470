// Counted references: the pool's counts through copies, assignments, moves,
// calls by value (also when the callee throws) and releases.
#include <stdexcept>

#include "host_test_fixture.h"

namespace {

using Smart_Pointer_Test = Host_Test;

// Takes a reference by value; the reference is gone when the call is over.
std::int32_t count_inside(HT_Smart_Pointer<HT_Error_Handler> handler) { return hostctl::references(handler.get()); }

void throw_with(HT_Smart_Pointer<HT_Error_Handler> handler) {
    if (handler) {
        throw std::runtime_error("callee fails");
    }
}

TEST_F(Smart_Pointer_Test, CopiesAndAssignmentsCountReferencesAndTheLastReleaseDeletes) {
    auto* handler = new HT_Error_Handler;
    {
        HT_Smart_Pointer<HT_Error_Handler> first(handler);
        EXPECT_EQ(hostctl::references(handler), 1);
        HT_Smart_Pointer<HT_Error_Handler> second(first);
        EXPECT_EQ(hostctl::references(handler), 2);
        HT_Smart_Pointer<HT_Error_Handler> third;
        third = second;
        EXPECT_EQ(hostctl::references(handler), 3);
        third = third;  // self-assignment keeps the count
        EXPECT_EQ(hostctl::references(handler), 3);
        HT_Smart_Pointer<HT_Error_Handler> moved(std::move(third));
        EXPECT_EQ(hostctl::references(handler), 3);
        EXPECT_FALSE(third);
        second = nullptr;
        EXPECT_EQ(hostctl::references(handler), 2);
        EXPECT_EQ(hostctl::live_objects("HT_Error_Handler"), 1);
    }
    EXPECT_EQ(hostctl::live_objects("HT_Error_Handler"), 0);
}

TEST_F(Smart_Pointer_Test, AssigningAnotherObjectReleasesTheOldOne) {
    HT_Smart_Pointer<HT_Error_Handler> holder(new HT_Error_Handler);
    EXPECT_EQ(hostctl::live_objects("HT_Error_Handler"), 1);
    holder = new HT_Error_Handler;
    EXPECT_EQ(hostctl::live_objects("HT_Error_Handler"), 1);
    EXPECT_EQ(hostctl::references(holder.get()), 1);
}

TEST_F(Smart_Pointer_Test, ACallByValueReleasesItsReferenceAlsoWhenTheCalleeThrows) {
    HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
    EXPECT_EQ(count_inside(handler), 2);
    EXPECT_EQ(hostctl::references(handler.get()), 1);
    EXPECT_THROW(throw_with(handler), std::runtime_error);
    EXPECT_EQ(hostctl::references(handler.get()), 1);
    // A new object handed over by value lives only for the call.
    EXPECT_EQ(count_inside(new HT_Error_Handler), 1);
    EXPECT_EQ(hostctl::live_objects("HT_Error_Handler"), 1);
}

TEST_F(Smart_Pointer_Test, ConvertingCopiesShareTheCountOfTheCompleteObject) {
    // The definition's interface and its object base lie at different
    // addresses; both count the same object.
    auto* definition = new HT_Std_Plotter_Definition(nullptr);
    HT_Smart_Pointer<HT_Std_Plotter_Definition> concrete(definition);
    HT_Smart_Pointer<HT_Plotter_Definition> interface_view(concrete);
    HT_Smart_Pointer<HT_Object> object_view(static_cast<HT_Object*>(definition));
    EXPECT_EQ(hostctl::references(definition), 3);
    EXPECT_EQ(hostctl::references(static_cast<HT_Object*>(definition)), 3);
}

TEST_F(Smart_Pointer_Test, ReleaseWithoutDeleteLeavesTheObjectToItsOwner) {
    auto* handler = new HT_Error_Handler;
    HT_Smart_Pointer<HT_Error_Handler> holder(handler);
    EXPECT_EQ(holder.release_no_delete(), handler);
    EXPECT_FALSE(holder);
    EXPECT_EQ(hostctl::references(handler), 0);
    EXPECT_EQ(hostctl::live_objects("HT_Error_Handler"), 1);
    delete handler;
}

TEST_F(Smart_Pointer_Test, AReleaseOfAnObjectWithoutReferencesIsCountedAndDeletesNothing) {
    HT_Error_Handler handler;
    EXPECT_EQ(SPMP().remove_reference(&handler), -1);
    EXPECT_EQ(hostctl::unbalanced_releases(), 1);
    hostctl::reset();
}

}  // namespace
