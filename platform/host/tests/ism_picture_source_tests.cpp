// The strip-fed image source over a picture in memory: strips in the form a
// request asks for, top row first, rows apart by the stride; refused
// requests; scripted answers; and the records of fetches and releases.
#include <ism_picture_source.h>

#include <cstdint>
#include <vector>

#include "host_test_fixture.h"

namespace {

using Picture = hostctl::Ism_Picture_Source;
using Picture_Test = Host_Test;

// A request for rows first_y to last_y of the whole width, in a form.
struct Request_Maker {
    Ism_Image_Request request{};
    // The colour table is 256 entries of red, green and blue; entries never set stay black.
    std::uint8_t table[768] = {};

    // The request spans the source's whole width by copying x0 and x1 from its record.
    Request_Maker(Picture& source, std::int32_t first_y, std::int32_t last_y, std::int32_t kind, std::int16_t bits) {
        request.strip[0] = source.record().x0;
        request.strip[1] = first_y;
        request.strip[2] = source.record().x1;
        request.strip[3] = last_y;
        request.pixel_kind = kind;
        request.bits_per_pixel = bits;
        request.color_table = table;
    }
    void entry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        table[3 * index] = red;
        table[3 * index + 1] = green;
        table[3 * index + 2] = blue;
    }
};

// Copies the first row_bytes of each row, stepping by the strip's stride, so any padding past them
// is never compared.
std::vector<std::uint8_t> strip_bytes(const Ism_Image_Strip* strip, std::size_t rows, std::size_t row_bytes) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::uint8_t* row = strip->pixels + i * strip->stride;
        bytes.insert(bytes.end(), row, row + row_bytes);
    }
    return bytes;
}

// Rows of two pixels, top first: red, green / blue, clear / black, white.
const std::vector<std::uint32_t> picture_colors{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                                0x00123456u, 0xFF000000u, 0xFFFFFFFFu};

struct Form_Case {
    const char* name;
    std::int32_t kind;
    std::int16_t bits;
    std::uint32_t stride;
    std::size_t row_bytes;               // bytes compared a row
    std::vector<std::uint8_t> expected;  // source rows 1 and 0: picture rows 1 and 2
};

