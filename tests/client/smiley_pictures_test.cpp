// The client's own smiley pictures: 35 distinct 19 x 19 images.

#include <gtest/gtest.h>

#include <set>

#include "client_fixture.h"
#include "client/core/smiley_pictures.h"
#include "client/core/smileys.h"

namespace quorix::client {
namespace {

TEST(SmileyPictures, ThirtyFiveDistinctNineteenPixelPictures) {
    // Makes the test application before any picture is built or encoded.
    test::TestApp();
    std::set<QByteArray> seen;
    for (int n = 1; n <= kSmileyCount; ++n) {
        const QImage image = SmileyPicture(n);
        ASSERT_FALSE(image.isNull()) << n;
        EXPECT_EQ(image.width(), 19);
        EXPECT_EQ(image.height(), 19);
        const QByteArray png = SmileyPng(n);
        EXPECT_TRUE(png.startsWith("\x89PNG"));
        // PNG bytes are compared rather than the images, so two numbers that share one picture
        // fail here, since insert's second is false on a repeat.
        EXPECT_TRUE(seen.insert(png).second) << "picture " << n << " repeats another";
    }
    // Numbers just outside 1..kSmileyCount give a null image rather than the neighbouring picture.
    EXPECT_TRUE(SmileyPicture(0).isNull());
    EXPECT_TRUE(SmileyPicture(36).isNull());
    EXPECT_EQ(SmileyResourceName(7), "smiley:7");
}

}  // namespace
}  // namespace quorix::client
