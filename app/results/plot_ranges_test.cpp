// The distribution graph after a calculation in the main window shows both
// densities whole: no peak above the y range, no curve cut at an end of the
// x range while it is still well above zero.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/catalogue.h"
#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "app/frame/installed_families.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/results/dist_graph_view.h"
#include "app/results/dist_plot_form.h"
#include "platform/scripted_dialogs.h"
#include "platform/widget_test_main.h"

namespace {

struct RangeCase {
    const char* what;
    int testId;
    int typeIndex;  // in the analysis-type list
    const char* input;
    const char* text;
};

double Highest(const std::vector<PlotPoint>& curve) {
    double top = 0.0;
    for (const PlotPoint& p : curve) top = std::max(top, p.y);
    return top;
}

TEST(PlotRanges, BothDensitiesAreWhole) {
    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    if (!FindTest(605) || !FindTest(101) || !FindTest(200)) GTEST_SKIP() << "families missing";
    const RangeCase cases[] = {
        {"exact correlation, post hoc", 605, 3, nullptr, nullptr},
        {"exact correlation, criterion", 605, 2, nullptr, nullptr},
        {"one-way ANOVA, post hoc", 101, 3, nullptr, nullptr},
        {"two means, post hoc", 201, 3, nullptr, nullptr},
        {"generic t, delta 8", 200, 2, "Noncentrality parameter $\\delta$", "8"},
        {"generic chi-square, lambda 40", 400, 2, "Noncentrality parameter $\\lambda$", "40"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(frame->SelectTest(c.testId));
        frame->OnAnalysisTypeSelected(c.typeIndex);
        if (c.input) {
            Property* input = frame->Inputs().Find(c.input);
            ASSERT_NE(input, nullptr);
            input->SetText(c.text);
            frame->SetInputsOnForm(&frame->Inputs());
        }
        dialogs.messages.clear();
        frame->OnCalculate();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
        ASSERT_TRUE(frame->PlotValid());
        const PlotData& plot = frame->ResultTabs()->Graph()->Data();
        for (const std::vector<PlotPoint>* curve : {&plot.centralCurve, &plot.noncentralCurve}) {
            ASSERT_GT(curve->size(), 100u);
            const double top = Highest(*curve);
            EXPECT_LT(top, plot.yLimit) << "the peak is cut by the y range";
            EXPECT_LT(curve->front().y, 0.06 * top) << "cut at the left end";
            EXPECT_LT(curve->back().y, 0.06 * top) << "cut at the right end";
        }
    }
}

// The density of r under rho = 0 with N pairs peaks at r = 0 with height
// Gamma((N-1)/2) / (sqrt(pi) Gamma((N-2)/2)); the graph shows that height.
TEST(PlotRanges, TheExactCorrelationShowsTheTrueHeightOfItsH0Peak) {
    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    if (!FindTest(605)) GTEST_SKIP() << "no exact tests";
    ASSERT_TRUE(frame->SelectTest(605));
    frame->OnAnalysisTypeSelected(3);
    Property* n = frame->Inputs().Find("Total sample size");
    ASSERT_NE(n, nullptr);
    for (const char* size : {"100", "400"}) {
        n->SetText(size);
        frame->SetInputsOnForm(&frame->Inputs());
        frame->OnCalculate();
        ASSERT_TRUE(frame->PlotValid()) << size;
        const double N = std::atof(size);
        const double peak =
            std::exp(std::lgamma((N - 1) / 2) - std::lgamma((N - 2) / 2)) / std::sqrt(M_PI);
        const double shown = Highest(frame->ResultTabs()->Graph()->Data().centralCurve);
        EXPECT_NEAR(shown, peak, 0.02 * peak) << size;
    }
}

// Every test of the catalogue at a huge sample size (and the generic tests
// at a huge noncentrality): its distributions are drawn, or the plot says
// that they cannot be, never which routine failed. A short budget: which of
// the two happens does not matter here.
TEST(PlotRanges, AHugeDesignIsDrawnOrCannotBeDrawn) {
    InstallTestFamilies();
    const std::vector<int> ids = InstalledTestIds();
    BuildTestCatalogue();
    int plotted = 0, cannotBeDrawn = 0;
    for (const int id : ids) {
        SCOPED_TRACE(id);
        std::unique_ptr<PowerAnalysis> test(FindTest(id)->Clone());
        PropertyList inputs;
        test->BuildInputList(kPostHoc, &inputs);
        for (Property* input : inputs) {
            const std::string& name = input->name;
            if (name == ParameterNames[kTotalSampleSizeId]) input->SetText("100000000");
            if (name == ParameterNames[kSampleSizeGroup1Id] ||
                name == ParameterNames[kSampleSizeGroup2Id])
                input->SetText("50000000");
            if (name.rfind("Noncentrality parameter", 0) == 0) input->SetText("1e9");
        }
        CalculateStatus status = kCalculateDone;
        try {
            status = CalculateAsShown(test.get(), kPostHoc, &inputs);
        } catch (const std::exception&) {
            continue;
        }
        if (status >= 0 || status == kCalculateDoneWithNoteNoPlot || !test->HasDistributionPlot())
            continue;
        ++plotted;
        PlotData plot;
        try {
            MakeBoundedDistributionPlot(test.get(), &plot, 0.05);
        } catch (const QuorixError& e) {
            EXPECT_STREQ(e.what(), kDistributionsCannotBeDrawn);
            ++cannotBeDrawn;
            continue;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the plot failed: " << e.what();
            continue;
        }
        EXPECT_GT(plot.centralCurve.size(), 100u);
        for (const std::vector<PlotPoint>* curve : {&plot.centralCurve, &plot.noncentralCurve}) {
            for (const PlotPoint& point : *curve) {
                ASSERT_TRUE(std::isfinite(point.x) && !std::isnan(point.y));
            }
        }
    }
    EXPECT_GT(plotted, 0);
    // Among them the ANOVA's F at N 1e8, whose quantiles fail.
    EXPECT_GT(cannotBeDrawn, 0);
    ClearTestCatalogue();
}

}  // namespace
