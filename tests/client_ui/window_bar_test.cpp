// The window bar as a widget of its own over the conversation state, and
// the one placement writer for the frame and its children.

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiSubWindow>

#include "client/settings/window_placement.h"
#include "client/ui/placement_writer.h"
#include "client/ui/window_bar.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// Each test starts a fresh server, logs "wendy" in, joins "first" and "second" and opens a private
// window with "max", so the bar has one button per kind of window; without a built server program
// every test is skipped.
class WindowBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
        ASSERT_TRUE(server.Start());
        client = std::make_unique<WindowClient>(server.port(), "wendy");
        ASSERT_TRUE(client->Login());
        ASSERT_TRUE(client->Join("first"));
        ASSERT_TRUE(client->Join("second"));
        ASSERT_NE(client->core->OpenPrivateWindow("max", 3), nullptr);
    }
    ServerProcess server;
    std::unique_ptr<WindowClient> client;
};

TEST_F(WindowBarTest, ButtonsFollowTheStateAndBlinkUntilPressed) {
    WindowBar bar(*client->core, nullptr);
    // Rebuild lays the buttons out again from the core's state, and the caption it is given is the
    // one that starts out pressed.
    bar.Rebuild("#first");
    std::vector<std::string> captions;
    // A separator is recorded as "|", and each button by the caption held in its action's data
    // rather than its visible text, which may be cut or decorated.
    for (QAction* a : bar.actions()) captions.push_back(a->isSeparator() ? "|" : a->data().toByteArray().toStdString());
    // The server comes first, then the channels, then the private conversation, with a separator
    // between groups; the channels are expected as #second before #first, the reverse of the order
    // they were joined.
    const std::vector<std::string> expected = {"127.0.0.1", "|", "#second", "#first", "|", "max"};
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(bar.PressedCaption(), "#first");

    // Text in the pressed window marks nothing; elsewhere the button lights up.
    bar.MarkUnread("#first");
    EXPECT_FALSE(bar.Highlighted("#first"));
    ChannelConversation* second = client->core->state().FindChannel("#second");
    // The unread flag is set on the state by hand, since no text actually arrives; the bar is
    // expected to clear it once the button is pressed.
    second->unread = true;
    bar.MarkUnread("#second");
    EXPECT_TRUE(bar.Highlighted("#second"));
    EXPECT_TRUE(bar.blinkTimer().isActive());
    // Each tick flips the highlight of every unread button, so two ticks take it off and then back
    // on.
    bar.BlinkTick();
    EXPECT_FALSE(bar.Highlighted("#second"));
    bar.BlinkTick();
    EXPECT_TRUE(bar.Highlighted("#second"));
    // Pressing its button reads it: the blinking stops.
    bar.Press("#second");
    EXPECT_EQ(bar.PressedCaption(), "#second");
    // A tick after the press finds nothing left unread, so the flag is cleared, the button stays
    // dark and the timer stops.
    bar.BlinkTick();
    EXPECT_FALSE(second->unread);
    EXPECT_FALSE(bar.Highlighted("#second"));
    EXPECT_FALSE(bar.blinkTimer().isActive());
}

TEST_F(WindowBarTest, OneWriterForFrameAndChildren) {
    const auto file = client->core->folders().placementFile();
    QMdiSubWindow* child = client->form->FindSubWindow(WindowKind::Channel, "#first");
    child->showMaximized();
    // The child is closed through the core, not through its own close button, which must still
    // save a maximised placement.
    client->core->CloseChannelWindow("#first");
    const auto channel = ReadPlacement(file, "#first");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->state, WindowPlacement::State::Maximized);
    EXPECT_TRUE(channel->side.has_value());

    client->form->setGeometry(40, 50, 900, 650);
    // Close action 0 is the value the close-button cases in the other test show ending the client
    // instead of hiding it.
    client->core->user().actionclose = 0;
    client->core->user().blockclosebutton = false;  // closes without the question
    client->form->close();
    const auto frame = ReadPlacement(file, kMainWindowCaption);
    ASSERT_TRUE(frame);
    // The frame's record must match what PlacementOf reads from the live form after setGeometry,
    // and its width must be the 900 that was set.
    EXPECT_EQ(*frame, PlacementOf(*client->form));
    EXPECT_EQ(frame->width, 900);
}

}  // namespace
}  // namespace quorix::client::uitest