TEST_F(Picture_Test, StripsComeInTheFormAskedForTopRowFirst) {
    // The picture is 2 by 3, so y1 is 2, and rows 0 to 1 are picture rows 1 and 2: blue, clear /
    // black, white. In palette form, blue is nearest entry 3 and the clear pixel takes the key
    // 0xFE. In packed bits only white is nearer entry 1, giving 0x00 and then 0x40. In two-level
    // form, black's nearest of entries 1 to 3 is blue (200 away, against 250 for green), so black
    // becomes 3.
    const Form_Case cases[] = {
        {"red, green, blue, alpha",
         3,
         32,
         0,
         8,
         {0, 0, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"palette indexes, key for clear pixels", 1, 8, 0, 4, {3, 0xFE, 0, 0, 0, 1, 0, 0}},
        {"packed bits: 1 nearer entry 1", 0, 1, 0, 4, {0x00, 0, 0, 0, 0x40, 0, 0, 0}},
        {"two-level values: 0 for clear pixels", 1, 2, 0, 4, {3, 0, 0, 0, 3, 1, 0, 0}},
        {"rows 16 bytes apart", 1, 8, 16, 4, {3, 0xFE, 0, 0, 0, 1, 0, 0}},
    };
    for (const Form_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh picture for each case, so strips_out starts at 0 and one case's stride does not
        // carry into the next.
        Picture picture(2, 3, picture_colors);
        picture.set_stride(c.stride);
        Request_Maker maker(picture, 0, 1, c.kind, c.bits);
        maker.request.key[0] = 0xFE;
        maker.entry(0, 0, 0, 0);        // black
        maker.entry(1, 255, 255, 255);  // white
        maker.entry(2, 0, 250, 0);      // green
        maker.entry(3, 0, 0, 200);      // blue
        Ism_Image_Source& record = picture.record();

        // Called through the record as a device would call it, passing the record's own context
        // field so the source can leave a context there.
        Ism_Image_Strip* strip = record.fetch(&maker.request, record.user_data, &record.context);

        ASSERT_NE(strip, nullptr);
        // With no stride set, rows are the form's row rounded up to 4 bytes. Two pixels of 32 bits
        // give 8, and the byte forms' 2 bytes and the 2 packed bits each give 4.
        EXPECT_EQ(strip->stride, c.stride != 0 ? c.stride : c.row_bytes);
        EXPECT_EQ(strip_bytes(strip, 2, c.row_bytes), c.expected);
        EXPECT_EQ(strip->status[0], 0);
        EXPECT_EQ(strip->status[1], 0);
        EXPECT_EQ(picture.strips_out(), 1);
        // The release passes back the context that the fetch left.
        record.release(strip, record.user_data, record.context);
        EXPECT_EQ(picture.strips_out(), 0);
    }
}

TEST_F(Picture_Test, RequestsOutsideTheImageOrOfAnUnknownFormGetNoStrip) {
    Picture picture(2, 3, picture_colors);
    // Placing the image at (10, 20) makes its rows 20 to 22. The first three requests then start
    // below, end above or run backwards, and the fourth asks for 24 bits, an unknown form.
    picture.place(10, 20);
    Ism_Image_Source& record = picture.record();
    EXPECT_EQ(record.x1, 11);
    EXPECT_EQ(record.y1, 22);
    Request_Maker below(picture, 19, 20, 3, 32);
    Request_Maker above(picture, 22, 23, 3, 32);
    Request_Maker reversed(picture, 21, 20, 3, 32);
    Request_Maker unknown(picture, 20, 21, 3, 24);
    for (Request_Maker* maker : {&below, &above, &reversed, &unknown}) {
        EXPECT_EQ(record.fetch(&maker->request, record.user_data, &record.context), nullptr);
    }
    // Refused requests are still recorded, with served false.
    ASSERT_EQ(picture.fetches().size(), 4u);
    EXPECT_FALSE(picture.fetches()[0].served);
    EXPECT_EQ(picture.strips_out(), 0);
}

TEST_F(Picture_Test, ScriptedAnswersAndRecordsOfEveryFetchAndRelease) {
    // Three raw rows of 3 bytes, served as they are even though the request asks for palette
    // indexes; rows 0 to 2 return all of them, top row first.
    Picture picture(2, 3, Picture::Raw_Rows{3, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    // Fetch 2 gets a strip with status words 0 and 1, and fetch 3 gets null.
    picture.answer_status(2, 0, 1);
    picture.answer_null(3);
    Ism_Image_Source& record = picture.record();
    Request_Maker maker(picture, 0, 2, 1, 8);
    maker.request.serial = 77;
    std::int32_t watched = 0;
    picture.on_fetch([&](const Ism_Image_Request& request) { watched += static_cast<std::int32_t>(request.serial); });

    // The busy byte is set so that the fetch records show its value during each call.
    record.busy = 1;
    Ism_Image_Strip* first = record.fetch(&maker.request, record.user_data, &record.context);
    Ism_Image_Strip* second = record.fetch(&maker.request, record.user_data, &record.context);
    Ism_Image_Strip* third = record.fetch(&maker.request, record.user_data, &record.context);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(strip_bytes(first, 3, 3), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->status[1], 1);
    EXPECT_EQ(third, nullptr);
    record.busy = 0;
    record.release(second, record.user_data, record.context);
    // Released with a null context, the strip still counts as given back, so the next release of
    // the same strip is unknown.
    record.release(first, record.user_data, nullptr);
    record.release(first, record.user_data, record.context);

    // The watcher runs on every fetch, the null-scripted one included.
    EXPECT_EQ(watched, 3 * 77);
    ASSERT_EQ(picture.fetches().size(), 3u);
    EXPECT_EQ(picture.fetches()[0].busy, 1);
    EXPECT_TRUE(picture.fetches()[0].own_context_field);
    EXPECT_EQ(picture.fetches()[0].request.serial, 77);
    EXPECT_EQ(picture.fetches()[0].request_bytes.size(), sizeof(Ism_Image_Request));
    EXPECT_EQ(picture.fetches()[0].color_table.size(), 768u);
    EXPECT_TRUE(picture.fetches()[1].served);
    EXPECT_FALSE(picture.fetches()[2].served);
    ASSERT_EQ(picture.releases().size(), 3u);
    EXPECT_TRUE(picture.releases()[0].known_strip);
    EXPECT_TRUE(picture.releases()[0].own_context);
    EXPECT_FALSE(picture.releases()[1].own_context);
    EXPECT_TRUE(picture.releases()[1].known_strip);
    EXPECT_FALSE(picture.releases()[2].known_strip) << "given back twice";
    EXPECT_EQ(picture.strips_out(), 0);
}

}  // namespace
