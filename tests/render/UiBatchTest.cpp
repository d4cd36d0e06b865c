// An Image's sprite is drawn as registered now: the batch keeps what it found for each Image
// only while the name and the library stay the same.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "render/UiBatch.h"

using namespace engine;

namespace {

Sprite Layers(int n) {
    Sprite sprite;
    SpriteLayer layer;
    layer.shape = SpriteShape::Solid;
    sprite.layers.assign(static_cast<size_t>(n), layer);
    return sprite;
}

int QuadsOf(render::UiBatch& batch, const Image& image) {
    batch.Clear();
    batch.ImageQuad({0, 0, 100, 100}, image, {1, 1, 1, 1});
    return batch.quadCount();
}

TEST(UiBatchTest, AnImageFollowsItsSpritesNameAndARegistrationAgain) {
    SpriteLibrary::Register("test_batch_one", Layers(1));
    SpriteLibrary::Register("test_batch_two", Layers(2));
    render::UiBatch batch;
    Image image;
    image.sprite = "test_batch_one";
    EXPECT_EQ(QuadsOf(batch, image), 1);
    EXPECT_EQ(QuadsOf(batch, image), 1);
    image.sprite = "test_batch_two";
    EXPECT_EQ(QuadsOf(batch, image), 2);
    SpriteLibrary::Register("test_batch_two", Layers(3));
    EXPECT_EQ(QuadsOf(batch, image), 3);
    image.sprite = "test_batch_none";  // drawn as a plain panel
    EXPECT_EQ(QuadsOf(batch, image), 1);
    // Another Image at the same address with another name: looked up again.
    image.~Image();
    new (&image) Image();
    image.sprite = "test_batch_two";
    EXPECT_EQ(QuadsOf(batch, image), 3);
}

}  // namespace
