// Images: data models and their pixel types, the creation fill and the clear,
// palette models, sizes the library cannot store, and the creation faults.
#include <atil/rgb_palette_model.h>

#include <array>
#include <limits>
#include <new>
#include <vector>

#include "atil_test_fixture.h"

namespace {

using atiltest::make_image;
using Image = atiltest::Atil_Test;

struct Model_Case {
    Atil::BitsPerPixel enumerator;
    std::int32_t bit_count;
    Atil::PixelType expected;
};

// The enumerator and the bit count must agree: kBitsPerPixel1 with 8 bits and kBitsPerPixel32 with
// 8 bits give kPixelNone even though each half alone is storable, and 16 bits is not storable at
// all. An image built on such a model still has an implementation but is not valid.
TEST_F(Image, DataModelsOfOneEightAndThirtyTwoBitsAreStorableOthersAreNot) {
    const Model_Case cases[] = {
        {Atil::kBitsPerPixel1, 1, Atil::kPixel1},    {Atil::kBitsPerPixel8, 8, Atil::kPixel8},
        {Atil::kBitsPerPixel32, 32, Atil::kPixel32}, {Atil::kBitsPerPixel16, 16, Atil::kPixelNone},
        {Atil::kBitsPerPixel1, 8, Atil::kPixelNone}, {Atil::kBitsPerPixel32, 8, Atil::kPixelNone},
    };
    for (const Model_Case& c : cases) {
        SCOPED_TRACE(c.bit_count);
        const Atil::DataModel model(3, c.enumerator, c.bit_count);
        EXPECT_EQ(model.pixelType(), c.expected);
        // The zero pixel takes the model's own pixel type, so for the unstorable cases it is a
        // kPixelNone pixel.
        Atil::ImagePixel zero(model.pixelType());
        zero.setToZero();
        const Atil::Image image(Atil::Size(4, 2), &model, zero, 5);
        EXPECT_EQ(image.isValid(), c.expected != Atil::kPixelNone);
        EXPECT_TRUE(image.hasImplementation());
        // The reported pixel bits equal the expected pixel type as an integer: 1, 8 or 32 for a
        // storable model, and the kPixelNone value otherwise.
        EXPECT_EQ(atilctl::facts(image).pixel_bits, static_cast<std::int32_t>(c.expected));
    }
}

// Width, height, bit count and fill come back as given. Data type 3 and tile size 5 are expected
// although the call names neither, and the creation counter shows exactly one image since the
// fixture started.
TEST_F(Image, KeepsWhatItWasCreatedWith) {
    const auto image = make_image(7, 3, 32, 0x01020304u);
    const atilctl::Image_Facts facts = atilctl::facts(*image);
    EXPECT_EQ(facts.width, 7);
    EXPECT_EQ(facts.height, 3);
    EXPECT_EQ(facts.pixel_bits, 32);
    EXPECT_EQ(facts.data_type, 3);
    EXPECT_EQ(facts.tile_size, 5);
    EXPECT_EQ(facts.fill_value, 0x01020304u);
    EXPECT_EQ(atilctl::images_created(), 1);
}

struct Fill_Case {
    std::int32_t bits;
    std::uint32_t fill;
};

TEST_F(Image, EveryPixelStartsAtTheFillValueAndClearReturnsToIt) {
    const Fill_Case cases[] = {{1, 0}, {1, 1}, {8, 0}, {8, 0x7F}, {32, 0}, {32, 0xAABBCCDDu}};
    for (const Fill_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, fill " << c.fill);
        // An odd width, so that 1-bit rows end inside a byte.
        const auto image = make_image(11, 3, c.bits, c.fill);
        // A row of bytes other than the fill is written first, so a clear that wrote nothing would
        // fail the checks below.
        const auto context = atiltest::write_context(*image);
        context->putRow(1, 0, 1, std::array<std::uint8_t, 4>{0x80, 0x55, 0x66, 0x77}.data());
        // The cast relies on a pixel type's value being its bit count, which the first test also
        // checks.
        Atil::ImagePixel fill(static_cast<Atil::PixelType>(c.bits));
        fill.set(c.fill);
        image->setFillValue(fill);
        image->clear();
        // All 33 pixels are checked, which covers the overwritten row and the bits after column 10
        // in each 1-bit row.
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t x = 0; x < 11; ++x) {
                EXPECT_EQ(atilctl::pixel(*image, x, y), c.fill) << x << "," << y;
            }
        }
    }
}

