/*
 * Starts an App on a document holding one item and checks that it opens on the first view with
 * that item current, and that the current item is the target while nothing is marked.
 */
#include <gtest/gtest.h>

#include "support/app_fixture.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;

TEST(AppCreate, StartsOnTheFirstViewWithTheReadyStatus) {
    AppFixture fixture;
    fixture.add_item("Call the bank");
    App& app = fixture.start();
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "Ready — capture first, organize later");
    EXPECT_EQ(app.view_index, 0u);
    ASSERT_EQ(app.items.size(), 1u);
    EXPECT_EQ(app.items[0].text, "Call the bank");
    ASSERT_NE(app.current_item(), nullptr);
    EXPECT_EQ(app.target_item_ids(), std::vector<std::int64_t>{app.items[0].id});
}

}  // namespace
}  // namespace zq
