// HideAfterStart: the window hides once the deferred start is over, unless
// the bulletin-board store could not be opened; then it stays in sight with
// the failure in its log.

#include "server/ui/main_form.h"
#include "server_ui/ui_fixture.h"

namespace quorix::testing {
namespace {

class StartHiddenTest : public ServerWindowsTest, public ::testing::WithParamInterface<bool> {
protected:
    void Configure(IniDocument& ini) override {
        ini.WriteBool("options", "HideAfterStart", true);
        // A folder where the store file belongs cannot be opened as a store.
        if (storeFails()) std::filesystem::create_directories(dir() / "data" / "server.abs");
    }
    bool storeFails() const { return GetParam(); }
};

TEST_P(StartHiddenTest, HidesOnlyWhenTheStoreOpened) {
    PumpFor(50);
    EXPECT_EQ(main().isVisible(), storeFails());
    EXPECT_EQ(main().admin().bbs().isOpen(), !storeFails());
}

INSTANTIATE_TEST_SUITE_P(Store, StartHiddenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("FailedToOpen") : std::string("Opened");
                         });

}  // namespace
}  // namespace quorix::testing