TEST_F(Image, ClearWritesANewFillValue) {
    // The image starts filled with 0, so pixel (2,1) tells the old fill from the new one: 0 before
    // the clear, 0x34 after it. The stored fill value also reports the truncated 0x34.
    const auto image = make_image(3, 2, 8, 0);
    Atil::ImagePixel fill(Atil::kPixel8);
    fill.set(0x1234);  // bits above the pixel size are dropped
    image->setFillValue(fill);
    EXPECT_EQ(atilctl::pixel(*image, 2, 1), 0u);  // setting the value writes nothing
    image->clear();
    EXPECT_EQ(atilctl::pixel(*image, 2, 1), 0x34u);
    EXPECT_EQ(atilctl::facts(*image).fill_value, 0x34u);
}

// A freshly built pixel holds the largest value for its size, so the tests call setToZero before
// they use a pixel as a zero fill.
TEST_F(Image, APixelValueNobodySetHasAllBitsSet) {
    EXPECT_EQ(Atil::ImagePixel(Atil::kPixel1).value(), 1u);
    EXPECT_EQ(Atil::ImagePixel(Atil::kPixel8).value(), 0xFFu);
    EXPECT_EQ(Atil::ImagePixel(Atil::kPixel32).value(), 0xFFFFFFFFu);
    Atil::ImagePixel pixel(Atil::kPixel32);
    pixel.setToZero();
    EXPECT_EQ(pixel.value(), 0u);
}

// The image copies the model when it is constructed. Destroying the caller's model and then
// changing the colour array both leave the image's palette as it was.
TEST_F(Image, KeepsItsOwnCopyOfThePaletteModel) {
    std::vector<Atil::RgbColor> colors(256);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Entry i is (i, 2, 255 - i, 255), so entry 7 is (7, 2, 248, 255) and entry 255 is (255,
        // 2, 0, 255), the two entries checked below.
        colors[i] = Atil::RgbColor(static_cast<std::uint8_t>(i), 2, static_cast<std::uint8_t>(255 - i), 255);
    }
    auto model = std::make_unique<Atil::RgbPaletteModel>(256, colors.data());
    EXPECT_EQ(model->pixelType(), Atil::kPixel8);
    Atil::ImagePixel zero(model->pixelType());
    zero.setToZero();
    const Atil::Image image(Atil::Size(2, 2), model.get(), zero, 5);
    model.reset();
    colors[7] = Atil::RgbColor(9, 9, 9, 9);

    const std::vector<Atil::RgbColor> kept = atilctl::palette(image);
    ASSERT_EQ(kept.size(), 256u);
    EXPECT_EQ(kept[7], Atil::RgbColor(7, 2, 248, 255));
    EXPECT_EQ(kept[255], Atil::RgbColor(255, 2, 0, 255));
    EXPECT_TRUE(image.isValid());
    EXPECT_EQ(atilctl::live_data_models(), 1);  // the image's copy
}

// A count of entries outside 1 to 256 gives kPixelNone.
TEST_F(Image, PaletteModelsOfNoColoursOrMoreThan256AreNotStorable) {
    for (const std::int32_t entries : {0, -1, 257}) {
        EXPECT_EQ(Atil::RgbPaletteModel(entries, nullptr).pixelType(), Atil::kPixelNone) << entries;
    }
    // A null colour array gives opaque black entries, and color(2) on this two-entry palette also
    // yields opaque black.
    const Atil::RgbPaletteModel black(2, nullptr);
    EXPECT_EQ(black.color(1), Atil::RgbColor(0, 0, 0, 255));
    EXPECT_EQ(black.color(2), Atil::RgbColor(0, 0, 0, 255));
}

struct Size_Case {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bits;
};

