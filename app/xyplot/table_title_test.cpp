#include "app/xyplot/table_title.h"

#include <QImage>

#include "app/xyplot/xy_plot_settings.h"
#include "platform/widget_test_main.h"
#include "ui/graphics/mathtext/label_fonts.h"
#include "ui/graphics/mathtext/symbol_table.h"

namespace {

class TableTitleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mathtext::InitSymbolFonts();
        fonts = std::make_unique<mathtext::LabelFontSets>();
        title = std::make_unique<CTableTitle>(fonts.get());
        title->resize(700, 50);
    }
    void TearDown() override {
        title.reset();
        fonts.reset();
        mathtext::FreeSymbolFonts();
        mathtext::ClearSymbolMap();
    }
    QImage Paint() {
        QImage image(title->size(), QImage::Format_RGB32);
        title->render(&image);
        return image;
    }
    // Whether any pixel inside `box` differs from the background.
    static bool InkIn(const QImage& image, const QRect& box) {
        const QRect inside = box.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0)) return true;
        return false;
    }
    static bool Uniform(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0)) return false;
        return true;
    }

    std::unique_ptr<mathtext::LabelFontSets> fonts;
    std::unique_ptr<CTableTitle> title;
    PlotSettings settings;
};

TEST_F(TableTitleTest, WithoutCurvesOnlyTheBackground) {
    EXPECT_EQ(title->objectName(), "TableTitle");
    EXPECT_TRUE(Uniform(Paint()));
    settings.title = "t tests - Means";
    title->SetSettings(&settings);  // no table curves yet
    EXPECT_TRUE(Uniform(Paint()));
    EXPECT_EQ(title->Title(), "");
}

TEST_F(TableTitleTest, ShowsTitleAndSplitsALongSubtitleAtACommaNearItsMiddle) {
    settings.tableCurves.push_back({{10, 0.5}});
    settings.title = "t tests - Means: Difference between two independent means (two groups)";
    settings.subtitle = "Tail(s) = Two, $\\alpha$ err prob = 0.05";
    title->SetSettings(&settings);
    EXPECT_FALSE(Uniform(Paint()));
    EXPECT_EQ(title->Title(), settings.title);
    EXPECT_EQ(title->Subtitle1(), settings.subtitle);
    EXPECT_EQ(title->Subtitle2(), "");

    settings.subtitle =
        "Tail(s) = Two, Allocation ratio N2/N1 = 1, Power (1-$\\beta$ err prob) = 0.8, "
        "$\\alpha$ err prob = 0.05, Effect size d = 0.5";
    Paint();
    EXPECT_EQ(title->Subtitle1(),
              "Tail(s) = Two, Allocation ratio N2/N1 = 1, Power (1-$\\beta$ err prob) = 0.8,");
    EXPECT_EQ(title->Subtitle2(), "$\\alpha$ err prob = 0.05, Effect size d = 0.5");
}

// Every line of a heading of one, two or three lines stands whole inside
// the height the heading claims, the table's top edge below it: its ink
// (a comma's tail included) ends above that edge, each line shows ink of
// its own, the lines do not overlap and stay inside the width. The lines
// read as the heading was written, commas kept.
TEST_F(TableTitleTest, EveryLineOfAHeadingOfOneToThreeLinesStandsWholeAboveTheTable) {
    struct Case {
        const char* subtitle;
        int lines;
    };
    const Case cases[] = {
        {"", 1},
        {"Tail(s) = Two, $\\alpha$ err prob = 0.05", 2},
        // The heading of the unconditional test of an odds ratio against a
        // margin, Post hoc at 150 / 150, whose third line was cut.
        {"Tail(s) = One, Odds ratio|H0 = 1.222222, Proportion p2 = 0.5, Odds ratio|H1 = "
         "1.85714, Allocation ratio N2/N1 = 1, $\\alpha$ err prob = 0.05",
         3},
        {"Tail(s) = Two, Allocation ratio N2/N1 = 1, Power (1-$\\beta$ err prob) = 0.8, "
         "$\\alpha$ err prob = 0.05, Effect size d = 0.5",
         3},
    };
    settings.tableCurves.push_back({{10, 0.5}});
    settings.title =
        "Exact - Proportions: Inequality (offset), two independent groups "
        "(unconditional)";
    for (const Case& c : cases) {
        settings.subtitle = c.subtitle;
        title->SetSettings(&settings);
        const int height = title->HeadingHeight();
        ASSERT_GE(height, CTableTitle::kMinimumHeight) << c.subtitle;
        // Taller than it claims: whatever it paints below its height would
        // lie under the table.
        title->resize(760, height + 30);
        const QImage image = Paint();
        ASSERT_EQ(static_cast<int>(title->LineBoxes().size()), c.lines) << c.subtitle;
        double above = 0;
        for (int i = 0; i < c.lines; ++i) {
            const QRectF box = title->LineBoxes()[i];
            EXPECT_GE(box.top(), above) << c.subtitle << " line " << i + 1;
            EXPECT_LE(box.bottom(), height) << c.subtitle << " line " << i + 1;
            EXPECT_GE(box.left(), 0) << c.subtitle << " line " << i + 1;
            EXPECT_LE(box.right(), title->width()) << c.subtitle << " line " << i + 1;
            EXPECT_TRUE(InkIn(image, box.toAlignedRect())) << c.subtitle << " line " << i + 1;
            above = box.bottom();
        }
        EXPECT_FALSE(InkIn(image, QRect(0, height, image.width(), image.height() - height)))
            << c.subtitle << ": ink below the heading's height " << height;

        std::string shown = title->Subtitle1();
        if (!title->Subtitle2().empty()) shown += " " + title->Subtitle2();
        EXPECT_EQ(title->Title(), settings.title);
        EXPECT_EQ(shown, settings.subtitle);
        if (c.lines == 3) EXPECT_EQ(title->Subtitle1().back(), ',');
    }
}

}  // namespace