// Each size here still gives an image with an implementation. The image is not valid, hands out no
// write context or row source, reports 0 pixel bits, lets clear do nothing, and has no pixel at
// (0,0).
TEST_F(Image, SizesTheLibraryCannotStoreGiveAnInvalidImageThatMakesNothing) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    std::vector<Size_Case> cases = {
        {"no columns", 0, 5, 8},
        {"no rows", 5, 0, 8},
        {"negative width", -1, 5, 32},
        {"negative height", 5, -3, 1},
        {"beyond any address space", max, max, 32},
    };
    // On a 32-bit build, 65536 by 65536 pixels at 4 bytes each is 2^34 bytes, which cannot be
    // addressed even though each side fits in int32.
    if constexpr (sizeof(void*) == 4) {
        cases.push_back({"beyond 32-bit addresses", 65536, 65536, 32});
    }
    for (const Size_Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = make_image(c.width, c.height, c.bits);
        EXPECT_FALSE(image->isValid());
        EXPECT_TRUE(image->hasImplementation());
        EXPECT_EQ(image->createContext(Atil::ImageContext::kWrite, 4), nullptr);
        EXPECT_EQ(image->read(Atil::Size(1, 1), Atil::Offset(0, 0)), nullptr);
        EXPECT_EQ(atilctl::facts(*image).pixel_bits, 0);
        image->clear();
        EXPECT_EQ(atilctl::pixel(*image, 0, 0), std::nullopt);
    }
    // A null data model also gives an invalid image.
    EXPECT_FALSE(Atil::Image(Atil::Size(2, 2), nullptr, Atil::ImagePixel(Atil::kPixel8), 5).isValid());
}

// With image_throws armed, construction throws bad_alloc and the creation counter still counts the
// one attempt.
TEST_F(Image, AThrowingConstructionLeavesNothingAlive) {
    atilctl::fail(atilctl::Fault::image_throws);
    EXPECT_THROW(make_image(4, 4, 8), std::bad_alloc);
    EXPECT_EQ(atilctl::images_created(), 1);
    // The fixture checks that neither the image nor its model copy lives on.
}

// The invalid_image fault makes an image of a storable size and model report invalid while it
// keeps its implementation, and the image then refuses a write context.
TEST_F(Image, AnInvalidImageHasNoPixelsAndNoContext) {
    atilctl::fail(atilctl::Fault::invalid_image);
    const auto image = make_image(4, 4, 8);
    EXPECT_FALSE(image->isValid());
    EXPECT_TRUE(image->hasImplementation());
    EXPECT_EQ(image->createContext(Atil::ImageContext::kWrite, 4), nullptr);
}

// Without an implementation isValid still reports true, so isValid alone does not show that an
// image is usable. Contexts and row sources are refused all the same.
TEST_F(Image, AnImageWithoutImplementationCannotTellItIsInvalid) {
    atilctl::fail(atilctl::Fault::missing_implementation);
    const auto image = make_image(4, 4, 8);
    EXPECT_FALSE(image->hasImplementation());
    EXPECT_TRUE(image->isValid());
    EXPECT_EQ(image->createContext(Atil::ImageContext::kWrite, 4), nullptr);
    EXPECT_EQ(image->read(Atil::Size(4, 4), Atil::Offset(0, 0)), nullptr);
}

// A count of 2 arms the fault for the second creation only, so the first and third images are
// valid. reset clears the creation counter and disarms a fault armed without a count, so the next
// image is valid.
TEST_F(Image, AFaultArmedForOneOccurrenceHitsOnlyThatCall) {
    atilctl::fail(atilctl::Fault::invalid_image, 2);
    const auto first = make_image(2, 2, 1);
    const auto second = make_image(2, 2, 1);
    const auto third = make_image(2, 2, 1);
    EXPECT_TRUE(first->isValid());
    EXPECT_FALSE(second->isValid());
    EXPECT_TRUE(third->isValid());
    atilctl::reset();
    EXPECT_EQ(atilctl::images_created(), 0);
    atilctl::fail(atilctl::Fault::invalid_image);
    atilctl::reset();
    EXPECT_TRUE(make_image(2, 2, 1)->isValid());
}

}  // namespace
